// Qt's own texts in the program are Spanish: the standard buttons of its message boxes and
// dialogs (the scanner's choice and options dialogs use them) read as qtbase_es gives them.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>

#include "shell/QtSpanish.h"

namespace orq::shell::test {
namespace {

TEST(QtSpanishTest, TheStandardButtonsReadInSpanish) {
  QTranslator* spanish = InstallQtSpanish(*QCoreApplication::instance());
  ASSERT_NE(spanish, nullptr) << "qtbase_es.qm (qt6-translations-l10n) is missing";
  QMessageBox box;
  box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
  QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  const QString texts[] = {box.button(QMessageBox::Ok)->text(), box.button(QMessageBox::Cancel)->text(),
                           box.button(QMessageBox::Yes)->text(), box.button(QMessageBox::No)->text(),
                           buttons.button(QDialogButtonBox::Ok)->text(),
                           buttons.button(QDialogButtonBox::Cancel)->text()};
  QCoreApplication::removeTranslator(spanish);
  delete spanish;
  EXPECT_EQ(QStringList(std::begin(texts), std::end(texts)).join('|').toStdString(),
            "Aceptar|Cancelar|&Sí|&No|Aceptar|Cancelar");
}

}  // namespace
}  // namespace orq::shell::test
