// TLiveScanForm, the capture window of a request's ten fingers taken one by one on a
// live-scan reader, and its flat implementation TFLiveScanPlano ("Captura de huellas con
// LiveScan"). The window shows ten 100 × 100 slots with their NFIQ grades; fingers come from
// the device layer (while the window is shown), from the device's external capture
// programs, or as the amputation picture; "&Grabar" hands back dedos.zip for the request.
//
// Work files in the program folder: dedo1.bmp … dedo10.bmp (the slots' images, deleted when
// the window closes), their WSQ forms while saving, and dedos.zip.
#pragma once

#include <QDialog>
#include <QTimer>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>

#include "base/UCrono.h"

class QIODevice;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace orq {
class Prompter;
}
namespace orq::store {
class Tdm;
}
namespace orq::widgets {
class TFProgreso;
}

namespace orq::imaging {

class FingerSlot;
class LiveScanConfig;
class TClasFundEdit;
class TFCalidad;
class TFVerDedo;

class TLiveScanForm : public QDialog {
  Q_OBJECT

 public:
  using QDialog::QDialog;

  // Shows the window modally for one request; true when the clerk saved. The in-out texts
  // carry the hands' classifications.
  virtual bool CapturarFicha(int pedido, int regional, bool soloLectura, bool oficial, QString& clasIzq,
                             QString& clasDer) = 0;

  // The archive a save left for the caller (who takes and deletes it); empty until then.
  QString ArchivoResultado;
};

class TFLiveScanPlano : public TLiveScanForm {
  Q_OBJECT

 public:
  TFLiveScanPlano(store::Tdm& dm, TFVerDedo& viewer, widgets::TFProgreso& progress, QWidget* parent = nullptr);
  ~TFLiveScanPlano() override;

  bool CapturarFicha(int pedido, int regional, bool soloLectura, bool oficial, QString& clasIzq,
                     QString& clasDer) override;

  // Shows the card sheet's print preview of the composed card (image file, caption) and
  // returns when it is closed; wired by the request windows.
  std::function<void(const QString& imagen, const QString& leyenda)> PrevisualizarFicha;

  int Dedo = 1;
  std::array<int, 10> Calidad{};  // finger N at N - 1
  std::array<int, 10> Estado{};
  bool Modificada = false;
  bool SoloLectura = false;  // nothing may change the request's prints: no image, program, amputation or save
  bool Oficial = false;
  int Pedido = 0, Regional = 0;
  QString ArchivoZip;

  int PromedioNFIQ() const;
  void SeleccionarDedo(int dedo);

  // The clerk's commands.
  void Capturar();
  void MostrarCalidad();
  void Limpiar();
  bool Grabar();
  void Salir();         // the button: asks about unsaved fingers
  void SalirDelMenu();  // the menu: closes without asking
  void Amputar(int dedo);
  void ImprimirFicha();
  void Configuracion();
  void TeclaPulsada(int key, Qt::KeyboardModifiers modifiers);
  void RatonLiberado(int dedo);

  FingerSlot& slot(int dedo) { return *slots_[size_t(dedo - 1)]; }
  QLabel& lblHuella() { return *lblHuella_; }
  QLabel& lblProm() { return *lblProm_; }
  QLabel& lblPedido() { return *lblPedido_; }
  QString estado() const;       // status panel 0
  QString panelDedo() const;    // status panel 1
  TClasFundEdit& edClasDer() { return *clasDer_; }
  TClasFundEdit& edClasIzq() { return *clasIzq_; }
  QPushButton& btGrabar() { return *grabar_; }
  QTimer& croAvance() { return croAvance_; }
  TFCalidad& calidad() { return *calidad_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;
  void done(int result) override;

 private:
  class Busy;
  std::filesystem::path file(const QString& name) const;
  std::filesystem::path working(const QString& name) const;
  std::filesystem::path liveScanFile(const QString& name) const;
  void setEstado(const QString& text);
  void cargarDedo(int dedo);
  void mostrarEtiquetas(int dedo);
  void aceptarImagen(std::unique_ptr<QIODevice> stream);
  void avanzar();
  void clickDedo(int dedo);
  void dobleClickDedo();
  void capturarDedo();
  bool teclaDeVentana(QKeyEvent* event);
  void seguirCalidad();
  void conectarLector(bool conectar);

  store::Tdm& dm_;
  Prompter& prompter_;
  TFVerDedo& viewer_;
  widgets::TFProgreso& progress_;
  std::filesystem::path folder_;
  // This workstation's work folder: the fingers being captured, the prints archive, the card.
  std::filesystem::path work_;
  std::unique_ptr<LiveScanConfig> config_;
  std::array<FingerSlot*, 10> slots_{};
  QLabel *lblPedido_, *lblHuella_, *lblProm_, *estado_, *panelDedo_;
  TClasFundEdit *clasDer_, *clasIzq_;
  QToolButton *gomaDer_, *gomaIzq_;
  QPushButton *capturar_, *limpiar_, *grabar_;
  QMenu* amputaciones_;
  std::unique_ptr<TFCalidad> calidad_;
  QTimer croAvance_;
  TCrono cronoRaton_, cronoCaptura_;
  bool ocupado_ = false;
  bool conectado_ = false;  // holds the device layer's handlers
  QMetaObject::Connection avisos_;
};

}  // namespace orq::imaging
