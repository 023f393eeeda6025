// The request windows with the imaging windows over the SANE test backend: a card scanned
// and saved becomes the request's "h" file at the next save, documentation its "d" file,
// and an answer is shown in the viewer from its "c" file.
#include <QFile>
#include <algorithm>
#include <cctype>
#include <fstream>

#include "base/WorkFolder.h"
#include "imaging/checks/ImageRules.h"
#include "imaging/pages/TiffPages.h"
#include "imaging/windows/UDigFich.h"
#include "imaging/windows/UImgDig.h"
#include "imaging/windows/UTwainScan.h"
#include "imaging/windows/UVerImg.h"
#include "requests/WorkingFiles.h"
#include "tests/imaging/SaneTestScanner.h"
#include "tests/requests/windows/WindowsFixture.h"

namespace orq::requests::test {
namespace {

class RequestImages : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    std::ofstream(install.folder / "Huella.INI") << "[Config]\nDPI=300\nDerecha=200\nAbajo=110\n";
    std::ofstream(install.folder / "Docu.INI") << "[Config]\nDPI=300\nDerecha=210\nAbajo=297\nTipoImagen=0\n";
    twain = std::make_unique<imaging::TTwainForm>(install.folder.path(), install.prompter);
    card = std::make_unique<imaging::TFDigFich>(install.prompter, *twain);
    documents = std::make_unique<imaging::TFImgDig>(install.prompter, *twain);
    viewer = std::make_unique<imaging::TFVerImg>(install.prompter);
    windows.Imaging = {card.get(), documents.get(), viewer.get()};
  }
  void TearDown() override {
    windows.Imaging = {};
    WindowsTest::TearDown();
  }

  orq::test::SaneTestScanner backend;
  std::unique_ptr<imaging::TTwainForm> twain;
  std::unique_ptr<imaging::TFDigFich> card;
  std::unique_ptr<imaging::TFImgDig> documents;
  std::unique_ptr<imaging::TFVerImg> viewer;
  std::filesystem::path officialWork() const { return workFolder(install.folder.path(), kOfficialWorkArea); }
};

TEST_F(RequestImages, AScannedCardAndDocumentBecomeTheRequestsFilesAtTheSave) {
  plantOfficial(1520);
  TFped& window = *windows.Ped;
  ASSERT_TRUE(dm.ped->findKey({1520}));
  clerk = [&](QDialog& opened) {
    if (&opened != card.get()) return;
    card->btDigFicha();
    card->edClasDer().setClasificacion("A2X4_");
    card->btSaveClick();
  };
  EXPECT_EQ(window.Prints().text(), "Impresiones: sin adjuntar");
  window.DigitalizarFicha();
  EXPECT_EQ(opened, std::vector<std::string>{"Digitalización de la ficha dactiloscópica"});
  EXPECT_EQ(dm.ped->state(), store::DataSetState::Edit);
  EXPECT_EQ(window.Prints().text(), "Impresiones: ficha digitalizada, se guarda al grabar el pedido");
  EXPECT_TRUE(std::filesystem::exists(officialWork() / "edit.tif"));
  EXPECT_EQ((*dm.ped)["c_clasder"].asString(), "A2X4_");
  EXPECT_FALSE(std::filesystem::exists(officialWork() / "1.tif"));
  save(window.Navigator());
  ASSERT_EQ(dm.ped->state(), store::DataSetState::Browse) << (shown().empty() ? "" : shown().back());
  EXPECT_TRUE(imaging::verificar_ficha(install.folder / "h1520.12", install.prompter));
  EXPECT_EQ(window.Prints().text(), "Impresiones: ficha digitalizada adjunta");

  clerk = [&](QDialog& opened) {
    if (&opened != documents.get()) return;
    documents->Digitalizar(imaging::TFImgDig::Scan::Add);
    documents->Digitalizar(imaging::TFImgDig::Scan::Add);
    documents->Grabar();
  };
  opened.clear();
  window.Documentacion();
  EXPECT_EQ(opened, std::vector<std::string>{"Digitalización de la documentación"});
  save(window.Navigator());
  ASSERT_EQ(dm.ped->state(), store::DataSetState::Browse);
  EXPECT_EQ(imaging::tiffPageCount(QString::fromStdString((install.folder / "d1520.12").string())), 2);
  EXPECT_TRUE(imaging::verificar_documentacion(install.folder / "d1520.12", install.prompter));
  for (const char* page : {"out.tif", "out.bmp", "OUT.TIF", "OUT.BMP"})
    EXPECT_FALSE(std::filesystem::exists(twain->scanner().folder() / page)) << page << ": the last scanned page stays behind";

  // Opened again and closed untouched: the request keeps its documentation and stays saved.
  clerk = {};
  window.Documentacion();
  EXPECT_EQ(dm.ped->state(), store::DataSetState::Browse);
  EXPECT_TRUE(std::filesystem::exists(install.folder / "d1520.12"));
}

// A card captured for an edit the clerk then throws away ("No" to saving the request) goes
// with the edit: the person's card does not stay in the program folder.
TEST_F(RequestImages, ACardCapturedForADiscardedEditGoesWithIt) {
  plantOfficial(1522);
  TFped& window = *windows.Ped;
  ASSERT_TRUE(dm.ped->findKey({1522}));
  clerk = [&](QDialog& opened) {
    if (&opened != card.get()) return;
    card->btDigFicha();
    card->btSaveClick();
  };
  window.DigitalizarFicha();
  ASSERT_TRUE(std::filesystem::exists(officialWork() / "edit.tif"));
  install.prompter.answers = {PromptAnswer::No};
  EXPECT_TRUE(window.UnsavedRequestSettled());
  EXPECT_EQ(dm.ped->state(), store::DataSetState::Browse);
  EXPECT_FALSE(std::filesystem::exists(officialWork() / "edit.tif"));
  EXPECT_FALSE(std::filesystem::exists(install.folder / "h1522.12"));
}

TEST_F(RequestImages, AnAnswerIsShownFromItsFile) {
  twain->btMultiClick();
  std::filesystem::copy_file(twain->scanner().folder() / "OUT.TIF", install.folder / "c1521.12");
  plantOfficial(1521, {{"M_CONTESTA", true}, {"C_EST", std::string("C")}});
  ASSERT_TRUE(dm.ped->findKey({1521}));
  int pages = 0;
  clerk = [&](QDialog& opened) {
    if (&opened == viewer.get()) pages = viewer->pages().pageCount();
  };
  windows.Ped->Contestacion();
  EXPECT_EQ(opened, std::vector<std::string>{"Visualización de Imágenes"});
  EXPECT_EQ(pages, 1);
  // Printed (or kept as a PDF) under the request and the person, not under the viewer's caption.
  EXPECT_EQ(viewer->Titulo, "Contestación 1521-12 PLANTADO ANSELMO");
  EXPECT_TRUE(std::filesystem::exists(install.folder / "c1521.12"));
  for (const auto& entry : std::filesystem::recursive_directory_iterator(install.folder.path())) {
    const std::string stem = entry.path().stem().string();
    EXPECT_FALSE(entry.path().extension() == ".tif" && !stem.empty() &&
                 std::all_of(stem.begin(), stem.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        << entry.path() << ": the answer's copy stays behind";
  }
}

}  // namespace
}  // namespace orq::requests::test
