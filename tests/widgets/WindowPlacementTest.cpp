// Where windows open on an office's 1366 x 768 screen: whole, frame included, also when they
// grow after opening; and the size the clerk gave a window, kept for the next time and still
// within the screen.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QVBoxLayout>

#include "tests/support/TempFolder.h"
#include "widgets/FormWindow.h"
#include "widgets/WindowPlacement.h"

namespace orq::widgets {
namespace {

QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

bool wholeOnScreen(const QWidget& window) { return available().contains(window.frameGeometry()); }

TEST(WindowPlacement, FitsAFrameIntoTheScreenMovingFirstAndShrinkingOnlyWhatCannotFit) {
  const QRect screen(0, 0, 1366, 768);
  struct Case {
    QRect frame, fitted;
  } const cases[] = {
      {{431, 222, 504, 578}, {431, 190, 504, 578}},    // the buttons below the screen: moved up
      {{1200, 100, 400, 300}, {966, 100, 400, 300}},   // beyond the right edge: moved left
      {{-30, -10, 400, 300}, {0, 0, 400, 300}},        // above and left of the screen
      {{100, 50, 600, 900}, {100, 0, 600, 768}},       // taller than the screen: only the height gives
      {{200, 200, 300, 200}, {200, 200, 300, 200}},    // already whole
  };
  for (const Case& c : cases) EXPECT_EQ(fitWithin(c.frame, screen), c.fitted) << c.frame.y();
}

// The account window's case: placed low, then rows appear (another mode's fields) and it grows.
TEST(WindowPlacement, AWindowOpenedLowOrGrowingStaysWholeFrameIncluded) {
  ASSERT_EQ(available().size(), QSize(1366, 768));
  const WindowPlacement placement({});
  QDialog window;
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(new QLabel("Cuenta"));
  window.resize(504, 578);
  window.move(431, 222);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_TRUE(wholeOnScreen(window)) << window.frameGeometry().y();
  EXPECT_EQ(window.size(), QSize(504, 578)) << "moved, not shrunk";

  window.move(431, 150);
  for (int row = 0; row < 12; ++row) {
    auto* field = new QLabel(QString("Campo %1").arg(row));
    field->setMinimumHeight(50);
    layout->addWidget(field);
  }
  QTest::qWait(0);
  EXPECT_GT(window.height(), 640);
  EXPECT_TRUE(wholeOnScreen(window)) << window.frameGeometry().bottom();
}

TEST(WindowPlacement, TheSizeTheClerkGaveAWindowIsKeptAndClampedToTheScreen) {
  const test::TempFolder home;
  const QString sizes = QString::fromStdString((home / "ventanas.conf").string());
  {
    const WindowPlacement placement(sizes);
    FormWindow window("Visualización", {300, 200});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.hide();
    EXPECT_TRUE(QSettings(sizes, QSettings::IniFormat).allKeys().isEmpty()) << "only a size the clerk chose is kept";
    window.show();
    window.resize(900, 640);
    window.hide();
  }
  {
    const WindowPlacement placement(sizes);
    FormWindow again("Visualización", {300, 200});
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    EXPECT_EQ(again.size(), QSize(900, 640));
    EXPECT_TRUE(wholeOnScreen(again));
  }
  // A size kept on a larger screen.
  QSettings(sizes, QSettings::IniFormat).setValue("ventanas/orq.widgets.FormWindow", QSize(1900, 1100));
  const WindowPlacement placement(sizes);
  FormWindow larger("Visualización", {300, 200});
  larger.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&larger));
  EXPECT_TRUE(wholeOnScreen(larger)) << larger.frameGeometry().width() << "x" << larger.frameGeometry().height();
}

}  // namespace
}  // namespace orq::widgets
