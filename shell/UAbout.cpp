#include "shell/UAbout.h"

#include <QGridLayout>
#include <QPushButton>

#include "widgets/Artwork.h"

namespace orq::shell {

TAboutBox::TAboutBox(std::function<QString()> mainVersionLabel, QWidget* parent)
    : QDialog(parent), mainVersionLabel_(std::move(mainVersionLabel)), version_(new QLabel("Versión 2.24", this)) {
  setWindowTitle("Acerca de ORQ Regional");
  auto* layout = new QGridLayout(this);
  auto* icon = new QLabel(this);
  icon->setPixmap(widgets::RegistryEmblem(64));
  layout->addWidget(icon, 0, 0, 3, 1, Qt::AlignTop);
  auto* product = new QLabel("ORQ Regional", this);
  QFont font = product->font();
  font.setPointSize(font.pointSize() + 4);
  font.setBold(true);
  product->setFont(font);
  layout->addWidget(product, 0, 1);
  layout->addWidget(version_, 1, 1);
  layout->addWidget(new QLabel("Cliente de las oficinas regionales del Registro ORQ Central.\n"
                               "Uso exclusivo del personal autorizado.", this), 2, 1);
  auto* close = new QPushButton("&Cerrar", this);
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(close, 3, 1, Qt::AlignRight);
}

void TAboutBox::showEvent(QShowEvent* event) {
  if (mainVersionLabel_) version_->setText(mainVersionLabel_());
  QDialog::showEvent(event);
}

}  // namespace orq::shell
