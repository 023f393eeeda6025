// The frame both maintenance windows share: a small window without window buttons, centred,
// staying on top, with one progress bar from 0 to 100 that repaints as the work advances.
#pragma once

#include <QDialog>
#include <QProgressBar>

namespace orq::store {

class MaintenanceWindow : public QDialog {
  Q_OBJECT

 public:
  MaintenanceWindow(const QString& caption, const QString& label, QWidget* parent);

  QProgressBar& progress() { return *progress_; }
  // Sets the bar and lets the window repaint.
  void advance(int value);
  // Shows the window centred on the screen.
  void showCentred();

 private:
  QProgressBar* progress_;
};

}  // namespace orq::store
