// TFVerDedo: the single-finger viewer of the live-scan capture, a stay-on-top window with
// one picture at its own size; the capture window captions it with the finger and its grade.
// Esc closes it.
#pragma once

#include <QDialog>
#include <QImage>

class QLabel;

namespace orq::imaging {

class TFVerDedo : public QDialog {
  Q_OBJECT

 public:
  explicit TFVerDedo(QWidget* parent = nullptr);

  // Loads the finger image file; false when it cannot be read.
  bool Cargar(const QString& file);
  const QImage& imagen() const { return image_; }

 protected:
  // The client area becomes the picture plus 10 pixels each way.
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* picture_;
  QImage image_;
};

}  // namespace orq::imaging
