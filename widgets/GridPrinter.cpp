#include "widgets/GridPrinter.h"

#include <QPainter>

#include "base/Clock.h"
#include "base/UConfigRegional.h"

namespace orq::widgets {
namespace {

QString cell(const QAbstractItemModel& model, int row, int column) {
  return model.data(model.index(row, column), Qt::DisplayRole).toString();
}

QString title(const QAbstractItemModel& model, int column) {
  return model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

}  // namespace

int printGrid(QPagedPaintDevice& device, const QAbstractItemModel& model, const GridPrintout& printout) {
  QPainter painter(&device);
  const double dot = device.logicalDpiX() / 72.0;  // device pixels per point
  const QRectF page(printout.margins.left() * dot, printout.margins.top() * dot,
                    device.width() - (printout.margins.left() + printout.margins.right()) * dot,
                    device.height() - (printout.margins.top() + printout.margins.bottom()) * dot);
  const double gap = printout.horizontalGap * dot;
  const int columns = model.columnCount();
  const int rows = model.rowCount();

  // Columns as wide as their widest text, shrunk together when the page is narrower.
  QFont headerFont(printout.headerFont, &device), lineFont(printout.lineFont, &device), titleFont(printout.titleFont, &device);
  const QFontMetricsF headerMetrics(headerFont), lineMetrics(lineFont), titleMetrics(titleFont);
  std::vector<double> widths(size_t(columns), 0);
  double total = 0;
  for (int c = 0; c < columns; ++c) {
    double w = headerMetrics.horizontalAdvance(title(model, c));
    for (int r = 0; r < rows; ++r) w = std::max(w, lineMetrics.horizontalAdvance(cell(model, r, c)));
    widths[size_t(c)] = w + 2 * gap;
    total += widths[size_t(c)];
  }
  if (total > page.width())
    for (double& w : widths) w *= page.width() / total;

  const double lineHeight = lineMetrics.height() * (1 + printout.verticalGap);
  const double headerHeight = headerMetrics.height() * (1 + printout.verticalGap);
  const double top = page.top() + titleMetrics.height() * 2.5;  // below the date, page number and title
  const int perPage = std::max(1, int((page.bottom() - top - headerHeight) / lineHeight));
  const QString today = FormatShortDate(Clock::today());

  const auto drawRow = [&](double y, double height, const auto& textOf, int alignment) {
    double x = page.left();
    for (int c = 0; c < columns; ++c) {
      const QRectF box(x, y, widths[size_t(c)], height);
      painter.drawRect(box);
      painter.drawText(box.adjusted(gap, 0, -gap, 0), alignment | Qt::AlignVCenter, textOf(c));
      x += widths[size_t(c)];
    }
  };

  int printed = 0;
  for (int pageNo = 1, first = 0; pageNo <= printout.lastPage && (first < rows || pageNo == 1); ++pageNo, first += perPage) {
    if (pageNo < printout.firstPage) continue;
    if (printed++ > 0) device.newPage();
    painter.setFont(lineFont);
    painter.drawText(QRectF(page.left(), page.top(), page.width(), lineMetrics.height()), Qt::AlignLeft, today);
    painter.drawText(QRectF(page.left(), page.top(), page.width(), lineMetrics.height()), Qt::AlignRight,
                     "Page: " + QString::number(pageNo));
    painter.setFont(titleFont);
    painter.drawText(QRectF(page.left(), page.top() + titleMetrics.height() * 1.2, page.width(), titleMetrics.height()),
                     Qt::AlignHCenter, printout.title);
    painter.setFont(headerFont);
    drawRow(top, headerHeight, [&](int c) { return title(model, c); }, Qt::AlignHCenter);
    painter.setFont(lineFont);
    const int last = std::min(rows, first + perPage);
    for (int r = first; r < last; ++r)
      drawRow(top + headerHeight + (r - first) * lineHeight, lineHeight, [&](int c) { return cell(model, r, c); },
              Qt::AlignLeft);
  }
  return printed;
}

}  // namespace orq::widgets
