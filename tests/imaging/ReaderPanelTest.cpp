// Tactora's readers' panel over libfprint's virtual reader: the reader listed with its driver
// and state, and "Probar lector" taking one print, shown with its NFIQ grade, after which the
// reader stops capturing again.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "imaging/livescan/FingerScan.h"
#include "imaging/windows/ImageView.h"
#include "imaging/windows/ReaderPanel.h"
#include "tests/imaging/LiveScanFixtures.h"
#include "tests/support/VirtualReader.h"

namespace orq::imaging {
namespace {

QString column(QTreeWidget& list, int column) {
  return list.topLevelItemCount() == 1 ? list.topLevelItem(0)->text(column) : QString();
}

TEST(ReaderPanel, ListsTheReaderAndATestPressShowsThePrintWithItsGrade) {
  FingerScanRun run;
  ReaderPanel panel;
  panel.show();
  ASSERT_TRUE(test::spinUntil([&] { return column(panel.lista(), 3) == "Listo"; })) << column(panel.lista(), 3).toStdString();
  EXPECT_EQ(column(panel.lista(), 1), "virtual_image");
  EXPECT_FALSE(column(panel.lista(), 0).isEmpty());
  EXPECT_EQ(column(panel.lista(), 2), "—");  // known with the first print
  EXPECT_EQ(TFingerScan::instance()->LectoresCapturando(), 0);

  panel.probar().click();
  EXPECT_EQ(panel.probar().text(), "Detener prueba");
  EXPECT_EQ(column(panel.lista(), 3), "Esperando un dedo");
  ASSERT_EQ(test::pressFinger(test::testFinger(3)), QString());
  ASSERT_TRUE(test::spinUntil([&] { return !panel.calidad().text().isEmpty(); })) << panel.estado().text().toStdString();
  EXPECT_TRUE(panel.calidad().text().startsWith("NFIQ: ")) << panel.calidad().text().toStdString();
  EXPECT_EQ(panel.imagen().image().size(), QSize(500, 500));
  EXPECT_EQ(panel.probar().text(), "Probar lector");
  ASSERT_TRUE(test::spinUntil([] { return TFingerScan::instance()->LectoresCapturando() == 0; }));
  EXPECT_EQ(column(panel.lista(), 2), "500 ppp");
  EXPECT_FALSE(TFingerScan::CapturaHabilitada());
}

}  // namespace
}  // namespace orq::imaging
