// The two maintenance windows: captions, frame, and the bar following the work. With
// ORQ_SCREENSHOTS set to a folder, each window is saved there as a PNG for the README.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "store/windows/FPurgReg.h"
#include "store/windows/FReindex.h"
#include "tests/support/Installation.h"
#include "tests/support/Screenshot.h"

namespace orq::store {
namespace {

using test::saveScreenshot;

// Checks the frame both maintenance windows share: they stay above other windows and show no
// close, minimise or maximise button.
void expectMaintenanceFrame(const QWidget& window) {
  EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(window.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(window.windowFlags() & Qt::WindowMinMaxButtonsHint);
}

TEST(MaintenanceWindowsTest, OrderingWindowFollowsEveryTableAndIsGoneAfterwards) {
  test::Installation install;
  Tdm dm(install.folder.path(), install.prompter);
  ASSERT_TRUE(dm.dmCreate());
  TFReindex window;
  EXPECT_EQ(window.windowTitle(), "Ordenamiento de Archivos");
  expectMaintenanceFrame(window);
  std::vector<int> seen;
  // Records every value the bar takes; the window must report one step per table plus one for the
  // sequence table, ending at 100.
  QObject::connect(&window.progress(), &QProgressBar::valueChanged, [&](int value) { seen.push_back(value); });
  window.showCentred();
  window.ReindexAll(dm);
  saveScreenshot(window, "ordenamiento.png");
  EXPECT_EQ(seen.back(), 100);
  EXPECT_EQ(seen.size(), dm.tables().size() + 1);
  window.close();

  // After the static run returns, no top-level widget may still be visible, so whatever window it
  // shows must be closed by then.
  TFReindex::run(dm);
  for (QWidget* top : QApplication::topLevelWidgets()) EXPECT_FALSE(top->isVisible());
}

TEST(MaintenanceWindowsTest, PurgeWindowShowsItsLabelAndClosesAtTheEnd) {
  test::Installation install;
  Tdm dm(install.folder.path(), install.prompter);
  ASSERT_TRUE(dm.dmCreate());
  TFPurgReg window;
  EXPECT_EQ(window.windowTitle(), "Purga Automática de Contestaciones");
  ASSERT_NE(window.findChild<QLabel*>(), nullptr);
  EXPECT_EQ(window.findChild<QLabel*>()->text(), "Progreso de la purga:");
  expectMaintenanceFrame(window);
  window.showCentred();
  // Set to a middle value only so the screenshot shows a partly filled bar; Purge must still end
  // at 100 and hide the window.
  window.progress().setValue(48);
  saveScreenshot(window, "purga.png");
  window.Purge(dm);
  EXPECT_EQ(window.progress().value(), 100);
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace orq::store
