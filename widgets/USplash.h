// TFSplash: a borderless black window, centred, showing one picture. The main program
// creates it and never shows it; the live-scan set-up shows it while it starts.
#pragma once

#include <QLabel>
#include <QWidget>

namespace orq::widgets {

class TFSplash : public QWidget {
  Q_OBJECT

 public:
  explicit TFSplash(QWidget* parent = nullptr);
  void ShowCentred();
};

}  // namespace orq::widgets
