// TFListado: the list window, a sizeable window with a memo filling it, a progress bar under
// it and "&Cerrar" (Escape too). Callers set the caption, clear the memo, set the bar, add
// lines and step the bar (the unsent personal requests list, answer processing reports).
#pragma once

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QWidget>

namespace orq::widgets {

class TFListado : public QWidget {
  Q_OBJECT

 public:
  explicit TFListado(QWidget* parent = nullptr);
  QPlainTextEdit& Memo() { return *memo_; }
  QProgressBar& Bar() { return *bar_; }
  void AddLine(const QString& line);
  void Step();
  QStringList Lines() const;
  // Shows the window centred on the screen, non-modally.
  void ShowCentred();

 private:
  QPlainTextEdit* memo_;
  QProgressBar* bar_;
};

}  // namespace orq::widgets
