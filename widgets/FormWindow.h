// FormWindow: a window of the program laid out for a design size. It opens at that size
// scaled by how much wider and taller our text is than the design's (so the same rows fit),
// never smaller than its controls ask for to show whole, or at the size the clerk gave it,
// centred on the screen; when the clerk enlarges it, the text grows with it so the controls
// keep their proportions.
//
// As in the program's other windows, Enter presses only a button the window makes its
// default, and Escape does not close the window.
#pragma once

#include <QDialog>

namespace orq::widgets {

class FormWindow : public QDialog {
  Q_OBJECT

 public:
  FormWindow(const QString& caption, QSize designSize, QWidget* parent = nullptr);

  // The size the window's rows need: the design size scaled to our text, never smaller than
  // its controls ask for to show whole (a tool bar with every action).
  QSize naturalSize() const;
  // The size the window opens at: its natural size, within the screen.
  QSize openingSize() const;
  // The window keeps its opening size: the clerk cannot resize it.
  void keepOpeningSize() { fixed_ = true; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The text grows with the window beyond its opening size.
  void scaleText();

  QSize design_;
  QSize opening_;
  double baseFontSize_ = 0;
  double scale_ = 1.0;
  bool placed_ = false;
  bool fixed_ = false;
};

}  // namespace orq::widgets
