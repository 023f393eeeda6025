// Laying out a window's fields as rows: each row has its caption in a column of its own
// (so the captions line up) and then its controls side by side, captions between them; and
// the rows of buttons.
#pragma once

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <functional>
#include <initializer_list>

#include "base/Prompter.h"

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

// A button appended to `row` that runs `action` guarded: a rule's refusal ends it quietly,
// any other error reaches the general error report.
QPushButton* addButton(QBoxLayout& row, const QString& caption, Prompter& prompter, std::function<void()> action,
                       const QString& hint = {});
// A button appended to `row` that closes `window` ("&Salir", "&Cerrar").
QPushButton* addClose(QBoxLayout& row, QWidget& window, const QString& caption = "&Salir");
// A window's last row: the navigator on the left, the buttons the window adds on the right.
QHBoxLayout* navigatorRow(QWidget* navigator);

}  // namespace orq::requests
