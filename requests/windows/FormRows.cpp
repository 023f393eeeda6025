/*
 * Lays out a window's field rows in a two-column grid and builds its button rows. addRow puts the
 * row's caption in column 0. It then fills column 1 with a horizontal line of controls and
 * in-between captions, and links each caption as the buddy of the control that follows it, so the
 * caption's shortcut moves the focus there. The button helpers run clicks through runGuarded, or
 * close the window.
 */
#include "requests/windows/FormRows.h"

#include <QHBoxLayout>

#include "widgets/Guarded.h"

namespace orq::requests {

// For example, {nameEdit, "Apellido", surnameEdit} gives: nameEdit as the buddy of `caption`, a
// 6-pixel gap, a "Apellido" label, then surnameEdit as that label's buddy.
QLabel* addRow(QGridLayout& grid, const QString& caption, std::initializer_list<Cell> cells) {
  const int row = grid.rowCount();
  auto* first = new QLabel(caption);
  first->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  grid.addWidget(first, row, 0);
  auto* line = new QHBoxLayout;
  line->setSpacing(4);
  QLabel* pending = first;  // the caption that names the next control
  for (const Cell& cell : cells) {
    // A cell with no widget is a caption. When two captions come in a row, the first one gets no
    // buddy.
    if (!cell.widget) {
      pending = new QLabel(cell.caption);
      line->addSpacing(6);
      line->addWidget(pending);
      continue;
    }
    line->addWidget(cell.widget, cell.stretch);
    if (pending) pending->setBuddy(cell.widget);
    // A control that follows another control directly has no caption of its own and gets no buddy.
    pending = nullptr;
  }
  grid.addLayout(line, row, 1);
  return first;
}

QPushButton* addButton(QBoxLayout& row, const QString& caption, Prompter& prompter, std::function<void()> action,
                       const QString& hint) {
  auto* button = new QPushButton(caption);
  button->setToolTip(hint);
  // The button is the connection's context, so the handler goes away with the button; `prompter`
  // must outlive it.
  QObject::connect(button, &QPushButton::clicked, button,
                   [&prompter, action = std::move(action)] { widgets::runGuarded(prompter, action); });
  row.addWidget(button);
  return button;
}

QPushButton* addClose(QBoxLayout& row, QWidget& window, const QString& caption) {
  auto* button = new QPushButton(caption);
  QObject::connect(button, &QPushButton::clicked, &window, &QWidget::close);
  row.addWidget(button);
  return button;
}

QHBoxLayout* navigatorRow(QWidget* navigator) {
  auto* row = new QHBoxLayout;
  row->addWidget(navigator);
  row->addStretch(1);
  return row;
}

}  // namespace orq::requests
