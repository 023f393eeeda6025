// Qt's own texts in Spanish: the standard buttons ("Aceptar", "Cancelar"), the file, print and
// colour dialogs, the context menus of the edits. Their translations come with Qt
// (qtbase_es.qm, Debian's qt6-translations-l10n).
#pragma once

#include <QCoreApplication>
#include <QTranslator>

namespace orq::shell {

// Installs Qt's Spanish translations into the application and returns them (owned by the
// application); null when they are not installed, and Qt's texts then stay in English.
QTranslator* InstallQtSpanish(QCoreApplication& application);

}  // namespace orq::shell
