// TFProgreso: "Progreso del control de calidad", a small window that stays on top with one
// progress bar from 1 to 10 filling it; the live-scan capture sets its caption and steps it.
#pragma once

#include <QProgressBar>
#include <QWidget>

namespace orq::widgets {

class TFProgreso : public QWidget {
  Q_OBJECT

 public:
  explicit TFProgreso(QWidget* parent = nullptr);
  QProgressBar& Bar() { return *bar_; }
  void Step();

 private:
  QProgressBar* bar_;
};

}  // namespace orq::widgets
