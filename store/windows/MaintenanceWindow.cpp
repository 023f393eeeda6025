// Layout and progress of the maintenance windows.
#include "store/windows/MaintenanceWindow.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "base/OfficeBusy.h"

namespace orq::store {

MaintenanceWindow::MaintenanceWindow(const QString& caption, const QString& label, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      progress_(new QProgressBar(this)) {
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  if (!label.isEmpty()) layout->addWidget(new QLabel(label, this));
  progress_->setRange(0, 100);
  progress_->setValue(0);
  layout->addWidget(progress_);
  setFixedSize(320, label.isEmpty() ? 60 : 80);
}

void MaintenanceWindow::advance(int value) {
  progress_->setValue(value);
  processPendingEvents();
}

void MaintenanceWindow::showCentred() {
  if (const QScreen* screen = QApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  show();
  processPendingEvents();
}

}  // namespace orq::store
