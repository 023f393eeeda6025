// A finger's slot of the capture window (see FingerSlot.h).
#include "imaging/windows/FingerSlot.h"

#include <QKeyEvent>
#include <QPainter>

namespace orq::imaging {

namespace {
constexpr int kFrame = 3;  // the frame's pen around the picture
}

FingerSlot::FingerSlot(int dedo, QWidget* parent) : QWidget(parent), dedo_(dedo) {
  setObjectName(QString("dedo%1").arg(dedo));
  setFixedSize(kSide + 2 * kFrame, kSide + 2 * kFrame);
  setFocusPolicy(Qt::StrongFocus);
}

void FingerSlot::setImage(const QImage& image) {
  image_ = image;
  update();
}

int FingerSlot::escala() const {
  if (image_.isNull() || image_.width() == 0 || image_.height() == 0) return 100;
  return int(std::min(100.0 * kSide / image_.width(), 100.0 * kSide / image_.height()));
}

void FingerSlot::setSelected(bool selected) {
  selected_ = selected;
  update();
}

bool FingerSlot::event(QEvent* event) {
  // Tab and Shift+Tab change the finger; they must not move the focus.
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      if (teclaPulsada) teclaPulsada(key);
      return true;
    }
  }
  return QWidget::event(event);
}

void FingerSlot::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  if (!image_.isNull()) {
    const QSize fitted = image_.size().scaled(kSide, kSide, Qt::KeepAspectRatio);
    const QRect place(kFrame + (kSide - fitted.width()) / 2, kFrame + (kSide - fitted.height()) / 2, fitted.width(),
                      fitted.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(place, image_);
  }
  QPen pen(selected_ ? QColor(255, 0, 0) : palette().color(QPalette::Window), kFrame);
  pen.setJoinStyle(Qt::MiterJoin);
  painter.setPen(pen);
  painter.drawRect(QRectF(rect()).adjusted(kFrame / 2.0, kFrame / 2.0, -kFrame / 2.0, -kFrame / 2.0));
}

void FingerSlot::keyPressEvent(QKeyEvent* event) {
  if (teclaPulsada && teclaPulsada(event)) return event->accept();
  QWidget::keyPressEvent(event);
}

void FingerSlot::mouseReleaseEvent(QMouseEvent*) {
  if (ratonLiberado) ratonLiberado();
}

}  // namespace orq::imaging
