// The live-scan configuration window: its controls, loading them from LiveScanConfig, and
// saving them back; the three test buttons start the selected device's programs.
#include "imaging/windows/UConfigLiveScan.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "base/Prompter.h"
#include "imaging/livescan/LiveScanPrograms.h"
#include "store/UdmReg.h"

namespace orq::imaging {

TFConfigLiveScan::TFConfigLiveScan(store::Tdm& dm, std::filesystem::path programFolder, QWidget* parent)
    : QDialog(parent), dm_(dm), config_(dm, std::move(programFolder)), cbScannerType_(new QComboBox(this)),
      cbLiveScanExterno_(new QComboBox(this)), edPathLiveScan_(new QLineEdit(this)),
      cbAvance_(new QCheckBox("Avance automático", this)), cbFlipHor_(new QCheckBox("Invertir horizontalmente", this)),
      cbFlipVer_(new QCheckBox("Invertir verticalmente", this)), chkCtrlCalidad_(new QCheckBox("Controlar Calidad de Dedos", this)),
      configurar_(new QPushButton("Configurar", this)), captura_(new QPushButton("Captura", this)),
      liveScan_(new QPushButton("LiveScan", this)), aceptar_(new QPushButton("&Aceptar", this)),
      cancelar_(new QPushButton("&Cancelar", this)) {
  setWindowTitle("Configuración de LiveScan");
  cbScannerType_->addItems({"Ninguno", "Plano"});
  cbScannerType_->setAccessibleName("LiveScan:");
  cbLiveScanExterno_->setAccessibleName("Programa Externo:");
  edPathLiveScan_->setAccessibleName("Carpeta de LiveScan:");
  edPathLiveScan_->setMinimumWidth(edPathLiveScan_->fontMetrics().averageCharWidth() * 48);

  auto* layout = layout_ = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  form->addRow("LiveScan:", cbScannerType_);
  layout->addLayout(form);
  auto* options = new QGroupBox(this);
  auto* optionsLayout = new QVBoxLayout(options);
  for (QCheckBox* box : {cbAvance_, cbFlipHor_, cbFlipVer_, chkCtrlCalidad_}) optionsLayout->addWidget(box);
  layout->addWidget(options);

  auto* external = new QGroupBox(this);
  auto* externalForm = new QFormLayout(external);
  externalForm->addRow("Carpeta de LiveScan:", edPathLiveScan_);
  externalForm->addRow("Programa Externo:", cbLiveScanExterno_);
  auto* tries = new QHBoxLayout;
  for (QPushButton* button : {configurar_, captura_, liveScan_}) {
    button->setAutoDefault(false);
    tries->addWidget(button);
  }
  externalForm->addRow(tries);
  layout->addWidget(external);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(aceptar_);
  buttons->addWidget(cancelar_);
  layout->addLayout(buttons);
  aceptar_->setDefault(true);

  connect(aceptar_, &QPushButton::clicked, this, &TFConfigLiveScan::guardar);
  connect(cancelar_, &QPushButton::clicked, this, &TFConfigLiveScan::reject);
  connect(configurar_, &QPushButton::clicked, this, [this] {
    tomarControles();
    if (programaElegido(config_.ProgramaConfiguracion(), "ExeConfig"))
      IniciarConfiguracionLiveScan(dm_.prompter(), config_.ProgramaConfiguracion());
  });
  connect(captura_, &QPushButton::clicked, this, [this] {
    tomarControles();
    if (programaElegido(config_.ProgramaCaptura(), "ExeCaptura"))
      EjecutarProgramaLiveScan(dm_.prompter(), config_.ProgramaCaptura(), "prueba");
  });
  connect(liveScan_, &QPushButton::clicked, this, [this] {
    tomarControles();
    if (programaElegido(config_.ProgramaLiveScan(), "ExeLiveScan"))
      EjecutarProgramaLiveScan(dm_.prompter(), config_.ProgramaLiveScan(), "prueba");
  });
  // Another folder offers its own device definitions at once.
  connect(edPathLiveScan_, &QLineEdit::editingFinished, this, &TFConfigLiveScan::releerDefiniciones);
  Cargar();
}

void TFConfigLiveScan::Cargar() {
  config_.Cargar();
  cbAvance_->setChecked(config_.AutoAvance);
  chkCtrlCalidad_->setChecked(config_.ControlCalidad);
  cbFlipHor_->setChecked(config_.FlipHor);
  cbFlipVer_->setChecked(config_.FlipVer);
  cbScannerType_->setCurrentIndex(cbScannerType_->findText(config_.LiveScan));
  edPathLiveScan_->setText(config_.PathLiveScan);
  edPathLiveScan_->setCursorPosition(0);  // a long path shows from its start
  mostrarDefiniciones();
}

void TFConfigLiveScan::mostrarDefiniciones() {
  cbLiveScanExterno_->clear();
  for (const DeviceDefinition& definition : config_.Definiciones) cbLiveScanExterno_->addItem(definition.titulo);
  cbLiveScanExterno_->setCurrentIndex(config_.Seleccionada());
}

void TFConfigLiveScan::releerDefiniciones() {
  const QString chosen = cbLiveScanExterno_->currentText();
  config_.ElegirCarpeta(edPathLiveScan_->text());
  config_.LeerDefiniciones();
  mostrarDefiniciones();
  if (cbLiveScanExterno_->currentIndex() < 0) cbLiveScanExterno_->setCurrentIndex(cbLiveScanExterno_->findText(chosen));
}

// A test button with no program to run says why instead of naming the live-scan folder as a
// missing program (the folder alone, with its closing separator, even where it does not exist
// yet, as on a new installation).
bool TFConfigLiveScan::programaElegido(const QString& program, const char* key) {
  if (!program.endsWith('/') && !program.endsWith('\\') && !QFileInfo(program).isDir()) return true;
  const int selected = cbLiveScanExterno_->currentIndex();
  if (selected < 0)
    dm_.prompter().message("Error: no hay un programa externo elegido en \"Programa Externo:\"");
  else
    dm_.prompter().message(QString("Error: la definición \"%1\" no nombra el programa %2")
                               .arg(cbLiveScanExterno_->currentText(), QString::fromLatin1(key)));
  return false;
}

void TFConfigLiveScan::AgregarSeccion(QWidget* section) { layout_->insertWidget(layout_->count() - 1, section); }

void TFConfigLiveScan::tomarControles() {
  config_.AutoAvance = cbAvance_->isChecked();
  config_.ControlCalidad = chkCtrlCalidad_->isChecked();
  config_.FlipHor = cbFlipHor_->isChecked();
  config_.FlipVer = cbFlipVer_->isChecked();
  config_.LiveScan = cbScannerType_->currentIndex() < 0 ? QString() : cbScannerType_->currentText();
  config_.ElegirCarpeta(edPathLiveScan_->text());
  const int selected = cbLiveScanExterno_->currentIndex();
  if (selected >= 0 && selected < config_.Definiciones.size()) config_.LiveScanIni = config_.Definiciones[selected].archivo;
}

void TFConfigLiveScan::guardar() {
  tomarControles();
  if (!config_.Guardar()) {
    dm_.prompter().error("No se pudo guardar la configuración de LiveScan.");
    return;
  }
  accept();
}

void TFConfigLiveScan::reject() {
  Cargar();
  QDialog::reject();
}

void TFConfigLiveScan::showEvent(QShowEvent* event) {
  Cargar();
  if (closeOnShow_) closeOnShow_->close();
  QDialog::showEvent(event);
}

}  // namespace orq::imaging
