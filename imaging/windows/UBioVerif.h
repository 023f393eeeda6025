// TFBioVerif ("Identificación Biométrica"): the clerk types his user identifier and puts a
// finger on the reader (or runs the device's single-finger capture program with "&Capturar");
// the print goes to the central office's verification service BioORQ, and a verification
// identifier above 0 closes the window accepted. The program shows it at start-up instead of
// the password login and, as "Confirmación biometrica", to confirm the operator of a personal
// request.
//
// Reader images are taken only while this window is the active one: activation sets the
// device layer's capture-enabled flag and points its events here, deactivation clears both.
// The service call runs off the window thread while the window repaints; an image arriving
// meanwhile is dropped, since one verification at a time is all the clerk can wait for.
#pragma once

#include <QDialog>
#include <QImage>
#include <QString>
#include <memory>

class QIODevice;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orq::store { class Tdm; }

namespace orq::imaging {

class ImageView;

class TFBioVerif : public QDialog {
  Q_OBJECT

 public:
  explicit TFBioVerif(store::Tdm& dm, QWidget* parent = nullptr);
  ~TFBioVerif() override;

  // The text of the user box.
  QString Usuario() const;
  // The low 32 bits of the service's answer to the last attempt; above 0: verified.
  int VerifID = 0;

  // Clears the image area (callers that confirm a request do so before showing).
  void LimpiarImagen();
  // The image shown, as it was sent.
  QImage Imagen() const;
  QString Estado() const;

  // Runs the single-finger capture program with the user box text and verifies its print.
  void Capturar();
  // Verifies `wsqBase64` (the print as VerificarHuella takes it) for the user box text.
  void Verificar(const QString& wsqBase64);

  QLineEdit& edAppID() { return *user_; }
  QPushButton& CapturarButton() { return *capture_; }

 protected:
  bool event(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void engageReader(bool engage);
  void deviceImage(std::unique_ptr<QIODevice> stream);
  void verifyShown();

  store::Tdm& dm_;
  QLineEdit* user_;
  QPushButton* capture_;
  ImageView* image_;
  QLabel* status_;
  bool verifying_ = false;
  bool engaged_ = false;
  QMetaObject::Connection notices_;  // the reader's retries and errors, to the status bar
};

}  // namespace orq::imaging
