#include "imaging/windows/UBioVerif.h"

#include <QBuffer>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "base/BusyCursor.h"
#include "base/FolderFile.h"
#include "base/UCrono.h"
#include "exchange/web/CentralServices.h"
#include "imaging/fingers/BitmapUtil.h"
#include "imaging/fingers/VerificationPrint.h"
#include "imaging/livescan/FingerScan.h"
#include "imaging/livescan/LiveScanConfig.h"
#include "imaging/livescan/LiveScanPrograms.h"
#include "imaging/windows/ImageView.h"
#include "store/UdmReg.h"

namespace orq::imaging {

namespace {

const QString kInstruccion = QStringLiteral("Escriba su usuario y apoye el dedo en el lector");

// What an answer of the service means for the clerk.
QString resultado(int verifId) {
  return verifId > 0 ? QStringLiteral("Identidad verificada") : QStringLiteral("Identidad no verificada");
}

}  // namespace

TFBioVerif::TFBioVerif(store::Tdm& dm, QWidget* parent)
    : QDialog(parent), dm_(dm), user_(new QLineEdit), capture_(new QPushButton("&Capturar")),
      image_(new ImageView), status_(new QLabel) {
  setWindowTitle("Identificación Biométrica");
  resize(420, 520);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel("Usuario:"));
  top->addWidget(user_, 1);
  top->addWidget(capture_);
  user_->setObjectName("edAppID");
  user_->setMaxLength(10);  // what a request's C_LOGIN holds
  // Enter in the user box captures once: the button must not also take it as the default.
  capture_->setAutoDefault(false);
  connect(capture_, &QPushButton::clicked, this, &TFBioVerif::Capturar);
  connect(user_, &QLineEdit::returnPressed, this, &TFBioVerif::Capturar);
  image_->setFitMode(FitMode::Window);
  auto* bar = new QStatusBar;
  bar->setSizeGripEnabled(false);
  bar->addWidget(status_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(image_, 1);
  layout->addWidget(bar);
  status_->setText(kInstruccion);
}

TFBioVerif::~TFBioVerif() { engageReader(false); }

QString TFBioVerif::Usuario() const { return user_->text(); }

void TFBioVerif::LimpiarImagen() { image_->setImage(QImage()); }

QImage TFBioVerif::Imagen() const { return image_->image(); }

QString TFBioVerif::Estado() const { return status_->text(); }

bool TFBioVerif::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) engageReader(true);
  if (event->type() == QEvent::WindowDeactivate) engageReader(false);
  return QDialog::event(event);
}

// A hidden window gets no deactivation on every platform; it must not keep the reader.
void TFBioVerif::hideEvent(QHideEvent* event) {
  engageReader(false);
  QDialog::hideEvent(event);
}

void TFBioVerif::engageReader(bool engage) {
  TFingerScan* scan = TFingerScan::instance();
  if (engage) {
    TFingerScan::HabilitarCaptura(true);
    engaged_ = true;
    if (!scan) return;
    scan->BeforeScan = [this]() -> std::unique_ptr<QIODevice> {
      if (verifying_) return nullptr;  // the image is dropped
      auto stream = std::make_unique<QBuffer>();
      stream->open(QIODevice::ReadWrite);
      return stream;
    };
    scan->AfterScan = [this](std::unique_ptr<QIODevice> stream) { deviceImage(std::move(stream)); };
    notices_ = connect(scan, &TFingerScan::AvisoLector, status_, &QLabel::setText);
    return;
  }
  // Only the window that took the reader lets it go: another window may hold it by now.
  if (!engaged_) return;
  engaged_ = false;
  TFingerScan::HabilitarCaptura(false);
  disconnect(notices_);
  if (!scan) return;
  scan->BeforeScan = nullptr;
  scan->AfterScan = nullptr;
}

void TFBioVerif::deviceImage(std::unique_ptr<QIODevice> stream) {
  if (verifying_ || !stream || !stream->seek(0)) return;
  const QByteArray bytes = stream->readAll();
  if (!BmpFault(bytes).isEmpty()) return;
  const QImage arrived = QImage::fromData(bytes, "BMP");
  if (arrived.format() != QImage::Format_Indexed8) return;
  QImage flipped(arrived.size(), QImage::Format_Indexed8);
  flipped.setColorTable(arrived.colorTable());
  const LiveScanConfig settings(dm_, dm_.folder());
  if (!VoltearBitmap(settings.FlipVer, settings.FlipHor, arrived, flipped)) return;
  image_->setImage(flipped);
  verifyShown();
}

void TFBioVerif::Capturar() {
  if (verifying_) return;
  const LiveScanConfig settings(dm_, dm_.folder());
  // A print left by an earlier capture must not pass for this one's.
  const std::filesystem::path print = folderFile(settings.PathLiveScan.toStdString(), "huella.bmp");
  std::error_code ignored;
  std::filesystem::remove(print, ignored);
  if (!EjecutarProgramaLiveScan(dm_.prompter(), settings.ProgramaCaptura(), Usuario())) return;
  if (!std::filesystem::exists(print)) return;
  {
    BusyCursor busy;
    const QImage captured(QString::fromStdString(print.string()));
    if (captured.isNull()) return dm_.prompter().error("La huella capturada no es una imagen válida");
    image_->setImage(captured);
    repaint();
  }
  verifyShown();
}

void TFBioVerif::verifyShown() {
  QString text;
  {
    BusyCursor busy;
    text = HuellaParaVerificar(image_->image());
  }
  if (text.isEmpty()) return dm_.prompter().error("No se pudo comprimir la huella");
  Verificar(text);
}

void TFBioVerif::Verificar(const QString& wsqBase64) {
  if (verifying_) return;
  QString failure;
  {
    verifying_ = true;
    const struct Done {
      bool& flag;
      ~Done() { flag = false; }
    } done{verifying_};
    BusyCursor busy;
    TCrono crono;
    crono.Start();
    const exchange::web::BioORQ service(exchange::web::WebSite::Read(dm_));
    status_->setText("Verificando identidad, por favor espere...");
    status_->repaint();
    try {
      const qint64 answer = service.VerificarHuella(Usuario(), wsqBase64);
      VerifID = static_cast<qint32>(static_cast<quint32>(answer & 0xFFFFFFFF));
    } catch (const exchange::web::WebError& error) {
      VerifID = 0;  // an attempt that got no answer verified nobody
      failure = error.text();
    }
    crono.Stop();
    status_->setText(failure.isEmpty()
                         ? QString("Resultado: %1 (%2) - Tiempo: %3 ms.").arg(VerifID).arg(resultado(VerifID)).arg(crono.Elapsed())
                         : QString("No se pudo verificar la identidad"));
  }
  // The clerk reads the cause with the normal cursor back, and may try again.
  if (!failure.isEmpty()) return dm_.prompter().error("No se pudo verificar la identidad:\r" + failure);
  if (VerifID > 0) accept();
}

}  // namespace orq::imaging
