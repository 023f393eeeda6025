// TInfoWnd: a borderless window without caption that stays on top, centred, with a
// read-only memo; long work (the live-scan capture) reports its steps in it.
#pragma once

#include <QPlainTextEdit>
#include <QWidget>

namespace orq::widgets {

class TInfoWnd : public QWidget {
  Q_OBJECT

 public:
  explicit TInfoWnd(QWidget* parent = nullptr);
  // Shows the window, clears the memo and puts the title as first line.
  void Begin(const QString& title);
  // Adds "   " + text + "...".
  void Step(const QString& text);
  // Appends "Ok." to the last line.
  void Done();
  void Finish() { hide(); }
  QString Text() const { return memo_->toPlainText(); }

 private:
  QPlainTextEdit* memo_;
};

}  // namespace orq::widgets
