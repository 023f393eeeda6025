#include "widgets/UListado.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "widgets/EscapeCloses.h"

namespace orq::widgets {

TFListado::TFListado(QWidget* parent) : QWidget(parent, Qt::Window), memo_(new QPlainTextEdit(this)), bar_(new QProgressBar(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  memo_->setReadOnly(true);
  layout->addWidget(memo_);
  bar_->setRange(0, 100);
  bar_->setTextVisible(false);
  layout->addWidget(bar_);
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(6, 6, 6, 6);
  buttons->addStretch(1);
  auto* close = new QPushButton("&Cerrar", this);
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  closeOnEscape(*this);
  resize(480, 360);
}

void TFListado::AddLine(const QString& line) { memo_->appendPlainText(line); }

void TFListado::Step() { bar_->setValue(std::min(bar_->value() + 1, bar_->maximum())); }

QStringList TFListado::Lines() const { return memo_->toPlainText().split('\n'); }

void TFListado::ShowCentred() {
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  show();
  raise();
}

}  // namespace orq::widgets
