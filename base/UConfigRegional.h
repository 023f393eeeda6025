// The regional formats the program imposes on itself when it loads, whatever the machine's
// locale says: dates "dd/MM/yyyy", short times "HH:mm", amounts "$" before the figure. Every
// date shown, parsed or written as text (request files, reports, logs) goes through here.
#pragma once

#include <QDate>
#include <QString>
#include <QTime>

namespace orq {

inline const QString kShortDateFormat = "dd/MM/yyyy";
inline const QString kShortTimeFormat = "HH:mm";
inline const QString kCurrencySymbol = "$";

// Fixes the process's default locale (Spanish texts, our date and time formats). Runs once,
// before any window exists.
void FixRegionalFormats();

QString FormatShortDate(const QDate& date);
QString FormatShortTime(const QTime& time);
// An invalid date when the text is not a real date in the short format.
QDate ParseShortDate(const QString& text);
// "$1234.50": the symbol before the amount, no blank, two decimals.
QString FormatCurrency(double amount);

}  // namespace orq
