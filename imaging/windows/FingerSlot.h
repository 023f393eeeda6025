// One finger's place in the live-scan capture window: a 100 × 100 picture of the finger,
// scaled to fit, inside a frame whose pen shows whether it is the selected finger. The slot
// takes the keyboard focus; its key presses and mouse releases go to the window, and Tab
// stays with it instead of moving the focus (the window uses Tab to change finger).
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

namespace orq::imaging {

class FingerSlot : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kSide = 100;

  // `dedo` 1 to 10; the slot is named "dedo<N>".
  FingerSlot(int dedo, QWidget* parent = nullptr);

  int dedo() const { return dedo_; }
  void setImage(const QImage& image);  // a null image clears the slot
  const QImage& image() const { return image_; }
  bool empty() const { return image_.isNull(); }
  // The scale (percent) at which the picture fits the slot; 100 for an empty slot.
  int escala() const;
  void setSelected(bool selected);
  bool selected() const { return selected_; }

  // True when the window took the key; other keys go on to the window as usual.
  std::function<bool(QKeyEvent* event)> teclaPulsada;
  std::function<void()> ratonLiberado;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int dedo_;
  QImage image_;
  bool selected_ = false;
};

}  // namespace orq::imaging
