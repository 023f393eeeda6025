// TFCalidad: the quality summary of a hand set, a small tool window listing the grade of each
// finger and the average, with a progress bar and a status bar. Made with the capture window
// as its parent it stays above it and, unlike a window of its own, takes clicks, scrolls and
// closes while the capture window runs modally.
#pragma once

#include <QWidget>

#include <span>

class QPlainTextEdit;
class QProgressBar;
class QStatusBar;

namespace orq::imaging {

class TFCalidad : public QWidget {
  Q_OBJECT

 public:
  explicit TFCalidad(QWidget* parent = nullptr);

  // Fills and shows the window (not modally) for the ten fingers' statuses and grades, and
  // returns the average grade (9 when no finger was graded).
  int MostrarCalidad(const QString& titulo, std::span<const int> estados, std::span<const int> calidades);

  QPlainTextEdit& texto() { return *texto_; }
  QProgressBar& avance() { return *avance_; }
  QStatusBar& barraEstado() { return *barraEstado_; }

 private:
  QPlainTextEdit* texto_;
  QProgressBar* avance_;
  QStatusBar* barraEstado_;
};

}  // namespace orq::imaging
