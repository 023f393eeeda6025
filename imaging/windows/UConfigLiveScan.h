// TFConfigLiveScan, "Configuración de LiveScan": the live-scan settings (kind of capture,
// orientation of device images, automatic advance, quality control flag, live-scan folder and
// device definition, whose list follows the folder as it is typed) and three buttons that try
// the device's external programs. The settings are loaded on creation, on every show and on
// "&Cancelar"; "&Aceptar" saves them. While the window is closed, Config() holds the saved
// values for the capture and verification windows.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "imaging/livescan/LiveScanConfig.h"

namespace orq::store { class Tdm; }

namespace orq::imaging {

class TFConfigLiveScan : public QDialog {
  Q_OBJECT

 public:
  TFConfigLiveScan(store::Tdm& dm, std::filesystem::path programFolder, QWidget* parent = nullptr);

  LiveScanConfig& Config() { return config_; }

  // A window (the start-up splash) that the first show of this one closes.
  void CerrarAlMostrar(QWidget* window) { closeOnShow_ = window; }

  // Reads the saved settings into the controls.
  void Cargar();

  // Adds a section above the buttons (Tactora's readers).
  void AgregarSeccion(QWidget* section);

  QComboBox& ScannerType() { return *cbScannerType_; }
  QComboBox& LiveScanExterno() { return *cbLiveScanExterno_; }
  QLineEdit& PathLiveScan() { return *edPathLiveScan_; }
  QCheckBox& Avance() { return *cbAvance_; }
  QCheckBox& FlipHor() { return *cbFlipHor_; }
  QCheckBox& FlipVer() { return *cbFlipVer_; }
  QCheckBox& CtrlCalidad() { return *chkCtrlCalidad_; }
  QPushButton& Configurar() { return *configurar_; }
  QPushButton& Captura() { return *captura_; }
  QPushButton& LiveScan() { return *liveScan_; }
  QPushButton& Aceptar() { return *aceptar_; }
  QPushButton& Cancelar() { return *cancelar_; }

 public Q_SLOTS:
  // Closing without "&Aceptar" (the button or the close box) leaves the saved values.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The settings as the controls now show them, into config_ (nothing is saved).
  void tomarControles();
  void guardar();
  void mostrarDefiniciones();
  void releerDefiniciones();
  bool programaElegido(const QString& program, const char* key);

  store::Tdm& dm_;
  LiveScanConfig config_;
  QVBoxLayout* layout_;
  QPointer<QWidget> closeOnShow_;
  QComboBox *cbScannerType_, *cbLiveScanExterno_;
  QLineEdit* edPathLiveScan_;
  QCheckBox *cbAvance_, *cbFlipHor_, *cbFlipVer_, *chkCtrlCalidad_;
  QPushButton *configurar_, *captura_, *liveScan_, *aceptar_, *cancelar_;
};

}  // namespace orq::imaging
