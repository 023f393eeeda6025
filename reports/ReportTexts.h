// Texts shared by the printed documents: the headings, the registry's contact data and the
// long Spanish date. The names are the fictional ones this installation prints.
#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include "reports/ReportPage.h"

namespace orq::reports {

inline constexpr const char* kMinistry = "Ministerio de Justicia de la Región Austral";
inline constexpr const char* kRegistry = "Registro Central de Antecedentes Penales de Valdeluz";
inline constexpr const char* kRegistryCity = "Valdeluz";
inline constexpr const char* kRegistryWebSite = "www.registro-valdeluz.example";
inline constexpr const char* kDefaultCertificateAddress = "certificados.registro-valdeluz.example";
inline constexpr const char* kRegistryPhone = "(0800) 555-0142";
inline constexpr const char* kRegistryMail = "consultas@registro-valdeluz.example";

// "05 de marzo de 2026": two-digit day, the month's Spanish name, four-digit year.
QString longSpanishDate(const QDate& date);
// Values joined by single blanks, as the name lines print them (empty values keep their blank).
QString joinedNames(std::initializer_list<QVariant> values);
// The logo with the ministry's name in bold and the registry's under it, from the top left.
void drawHeading(ReportPage& page, double topMm);

}  // namespace orq::reports
