#include "shell/QtSpanish.h"

#include <QLibraryInfo>

namespace orq::shell {

QTranslator* InstallQtSpanish(QCoreApplication& application) {
  auto* translator = new QTranslator(&application);
  if (translator->load("qtbase_es", QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
      application.installTranslator(translator))
    return translator;
  delete translator;
  return nullptr;
}

}  // namespace orq::shell
