// The flat live-scan capture window (see ULiveScanPlano.h).
#include "imaging/windows/ULiveScanPlano.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

#include "base/FolderFile.h"
#include "base/WorkFolder.h"
#include "imaging/fingers/BitmapUtil.h"
#include "imaging/fingers/ComponerFicha.h"
#include "imaging/fingers/FileNames.h"
#include "imaging/fingers/FingerNames.h"
#include "imaging/fingers/InstalledImages.h"
#include "imaging/fingers/WSQUtil.h"
#include "imaging/livescan/FingerScan.h"
#include "imaging/livescan/LiveScanConfig.h"
#include "imaging/livescan/LiveScanPrograms.h"
#include "imaging/livescan/PrintsSave.h"
#include "imaging/livescan/ReaderNotices.h"
#include "imaging/livescan/StoredPrints.h"
#include "imaging/quality/NFIQUtil.h"
#include "imaging/windows/ClasFundEdit.h"
#include "imaging/windows/FingerSlot.h"
#include "imaging/windows/UConfigLiveScan.h"
#include "imaging/windows/UFCalidad.h"
#include "imaging/windows/UVerDedo.h"
#include "store/UdmReg.h"
#include "widgets/Modal.h"
#include "widgets/UInfoWnd.h"
#include "widgets/UProgreso.h"

namespace orq::imaging {

namespace fs = std::filesystem;

namespace {

constexpr int kDoubleClickMs = 500;

QToolButton* goma(QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setText("⌫");
  button->setToolTip("Borra la clasificación dactiloscópica");
  return button;
}

void copyOver(const fs::path& from, const fs::path& to) {
  std::error_code ignored;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ignored);
}

}  // namespace

// The hourglass, which is also the window's busy mark: device images that arrive meanwhile
// are dropped instead of replacing the finger being worked on.
class TFLiveScanPlano::Busy {
 public:
  explicit Busy(TFLiveScanPlano& window) : window_(window), was_(window.ocupado_) {
    window_.ocupado_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~Busy() {
    QApplication::restoreOverrideCursor();
    window_.ocupado_ = was_;
  }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

 private:
  TFLiveScanPlano& window_;
  bool was_;
};

TFLiveScanPlano::TFLiveScanPlano(store::Tdm& dm, TFVerDedo& viewer, widgets::TFProgreso& progress, QWidget* parent)
    : TLiveScanForm(parent), dm_(dm), prompter_(dm.prompter()), viewer_(viewer), progress_(progress),
      folder_(dm.folder()), work_(workFolder(dm.folder())), calidad_(std::make_unique<TFCalidad>(this)) {
  setWindowTitle("Captura de huellas con LiveScan");
  ArchivoZip = nameOf(fs::absolute(work_ / kArchivoDedos));
  Estado.fill(quality::kEstadoSinImagen);

  auto* menu = new QMenuBar(this);
  QMenu* archivo = menu->addMenu("&Archivo");
  archivo->addAction("&Configuración", this, &TFLiveScanPlano::Configuracion);
  archivo->addAction("&Imprimir ficha", this, &TFLiveScanPlano::ImprimirFicha);
  archivo->addAction("&Salir", this, &TFLiveScanPlano::SalirDelMenu);
  amputaciones_ = menu->addMenu("A&mputaciones");
  for (int n = 1; n <= 10; ++n)
    amputaciones_->addAction(NombreDedo(n), this, [this, n] { Amputar(n); })->setObjectName(QString("amp_d%1").arg(n - 1));

  auto* fingers = new QGridLayout;
  for (int n = 1; n <= 10; ++n) {
    auto* s = new FingerSlot(n, this);
    s->teclaPulsada = [this](QKeyEvent* e) { return teclaDeVentana(e); };
    s->ratonLiberado = [this, n] { RatonLiberado(n); };
    slots_[size_t(n - 1)] = s;
    fingers->addWidget(s, (n - 1) / 5, (n - 1) % 5);
  }

  lblPedido_ = new QLabel;
  auto* nfiq = new QGroupBox(" Calidad NFIQ ");
  auto* nfiqRows = new QVBoxLayout(nfiq);
  lblHuella_ = new QLabel;
  lblHuella_->setObjectName("lblHuella");
  lblProm_ = new QLabel;
  lblProm_->setObjectName("lblProm");
  nfiqRows->addWidget(lblHuella_);
  nfiqRows->addWidget(lblProm_);
  // The group keeps one width whatever the grades say (a long text wraps), so that the window
  // does not widen as fingers arrive.
  for (QLabel* label : {lblHuella_, lblProm_}) label->setWordWrap(true);
  nfiq->setFixedWidth(nfiq->fontMetrics().horizontalAdvance("Promedio: 9 (Error: No hay impresiones)") + 40);

  clasDer_ = new TClasFundEdit;
  clasDer_->setObjectName("edClasDer");
  clasDer_->setToolTip("Clasificación Mano Derecha");
  clasIzq_ = new TClasFundEdit;
  clasIzq_->setObjectName("edClasIzq");
  clasIzq_->setToolTip("Clasificación Mano Izquierda");
  gomaDer_ = goma(this);
  gomaIzq_ = goma(this);
  connect(gomaDer_, &QToolButton::clicked, this, [this] { clasDer_->setClasificacion("_____"); });
  connect(gomaIzq_, &QToolButton::clicked, this, [this] { clasIzq_->setClasificacion("_____"); });
  auto* clas = new QHBoxLayout;
  clas->addWidget(new QLabel("Mano Derecha:"));
  clas->addWidget(clasDer_);
  clas->addWidget(gomaDer_);
  clas->addWidget(new QLabel("Mano Izquierda:"));
  clas->addWidget(clasIzq_);
  clas->addWidget(gomaIzq_);
  clas->addStretch();

  auto* buttons = new QHBoxLayout;
  const auto addButton = [&](const QString& caption, auto action) {
    auto* b = new QPushButton(caption);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, action);
    buttons->addWidget(b);
    return b;
  };
  capturar_ = addButton("&Capturar", [this] { Capturar(); });
  addButton("&Calidad", [this] { MostrarCalidad(); });
  limpiar_ = addButton("&Limpiar", [this] { Limpiar(); });
  grabar_ = addButton("&Grabar", [this] { Grabar(); });
  addButton("&Salir", [this] { Salir(); });

  auto* status = new QStatusBar;
  status->setSizeGripEnabled(false);
  estado_ = new QLabel;
  // A long message is cut at the window's edge instead of widening the window.
  estado_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  estado_->setMinimumWidth(1);
  panelDedo_ = new QLabel;
  status->addWidget(estado_, 1);
  status->addPermanentWidget(panelDedo_);

  auto* below = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(lblPedido_);
  left->addLayout(clas);
  left->addLayout(buttons);
  below->addLayout(left, 1);
  below->addWidget(nfiq);

  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menu);
  layout->addLayout(fingers);
  layout->addLayout(below);
  layout->addWidget(status);

  croAvance_.setInterval(100);
  connect(&croAvance_, &QTimer::timeout, this, &TFLiveScanPlano::avanzar);
  SeleccionarDedo(1);
}

TFLiveScanPlano::~TFLiveScanPlano() { conectarLector(false); }

fs::path TFLiveScanPlano::file(const QString& name) const { return folderFile(folder_, name.toStdString()); }

fs::path TFLiveScanPlano::working(const QString& name) const { return work_ / name.toStdString(); }

fs::path TFLiveScanPlano::liveScanFile(const QString& name) const {
  const fs::path path = pathOf(config_->PathLiveScan + name);
  return folderFile(path);
}

void TFLiveScanPlano::setEstado(const QString& text) { estado_->setText(text); }
QString TFLiveScanPlano::estado() const { return estado_->text(); }
QString TFLiveScanPlano::panelDedo() const { return panelDedo_->text(); }

int TFLiveScanPlano::PromedioNFIQ() const { return quality::PromedioNFIQ(Estado, Calidad); }

bool TFLiveScanPlano::CapturarFicha(int pedido, int regional, bool soloLectura, bool oficial, QString& clasIzq,
                                    QString& clasDer) {
  Estado.fill(quality::kEstadoSinImagen);
  Calidad.fill(0);
  Oficial = oficial;
  Pedido = pedido;
  Regional = regional;
  SoloLectura = soloLectura;
  Modificada = false;
  config_ = std::make_unique<LiveScanConfig>(dm_, folder_);
  clasDer_->setClasificacion(clasDer);
  clasIzq_->setClasificacion(clasIzq);
  // Read-only: nothing in the window may change the request's prints or classifications.
  for (QWidget* w : std::initializer_list<QWidget*>{clasDer_, clasIzq_, gomaDer_, gomaIzq_, capturar_, limpiar_, grabar_,
                                                    amputaciones_})
    w->setEnabled(!SoloLectura);
  amputaciones_->menuAction()->setEnabled(!SoloLectura);
  ArchivoResultado.clear();
  removeFile(working(kArchivoDedos));
  for (int n = 1; n <= 10; ++n) {
    removeFile(working(dedoBmp(n)));
    removeFile(file(dedoWsq(n)));
  }

  const fs::path stored = file(QString(Oficial ? "z%1.%2" : "zp%1.%2").arg(Pedido).arg(Regional));
  if (fileExists(stored)) {
    progress_.setWindowTitle("Descomprimiendo ficha...");
    progress_.Bar().setValue(1);
    progress_.show();
    const QString error = DesempaquetarDedos(stored, work_, [this](int n) {
      progress_.Bar().setValue(n);
      QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    if (!error.isEmpty()) {
      progress_.hide();
      prompter_.message(error);
      return false;
    }
  }
  for (int n = 1; n <= 10; ++n) {
    if (!fileExists(working(dedoBmp(n)))) {
      slot(n).setImage({});
      continue;
    }
    QImage image(nameOf(working(dedoBmp(n))));
    Estado[size_t(n - 1)] = quality::CalcularNFIQ(image, Calidad[size_t(n - 1)]);
    slot(n).setImage(image);
  }
  progress_.hide();
  lblHuella_->clear();
  lblProm_->clear();
  setEstado(SoloLectura ? QString("Ficha de solo lectura: las huellas no se pueden cambiar") : QString());
  SeleccionarDedo(1);
  cronoCaptura_.Start();
  if (widgets::Modal::show(*this) != QDialog::Accepted || SoloLectura) return false;
  clasDer = clasDer_->Clasificacion();
  clasIzq = clasIzq_->Clasificacion();
  return true;
}

void TFLiveScanPlano::showEvent(QShowEvent* event) {
  lblPedido_->setText(QString("Pedido: %1 - Regional: %2").arg(Pedido).arg(Regional));
  conectarLector(true);
  TLiveScanForm::showEvent(event);
  slot(Dedo).setFocus();
}

void TFLiveScanPlano::hideEvent(QHideEvent* event) {
  conectarLector(false);
  TLiveScanForm::hideEvent(event);
}

// The device layer's handlers and the capture flag belong to this window only while it is
// shown; a window that never showed leaves another window's (the verification's) alone.
void TFLiveScanPlano::conectarLector(bool conectar) {
  if (conectar == conectado_) return;
  conectado_ = conectar;
  TFingerScan::HabilitarCaptura(conectar);
  TFingerScan* scan = TFingerScan::instance();
  if (!scan) return;
  QObject::disconnect(avisos_);
  if (!conectar) {
    scan->BeforeScan = {};
    scan->AfterScan = {};
    return;
  }
  scan->BeforeScan = [this]() -> std::unique_ptr<QIODevice> {
    if (ocupado_) return nullptr;
    auto stream = std::make_unique<QBuffer>();
    stream->open(QIODevice::ReadWrite);
    return stream;
  };
  scan->AfterScan = [this](std::unique_ptr<QIODevice> stream) { aceptarImagen(std::move(stream)); };
  avisos_ = connect(scan, &TFingerScan::AvisoLector, this, &TFLiveScanPlano::setEstado);
  // A reader still held by another program (Tactora) gives no print: the clerk is told why.
  for (const auto& reader : scan->Lectores())
    if (reader.heldElsewhere) setEstado(textoLectorOcupado(reader.name));
}

void TFLiveScanPlano::aceptarImagen(std::unique_ptr<QIODevice> stream) {
  if (ocupado_ || SoloLectura || !isVisible() || !stream) return;
  Busy busy(*this);
  const int n = Dedo;
  const fs::path target = working(dedoBmp(n));
  removeFile(target);
  QImage read;
  read.load(stream.get(), "BMP");
  QImage flipped(1, 1, QImage::Format_Indexed8);
  flipped.setColorTable(read.colorTable());
  if (VoltearBitmap(config_->FlipVer, config_->FlipHor, read, flipped)) {
    const std::vector<uint8_t> grey = greyPixels(flipped);
    writeGreyBmp(grey.data(), flipped.width(), flipped.height(), target);
  }
  if (!fileExists(target)) return setEstado(QString("No se pudo generar el archivo: dedo%1.bmp").arg(n));
  cargarDedo(n);
  if (config_->AutoAvance) {
    croAvance_.start();
    setEstado("Huella tomada: " + NombreDedo(n));
  } else {
    // Without automatic advance the next print replaces this one unless the clerk moves on.
    setEstado("Huella tomada: " + NombreDedo(n) + ". Pulse la barra espaciadora para pasar al dedo siguiente");
  }
}

void TFLiveScanPlano::cargarDedo(int dedo) {
  QImage image(nameOf(working(dedoBmp(dedo))));
  const size_t i = size_t(dedo - 1);
  Estado[i] = quality::CalcularNFIQ(image, Calidad[i]);
  slot(dedo).setImage(image);
  mostrarEtiquetas(dedo);
  Modificada = true;
  seguirCalidad();
}

// An open quality summary follows the fingers as they change.
void TFLiveScanPlano::seguirCalidad() {
  if (calidad_->isVisible()) MostrarCalidad();
}

void TFLiveScanPlano::mostrarEtiquetas(int dedo) {
  const size_t i = size_t(dedo - 1);
  if (Estado[i] == quality::kEstadoSinImagen) {
    lblHuella_->clear();
    lblProm_->clear();
    return;
  }
  lblHuella_->setText("Huella: " + quality::TextoCalidad(Estado[i], Calidad[i]));
  const int promedio = PromedioNFIQ();
  lblProm_->setText(QString("Promedio: %1 (%2)").arg(promedio).arg(quality::NombreGrado(promedio)));
}

void TFLiveScanPlano::SeleccionarDedo(int dedo) {
  slot(Dedo).setSelected(false);
  Dedo = dedo;
  slot(Dedo).setSelected(true);
  panelDedo_->setText(NombreDedo(Dedo));
  if (isVisible()) slot(Dedo).setFocus();
}

void TFLiveScanPlano::avanzar() {
  croAvance_.stop();
  if (Dedo > 9) grabar_->setFocus();
  else TeclaPulsada(Qt::Key_Space, Qt::NoModifier);
}

void TFLiveScanPlano::TeclaPulsada(int key, Qt::KeyboardModifiers modifiers) {
  const bool shift = modifiers & Qt::ShiftModifier;
  if (key == Qt::Key_Space || (key == Qt::Key_Tab && !shift)) SeleccionarDedo(Dedo % 10 + 1);
  else if (key == Qt::Key_Backtab || (key == Qt::Key_Tab && shift)) SeleccionarDedo(Dedo == 1 ? 10 : Dedo - 1);
  else if (key == Qt::Key_Return || key == Qt::Key_Enter) capturarDedo();
}

// The window's own keys, taken on the key's press (a held key's repeats are swallowed, so
// that one press moves one finger); false for any other key.
bool TFLiveScanPlano::teclaDeVentana(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (!event->isAutoRepeat()) TeclaPulsada(event->key(), event->modifiers());
      return true;
    default:
      return false;
  }
}

// A focused button takes Enter as Space (it presses that button, once); the window's keys act
// only while the focus is on a slot or on no control at all.
void TFLiveScanPlano::keyPressEvent(QKeyEvent* event) {
  QWidget* focus = focusWidget();
  if (auto* button = qobject_cast<QAbstractButton*>(focus)) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      if (!event->isAutoRepeat() && button->isEnabled()) button->click();
      return;
    }
  } else if ((!focus || focus == this || qobject_cast<FingerSlot*>(focus)) && teclaDeVentana(event)) {
    return;
  }
  if (event->isAutoRepeat() && event->key() == Qt::Key_Escape) return;
  TLiveScanForm::keyPressEvent(event);
}

void TFLiveScanPlano::RatonLiberado(int dedo) {
  cronoRaton_.Stop();
  const bool doble = cronoRaton_.Elapsed() <= kDoubleClickMs;
  cronoRaton_.Start();
  if (doble) dobleClickDedo();
  else clickDedo(dedo);
}

void TFLiveScanPlano::clickDedo(int dedo) {
  if (dedo < 1 || dedo > 10) return;
  SeleccionarDedo(dedo);
  mostrarEtiquetas(dedo);
}

void TFLiveScanPlano::dobleClickDedo() {
  const fs::path image = working(dedoBmp(Dedo));
  if (!fileExists(image)) return;
  viewer_.close();
  viewer_.Cargar(nameOf(image));
  const size_t i = size_t(Dedo - 1);
  viewer_.setWindowTitle(NombreDedo(Dedo) + " - NFIQ: " + quality::TextoCalidad(Estado[i], Calidad[i]));
  widgets::Modal::show(viewer_);
  SeleccionarDedo(Dedo);
}

void TFLiveScanPlano::capturarDedo() {
  if (SoloLectura) return;
  Busy busy(*this);
  const int n = Dedo;
  removeFile(liveScanFile("huella.bmp"));
  if (!EjecutarProgramaLiveScan(prompter_, config_->ProgramaCaptura(), "\"" + NombreDedo(n) + "\"")) return;
  const fs::path huella = liveScanFile("huella.bmp");
  if (!fileExists(huella)) return;
  copyOver(huella, working(dedoBmp(n)));
  cargarDedo(n);
}

// The images an earlier run left in the live-scan folder belong to another capture, maybe
// another person's: they go before the program runs, so that only what it leaves is taken.
void TFLiveScanPlano::Capturar() {
  if (SoloLectura || !ExisteProgramaLiveScan(prompter_, config_->ProgramaLiveScan())) return;
  Busy busy(*this);
  removeFile(liveScanFile("huella.bmp"));
  for (int n = 1; n <= 10; ++n) removeFile(liveScanFile(dedoBmp(n)));
  const QString argument = QString("\"Ped: %1 Reg: %2\"").arg(Pedido).arg(Regional);
  if (!EjecutarProgramaLiveScan(prompter_, config_->ProgramaLiveScan(), argument)) return;
  for (int n = 1; n <= 10; ++n) {
    const fs::path left = liveScanFile(dedoBmp(n));
    if (!fileExists(left)) continue;
    SeleccionarDedo(n);
    removeFile(working(dedoBmp(n)));
    copyOver(left, working(dedoBmp(n)));
    cargarDedo(n);
  }
}

void TFLiveScanPlano::Amputar(int dedo) {
  if (SoloLectura) return;
  const fs::path amputado = file(kAmputatedFile);
  if (!fileExists(amputado)) {
    prompter_.show("Error", "Falta el archivo \"Amputado.BMP\"", PromptButtons::Ok);
    return;
  }
  removeFile(working(dedoBmp(dedo)));
  SeleccionarDedo(dedo);
  copyOver(amputado, working(dedoBmp(dedo)));
  slot(dedo).setImage(QImage(nameOf(working(dedoBmp(dedo)))));
  Modificada = true;
  seguirCalidad();
}

void TFLiveScanPlano::MostrarCalidad() { calidad_->MostrarCalidad("Calidad de la huella", Estado, Calidad); }

void TFLiveScanPlano::Limpiar() {
  if (SoloLectura) return;
  Estado.fill(quality::kEstadoSinImagen);
  Calidad.fill(0);
  for (int n = 1; n <= 10; ++n) {
    SeleccionarDedo(n);
    removeFile(working(dedoBmp(n)));
    slot(n).setImage({});
  }
  SeleccionarDedo(1);
  setEstado("OK");
  cronoCaptura_.Start();
  seguirCalidad();
}

bool TFLiveScanPlano::Grabar() {
  if (SoloLectura) return false;
  Busy busy(*this);
  const Bmp2wsqSearch converter = findBmp2wsq(nameOf(folder_));
  if (converter.program.isEmpty()) {
    setEstado(bmp2wsqMissing(converter.searched));
    return false;
  }
  if (PromedioNFIQ() > 3 &&
      prompter_.show("Atención", "La ficha del trámite es de baja calidad\r¿Desea volver a tomar las impresiones?",
                     PromptButtons::YesNo) == PromptAnswer::Yes)
    return false;
  progress_.setWindowTitle("Grabando la ficha...");
  progress_.Bar().setValue(1);
  progress_.show();
  const GrabacionDedos saved = GrabarDedos(work_, converter.program, [this](int n, const QString& text) {
    progress_.Bar().setValue(n);
    setEstado(text);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  });
  cronoCaptura_.Stop();
  progress_.hide();
  if (!saved.grabada) {
    if (saved.dedo) SeleccionarDedo(saved.dedo);
    setEstado(saved.estado);
    return false;
  }
  ArchivoResultado = ArchivoZip;
  setEstado(QString("Ficha grabada exitosamente! - Total: %1 seg.").arg(cronoCaptura_.Elapsed() / 1000));
  accept();
  return true;
}

void TFLiveScanPlano::Salir() { reject(); }

void TFLiveScanPlano::SalirDelMenu() { TLiveScanForm::reject(); }

// Closing with unsaved fingers asks first: "No" leaves them, "Cancelar" (and Escape) stays in
// the window. A save the clerk asked for that does not go through keeps the window open with
// its status line, so that no finger is lost with it.
void TFLiveScanPlano::reject() {
  if (!Modificada || SoloLectura) return TLiveScanForm::reject();
  const PromptAnswer answer =
      prompter_.show("Advertencia", "La huella ha sido modificada. ¿Desea guardarla?", PromptButtons::YesNoCancel);
  if (answer == PromptAnswer::No) return TLiveScanForm::reject();
  if (answer == PromptAnswer::Yes) Grabar();
}

void TFLiveScanPlano::done(int result) {
  croAvance_.stop();
  for (int n = 1; n <= 10; ++n) removeFile(working(dedoBmp(n)));
  TLiveScanForm::done(result);
}

void TFLiveScanPlano::ImprimirFicha() {
  for (int n = 1; n <= 10; ++n)
    if (!fileExists(working(dedoBmp(n)))) return prompter_.message("Error: falta el dedo " + NombreDedo(n));
  const fs::path plantilla = file(kCardTemplateFile);
  if (!fileExists(plantilla))
    return prompter_.message(QString("Error: no existe la ficha completa \"%1\"").arg(kCardTemplateFile));
  widgets::TInfoWnd info;
  info.Begin("Generación de la ficha completa");
  info.Step("Por favor, espera mientras se genera la imágen");
  const fs::path card = working(QString("%1_%2.bmp").arg(Pedido).arg(Regional));
  if (!ComponerFicha(card, work_ / "dedo", plantilla)) {
    info.Finish();
    return prompter_.message("Error: no se pudo componer la ficha completa");
  }
  info.Done();
  info.Step("Guardando");
  if (PrevisualizarFicha) PrevisualizarFicha(nameOf(card), QString("Ped:%1 Reg:%2").arg(Pedido).arg(Regional));
  info.Done();
  removeFile(card);
  info.Finish();
}

void TFLiveScanPlano::Configuracion() {
  TFConfigLiveScan window(dm_, folder_, this);
  widgets::Modal::show(window);
  config_->Cargar();
}

}  // namespace orq::imaging
