// The small shared windows: the information window's lines and the progress window's bar.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "widgets/FormWindow.h"
#include "widgets/UInfoWnd.h"
#include "widgets/UListado.h"
#include "widgets/UProgreso.h"

namespace orq::widgets {
namespace {

// Escape closes a window opened modally, as its Cancelar would; a window beside the others
// (a request window) stays.
TEST(SharedWindows, EscapeClosesAModalWindowOnly) {
  FormWindow beside("Pedido", {200, 100});
  beside.show();
  QTest::keyClick(&beside, Qt::Key_Escape);
  EXPECT_TRUE(beside.isVisible());
  FormWindow dialog("Cuenta", {200, 100});
  dialog.open();
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// The list window ("Pedidos personales sin enviar", answer reports) closes from its button and
// on Escape.
TEST(SharedWindows, TheListWindowClosesFromItsButtonAndOnEscape) {
  TFListado list;
  for (bool byEscape : {false, true}) {
    list.ShowCentred();
    list.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    if (byEscape) {
      QTest::keyClick(&list, Qt::Key_Escape);
    } else {
      QPushButton* close = list.findChild<QPushButton*>();
      ASSERT_NE(close, nullptr);
      EXPECT_EQ(close->text(), "&Cerrar");
      close->click();
    }
    EXPECT_FALSE(list.isVisible()) << (byEscape ? "Escape" : "Cerrar");
  }
}

TEST(SharedWindows, InformationWindowWritesItsStepsAndHides) {
  TInfoWnd info;
  EXPECT_TRUE(info.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(info.windowFlags() & Qt::WindowStaysOnTopHint);
  info.Begin("Captura de huellas");
  info.Step("Iniciando el lector");
  info.Done();
  info.Step("Grabando la ficha");
  EXPECT_TRUE(info.isVisible());
  EXPECT_EQ(info.Text(), "Captura de huellas\n   Iniciando el lector...Ok.\n   Grabando la ficha...");
  info.Begin("Otra captura");
  EXPECT_EQ(info.Text(), "Otra captura");
  info.Finish();
  EXPECT_FALSE(info.isVisible());
}

TEST(SharedWindows, ProgressWindowCountsFromOneToTen) {
  TFProgreso progress;
  EXPECT_EQ(progress.windowTitle(), "Progreso del control de calidad");
  EXPECT_EQ(progress.Bar().value(), 1);
  for (int i = 0; i < 12; ++i) progress.Step();
  EXPECT_EQ(progress.Bar().value(), 10);
}

}  // namespace
}  // namespace orq::widgets
