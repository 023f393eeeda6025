// The main window's "Configurar &LiveScan": the configuration window opens modally and, however
// it closes, whether live scan is enabled follows the saved kind of capture.
#include "tests/shell/ShellFixture.h"
#include "widgets/Modal.h"

namespace orq::shell::test {
namespace {

TEST_F(ShellTest, ConfigurarLiveScanRecomputesWhetherLiveScanIsEnabled) {
  struct Case {
    const char* chosen;
    bool accept;
    bool enabled;
  } cases[] = {{"Plano", true, true}, {"Ninguno", false, true}, {"Ninguno", true, false}, {"Plano", false, false}};
  QString opened;
  const Case* current = nullptr;
  widgets::Modal::runner() = [&](QDialog& window) {
    auto& config = dynamic_cast<imaging::TFConfigLiveScan&>(window);
    opened = config.windowTitle();
    config.show();
    config.ScannerType().setCurrentText(current->chosen);
    (current->accept ? config.Aceptar() : config.Cancelar()).click();
    return config.result();
  };
  for (const Case& c : cases) {
    current = &c;
    opened.clear();
    menu->Command("Configurar &LiveScan")->trigger();
    EXPECT_EQ(opened, "Configuración de LiveScan");
    EXPECT_EQ(dm->LiveScanEnabled, c.enabled) << c.chosen << (c.accept ? " accepted" : " cancelled");
  }
  widgets::Modal::runner() = nullptr;
  EXPECT_TRUE(shown().empty());
}

}  // namespace
}  // namespace orq::shell::test
