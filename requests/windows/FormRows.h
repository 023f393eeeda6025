// Laying out a window's fields as rows: each row has its caption in a column of its own
// (so the captions line up) and then its controls side by side, captions between them.
#pragma once

#include <QGridLayout>
#include <QLabel>
#include <QString>
#include <initializer_list>

namespace orq::requests {

// One piece of a row: a control (with its share of the row's width, so that the controls
// keep their proportions as the window grows) or a caption.
struct Cell {
  Cell(QWidget* control, int stretch = 1) : widget(control), stretch(stretch) {}
  Cell(const char* text) : caption(QString::fromUtf8(text)) {}
  QWidget* widget = nullptr;
  QString caption;
  int stretch = 0;
};

// Appends a row to `grid`; returns the row's first caption (a window may hide the row).
QLabel* addRow(QGridLayout& grid, const QString& caption, std::initializer_list<Cell> cells);

}  // namespace orq::requests
