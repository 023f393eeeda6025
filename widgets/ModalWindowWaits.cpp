#include "widgets/ModalWindowWaits.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace orq::widgets {

ModalWindowWaits::ModalWindowWaits() { qApp->installEventFilter(this); }

ModalWindowWaits::~ModalWindowWaits() {
  if (qApp) qApp->removeEventFilter(this);
}

bool ModalWindowWaits::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::Show && type != QEvent::Hide) return false;
  auto* window = qobject_cast<QWidget*>(watched);
  if (!window || !window->isWindow()) return false;
  if (type == QEvent::Hide) {
    release(window);
  } else if (window->isModal() && !open_.contains(window)) {
    open_.emplace(window, std::make_unique<OfficeBusy>());
    // A window destroyed while shown sends no Hide of its own.
    connect(window, &QObject::destroyed, this, [this](QObject* gone) { release(gone); });
  }
  return false;
}

void ModalWindowWaits::release(QObject* window) {
  if (open_.erase(window)) disconnect(window, &QObject::destroyed, this, nullptr);
}

}  // namespace orq::widgets
