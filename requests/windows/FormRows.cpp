#include "requests/windows/FormRows.h"

#include <QHBoxLayout>

namespace orq::requests {

QLabel* addRow(QGridLayout& grid, const QString& caption, std::initializer_list<Cell> cells) {
  const int row = grid.rowCount();
  auto* first = new QLabel(caption);
  first->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  grid.addWidget(first, row, 0);
  auto* line = new QHBoxLayout;
  line->setSpacing(4);
  QLabel* pending = first;  // the caption that names the next control
  for (const Cell& cell : cells) {
    if (!cell.widget) {
      pending = new QLabel(cell.caption);
      line->addSpacing(6);
      line->addWidget(pending);
      continue;
    }
    line->addWidget(cell.widget, cell.stretch);
    if (pending) pending->setBuddy(cell.widget);
    pending = nullptr;
  }
  grid.addLayout(line, row, 1);
  return first;
}

}  // namespace orq::requests
