#include "imaging/windows/UTwainScan.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QListWidget>
#include <QScreen>
#include <QVBoxLayout>

#include "base/BusyCursor.h"
#include "base/FolderFile.h"
#include "base/WorkFolder.h"
#include "base/OfficeBusy.h"
#include "imaging/windows/SaneOptionsDialog.h"
#include "imaging/windows/Utw_cap.h"
#include "widgets/Modal.h"

namespace orq::imaging {

namespace {

QSpinBox* spin(int lowest, int highest, int step = 1) {
  auto* box = new QSpinBox;
  box->setRange(lowest, highest);
  box->setSingleStep(step);
  return box;
}

int displayDepth() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->depth() : 24;
}

}  // namespace

TTwainForm::TTwainForm(std::filesystem::path folder, Prompter& prompter, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), folder_(std::move(folder)), prompter_(prompter),
      scanner_(workFolder(folder_)) {
  setWindowTitle("Configurar escáner");
  dpi_ = spin(100, 500, 50);
  left_ = spin(0, 500);
  right_ = spin(0, 500);
  top_ = spin(0, 500);
  bottom_ = spin(0, 500);
  bright_ = spin(-1000, 1000);
  contrast_ = spin(-1000, 1000);
  rotation_ = spin(0, 359);
  nPages_ = spin(1, 999999);
  imageType_ = new QComboBox;
  imageType_->addItems(kImageTypes);
  uiMode_ = new QComboBox;
  uiMode_->addItems(kInterfaceModes);
  deskew_ = new QCheckBox("Auto rotación (Deskew)");
  selectSource_ = new QPushButton("Elegir escáner...");
  selectSource_->setToolTip("Elegir escáner");
  caps_ = new QPushButton("Ver Capacidades...");
  acquire_ = new QPushButton("Scan Multiple Documents");
  acquire_->hide();
  exit_ = new QPushButton("Salir");
  status_ = new QLabel;

  auto* area = new QGridLayout;
  area->addWidget(new QLabel("Arriba (mm)"), 0, 1);
  area->addWidget(top_, 1, 1);
  area->addWidget(new QLabel("Izquierda"), 2, 0);
  area->addWidget(left_, 3, 0);
  area->addWidget(new QLabel("Derecha"), 2, 2);
  area->addWidget(right_, 3, 2);
  area->addWidget(new QLabel("Abajo"), 4, 1);
  area->addWidget(bottom_, 5, 1);
  auto* form = new QFormLayout;
  form->addRow("Resolución (DPI)", dpi_);
  form->addRow("Tipo de imagen", imageType_);
  form->addRow("Brillo", bright_);
  form->addRow("Contraste", contrast_);
  form->addRow("Interface", uiMode_);
  form->addRow("Rotar (grados)", rotation_);
  form->addRow("Páginas", nPages_);
  form->addRow(deskew_);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {selectSource_, caps_, acquire_, exit_}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(new QLabel("Área de digitalización"));
  layout->addLayout(area);
  layout->addWidget(status_);
  layout->addLayout(buttons);

  connect(selectSource_, &QPushButton::clicked, this, &TTwainForm::SelectSource);
  connect(caps_, &QPushButton::clicked, this, &TTwainForm::btTwinCapsClick);
  connect(acquire_, &QPushButton::clicked, this, &TTwainForm::btMultiClick);
  connect(exit_, &QPushButton::clicked, this, &QDialog::accept);

  LoadSettings("ImageLib.INI");
  scanner_.Device = LoadChosenDevice(file("ImageLib.INI"));
}

TTwainForm::~TTwainForm() {
  SaveSettings("ImageLib.INI");
  SaveChosenDevice(file("ImageLib.INI"), scanner_.Device);
}

std::filesystem::path TTwainForm::file(const QString& name) const { return folderFile(folder_, name.toStdString()); }

void TTwainForm::LoadSettings(const QString& fileName) { setSettings(imaging::LoadSettings(file(fileName))); }

void TTwainForm::SaveSettings(const QString& fileName) { imaging::SaveSettings(file(fileName), settings()); }

ScannerSettings TTwainForm::settings() const {
  return {dpi_->value(),      left_->value(),       right_->value(),        top_->value(),          bottom_->value(),
          bright_->value(),   contrast_->value(),   imageType_->currentIndex(), uiMode_->currentIndex(), rotation_->value()};
}

void TTwainForm::setSettings(const ScannerSettings& s) {
  dpi_->setValue(s.DPI);
  left_->setValue(s.Izquierda);
  right_->setValue(s.Derecha);
  top_->setValue(s.Arriba);
  bottom_->setValue(s.Abajo);
  bright_->setValue(s.Brillo);
  contrast_->setValue(s.Contraste);
  imageType_->setCurrentIndex(s.TipoImagen);
  uiMode_->setCurrentIndex(s.UIMode);
  rotation_->setValue(s.RotarGrados);
}

void TTwainForm::EnableControls(bool enabled) {
  for (QWidget* w : std::initializer_list<QWidget*>{nPages_, bright_, contrast_, selectSource_, acquire_, top_, left_,
                                                    right_, bottom_, dpi_, exit_})
    w->setEnabled(enabled);
}

void TTwainForm::btMultiClick() {
  AcquisitionRequest request{settings(), nPages_->value(), deskew_->isChecked(), ShowScannerUI, displayDepth()};
  AcquisitionHooks hooks;
  hooks.status = [this](const QString& text) {
    status_->setText(text);
    processPendingEvents(QEventLoop::AllEvents);
  };
  hooks.deviceDialog = [this](SaneDevice& device) { return showDeviceOptions(device, prompter_, this); };
  EnableControls(false);
  Busy = true;
  try {
    scanner_.acquire(request, hooks);
  } catch (const SaneError& e) {
    prompter_.error(QString::fromStdString(e.what()));
  }
  Busy = false;
  EnableControls(true);
}

void TTwainForm::SelectSource() {
  std::vector<SaneSession::Device> devices;
  try {
    BusyCursor busy;
    devices = scanner_.session().devices();
  } catch (const SaneError& e) {
    return prompter_.error(QString::fromStdString(e.what()));
  }
  QDialog chooser(this);
  chooser.setWindowTitle("Elegir escáner");
  auto* list = new QListWidget;
  for (const auto& d : devices) {
    list->addItem(d.name + " — " + d.description);
    if (d.name == scanner_.Device) list->setCurrentRow(list->count() - 1);
  }
  if (list->currentRow() < 0) list->setCurrentRow(0);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, &chooser, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &chooser, &QDialog::reject);
  connect(list, &QListWidget::itemDoubleClicked, &chooser, &QDialog::accept);
  auto* layout = new QVBoxLayout(&chooser);
  layout->addWidget(list);
  layout->addWidget(buttons);
  if (widgets::Modal::show(chooser) == QDialog::Accepted && list->currentRow() >= 0 && !devices.empty())
    scanner_.Device = devices[size_t(list->currentRow())].name;
}

void TTwainForm::ConfigureFor(const QString& fileName) {
  widgets::Modal::show(*this);
  SaveSettings(fileName);
}

void TTwainForm::MirrorScannerUI(bool checked, QCheckBox& box, QAction& item) {
  box.setChecked(checked);
  item.setChecked(checked);
  ShowScannerUI = checked;
}

void TTwainForm::btTwinCapsClick() {
  TTwainCaps caps(scanner_, prompter_, this);
  widgets::Modal::show(caps);
}

}  // namespace orq::imaging
