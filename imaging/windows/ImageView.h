// The image area of the card, document and viewer windows: one page shown at a zoom that a
// fit mode decides (the whole page, its width, its height) or the clerk sets ("Tamaño libre"),
// with the zoom box and, for documents, the page box that go with it.
#pragma once

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSpinBox>

namespace orq::imaging {

enum class FitMode { Window, Width, Height, Free };

class ImageView : public QScrollArea {
  Q_OBJECT

 public:
  explicit ImageView(QWidget* parent = nullptr);

  void setImage(const QImage& image);
  const QImage& image() const { return image_; }
  void setFitMode(FitMode mode);
  FitMode fitMode() const { return mode_; }
  // The zoom in percent; setting it switches nothing, "Tamaño libre" uses it.
  void setZoom(double percent);
  double zoom() const { return zoom_; }
  // Shows the page at the zoom its mode gives now.
  void apply();

 signals:
  void zoomChanged(int rounded);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void redraw();

  QLabel* label_;
  QImage image_;
  FitMode mode_ = FitMode::Width;
  double zoom_ = 100;
};

// The zoom box: 2 to 200 in steps of 5.
QSpinBox* makeZoomBox(int start, QWidget* parent);

// The zoom box shows the zoom the view applies; a value the clerk sets there is applied.
void linkZoomBox(ImageView& view, QSpinBox& box);

// The page the page box's text asks for: anything but an integer is 1, and the value is held
// between 1 and the page count.
int pageBoxValue(const QString& text, int pageCount);

}  // namespace orq::imaging
