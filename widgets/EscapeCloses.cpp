#include "widgets/EscapeCloses.h"

#include <QShortcut>
#include <QWidget>

namespace orq::widgets {

void closeOnEscape(QWidget& window) {
  auto* escape = new QShortcut(Qt::Key_Escape, &window);
  escape->setContext(Qt::WindowShortcut);
  QObject::connect(escape, &QShortcut::activated, &window, &QWidget::close);
}

}  // namespace orq::widgets
