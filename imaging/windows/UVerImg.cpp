#include "imaging/windows/UVerImg.h"

#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "imaging/windows/UImgPrn.h"
#include "widgets/WindowPlacement.h"

namespace orq::imaging {

TFVerImg::TFVerImg(Prompter& prompter, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowStaysOnTopHint), prompter_(prompter), pages_(new PageViewer) {
  setWindowTitle("Visualización de Imágenes");
  setMinimumSize(380, 245);
  auto* menu = new QMenuBar(this);
  menu->addAction("&Imprimir", this, &TFVerImg::Imprimir);
  menu->addMenu("&Ver")->addActions(pages_->fitActions());
  menu->addAction("&Salir", this, &QDialog::reject)->setShortcut(QKeySequence("Alt+F4"));
  auto* close = new QPushButton("&Salir");
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menu);
  layout->addWidget(pages_, 1);
  layout->addWidget(close, 0, Qt::AlignRight);
}

void TFVerImg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  widgets::showLarge(*this, true);
  pages_->view().apply();
  if (pages_->file() != ArchivoVer) pages_->open(ArchivoVer);
}

void TFVerImg::Imprimir() { printImageFile(pages_->file(), Titulo, prompter_, this); }

}  // namespace orq::imaging
