// Printing a grid as a table: a page header line, the column titles, one line per row, with
// the date at the top left and "Page: n" at the top right of every page. Reads the grid's
// model, so the lines show what the grid shows.
#pragma once

#include <QAbstractItemModel>
#include <QFont>
#include <QMarginsF>
#include <QPagedPaintDevice>

namespace orq::widgets {

struct GridPrintout {
  QString title;                        // the page header's text
  QMarginsF margins{30, 40, 30, 40};    // points: left, top, right, bottom
  QFont titleFont{"Arial", 8, QFont::Bold};
  QFont headerFont{"Arial", 8, QFont::Bold};
  QFont lineFont{"Arial", 8};
  double horizontalGap = 4;             // points between a cell's border and its text
  double verticalGap = 0.20;            // of the line height, added to every line
  int firstPage = 1, lastPage = 1000;
};

// Prints every row of the model (as far as the last page); returns the pages printed.
int printGrid(QPagedPaintDevice& device, const QAbstractItemModel& model, const GridPrintout& printout);

}  // namespace orq::widgets
