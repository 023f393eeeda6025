// Headings, contact data and dates of the printed documents.
#include "reports/ReportTexts.h"

#include <QStringList>

namespace orq::reports {

QString longSpanishDate(const QDate& date) {
  static const char* const months[] = {"enero", "febrero", "marzo",     "abril",   "mayo",      "junio",
                                       "julio", "agosto",  "septiembre", "octubre", "noviembre", "diciembre"};
  // An invalid date returns an empty string, which also keeps `months[date.month() - 1]` inside
  // 0..11.
  if (!date.isValid()) return {};
  return QString("%1 de %2 de %3")
      .arg(date.day(), 2, 10, QChar('0'))
      .arg(months[date.month() - 1])
      .arg(date.year(), 4, 10, QChar('0'));
}

QString joinedNames(std::initializer_list<QVariant> values) {
  QStringList parts;
  // An empty or null value still adds its part, so {"Ana", "", "Ruiz"} gives "Ana  Ruiz", with two
  // blanks.
  for (const QVariant& v : values) parts << v.toString();
  return parts.join(' ');
}

void drawHeading(ReportPage& page, double topMm) {
  // The 16 mm logo leaves a 3 mm gap before the texts at 19 mm.
  page.logo(QRectF(0, topMm, 16, 16));
  page.text(QRectF(19, topMm + 2, 120, 6), kMinistry, {11, true});
  page.text(QRectF(19, topMm + 8, 120, 6), kRegistry, {9, true});
}

}  // namespace orq::reports
