#include "widgets/UProgreso.h"

#include <QApplication>
#include <QVBoxLayout>

#include "base/OfficeBusy.h"

namespace orq::widgets {

TFProgreso::TFProgreso(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), bar_(new QProgressBar(this)) {
  setWindowTitle("Progreso del control de calidad");
  auto* layout = new QVBoxLayout(this);
  bar_->setRange(1, 10);
  bar_->setValue(1);
  layout->addWidget(bar_);
  resize(360, 60);
}

void TFProgreso::Step() {
  bar_->setValue(std::min(bar_->value() + 1, bar_->maximum()));
  processPendingEvents();
}

}  // namespace orq::widgets
