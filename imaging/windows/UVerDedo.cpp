// The single-finger viewer (see UVerDedo.h).
#include "imaging/windows/UVerDedo.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace orq::imaging {

namespace {
constexpr int kMargin = 5;  // each side: 10 pixels in each direction
}

TFVerDedo::TFVerDedo(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), picture_(new QLabel) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  layout->addWidget(picture_);
  picture_->setAlignment(Qt::AlignCenter);
}

bool TFVerDedo::Cargar(const QString& file) {
  image_ = QImage(file);
  picture_->setPixmap(QPixmap::fromImage(image_));
  return !image_.isNull();
}

void TFVerDedo::showEvent(QShowEvent* event) {
  setFixedSize(image_.width() + 2 * kMargin, image_.height() + 2 * kMargin);
  QDialog::showEvent(event);
}

}  // namespace orq::imaging
