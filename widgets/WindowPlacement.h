// WindowPlacement: every window of the program opens where it fits whole on the screen it is on,
// and a window the clerk resized opens again at that size.
//
// One watcher on the application sees every top-level window as it is shown (after the window
// placed itself) and whenever a shown window grows: the window, frame included, is moved up
// and left into the screen's free area, and shrunk only when it cannot fit there. A size the
// clerk gave a resizable window is written to the user's file of window sizes when the window
// is hidden, and applied the first time a window of that kind is shown in a later run, before
// the window's own show: a window that sizes itself when shown asks sizeGivenByClerk() and
// keeps that size. The screen still has the last word.
#pragma once

#include <QObject>
#include <QRect>
#include <QSet>
#include <QString>

class QWidget;

namespace orq::widgets {

// `frame` moved into `available` (a part beyond the bottom or right edge moves it up or left,
// a part beyond the top or left edge moves it down or right) and shrunk only in the
// directions where it is larger than `available`.
QRect fitWithin(const QRect& frame, const QRect& available);

// True when the window has the size the clerk gave a window of its kind.
bool sizeGivenByClerk(const QWidget& window);

// How the large image windows open: as large as the screen's free area, and maximised when
// `maximised` (the free area stays where the window manager does not maximise them); at the
// clerk's size when the clerk gave one.
void showLarge(QWidget& window, bool maximised);

class WindowPlacement : public QObject {
  Q_OBJECT

 public:
  // Watches every window of the application for as long as the object lives. `sizesFile`:
  // the INI file of remembered window sizes; empty: sizes are not remembered.
  explicit WindowPlacement(QString sizesFile);
  ~WindowPlacement() override;

  // The user's file of window sizes, beside the user's choice of program folder.
  static QString userSizesFile();


 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void place(QWidget& window);
  void applyRememberedSize(QWidget& window);
  void rememberSize(QWidget& window);
  void fitOnScreen(QWidget& window);

  QString sizesFile_;
  QSet<QWidget*> fitting_;
};

}  // namespace orq::widgets
