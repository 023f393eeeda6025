// Escape closes a window that only shows or looks things up (a list, a journal, a mail
// check), as its "Cerrar" or "Salir" does. Windows where the clerk edits a record do not take
// it: there a stray Escape would leave an edit half done.
#pragma once

class QWidget;

namespace orq::widgets {

void closeOnEscape(QWidget& window);

}  // namespace orq::widgets
