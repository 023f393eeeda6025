#include "base/UConfigRegional.h"

#include <QLocale>

namespace orq {

void FixRegionalFormats() {
  // Spanish names of months and days for the windows; figures keep the C forms, so that a
  // number written to a file reads back the same on every machine.
  QLocale spanish(QLocale::Spanish);
  spanish.setNumberOptions(QLocale::OmitGroupSeparator);
  QLocale::setDefault(spanish);
}

QString FormatShortDate(const QDate& date) { return date.isValid() ? date.toString(kShortDateFormat) : QString(); }

QString FormatShortTime(const QTime& time) { return time.isValid() ? time.toString(kShortTimeFormat) : QString(); }

QDate ParseShortDate(const QString& text) { return QDate::fromString(text.trimmed(), kShortDateFormat); }

QString FormatCurrency(double amount) { return kCurrencySymbol + QString::number(amount, 'f', 2); }

}  // namespace orq
