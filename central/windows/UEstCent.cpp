#include "central/windows/UEstCent.h"

#include <QFile>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "base/Cp1252.h"
#include "base/FolderFile.h"
#include "widgets/Guarded.h"
#include "widgets/Modal.h"
#include "widgets/NotAvailable.h"

namespace orq::central {
namespace {

QString logPath(store::Tdm& dm) { return QString::fromStdString(folderFile(dm.folder(), "EstCent.log").string()); }

}  // namespace

TFEstCent::TFEstCent(store::Tdm& dm, std::function<exchange::TSMime*()> transport,
                     std::function<void(const QString& line)> journal, QWidget* parent)
    : QDialog(parent),
      dm_(dm),
      transport_(std::move(transport)),
      memEst_(new QPlainTextEdit(this)),
      statusBar_(new QLabel("Listo", this)),
      status_(dm, {[this] { memEst_->clear(); },
                   [this](const QString& lines) { memEst_->appendPlainText(lines); },
                   [this](const QString& text) {
                     statusBar_->setText(text);
                     statusBar_->repaint();
                   },
                   std::move(journal)}) {
  setWindowTitle("Estado de los pedidos en ORQ Central");
  resize(640, 480);
  memEst_->setReadOnly(true);
  memEst_->setLineWrapMode(QPlainTextEdit::NoWrap);
  memEst_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont courier("Courier New");
  courier.setStyleHint(QFont::Monospace);
  courier.setFixedPitch(true);
  memEst_->setFont(courier);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(memEst_, 1);
  auto* row = new QHBoxLayout;
  const auto button = [&](const QString& caption, const std::function<void()>& action) {
    auto* b = new QPushButton(caption, this);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, action] { widgets::runGuarded(dm_.prompter(), action); });
    buttons_ << b;
    row->addWidget(b);
  };
  button("Estado vía &Web", [this] { status_.EstadoViaWeb(); });
  button("Estado vía c&orreo", [this] {
    if (exchange::TSMime* transport = transport_ ? transport_() : nullptr) status_.EstadoViaMail(*transport);
    else widgets::notAvailable(dm_.prompter(), "Estado vía correo");
  });
  button("C&ertificados vía Web", [this] { status_.CertificadosViaWeb(); });
  button("&Cerrar", [this] { close(); });
  layout->addLayout(row);
  statusBar_->setFrameShape(QFrame::StyledPanel);
  layout->addWidget(statusBar_);
  QFile log(logPath(dm));
  if (log.open(QIODevice::ReadOnly)) memEst_->setPlainText(QString::fromStdString(cp1252ToUtf8(log.readAll().toStdString())));
  status_.ApplyProxy();
}

QPushButton* TFEstCent::Button(const QString& caption) const {
  for (QPushButton* b : buttons_)
    if (b->text() == caption) return b;
  return nullptr;
}

bool TFEstCent::procesar_estado(const QString& filePrefix) {
  return status_.procesar_estado([this] { widgets::Modal::show(*this); }, filePrefix);
}

void TFEstCent::done(int result) {
  saveLog();
  QDialog::done(result);
}

void TFEstCent::saveLog() {
  QFile log(logPath(dm_));
  if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  const std::optional<std::string> text = utf8ToCp1252(memEst_->toPlainText().toStdString());
  log.write(text ? QByteArray::fromStdString(*text) : memEst_->toPlainText().toUtf8());
}

}  // namespace orq::central
