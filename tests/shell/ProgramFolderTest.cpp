// Where the program finds its tables, and the offer on a folder without them: a new office's
// installation only where the user agreed, another folder, or nothing written at all.
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "shell/FolderOfferDialogs.h"
#include "shell/NewInstallationOffer.h"
#include "shell/ProgramFolder.h"
#include "tools/orqdb/ReferenceTables.h"
#include "tools/orqdb/ShippedReferences.h"
#include "store/dbf/Table.h"
#include "tests/support/ClerkHands.h"
#include "tests/support/Installation.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TempFolder.h"

namespace orq::shell::test {
namespace {
namespace fs = std::filesystem;
using orq::test::button;
using orq::test::readFile;
using orq::test::TempFolder;
using orq::test::whenModalsShow;
using orq::test::writeFile;

QString qt(const fs::path& path) { return QString::fromStdString(path.string()); }

TEST(ProgramFolder, TheFirstSourceThatNamesAFolderWins) {
  TempFolder place;
  orq::test::Installation besideProgram;
  writeFile(place / "machine.conf", "# la carpeta compartida\ncarpeta = /srv/oficina\n");
  writeFile(place / "user.conf", "carpeta=/home/ana/orq\n");
  writeFile(place / "blank.conf", "# sin carpeta\notra=/x\n");
  const QString machine = qt(place / "machine.conf"), user = qt(place / "user.conf");
  const QString blank = qt(place / "blank.conf"), missing = qt(place / "missing.conf");
  const QString withTables = qt(besideProgram.folder.path()), withoutTables = qt(place.path());
  struct Case {
    FolderSources sources;
    fs::path expected;
  };
  const Case cases[] = {
      {{"/env/orq", machine, user, withTables, "/data/orq"}, "/env/orq"},
      {{"", machine, user, withTables, "/data/orq"}, "/srv/oficina"},
      {{"", missing, user, withTables, "/data/orq"}, "/home/ana/orq"},
      {{"", blank, missing, withTables, "/data/orq"}, besideProgram.folder.path()},
      {{"", missing, blank, withoutTables, "/data/orq"}, "/data/orq"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolveProgramFolder(c.sources), c.expected) << c.expected;
}

TEST(ProgramFolder, TheChosenFolderIsRememberedForTheNextStart) {
  TempFolder place;
  const QString config = qt(place / "config" / "orq-regional" / "orq.conf");
  ASSERT_TRUE(RememberProgramFolder(config, "/mnt/oficina compartida"));
  EXPECT_EQ(ConfiguredFolder(config), "/mnt/oficina compartida");
  EXPECT_EQ(ResolveProgramFolder({"", qt(place / "none.conf"), config, "", "/data/orq"}), "/mnt/oficina compartida");
}

// Answers the offer from a script and records what it was asked.
class ScriptedQuestions : public FolderQuestions {
 public:
  FolderOfferAnswer offer(const fs::path& folder) override {
    offered.push_back(folder);
    if (answers.empty()) return FolderOfferAnswer::Cancel;
    const auto answer = answers.front();
    answers.pop_front();
    return answer;
  }
  // The next codes of the script; none (the form cancelled) when it ran out.
  std::optional<tools::OfficeCodes> officeCodes(const tools::OfficeCodes& typed) override {
    shownTyped.push_back(typed);
    if (codes.empty()) return std::nullopt;
    const auto next = codes.front();
    codes.pop_front();
    return next;
  }
  std::optional<fs::path> anotherFolder() override { return another; }
  void failed(const QString& text) override { failures.push_back(text.toStdString()); }

  std::deque<FolderOfferAnswer> answers;
  std::deque<tools::OfficeCodes> codes;
  std::vector<tools::OfficeCodes> shownTyped;  // what each form showed when it opened
  std::optional<fs::path> another;
  std::vector<fs::path> offered;
  std::vector<std::string> failures;
};

uint32_t rows(const fs::path& file) { return dbf::Table(file, dbf::OpenMode::Shared).recordCount(); }

TEST(NewInstallationOffer, AFolderWithTablesIsUsedWithoutAQuestion) {
  orq::test::Installation office;
  ScriptedQuestions questions;
  EXPECT_EQ(AgreedProgramFolder(office.folder.path(), questions), office.folder.path());
  EXPECT_TRUE(questions.offered.empty());
}

// The new office gets every table of `orqdb install`, its own codes, the reference rows the
// program ships instead of the demo's, no bodies, and the program's start runs on it.
TEST(NewInstallationOffer, CreatingMakesTheOfficesInstallationWhereItWasAsked) {
  TempFolder place;
  const fs::path folder = place / "nueva";
  ScriptedQuestions questions;
  questions.answers = {FolderOfferAnswer::CreateHere};
  questions.codes = {{"31", "131", "REGIONAL VALLE DEL ÑANDÚ"}};
  const auto agreed = AgreedProgramFolder(folder, questions);
  ASSERT_TRUE(questions.failures.empty()) << questions.failures.front();
  ASSERT_EQ(agreed, folder);

  orq::test::Installation demo;
  for (const auto& entry : fs::directory_iterator(demo.folder.path()))
    EXPECT_TRUE(fs::exists(folder / entry.path().filename())) << entry.path().filename();
  for (const char* own : {"org.DBF", "url.DBF"}) EXPECT_EQ(rows(folder / own), 0u) << own;
  const auto shipped = tools::shippedReferenceRows(tools::shippedReferenceFolder());
  for (const auto& table : tools::referenceTables()) {
    EXPECT_EQ(rows(folder / table.file), shipped.at(table.file).size()) << table.file;
    EXPECT_GT(shipped.at(table.file).size(), 0u) << table.file;
  }

  orq::test::ScriptedPrompter prompter;
  store::Tdm dm(folder, prompter);
  ASSERT_TRUE(dm.dmCreate()) << (prompter.shown.empty() ? "" : prompter.shown.front());
  EXPECT_EQ(dm.GetAmb("c_reg"), "31");
  EXPECT_EQ(dm.GetAmb("c_regp"), "131");
  EXPECT_EQ(dm.GetAmb("x_reg"), "REGIONAL VALLE DEL ÑANDÚ");
  EXPECT_EQ(dm.GetAmb("x_toreg"), "");
  dm.dmDestroy();
}

// Refused codes bring the form back with everything typed, not the offer: the user mends
// the one field and the installation is made.
TEST(NewInstallationOffer, RefusedCodesComeBackInTheFormAsTyped) {
  TempFolder place;
  const fs::path folder = place / "nueva";
  ScriptedQuestions questions;
  questions.answers = {FolderOfferAnswer::CreateHere};
  const tools::OfficeCodes refused{"", "131", "REGIONAL SUR"};
  questions.codes = {refused, {"31", "131", "REGIONAL SUR"}};
  EXPECT_EQ(AgreedProgramFolder(folder, questions), folder);
  EXPECT_EQ(questions.failures, std::vector<std::string>{"El código de la regional debe ser un número."});
  EXPECT_EQ(questions.offered.size(), 1u);
  ASSERT_EQ(questions.shownTyped.size(), 2u);
  EXPECT_EQ(questions.shownTyped[0], tools::OfficeCodes{});
  EXPECT_EQ(questions.shownTyped[1], refused);
}

TEST(NewInstallationOffer, CodesThatCannotMakeAnInstallationAreNamed) {
  const struct {
    tools::OfficeCodes office;
    std::string fault;
  } cases[] = {
      {{"31", "131", "REGIONAL VALLE DEL ÑANDÚ"}, ""},
      {{"", "131", "REGIONAL"}, "El código de la regional debe ser un número."},
      {{"3A", "131", "REGIONAL"}, "El código de la regional debe ser un número."},
      {{"31", "13 1", "REGIONAL"}, "El código de la regional para pedidos personales debe ser un número."},
      {{"31", "131", ""}, "Falta el nombre de la regional."},
      {{"31", "131", "REGIONAL \u6C5F"}, "El nombre de la regional tiene caracteres que las tablas no pueden guardar."},
  };
  for (const auto& c : cases) EXPECT_EQ(tools::officeCodesFault(c.office), c.fault) << c.office.name;
}

// Codes that cannot make an installation, a cancelled code dialog, another folder chosen,
// and leaving: nothing is written into any folder the user did not agree to.
TEST(NewInstallationOffer, NothingIsWrittenWithoutTheUsersAgreement) {
  TempFolder place;
  orq::test::Installation chosen;
  const auto chosenBefore = chosen.snapshot();
  const fs::path first = place / "vacia";
  fs::create_directories(first);
  writeFile(first / "nota.txt", "de otro programa");

  ScriptedQuestions questions;
  questions.answers = {FolderOfferAnswer::CreateHere, FolderOfferAnswer::ChooseAnother};
  questions.codes = {{"3A", "131", "REGIONAL"}};
  questions.another = chosen.folder.path();
  EXPECT_EQ(AgreedProgramFolder(first, questions), chosen.folder.path());
  ASSERT_EQ(questions.failures.size(), 1u);
  EXPECT_EQ(questions.failures[0], "El código de la regional debe ser un número.");
  // The refused codes came back in the form, which was then cancelled.
  ASSERT_EQ(questions.shownTyped.size(), 2u);
  EXPECT_EQ(questions.shownTyped[1], (tools::OfficeCodes{"3A", "131", "REGIONAL"}));
  EXPECT_EQ(questions.offered, (std::vector<fs::path>{first, first}));
  EXPECT_EQ(chosen.snapshot(), chosenBefore);

  ScriptedQuestions leaving;
  leaving.answers = {FolderOfferAnswer::CreateHere, FolderOfferAnswer::ChooseAnother, FolderOfferAnswer::Cancel};
  EXPECT_EQ(AgreedProgramFolder(first, leaving), std::nullopt);
  EXPECT_EQ(leaving.offered.size(), 3u);
  EXPECT_EQ(std::distance(fs::directory_iterator(first), fs::directory_iterator()), 1);
  EXPECT_EQ(readFile(first / "nota.txt"), "de otro programa");
}

// A folder that cannot be written keeps nothing of a failed installation, and the offer
// comes back.
TEST(NewInstallationOffer, AFailedInstallationLeavesNoHalfOfOne) {
  TempFolder place;
  const fs::path folder = place / "bloqueada";
  fs::create_directories(folder);
  // Blocks the installation part way: a folder where a table's index must go.
  fs::create_directories(folder / "PED.MDX");
  ScriptedQuestions questions;
  questions.answers = {FolderOfferAnswer::CreateHere};
  questions.codes = {{"31", "131", "REGIONAL"}};
  EXPECT_EQ(AgreedProgramFolder(folder, questions), std::nullopt);
  ASSERT_EQ(questions.failures.size(), 1u);
  EXPECT_EQ(questions.failures[0].rfind("No se pudo crear la instalación en ", 0), 0u);
  EXPECT_EQ(questions.offered.size(), 2u);
  EXPECT_FALSE(tools::holdsTables(folder));
}

// The program's own offer: the message box names the folder and its buttons give the three
// answers; the code dialog takes digits only in the codes and returns what was typed.
TEST(FolderOfferDialogs, TheBoxAndTheCodeDialogAnswerAsTheUserDid) {
  FolderOfferDialogs dialogs;
  const struct {
    QString button;
    FolderOfferAnswer answer;
  } offers[] = {{"Crear una instalación nueva aquí", FolderOfferAnswer::CreateHere},
                {"Elegir otra carpeta...", FolderOfferAnswer::ChooseAnother},
                {"Salir", FolderOfferAnswer::Cancel}};
  for (const auto& offer : offers) {
    QString text;
    whenModalsShow({[&](QWidget& modal) {
      text = qobject_cast<QMessageBox*>(&modal)->text();
      orq::test::saveScreenshot(modal, "folder-offer.png");
      button(modal, offer.button).click();
    }});
    EXPECT_EQ(dialogs.offer("/srv/oficina vacia"), offer.answer) << offer.button.toStdString();
    EXPECT_TRUE(text.startsWith("La carpeta /srv/oficina vacia no tiene las tablas de ORQ Regional.")) << text.toStdString();
  }

  whenModalsShow({[](QWidget& modal) {
    const auto edits = modal.findChildren<QLineEdit*>();
    ASSERT_EQ(edits.size(), 3);
    QTest::keyClicks(edits[0], "3A1");
    QTest::keyClicks(edits[1], "131");
    QTest::keyClicks(edits[2], "Regional Valle");
    orq::test::saveScreenshot(modal, "new-installation.png");
    button(modal, "Crear").click();
  }});
  const auto codes = dialogs.officeCodes({});
  ASSERT_TRUE(codes);
  EXPECT_EQ(codes->regional, "31");
  EXPECT_EQ(codes->personal, "131");
  EXPECT_EQ(codes->name, "REGIONAL VALLE");

  // Codes typed before come back in the form.
  QStringList shown;
  whenModalsShow({[&](QWidget& modal) {
    for (const auto* edit : modal.findChildren<QLineEdit*>()) shown << edit->text();
    button(modal, "Cancelar").click();
  }});
  EXPECT_EQ(dialogs.officeCodes({"", "131", "REGIONAL VALLE"}), std::nullopt);
  EXPECT_EQ(shown, (QStringList{"", "131", "REGIONAL VALLE"}));
}

}  // namespace
}  // namespace orq::shell::test
