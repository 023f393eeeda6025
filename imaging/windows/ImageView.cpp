#include "imaging/windows/ImageView.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

namespace orq::imaging {

ImageView::ImageView(QWidget* parent) : QScrollArea(parent), label_(new QLabel) {
  label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setWidget(label_);
  setAlignment(Qt::AlignCenter);
  setBackgroundRole(QPalette::Dark);
}

void ImageView::setImage(const QImage& image) {
  image_ = image;
  apply();
}

void ImageView::setFitMode(FitMode mode) {
  mode_ = mode;
  apply();
}

void ImageView::setZoom(double percent) {
  zoom_ = percent;
  redraw();
  emit zoomChanged(int(std::lround(zoom_)));
}

void ImageView::apply() {
  if (image_.isNull()) return redraw();
  // The area without the scroll bar the fitted side leaves out.
  const QSize area = maximumViewportSize() - QSize(mode_ == FitMode::Height ? 0 : verticalScrollBar()->sizeHint().width(),
                                                    mode_ == FitMode::Width ? 0 : horizontalScrollBar()->sizeHint().height());
  const double byWidth = 100.0 * area.width() / image_.width();
  const double byHeight = 100.0 * area.height() / image_.height();
  switch (mode_) {
    case FitMode::Window: zoom_ = std::min(byWidth, byHeight); break;
    case FitMode::Width: zoom_ = byWidth; break;
    case FitMode::Height: zoom_ = byHeight; break;
    case FitMode::Free: break;
  }
  zoom_ = std::max(zoom_, 1.0);
  redraw();
  emit zoomChanged(int(std::lround(zoom_)));
}

void ImageView::redraw() {
  if (image_.isNull()) {
    label_->clear();
    label_->resize(0, 0);
    return;
  }
  const QSize size(std::max(1, int(image_.width() * zoom_ / 100)), std::max(1, int(image_.height() * zoom_ / 100)));
  label_->setPixmap(QPixmap::fromImage(image_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
  label_->resize(size);
}

void ImageView::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  if (mode_ != FitMode::Free) apply();
}

QSpinBox* makeZoomBox(int start, QWidget* parent) {
  auto* box = new QSpinBox(parent);
  box->setRange(2, 200);
  box->setSingleStep(5);
  box->setValue(start);
  box->setSuffix(" %");
  return box;
}

void linkZoomBox(ImageView& view, QSpinBox& box) {
  QObject::connect(&view, &ImageView::zoomChanged, &box, [&box](int zoom) {
    const QSignalBlocker quiet(box);
    box.setValue(zoom);
  });
  QObject::connect(&box, &QSpinBox::valueChanged, &view, [&view](int zoom) { view.setZoom(zoom); });
}

int pageBoxValue(const QString& text, int pageCount) {
  bool ok = false;
  const int page = text.trimmed().toInt(&ok);
  if (!ok) return 1;
  return std::clamp(page, 1, std::max(1, pageCount));
}

}  // namespace orq::imaging
