#include "exchange/windows/URecEst.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "exchange/UdmMail.h"

namespace orq::exchange {

TFRecEst::TFRecEst(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      bar_(new QProgressBar(this)) {
  setWindowTitle("Recibiendo Correo...");
  setAttribute(Qt::WA_QuitOnClose, false);
  bar_->setRange(0, 100);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(bar_);
  setFixedSize(170, 35);
}

void TFRecEst::follow(TdmMail& mail) {
  connect(&mail, &TdmMail::workBegin, this, &TFRecEst::WorkBegin);
  connect(&mail, &TdmMail::work, this, &TFRecEst::Work);
  connect(&mail, &TdmMail::workEnd, this, [this] { WorkEnd(); });
}

void TFRecEst::showCaptioned(MailDirection direction) {
  setWindowTitle(direction == MailDirection::Sending ? "Enviando Mensaje.." : "Recibiendo Mensaje...");
  if (isVisible()) return;
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  show();
}

void TFRecEst::WorkBegin(MailDirection direction) {
  bar_->setValue(0);
  showCaptioned(direction);
}

void TFRecEst::Work(MailDirection direction, int percent) {
  showCaptioned(direction);
  bar_->setValue(percent);
}

void TFRecEst::WorkEnd() {
  if (isVisible()) hide();
}

}  // namespace orq::exchange
