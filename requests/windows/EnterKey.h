// The Enter key as the request windows' fields act on it: on its press, once. A field never
// acts on a release: the Enter that closes a message box is pressed in the box, and its
// release reaches the field the focus went back to.
#pragma once

#include <QKeyEvent>

namespace orq::requests {

inline bool isEnterPress(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace orq::requests
