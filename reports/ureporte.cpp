#include "reports/ureporte.h"

#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/Cp1252.h"
#include "base/FolderFile.h"

namespace orq::reports {

TFreporte::TFreporte(std::filesystem::path folder, Prompter& prompter, QWidget* parent)
    : QWidget(parent, Qt::Window), folder_(std::move(folder)), prompter_(prompter), memo_(new QPlainTextEdit(this)) {
  setWindowTitle("Reporte de Actividad ");
  setAttribute(Qt::WA_QuitOnClose, false);  // an open journal does not keep the program running
  memo_->setReadOnly(true);
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* close = new QPushButton("&Cerrar", this);
  auto* clear = new QPushButton("Limpiar", this);
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  connect(clear, &QPushButton::clicked, this, &TFreporte::Limpiar);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(clear);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(memo_);
  layout->addLayout(buttons);
  resize(640, 420);
  QFile journal(QString::fromStdString(file().string()));
  if (journal.open(QIODevice::ReadOnly)) {
    QString text = QString::fromStdString(cp1252ToUtf8(journal.readAll().toStdString()));
    text.replace("\r\n", "\n");
    if (text.endsWith('\n')) text.chop(1);
    memo_->setPlainText(text);
  }
}

std::filesystem::path TFreporte::file() const { return folderFile(folder_, "logp.txt"); }

void TFreporte::AddLine(const QString& line) { memo_->appendPlainText(line); }

void TFreporte::ShowJournal() {
  show();
  raise();
}

QStringList TFreporte::Lines() const {
  const QString text = memo_->toPlainText();
  return text.isEmpty() ? QStringList() : text.split('\n');
}

void TFreporte::Limpiar() {
  if (prompter_.show("Advertencia", "Todos los Datos serán Borrados. Desea Continuar?", PromptButtons::YesNo) ==
      PromptAnswer::Yes)
    memo_->clear();
}

void TFreporte::closeEvent(QCloseEvent* event) {
  QString text = memo_->toPlainText();
  if (!text.isEmpty()) text = text.replace('\n', "\r\n") + "\r\n";
  const std::string bytes = utf8ToCp1252(text.toStdString()).value_or(text.toLatin1().toStdString());
  QFile journal(QString::fromStdString(file().string()));
  if (!journal.open(QIODevice::WriteOnly | QIODevice::Truncate) || journal.write(bytes.data(), qint64(bytes.size())) < 0)
    prompter_.message("No se pudo grabar el reporte de actividad en " + journal.fileName());
  event->accept();
}

}  // namespace orq::reports
