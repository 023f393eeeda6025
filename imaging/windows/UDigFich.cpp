#include "imaging/windows/UDigFich.h"

#include <QActionGroup>
#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenuBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/BusyCursor.h"
#include "base/FolderFile.h"
#include "imaging/pages/CardImage.h"
#include "imaging/windows/ImagePrinting.h"
#include "widgets/DocumentsFolder.h"
#include "widgets/WindowPlacement.h"

namespace orq::imaging {

namespace {

const QString kCaption = "Digitalización de la ficha dactiloscópica";

void copyOver(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code ignored;
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ignored);
}

void removeQuietly(const std::filesystem::path& file) {
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
}

QToolButton* rubber(QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setText("⌫");
  button->setToolTip("Borra la clasificación dactiloscópica");
  return button;
}

}  // namespace

TFDigFich::TFDigFich(Prompter& prompter, TTwainForm& twain, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowStaysOnTopHint), folder_(twain.scanner().folder()), prompter_(prompter),
      twain_(twain) {
  setWindowTitle(kCaption);
  view_ = new ImageView;
  zoom_ = makeZoomBox(50, this);
  clasDer_ = new TClasFundEdit;
  clasDer_->setToolTip("Clasificación Mano Derecha");
  clasIzq_ = new TClasFundEdit;
  clasIzq_->setToolTip("Clasificación Mano Izquierda");
  scan_ = new QPushButton("Digitalizar ficha");
  load_ = new QPushButton("Cargar imagen...");
  print_ = new QPushButton("Imprimir");
  fitWidth_ = new QPushButton("Ajustar al ancho");
  fitHeight_ = new QPushButton("Ajustar al Alto");
  config_ = new QPushButton("Configurar escáner");
  save_ = new QPushButton("&Grabar");
  scannerUI_ = new QCheckBox("Mostrar interfaz del escáner");
  status_ = new QLabel("Listo");

  auto* menu = new QMenuBar(this);
  QMenu* archivo = menu->addMenu("&Archivo");
  archivo->addAction("&Cargar Imagen", this, &TFDigFich::chooseAndLoad);
  archivo->addMenu("&Imprimir")->addAction("Foja Actual", this, &TFDigFich::sbPrintClick);
  archivo->addAction("&Salir", this, &QDialog::reject);
  QMenu* ver = menu->addMenu("&Ver");
  auto* fits = new QActionGroup(this);
  fitWidthItem_ = ver->addAction("&Ajustar al ancho", this, [this] { setFit(FitMode::Width); });
  fitHeightItem_ = ver->addAction("&Ajustar al alto", this, [this] { setFit(FitMode::Height); });
  freeItem_ = ver->addAction("&Tamaño libre", this, [this] { setFit(FitMode::Free); });
  for (QAction* a : {fitWidthItem_, fitHeightItem_, freeItem_}) {
    a->setCheckable(true);
    fits->addAction(a);
  }
  fitWidthItem_->setChecked(true);
  QMenu* scanner = menu->addMenu("&Escáner");
  scanner->addAction("&Configuración del escáner", this, &TFDigFich::miScanConfigClick);
  scannerUIItem_ = scanner->addAction("&Interfaz del escáner");
  scannerUIItem_->setCheckable(true);
  connect(scannerUIItem_, &QAction::triggered, this, &TFDigFich::cbScannerUIClick);

  auto* tools = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{scan_, load_, print_, fitWidth_, fitHeight_, zoom_, config_, scannerUI_})
    tools->addWidget(w);
  tools->addStretch();
  auto* clas = new QHBoxLayout;
  QToolButton* rubberDer = rubber(this);
  QToolButton* rubberIzq = rubber(this);
  clas->addWidget(new QLabel("Mano Derecha:"));
  clas->addWidget(clasDer_);
  clas->addWidget(rubberDer);
  clas->addSpacing(20);
  clas->addWidget(new QLabel("Mano Izquierda:"));
  clas->addWidget(clasIzq_);
  clas->addWidget(rubberIzq);
  clas->addStretch();
  clas->addWidget(save_);
  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menu);
  layout->addLayout(tools);
  layout->addWidget(view_, 1);
  layout->addLayout(clas);
  layout->addWidget(status_);

  linkZoomBox(*view_, *zoom_);
  connect(scan_, &QPushButton::clicked, this, &TFDigFich::btDigFicha);
  connect(load_, &QPushButton::clicked, this, &TFDigFich::chooseAndLoad);
  connect(print_, &QPushButton::clicked, this, &TFDigFich::sbPrintClick);
  connect(fitWidth_, &QPushButton::clicked, this, [this] { setFit(FitMode::Width); });
  connect(fitHeight_, &QPushButton::clicked, this, [this] { setFit(FitMode::Height); });
  connect(config_, &QPushButton::clicked, this, &TFDigFich::miScanConfigClick);
  connect(scannerUI_, &QCheckBox::clicked, this, &TFDigFich::cbScannerUIClick);
  connect(save_, &QPushButton::clicked, this, &TFDigFich::btSaveClick);
  connect(rubberDer, &QToolButton::clicked, this, [this] { clasDer_->setClasificacion("_____"); });
  connect(rubberIzq, &QToolButton::clicked, this, [this] { clasIzq_->setClasificacion("_____"); });
  connect(clasDer_, &QLineEdit::textChanged, this, [this](const QString& text) { if (text != ClasDer) save_->setEnabled(true); });
  connect(clasIzq_, &QLineEdit::textChanged, this, [this](const QString& text) { if (text != ClasIzq) save_->setEnabled(true); });
  zoom_->installEventFilter(this);
  print_->hide();
  setImageState(false);
}

std::filesystem::path TFDigFich::file(const char* name) const { return folderFile(folder_, name); }

void TFDigFich::setImageState(bool enabled) {
  view_->setVisible(enabled);
  for (QWidget* w : std::initializer_list<QWidget*>{zoom_, fitWidth_, fitHeight_, print_}) w->setEnabled(enabled);
  save_->setEnabled(enabled && Modified);
  if (enabled) {
    for (QWidget* w : std::initializer_list<QWidget*>{scan_, load_, config_}) w->setEnabled(true);
    view_->apply();
  } else {
    setWindowTitle(kCaption);
    load_->setEnabled(true);
  }
  status_->setText("Listo");
}

void TFDigFich::OcultarImagen() {
  view_->setImage({});
  setImageState(false);
}

void TFDigFich::setFit(FitMode mode) {
  (mode == FitMode::Width ? fitWidthItem_ : mode == FitMode::Height ? fitHeightItem_ : freeItem_)->setChecked(true);
  if (mode == FitMode::Free) view_->setZoom(zoom_->value());
  view_->setFitMode(mode);
}

void TFDigFich::showOut() {
  if (PixPtr page = readPage(path(file("out.bmp")))) view_->setImage(toQImage(*page));
  setImageState(true);
}

void TFDigFich::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  print_->show();
  // Never smaller than 780 x 312, nor than the tool row shown whole.
  setMinimumSize(minimumSizeHint().expandedTo(QSize(780, 312)));
  widgets::showLarge(*this, true);
  view_->apply();
  twain_.LoadSettings("Huella.INI");
  clasDer_->setClasificacion(ClasDer);
  clasIzq_->setClasificacion(ClasIzq);
  clasDer_->setEnabled(!ReadOnly);
  clasIzq_->setEnabled(!ReadOnly);
  save_->setEnabled(!view_->isHidden() && Modified);
}

void TFDigFich::btDigFicha() {
  if (ReadOnly) return prompter_.error(kCardReadOnly);
  // The card on screen stays until a new one has come: a scan that brings no page (the
  // scanner's options closed with Cancelar, a scanner that fails) changes nothing.
  const std::filesystem::path shownTif = folder_ / "out-anterior.tif", shownBmp = folder_ / "out-anterior.bmp";
  const auto keep = [](const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code none;
    std::filesystem::remove(to, none);
    if (std::filesystem::exists(from)) std::filesystem::rename(from, to, none);
  };
  keep(file("out.tif"), shownTif);
  keep(file("out.bmp"), shownBmp);
  {
    BusyCursor busy;
    status_->setText("Digitalizando, por favor espere...");
    const Qt::KeyboardModifiers keys = QGuiApplication::queryKeyboardModifiers();
    if ((keys & Qt::ShiftModifier) && (keys & Qt::ControlModifier)) {
      // A card kept in the program folder stands in for the scanner (demonstrations, support).
      copyOver(folderFile(twain_.folder(), "ficha.tif"), folder_ / "out.tif");
      copyOver(folderFile(twain_.folder(), "ficha.bmp"), folder_ / "out.bmp");
    } else {
      twain_.btMultiClick();
      twain_.hide();
      activateWindow();
    }
  }
  if (!std::filesystem::exists(file("out.tif"))) {
    keep(shownTif, folder_ / "out.tif");
    keep(shownBmp, folder_ / "out.bmp");
    return void(status_->setText("Listo"));
  }
  removeQuietly(shownTif);
  removeQuietly(shownBmp);
  Modified = true;
  showOut();
}

void TFDigFich::CargarImagen(const QString& source, bool modified) {
  const std::string n = std::to_string(++counter_);
  const std::filesystem::path tif = folder_ / ("huella" + n + ".TIF"), bmp = folder_ / ("huella" + n + ".BMP");
  removeQuietly(folderFile(bmp));
  removeQuietly(folderFile(tif));
  bool converted = false;
  {
    BusyCursor busy;
    // Read from where it is: a file that is no image leaves nothing behind in the folder.
    converted = convertCard(source, path(tif), path(bmp), twain_.settings().DPI) && std::filesystem::exists(bmp);
  }
  if (converted) {
    copyOver(bmp, file("OUT.BMP"));
    copyOver(tif, file("OUT.TIF"));
  }
  // The window shows and saves out.bmp and out.tif: the converted pair is not needed any more.
  removeQuietly(bmp);
  removeQuietly(tif);
  if (!converted)
    return prompter_.error("No se pudo leer la imagen del archivo\r" + source + "\rElija un archivo TIFF o BMP.");
  Modified = modified;
  showOut();
}

void TFDigFich::btSaveClick() {
  const std::string n = std::to_string(++counter_);
  const std::filesystem::path tif = folder_ / ("huella" + n + ".TIF"), bmp = folder_ / ("huella" + n + ".BMP");
  std::filesystem::remove(folderFile(bmp));
  std::filesystem::remove(folderFile(tif));
  std::error_code ignored;
  std::filesystem::rename(file("out.tif"), tif, ignored);
  {
    BusyCursor busy;
    if (std::filesystem::exists(tif) && !convertCard(path(tif), path(tif), {}, twain_.settings().DPI))
      std::filesystem::remove(tif);
  }
  std::filesystem::remove(bmp);
  ClasDer = clasDer_->Clasificacion();
  ClasIzq = clasIzq_->Clasificacion();
  if (!std::filesystem::exists(tif)) return;
  ResultFile = path(std::filesystem::absolute(tif));
  accept();
}

void TFDigFich::chooseAndLoad() {
  if (ReadOnly) return prompter_.error(kCardReadOnly);
  loadChosen(QFileDialog::getOpenFileName(this, "Cargar imagen", widgets::documentsFolder(),
                                          "Tagged Image File Format (*.TIF *.tif);;Windows BMP (*.BMP *.bmp)"));
}

void TFDigFich::loadChosen(const QString& chosen) {
  if (ReadOnly) return prompter_.error(kCardReadOnly);
  if (!chosen.isEmpty() && std::filesystem::exists(chosen.toStdString())) CargarImagen(chosen, true);
}

void TFDigFich::sbPrintClick() {
  BusyCursor busy;
  const QImage image = view_->image();
  printJob({kCaption, image.isNull() ? 0 : 1, [image](int) { return image; }, Placement::PageWidth}, prompter_, this);
}

void TFDigFich::miScanConfigClick() { twain_.ConfigureFor("Huella.INI"); }

void TFDigFich::cbScannerUIClick(bool checked) { twain_.MirrorScannerUI(checked, *scannerUI_, *scannerUIItem_); }

void TFDigFich::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space) return btDigFicha();
  QDialog::keyPressEvent(event);
}

bool TFDigFich::eventFilter(QObject* watched, QEvent* event) {
  if (watched == zoom_ && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
    btDigFicha();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TFDigFich::done(int result) {
  view_->setImage({});
  view_->hide();
  std::filesystem::remove(file("out.tif"));
  std::filesystem::remove(file("out.bmp"));
  QDialog::done(result);
}

}  // namespace orq::imaging
