// ReaderPanel, "Lectores de huellas": the fingerprint readers the device layer sees, for the
// technician who sets them up in Tactora. Each reader shows its name, driver, resolution and
// state, and the list follows readers that come, go or change state. "Probar lector" takes
// one print from whichever reader is pressed and shows it with its NFIQ grade; a reader that
// another program (Vadelo) holds is listed as such and left alone.
#pragma once

#include <QGroupBox>
#include <memory>

class QIODevice;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace orq::imaging {

class ImageView;

class ReaderPanel : public QGroupBox {
  Q_OBJECT

 public:
  explicit ReaderPanel(QWidget* parent = nullptr);
  ~ReaderPanel() override;

  // Fills the list from the device layer again.
  void Actualizar();
  // Starts a test press (the readers capture until one print arrives), or stops one.
  void Probar();

  QTreeWidget& lista() { return *list_; }
  QPushButton& probar() { return *test_; }
  ImageView& imagen() { return *image_; }
  QLabel& calidad() { return *grade_; }
  QLabel& estado() { return *status_; }

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  void engage(bool engage);
  void printArrived(std::unique_ptr<QIODevice> stream);

  QTreeWidget* list_;
  QPushButton* test_;
  ImageView* image_;
  QLabel *grade_, *status_;
  bool testing_ = false;
  QMetaObject::Connection notices_;
};

}  // namespace orq::imaging
