/*
 * The journal window keeps its text in a read-only, unwrapped editor and mirrors each change into
 * the journal file of the program folder. Construction loads that file, AddLine appends to both
 * the window and the file, and Limpiar empties both after a Yes. The outcome of every file write
 * goes through reportWrite, which decides whether the clerk is told.
 */
#include "reports/ureporte.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "reports/JournalFile.h"
#include "widgets/EscapeCloses.h"

namespace orq::reports {

TFreporte::TFreporte(std::filesystem::path folder, Prompter& prompter, QWidget* parent)
    : QWidget(parent, Qt::Window), folder_(std::move(folder)), prompter_(prompter), memo_(new QPlainTextEdit(this)) {
  setWindowTitle("Reporte de Actividad");
  widgets::closeOnEscape(*this);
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
  // The window opens showing whatever the journal file already holds from earlier runs.
  memo_->setPlainText(ReadJournal(folder_));
}

void TFreporte::reportWrite(bool written) {
  // Only the first failure in a row of failures prompts. writeFailed_ stays true while writes keep
  // failing, and a success resets it, so a later failure prompts again.
  if (!written && !writeFailed_)
    prompter_.message("No se pudo grabar el reporte de actividad en " + JournalFileName(folder_));
  writeFailed_ = !written;
}

void TFreporte::AddLine(const QString& line) {
  // The line shows in the window even when the file write fails, so the window can then hold a
  // line the file lacks.
  memo_->appendPlainText(line);
  reportWrite(AppendJournalLine(folder_, line));
}

void TFreporte::ShowJournal() {
  show();
  raise();
}

QStringList TFreporte::Lines() const {
  const QString text = memo_->toPlainText();
  // An empty editor gives no lines, where split would give one empty string.
  return text.isEmpty() ? QStringList() : text.split('\n');
}

void TFreporte::Limpiar() {
  // Nothing is cleared unless the clerk answers Yes. The window is emptied first and stays empty
  // even when the file cannot be cleared.
  if (prompter_.show("Advertencia", "Todos los Datos serán Borrados. Desea Continuar?", PromptButtons::YesNo) ==
      PromptAnswer::Yes) {
    memo_->clear();
    reportWrite(ClearJournal(folder_));
  }
}

}  // namespace orq::reports
