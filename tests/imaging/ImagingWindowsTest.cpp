// The imaging windows over the SANE test backend: the classification control's typing, the
// card window's scan, load and "&Grabar", the document window's pages and its question on
// closing, the scanner window's settings files and the options viewer, and printing.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QScreen>
#include <QTest>
#include <fstream>
#include <set>

#include "base/FolderFile.h"
#include "imaging/checks/ImageRules.h"
#include "imaging/pages/CardImage.h"
#include "imaging/pages/TiffPages.h"
#include "imaging/windows/ImagePrinting.h"
#include "imaging/windows/UDigFich.h"
#include "imaging/windows/UImgDig.h"
#include "imaging/windows/UImgPrn.h"
#include "imaging/windows/UTwainScan.h"
#include "imaging/windows/UVerImg.h"
#include "imaging/windows/Utw_cap.h"
#include "tests/imaging/SaneTestScanner.h"
#include "tests/imaging/checks/TiffFiles.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ScriptedPrompter.h"
#include "widgets/Modal.h"
#include "widgets/WindowPlacement.h"

namespace orq::imaging {
namespace {

using test::ScriptedPrompter;
using test::TempFolder;

// Converts a filesystem path to the QString the windows take, through the path's narrow string
// form.
QString path(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// The edit holds five places typed over from the cursor: "1" is refused at the thumb place, so "a"
// lands there, and "-" is stored as "_". After the backspace and delete at position 2, "e" is
// refused away from the thumb and "0" lands on the third place, turning A2X4_ into A204_.
TEST(ClasFundEditTest, TypingOvertypesAllowedCharactersOnly) {
  TClasFundEdit edit;
  edit.setCursorPosition(0);
  QTest::keyClicks(&edit, "1a2x4-");  // "1" is no thumb value; "-" is "_"
  EXPECT_EQ(edit.text(), "A2X4_");
  EXPECT_EQ(edit.Clasificacion(), "A2X4_");
  edit.setCursorPosition(2);
  QTest::keyClick(&edit, Qt::Key_Backspace);
  QTest::keyClick(&edit, Qt::Key_Delete);
  QTest::keyClicks(&edit, "e0");  // "e" only fits the thumb
  EXPECT_EQ(edit.text(), "A204_");

  // setClasificacion keeps a value only when every character fits its place: "abcdef" and "x5"
  // become all underscores, while the short "i3" is padded to five with "_".
  const std::pair<const char*, const char*> values[] = {
      {"i3", "I3___"}, {"abcdef", "_____"}, {"", "_____"}, {"v0x12", "V0X12"}, {"x5", "_____"}};
  for (const auto& [value, kept] : values) {
    edit.setClasificacion(value);
    EXPECT_EQ(edit.Clasificacion(), kept) << value;
    EXPECT_EQ(edit.text(), kept) << value;
  }
}

// Each test gets fresh scanner settings files in a temporary folder before any window opens, with
// one scripted prompter shared by the scanner form and the windows.
class ImagingWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Huella.INI serves the card window at 300 dpi and Docu.INI the document window at 100 dpi;
    // Derecha is the width of the scan area in millimetres, the value addPage changes.
    std::ofstream(folder / "Huella.INI") << "[Config]\nDPI=300\nDerecha=200\nAbajo=110\nTipoImagen=1\n";
    std::ofstream(folder / "Docu.INI") << "[Config]\nDPI=100\nDerecha=40\nAbajo=30\nTipoImagen=1\n";
  }
  // Order matters: the backend, the folder and the prompter are built before twain, which takes
  // the folder's path and the prompter, and scans is read from twain last.
  test::SaneTestScanner backend;
  TempFolder folder;
  ScriptedPrompter prompter;
  TTwainForm twain{folder.path(), prompter};
  // Where the scanner leaves its pages and the windows their work: this process's own.
  const std::filesystem::path scans = twain.scanner().folder();
};

// On an office's 1366 x 768 screen the image windows open large enough for a page, their
// controls whole; the size the clerk gives the answer viewer is the one it opens at next time.
TEST_F(ImagingWindowsTest, ImageWindowsOpenLargeWithEveryControlWholeAndKeepTheClerksSize) {
  // The first placement goes out of scope with its block, so the second WindowPlacement reads back
  // whatever size the first kept for the viewer.
  const QString sizes = path(folder / "ventanas.conf");
  {
    const widgets::WindowPlacement placement(sizes);
    TFDigFich card(prompter, twain);
    TFImgDig documents(prompter, twain);
    TFVerImg viewer(prompter);
    for (QWidget* window : std::initializer_list<QWidget*>{&card, &documents, &viewer}) {
      window->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
      // Each window must fit inside the screen's available area and still be taller than 700
      // pixels.
      const QRect screen = window->screen()->availableGeometry();
      EXPECT_EQ(screen.size(), QSize(1366, 768));
      EXPECT_GT(window->frameGeometry().height(), 700) << window->windowTitle().toStdString();
      EXPECT_TRUE(screen.contains(window->frameGeometry())) << window->windowTitle().toStdString();
    }
    // A check box narrower than its size hint shows its text cut off, so each check box on the
    // card must be at least its hinted width.
    for (const QCheckBox* box : card.findChildren<QCheckBox*>())
      EXPECT_GE(box->width(), box->sizeHint().width()) << box->text().toStdString() << " is clipped";
    // The viewer is made normal, resized to 900 × 650 and hidden; the new viewer under a fresh
    // placement must open at exactly that size.
    viewer.showNormal();
    viewer.resize(900, 650);
    viewer.hide();
  }
  const widgets::WindowPlacement placement(sizes);
  TFVerImg again(prompter);
  again.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
  EXPECT_EQ(again.size(), QSize(900, 650));
}

TEST_F(ImagingWindowsTest, AScannedCardSavedWithGrabarPassesTheCardRules) {
  TFDigFich card(prompter, twain);
  card.OcultarImagen();
  card.show();
  // Nothing is scanned yet, so Grabar starts disabled; btDigFicha then scans, sets Modified and
  // shows the image.
  EXPECT_FALSE(card.btSave().isEnabled());
  card.btDigFicha();
  EXPECT_TRUE(card.Modified);
  EXPECT_TRUE(card.btSave().isEnabled());
  EXPECT_FALSE(card.view().isHidden());
  EXPECT_EQ(card.statusText(), "Listo");
  card.edClasDer().setClasificacion("A2X4_");
  card.edClasIzq().setClasificacion("V1___");
  card.resize(test::maximisedSize());
  test::saveScreenshot(card, "ficha-digitalizacion.png");
  // Saving closes the window and names the result huella1.TIF in the scanner's own folder; no BMP
  // copy or out.tif/out.bmp work file may be left.
  card.btSaveClick();
  EXPECT_FALSE(card.isVisible());
  ASSERT_FALSE(card.ResultFile.isEmpty());
  // If the card rules fail, the prompter's last message is printed with the failure.
  EXPECT_TRUE(verificar_ficha(card.ResultFile.toStdString(), prompter)) << prompter.shown.back();
  EXPECT_EQ(card.ResultFile, path(scans / "huella1.TIF"));
  EXPECT_FALSE(std::filesystem::exists(scans / "huella1.BMP"));
  EXPECT_FALSE(std::filesystem::exists(scans / "out.tif"));  // closing removes the work files
  EXPECT_FALSE(std::filesystem::exists(scans / "out.bmp"));
}

// A scan that brings no page (the scanner's options closed with Cancelar) leaves the card on
// screen and its working files as they were.
TEST_F(ImagingWindowsTest, ACancelledScanLeavesTheCardShown) {
  TFDigFich card(prompter, twain);
  card.OcultarImagen();
  card.show();
  card.btDigFicha();
  ASSERT_TRUE(card.Modified);
  const auto bytes = [](const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // The bytes of out.tif from the first scan are the baseline: the cancelled scan must leave them
  // unchanged and must not create out-anterior.tif.
  const std::string scanned = bytes(folderFile(scans, "out.tif"));
  ASSERT_FALSE(scanned.empty());
  // ShowScannerUI makes the scan open the scanner dialog, which the Modal runner answers Rejected;
  // the runner is reset to empty right after.
  twain.ShowScannerUI = true;
  widgets::Modal::runner() = [](QDialog&) { return int(QDialog::Rejected); };
  card.btDigFicha();
  widgets::Modal::runner() = {};
  EXPECT_FALSE(card.view().isHidden());
  EXPECT_TRUE(card.btSave().isEnabled());
  EXPECT_EQ(bytes(folderFile(scans, "out.tif")), scanned);
  EXPECT_FALSE(std::filesystem::exists(scans / "out-anterior.tif"));
  card.reject();
}

TEST_F(ImagingWindowsTest, AClassificationChangeWithoutANewImageLeavesModifiedFalse) {
  TFDigFich card(prompter, twain);
  card.ClasDer = "A2X4_";
  card.ClasIzq = "_____";
  // btMultiClick leaves OUT.TIF in the scanner folder, and convertCard writes it at 300 dpi as
  // stored.tif, the file loaded below.
  twain.btMultiClick();  // the request's stored card, as the request window hands it in
  const auto stored = folder / "stored.tif";
  ASSERT_TRUE(convertCard(path(scans / "OUT.TIF"), path(stored), {}, 300));
  card.OcultarImagen();
  card.CargarImagen(path(stored), false);
  card.show();
  // A card loaded with CargarImagen(..., false) starts with Grabar disabled.
  EXPECT_FALSE(card.btSave().isEnabled());
  card.edClasIzq().setCursorPosition(0);
  // Typing "v1" at the start of the left classification enables Grabar; the save that follows
  // keeps Modified false because no new image came, and stores V1___.
  QTest::keyClicks(&card.edClasIzq(), "v1");
  EXPECT_TRUE(card.btSave().isEnabled());
  card.btSaveClick();
  EXPECT_FALSE(card.Modified);
  EXPECT_EQ(card.ClasDer, "A2X4_");
  EXPECT_EQ(card.ClasIzq, "V1___");
  EXPECT_EQ(card.pageCounter(), 2);
}

TEST_F(ImagingWindowsTest, AReadOnlyCardRefusesScanAndLoadAsAnError) {
  TFDigFich card(prompter, twain);
  // With ReadOnly set, the classification edits are disabled, and both the scan and the load are
  // refused with the same message built from kCardReadOnly.
  card.ReadOnly = true;
  card.show();
  EXPECT_FALSE(card.edClasDer().isEnabled());
  card.btDigFicha();
  card.loadChosen(path(folder / "Huella.INI"));
  const std::string refusal = "Error: " + kCardReadOnly.toStdString();
  EXPECT_EQ(prompter.shown, (std::vector<std::string>{refusal, refusal}));
  EXPECT_FALSE(card.Modified);
  card.reject();
}

// Names of the folder's direct entries, to compare the scanner folder before and after a load.
std::set<std::string> filesIn(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// Loading a card from a file outside the program folder: a file that is no image is refused
// with a message and leaves the folder as it was; a card leaves only the out.tif/out.bmp the
// window shows, no converted huellaN copies, however often it is loaded.
TEST_F(ImagingWindowsTest, ALoadedCardLeavesNoCopiesAndAFileThatIsNoImageIsRefused) {
  TFDigFich card(prompter, twain);
  card.OcultarImagen();
  card.show();
  TempFolder elsewhere;
  // The text file carries a .tif name, so the refusal depends on its contents, not on its
  // extension; the parts of the message are joined with "\r".
  std::ofstream(elsewhere / "carta.tif") << "Estimado señor: esto no es una imagen.";
  const std::set<std::string> before = filesIn(scans);
  card.loadChosen(path(elsewhere / "carta.tif"));
  EXPECT_EQ(prompter.shown, std::vector<std::string>{"Error: No se pudo leer la imagen del archivo\r" +
                                                     (elsewhere / "carta.tif").string() + "\rElija un archivo TIFF o BMP."});
  EXPECT_EQ(filesIn(scans), before);
  EXPECT_FALSE(card.Modified);
  EXPECT_TRUE(card.view().isHidden());

  twain.btMultiClick();
  ASSERT_TRUE(convertCard(path(scans / "OUT.TIF"), path(elsewhere / "ficha.tif"), {}, 300));
  prompter.shown.clear();
  // Loading the same card twice must still leave no file whose name starts with "huella";
  // rfind(prefix, 0) finds a match only at position 0.
  for (int load = 0; load < 2; ++load) card.loadChosen(path(elsewhere / "ficha.tif"));
  EXPECT_TRUE(prompter.shown.empty());
  EXPECT_TRUE(card.Modified);
  EXPECT_FALSE(card.view().isHidden());
  for (const std::string& name : filesIn(scans)) EXPECT_EQ(name.rfind("huella", 0), std::string::npos) << name;
  card.reject();
}

// Scans one page into the document window with the scanner area `widthMm` wide.
void addPage(TFImgDig& window, TTwainForm& twain, int widthMm, TFImgDig::Scan kind = TFImgDig::Scan::Add) {
  // A different width for each scan gives each page its own pixel width, e.g. 40 mm at 100 dpi is
  // 40 / 25.4 × 100 = 157.48, kept as 157; 50, 60 and 80 mm give 196, 236 and 314.
  ScannerSettings s = twain.settings();
  s.Derecha = widthMm;
  twain.setSettings(s);
  window.Digitalizar(kind);
}

std::vector<int> pageWidths(const QString& file) {
  std::vector<int> widths;
  // Widths in page order tell which scan each page came from.
  for (int i = 0; i < tiffPageCount(file); ++i) widths.push_back(pixWidth(*readPage(file, i)));
  return widths;
}

TEST_F(ImagingWindowsTest, DocumentPagesAreAddedInsertedAndDeletedInOrder) {
  TFImgDig doc(prompter, twain);
  doc.Documento = path(folder / "7.tif");
  doc.show();
  addPage(doc, twain, 40);
  addPage(doc, twain, 50);
  addPage(doc, twain, 60);
  EXPECT_EQ(doc.windowTitle(), "Digitalización de la documentación (3 páginas)");
  EXPECT_EQ(pageWidths(doc.CopiaTrabajo), (std::vector{157, 196, 236}));
  doc.resize(900, 520);
  doc.pages().setFit(FitMode::Window);
  test::saveScreenshot(doc, "documentacion.png");
  EXPECT_FALSE(doc.Guardado);

  // Page 2 is the 196-pixel page; the first delete gets the scripted No and keeps three pages, and
  // once that answer is used up the next question is answered Yes.
  doc.pages().showPage(2);
  prompter.answers = {PromptAnswer::No};
  doc.BorrarPagina();
  EXPECT_EQ(tiffPageCount(doc.CopiaTrabajo), 3);
  doc.BorrarPagina();  // answered Yes
  EXPECT_EQ(pageWidths(doc.CopiaTrabajo), (std::vector{157, 236}));
  EXPECT_EQ(prompter.shown.back(), "Atención: ¿Está seguro que desea borrar esta página?");

  doc.pages().showPage(2);
  // Insert puts the 80 mm page (314 pixels) before the page shown, and the new page becomes the
  // current one.
  addPage(doc, twain, 80, TFImgDig::Scan::Insert);
  EXPECT_EQ(pageWidths(doc.CopiaTrabajo), (std::vector{157, 314, 236}));
  EXPECT_EQ(doc.pages().currentPage(), 2);

  // Grabar copies the working copy into Documento without a question, so the last message is still
  // the delete question.
  doc.Grabar();  // saved: the document takes the working copy, nothing is asked
  EXPECT_EQ(pageWidths(doc.Documento), (std::vector{157, 314, 236}));
  EXPECT_EQ(prompter.shown.back(), "Atención: ¿Está seguro que desea borrar esta página?");
}

TEST_F(ImagingWindowsTest, TheOnlyPageIsNotDeletedAndAReplacingScanLeavesOnePage) {
  TFImgDig doc(prompter, twain);
  doc.Documento = path(folder / "7.tif");
  doc.show();
  // With no page scanned, BorrarPagina does nothing and asks nothing.
  doc.BorrarPagina();  // the placeholder: nothing
  EXPECT_TRUE(prompter.shown.empty());
  addPage(doc, twain, 40);
  addPage(doc, twain, 50);
  // Replace drops the two earlier pages and keeps only the 60 mm scan; deleting that one page is
  // then refused with a warning.
  addPage(doc, twain, 60, TFImgDig::Scan::Replace);
  EXPECT_EQ(pageWidths(doc.CopiaTrabajo), (std::vector{236}));
  EXPECT_EQ(doc.windowTitle(), "Digitalización de la documentación (1 página)");
  doc.BorrarPagina();
  EXPECT_EQ(prompter.shown, (std::vector<std::string>{
                                "Advertencia: No se puede borrar esta página porque\run documento no puede quedar vacío"}));
  EXPECT_EQ(tiffPageCount(doc.CopiaTrabajo), 1);
  doc.Grabar();
}

TEST_F(ImagingWindowsTest, AColourScanIsStoredBlackAndWhiteWithGroup4) {
  // Docu.INI is rewritten before the window opens, asking for a colour scan of an A4 area at 300
  // dpi; the stored page must still be a single black-and-white Group 4 page that passes the
  // document rules.
  std::ofstream(folder / "Docu.INI") << "[Config]\nDPI=300\nDerecha=210\nAbajo=297\nTipoImagen=3\n";
  TFImgDig doc(prompter, twain);
  doc.Documento = path(folder / "7.tif");
  doc.show();
  doc.Digitalizar(TFImgDig::Scan::Add);
  doc.Grabar();
  const auto properties = readImageProperties(folder / "7.tif");
  ASSERT_TRUE(properties && properties->pages.size() == 1);
  EXPECT_EQ(properties->pages[0].compression, CompressionType::Group4);
  EXPECT_EQ(properties->pages[0].pageType, PageType::BlackAndWhite);
  EXPECT_TRUE(verificar_documentacion(folder / "7.tif", prompter));
}

TEST_F(ImagingWindowsTest, ClosingWithoutGrabarAfterAddingAsksAndNoDeletesTheDocument) {
  TFImgDig doc(prompter, twain);
  doc.Documento = path(folder / "7.tif");
  doc.show();
  addPage(doc, twain, 40);
  prompter.answers = {PromptAnswer::No};
  // The No answer to the save question means the document file is never written, the working copy
  // is cleared and the scan1.tif work file is removed.
  doc.reject();
  EXPECT_EQ(prompter.shown, (std::vector<std::string>{"Confirmar: ¿Desea guardar la imágen?"}));
  EXPECT_FALSE(std::filesystem::exists(folder / "7.tif"));
  EXPECT_TRUE(doc.CopiaTrabajo.isEmpty());
  EXPECT_FALSE(std::filesystem::exists(scans / "scan1.tif"));

  // Opened again on a stored document and closed untouched: the file is left as it was.
  addPage(doc, twain, 40);
  // Once a page is saved, showing the window again loads the stored file with one page; closing it
  // untouched asks nothing and leaves the file's write time unchanged.
  doc.Grabar();
  const auto before = std::filesystem::last_write_time(folder / "7.tif");
  prompter.shown.clear();
  doc.show();
  EXPECT_EQ(doc.pages().pageCount(), 1);
  doc.reject();
  EXPECT_TRUE(prompter.shown.empty());
  EXPECT_EQ(std::filesystem::last_write_time(folder / "7.tif"), before);
}

TEST_F(ImagingWindowsTest, ScannerSettingsFilesFollowTheWindowsThatUseThem) {
  TFImgDig doc(prompter, twain);
  doc.show();
  // Each window loads its own settings file when shown, so the DPI tells which file is in force.
  EXPECT_EQ(twain.settings().DPI, 100);  // Docu.INI
  doc.Grabar();
  TFDigFich card(prompter, twain);
  card.show();
  EXPECT_EQ(twain.settings().DPI, 300);  // Huella.INI
  ScannerSettings s = twain.settings();
  s.Brillo = 120;
  twain.setSettings(s);
  // The configuration dialog is accepted through the Modal runner, and the changed Brillo is
  // written back into Huella.INI, the card's file.
  widgets::Modal::runner() = [](QDialog&) { return int(QDialog::Accepted); };
  card.miScanConfigClick();
  widgets::Modal::runner() = {};
  EXPECT_EQ(LoadSettings(folder / "Huella.INI").Brillo, 120);
  card.reject();
}

TEST_F(ImagingWindowsTest, TheOptionsViewerListsTheDevicesOptions) {
  twain.show();
  test::saveScreenshot(twain, "scanner.png");
  twain.hide();
  TTwainCaps caps(twain.scanner(), prompter);
  caps.show();
  // Button1Click fills the list with the test backend's options; each row starts with the option
  // name and a space, so rowOf matches the whole name and gives -1 when no row has it.
  caps.Button1Click();
  ASSERT_GT(caps.list().count(), 5);
  const auto rowOf = [&](const QString& name) {
    for (int i = 0; i < caps.list().count(); ++i)
      if (caps.list().item(i)->text().startsWith(name + " ")) return i;
    return -1;
  };
  caps.list().setCurrentRow(rowOf("resolution"));
  EXPECT_EQ(caps.field("Data Type"), "FIXED (dpi)");
  EXPECT_EQ(caps.field("Container Type"), "RANGE");
  EXPECT_EQ(caps.field("MinValue"), "1");
  EXPECT_EQ(caps.field("MaxValue"), "1200");
  test::saveScreenshot(caps, "scanner-capacidades.png");
  caps.list().setCurrentRow(rowOf("mode"));
  EXPECT_EQ(caps.field("Container Type"), "STRING_LIST");
  // The test backend's mode may be Gray or Color, so either is accepted; a string list has no
  // minimum, shown as empty text.
  EXPECT_TRUE(QStringList({"Gray", "Color"}).contains(caps.field("Value"))) << caps.field("Value").toStdString();
  EXPECT_EQ(caps.field("MinValue"), "");
}

TEST_F(ImagingWindowsTest, ViewerAndImagePrintingPrintEveryPage) {
  TFImgDig doc(prompter, twain);
  doc.Documento = path(folder / "answer.tif");
  doc.show();
  addPage(doc, twain, 40);
  addPage(doc, twain, 50);
  doc.Grabar();
  const auto before = std::filesystem::last_write_time(folder / "answer.tif");

  TFVerImg viewer(prompter);
  viewer.ArchivoVer = path(folder / "answer.tif");
  viewer.show();
  EXPECT_EQ(viewer.pages().pageCount(), 2);
  // The page box ignores "x", which is not a number, and leaves page 1; "9", past the two pages,
  // goes to the last page.
  viewer.pages().pageBox().setText("x");
  emit viewer.pages().pageBox().editingFinished();
  EXPECT_EQ(viewer.pages().currentPage(), 1);
  viewer.pages().pageBox().setText("9");
  emit viewer.pages().pageBox().editingFinished();
  EXPECT_EQ(viewer.pages().currentPage(), 2);
  viewer.pages().setFit(FitMode::Free);
  // In Free fit the zoom box sets the view's zoom directly.
  viewer.pages().zoomBox().setValue(37);
  EXPECT_EQ(viewer.pages().view().zoom(), 37);

  QStringList titles;
  // printToPdf is replaced so each print writes printed.pdf and records its title; "/Count 2" in
  // the PDF's page tree shows that both pages were printed.
  printToPdf() = [&](const QString& title) {
    titles << title;
    return path(folder / "printed.pdf");
  };
  viewer.Titulo = "Contestación 7-12 GOMEZ ANA";
  viewer.Imprimir();
  viewer.reject();
  EXPECT_EQ(std::filesystem::last_write_time(folder / "answer.tif"), before);  // the viewer never writes
  ASSERT_TRUE(std::filesystem::exists(folder / "printed.pdf"));
  EXPECT_NE(test::readFile(folder / "printed.pdf").find("/Count 2"), std::string::npos);

  std::filesystem::remove(folder / "printed.pdf");
  // A missing file prints nothing and records no title, so titles ends with only the two prints
  // that worked.
  TFImgPrn(prompter).ImprimirImagen(path(folder / "missing.tif"), "Contestación 8-12 ROSALES EMA");
  EXPECT_FALSE(std::filesystem::exists(folder / "printed.pdf"));
  TFImgPrn(prompter).ImprimirImagen(path(folder / "answer.tif"), "Contestación 9-12 ROSALES EMA");
  EXPECT_TRUE(std::filesystem::exists(folder / "printed.pdf"));
  // The printout (and the PDF kept instead) goes by the title its caller gave.
  EXPECT_EQ(titles, QStringList({"Contestación 7-12 GOMEZ ANA", "Contestación 9-12 ROSALES EMA"}));
  printToPdf() = {};
}

TEST_F(ImagingWindowsTest, AnImageThatDoesNotDecodeIsNotPrintedAsBlankSheets) {
  printToPdf() = [&](const QString&) { return path(folder / "printed.pdf"); };
  // claims.tif reports a 65000 × 65000 page, the size its message quotes; html.tif is text and no
  // TIFF at all.
  const std::tuple<std::string, std::string, std::string> cases[] = {
      {"claims.tif", test::layoutFirstTiff(65000, 65000, 48),
       "la página 1 dice medir 65000 × 65000 puntos, más que cualquier página escaneada"},
      {"cut.tif", test::layoutFirstTiff(1200, 600, 1000), "los datos de la página 1 están dañados o incompletos"},
      {"html.tif", "<html>no es una imagen</html>", "no es una imagen que se pueda leer"},
  };
  for (const auto& [name, bytes, reason] : cases) {
    test::writeFile(folder / name, bytes);
    TFImgPrn(prompter).ImprimirImagen(path(folder / name), QString::fromStdString(name));
    EXPECT_EQ(prompter.shown.back(), "ORQ - Regional: No se puede imprimir \"" + name + "\": " + reason + ".");
    // printed.pdf is never written in this test, so its absence after each case shows that no
    // blank sheets went out.
    EXPECT_FALSE(std::filesystem::exists(folder / "printed.pdf")) << name;
  }
  printToPdf() = {};
}

}  // namespace
}  // namespace orq::imaging
