#include "widgets/USplash.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "widgets/Artwork.h"

namespace orq::widgets {

TFSplash::TFSplash(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setStyleSheet("background: black;");
  auto* layout = new QVBoxLayout(this);
  auto* picture = new QLabel(this);
  picture->setPixmap(RegistryEmblem(220, QColor(200, 210, 230)));
  picture->setAlignment(Qt::AlignCenter);
  layout->addWidget(picture);
  resize(420, 260);
}

void TFSplash::ShowCentred() {
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  show();
}

}  // namespace orq::widgets
