#include "imaging/windows/UImgDig.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenuBar>
#include <QVBoxLayout>

#include "base/BusyCursor.h"
#include "base/FolderFile.h"
#include "imaging/pages/TiffPages.h"
#include "imaging/windows/ImagePrinting.h"
#include "widgets/DocumentsFolder.h"
#include "widgets/WindowPlacement.h"

namespace orq::imaging {

namespace {

const QString kCaption = "Digitalización de la documentación";

void copyOver(const QString& from, const QString& to) {
  std::error_code ignored;
  std::filesystem::copy_file(from.toStdString(), to.toStdString(), std::filesystem::copy_options::overwrite_existing,
                             ignored);
}

}  // namespace

TFImgDig::TFImgDig(Prompter& prompter, TTwainForm& twain, QWidget* parent)
    : QDialog(parent, Qt::Window), folder_(twain.scanner().folder()), prompter_(prompter), twain_(twain),
      pages_(new PageViewer), scannerUI_(new QCheckBox("Mostrar interfaz")) {
  setWindowTitle(kCaption);
  auto* menu = new QMenuBar(this);
  QMenu* archivo = menu->addMenu("&Archivo");
  archivo->addAction("&Cargar Imagen...", this, [this] {
    CargarArchivo(QFileDialog::getOpenFileName(this, "Cargar TIF", widgets::documentsFolder(),
                                               "Tagged Image File Format (*.TIF *.tif)"));
  });
  archivo->addAction("&Imprimir", this, &TFImgDig::Imprimir);
  archivo->addAction("&Salir", QKeySequence("Alt+F4"), this, &QDialog::reject);
  QMenu* pagina = menu->addMenu("&Página");
  pagina->addAction("&Redigitalizar", this, [this] { Digitalizar(Scan::Replace); });
  pagina->addAction("&Agregar", this, [this] { Digitalizar(Scan::Add); });
  pagina->addAction("&Insertar", this, [this] { Digitalizar(Scan::Insert); });
  pagina->addAction("&Borrar", this, &TFImgDig::BorrarPagina);
  QMenu* imagen = menu->addMenu("&Imagen");
  imagen->addAction("Rotar a &Izquierda", this, [this] { Rotar(-1); });
  imagen->addAction("Rotar a &Derecha", this, [this] { Rotar(1); });
  menu->addMenu("&Ver")->addActions(pages_->fitActions());
  QMenu* scanner = menu->addMenu("&Escáner");
  scanner->addAction("Configuración del escáner", this, &TFImgDig::ConfigurarScanner);
  scannerUIItem_ = scanner->addAction("Interfaz del escáner");
  scannerUIItem_->setCheckable(true);
  connect(scannerUIItem_, &QAction::triggered, this, &TFImgDig::InterfazScanner);

  auto* buttons = new QHBoxLayout;
  const std::pair<const char*, std::function<void()>> commands[] = {
      {"Digitalizar", [this] { Digitalizar(Scan::Replace); }},
      {"Agregar Página", [this] { Digitalizar(Scan::Add); }},
      {"Insertar Página", [this] { Digitalizar(Scan::Insert); }},
      {"Borrar Página", [this] { BorrarPagina(); }},
      {"Configurar escáner", [this] { ConfigurarScanner(); }},
  };
  for (const auto& [text, run] : commands) {
    auto* button = new QPushButton(text);
    connect(button, &QPushButton::clicked, this, run);
    buttons->addWidget(button);
  }
  buttons->addWidget(scannerUI_);
  buttons->addStretch();
  auto* save = new QPushButton("&Grabar");
  auto* close = new QPushButton("&Cerrar");
  buttons->addWidget(save);
  buttons->addWidget(close);
  connect(save, &QPushButton::clicked, this, &TFImgDig::Grabar);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(scannerUI_, &QCheckBox::clicked, this, &TFImgDig::InterfazScanner);

  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menu);
  layout->addLayout(buttons);
  layout->addWidget(pages_, 1);
  for (QWidget* w : std::initializer_list<QWidget*>{&pages_->view(), &pages_->zoomBox(), &pages_->pageBox()})
    w->installEventFilter(this);
}

std::filesystem::path TFImgDig::file(const char* name) const { return folderFile(folder_, name); }

void TFImgDig::updateCaption() {
  const int count = pages_->pageCount();
  setWindowTitle(placeholder() ? kCaption
                               : QString("%1 (%2 página%3").arg(kCaption).arg(count).arg(count < 2 ? ")" : "s)"));
}

void TFImgDig::loadDocument(int page) {
  if (!std::filesystem::exists(Documento.toStdString())) return;
  BusyCursor busy;
  if (!CopiaTrabajo.isEmpty()) std::filesystem::remove(CopiaTrabajo.toStdString());
  CopiaTrabajo = QString::fromStdString((folder_ / ("scan" + std::to_string(++copies_) + ".tif")).string());
  copyOver(Documento, CopiaTrabajo);
  pages_->open(CopiaTrabajo);
  pages_->showPage(page);
  updateCaption();
}

void TFImgDig::keepWorkingCopy() {
  if (!placeholder()) copyOver(CopiaTrabajo, Documento);
}

void TFImgDig::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Guardado = true;
  changed_ = false;
  setMinimumSize(minimumSizeHint().expandedTo(QSize(638, 245)));
  widgets::showLarge(*this, false);
  pages_->view().apply();
  setWindowTitle(kCaption);
  pages_->pageBox().setText("0");
  twain_.LoadSettings("Docu.INI");
  if (placeholder()) loadDocument();
}

void TFImgDig::Digitalizar(Scan kind) {
  if (!Operacion.isEmpty()) return;
  std::filesystem::remove(file("out.bmp"));
  Operacion = kind == Scan::Replace ? "REDIGITALIZAR" : kind == Scan::Add ? "AGREGAR" : "INSERTAR";
  {
    BusyCursor busy;
    twain_.btMultiClick();
    twain_.hide();
    activateWindow();
    // No page from the scanner leaves the document as it was.
    if (PixPtr page = readPage(QString::fromStdString(file("OUT.BMP").string()))) {
      const PageFormat format = documentPageFormat(twain_.settings().TipoImagen);
      const int shown = pages_->currentPage();
      keepWorkingCopy();
      if (kind == Scan::Replace) {
        if (PixPtr stored = pageIn(*page, format)) writeTiffPage(Documento, *stored, format);
        loadDocument();
      } else {
        const int at = kind == Scan::Add || placeholder() ? tiffPageCount(Documento) : shown - 1;
        insertTiffPage(Documento, at, *page, format);
        loadDocument(at + 1);
      }
      Guardado = false;
      changed_ = true;
    }
  }
  Operacion.clear();
  activateWindow();
  updateCaption();
}

void TFImgDig::BorrarPagina() {
  if (placeholder()) return;
  if (pages_->pageCount() == 1)
    return prompter_.warn("No se puede borrar esta página porque\run documento no puede quedar vacío");
  if (prompter_.show("Atención", "¿Está seguro que desea borrar esta página?", PromptButtons::YesNo) != PromptAnswer::Yes)
    return;
  const int shown = pages_->currentPage();
  {
    BusyCursor busy;
    removeTiffPage(CopiaTrabajo, shown - 1);
  }
  pages_->reload(shown);
  Guardado = false;
  changed_ = true;
  updateCaption();
}

void TFImgDig::CargarArchivo(const QString& chosen) {
  if (chosen.isEmpty() || !std::filesystem::exists(chosen.toStdString())) return;
  copyOver(chosen, Documento);
  loadDocument();
  Guardado = false;
  changed_ = true;
}

void TFImgDig::Imprimir() {
  if (placeholder()) return;
  BusyCursor busy;
  const QString source = CopiaTrabajo;
  printJob({kCaption, pages_->pageCount(),
            [source](int page) {
              PixPtr pix = readPage(source, page);
              return pix ? toQImage(*pix) : QImage();
            }},
           prompter_, this);
}

void TFImgDig::Rotar(int quarterTurns) {
  if (placeholder()) return;
  const int shown = pages_->currentPage();
  rotateTiffPage(CopiaTrabajo, shown - 1, quarterTurns);
  pages_->reload(shown);
  Guardado = false;
  changed_ = true;
}

void TFImgDig::ConfigurarScanner() { twain_.ConfigureFor("Docu.INI"); }

void TFImgDig::InterfazScanner(bool checked) { twain_.MirrorScannerUI(checked, *scannerUI_, *scannerUIItem_); }

void TFImgDig::Grabar() {
  Guardado = true;
  accept();
}

void TFImgDig::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space) Digitalizar(Scan::Add);
  event->accept();
}

bool TFImgDig::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyRelease && watched != this) {
    if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) Digitalizar(Scan::Add);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TFImgDig::done(int result) {
  if (!placeholder()) {
    // An unchanged document keeps its file as it was: the caller goes by its modification time.
    if (changed_) keepWorkingCopy();
    std::filesystem::remove(CopiaTrabajo.toStdString());
    CopiaTrabajo.clear();
    pages_->close();
  }
  Operacion.clear();
  QDialog::done(result);
  if (!Guardado && !prompter_.confirm("¿Desea guardar la imágen?")) std::filesystem::remove(Documento.toStdString());
}

}  // namespace orq::imaging
