// The data module over a demo installation: start-up, settings, numbering and its services.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <set>
#include <thread>

#include "base/Cp1252.h"
#include "base/FolderFile.h"
#include "base/OfficeBusy.h"
#include "base/WorkFolder.h"
#include "store/HeldRequest.h"
#include "store/SchemaUpgrade.h"
#include "store/dbf/DbfError.h"
#include "store/dbf/FieldCodec.h"
#include "tests/support/Installation.h"

namespace orq::store {
namespace {

using test::Installation;
using tools::InstallKind;

// Opens its own shared handle on each call, so it reads the file as it is now rather than through
// any data set's buffer. It finds the column's index with requireField and formats the value with
// that field's definition, so callers compare display text: a logical column reads "False", and a
// numeric N_SEC of 42 reads "42".
std::string cell(const std::filesystem::path& file, const std::string& column, uint32_t recno) {
  dbf::Table table(file, dbf::OpenMode::Shared);
  const dbf::Value value = table.read(recno).values[table.requireField(column)];
  return dbf::formatValue(table.fields()[table.requireField(column)], value);
}

// install is declared before dm, and members are built in declaration order, so the folder and
// prompter exist when dm's initializer uses them.
class DataModuleTest : public ::testing::Test {
 protected:
  // Writes a row of amb.dbf directly, without going through the data module, so a later dmCreate
  // reads it as a stored setting. The row is built from default values: column 0 takes the key,
  // and column 1 takes the value, or a null value when the text is empty. It updates the first row
  // whose C_AMB matches, or appends a row if none does. On update, every column after the second
  // is reset to its default.
  void setSetting(const std::string& key, const std::string& value) {
    dbf::Table amb(install.folder / "amb.dbf", dbf::OpenMode::Shared);
    const auto rows = amb.seek("C_AMB", key);
    std::vector<dbf::Value> values(amb.fields().size());
    values[0] = key;
    values[1] = value.empty() ? dbf::Value{} : dbf::Value{value};
    if (rows.empty()) amb.append(values);
    else amb.update(rows.front(), values);
  }
  Installation install;
  // Built but not started: each test calls dmCreate when it needs the tables open, while
  // NextNumber and WriteLog are used here without it.
  Tdm dm{install.folder.path(), install.prompter};
};

TEST_F(DataModuleTest, StartOnAHealthyInstallationChangesNoByteAndReadsTheSettings) {
  // Another workstation's work in progress, and files of the folder itself, stay.
  test::writeFile(install.folder / "h2.tif", "not a working file");
  test::writeFile(install.folder / "trabajo" / "OTRA-ESTACION" / "4242" / "oficial" / "docu.tif", "pending");
  test::writeFile(install.folder / "docu.tif", "an older version's pending documentation");
  // Taken before this workstation's leftovers are written, so the equality after the start shows
  // both that they were removed and that every other file kept its bytes.
  auto before = install.snapshot();
  // What a cut-short run of this workstation left (a scanned page, a card, the viewer's copy)
  // goes, with the work folder of a run of it that died.
  const auto dead = install.folder / "trabajo" / workstationName() / "999999999";
  // Covers the work folder itself, its "oficial" subfolder, and the folder of a dead run under
  // this workstation's name.
  for (const auto& leftover : {workFolder(install.folder.path()) / "OUT.BMP", workFolder(install.folder.path(), "oficial") / "edit.tif",
                               dead / "2.TIF"})
    test::writeFile(leftover, "left over");

  ASSERT_TRUE(dm.dmCreate());
  EXPECT_EQ(install.prompter.shown, std::vector<std::string>{});
  EXPECT_EQ(install.snapshot(), before);
  for (DbfDataSet* table : dm.tables()) EXPECT_TRUE(table->active()) << table->name().toStdString();
  EXPECT_TRUE(dm.MTPedp->active());
  // A frequency of 5 minutes gives 5 × 60000 = 300000 milliseconds.
  EXPECT_EQ(dm.timer().interval(), 5 * 60000);
  EXPECT_TRUE(dm.timer().isActive());
  EXPECT_EQ(dm.MaxAnswers, 1);
  EXPECT_TRUE(dm.DocRequired);
  EXPECT_FALSE(dm.LiveScanEnabled);  // "Ninguno"
  EXPECT_FALSE(dm.DomicEnabled);
  EXPECT_TRUE(dm.CheckSlipData);
  EXPECT_FALSE(dm.terminateRequested());
}

TEST_F(DataModuleTest, StartRewritesSettingsOutsideTheirRules) {
  struct Case {
    const char* key;
    const char* stored;
    const char* afterStart;
  };
  // Each case pairs a stored value with what the start leaves. A negative dias_fpago becomes 365,
  // an empty m_domic becomes "N" and an empty m_fecpago becomes "S", while values inside their
  // rules stay as they are.
  const Case cases[] = {
      {"dias_fpago", "-3", "365"}, {"m_domic", "", "N"}, {"m_fecpago", "", "S"},
      {"m_domic", "S", "S"},       {"dias_fpago", "30", "30"}, {"m_fecpago", "N", "N"},
  };
  for (const Case& c : cases) {
    // A fresh installation per case, so one case's rewrite never becomes the next case's stored
    // value.
    Installation fresh;
    Tdm module(fresh.folder.path(), fresh.prompter);
    {
      dbf::Table amb(fresh.folder / "amb.dbf", dbf::OpenMode::Shared);
      const uint32_t row = amb.seek("C_AMB", c.key).front();
      auto values = amb.read(row).values;
      // An empty text stands for a null cell, as in setSetting.
      values[1] = *c.stored ? dbf::Value{std::string(c.stored)} : dbf::Value{};
      amb.update(row, values);
    }
    ASSERT_TRUE(module.dmCreate()) << c.key;
    EXPECT_EQ(module.GetAmb(c.key).toStdString(), c.afterStart) << c.key << "=" << c.stored;
  }
  // A payment-days value that is not a number is also rewritten to 365. The accepted m_domic of
  // "S" shows up in the DomicEnabled flag.
  setSetting("dias_fpago", "pronto");
  setSetting("m_domic", "S");
  ASSERT_TRUE(dm.dmCreate());
  EXPECT_EQ(dm.GetAmb("dias_fpago"), "365");
  EXPECT_TRUE(dm.DomicEnabled);
}

TEST_F(DataModuleTest, ReceptionFrequencyZeroNeverTicksAndABadOneIsReportedWhileTheStartGoesOn) {
  setSetting("frec_recep", "0");
  ASSERT_TRUE(dm.dmCreate());
  EXPECT_FALSE(dm.timer().isActive());
  EXPECT_EQ(install.prompter.shown, std::vector<std::string>{});

  // Not a whole number, or so many minutes that their milliseconds overflow: no automatic
  // reception, and the settings after it are still read (the login among them).
  for (const char* frequency : {"cinco", "2.5", "40000", "-5"}) {
    Installation other;
    Tdm module(other.folder.path(), other.prompter);
    {
      dbf::Table amb(other.folder / "amb.dbf", dbf::OpenMode::Shared);
      // m_segur is set with the frequency so that LoginRequired, read after the frequency, shows
      // the start kept reading settings past the bad value.
      for (const auto& [key, value] : {std::pair{"frec_recep", frequency}, std::pair{"m_segur", "S"}}) {
        const uint32_t row = amb.seek("C_AMB", key).front();
        auto values = amb.read(row).values;
        values[1] = std::string(value);
        amb.update(row, values);
      }
    }
    EXPECT_TRUE(module.dmCreate()) << frequency;
    // Exactly one message, naming the stored text as it was written.
    EXPECT_EQ(other.prompter.shown,
              std::vector<std::string>{std::string("ORQ - Regional: La frecuencia de recepción de correo \"") + frequency +
                                       "\" no es un número entero de minutos válido.\rLa recepción automática "
                                       "queda desactivada."});
    EXPECT_FALSE(module.timer().isActive()) << frequency;
    EXPECT_TRUE(module.LoginRequired) << frequency;
    EXPECT_EQ(module.MaxAnswers, 1) << frequency;
    EXPECT_TRUE(module.startedUp()) << frequency;
  }
}

// Another workstation has every table open (shared): a start here opens nothing exclusively
// on a healthy installation (upgrade, packs, index regeneration) and runs to its end.
TEST_F(DataModuleTest, ASecondWorkstationStartsWhileTheFirstRuns) {
  ASSERT_TRUE(dm.dmCreate());
  // Taken after the first start, so the comparison covers only what the second start might change.
  const auto before = install.snapshot();
  // Shares the first module's prompter, so the empty list also means neither start reported
  // anything.
  Tdm second(install.folder.path(), install.prompter);
  EXPECT_TRUE(second.dmCreate());
  EXPECT_EQ(install.prompter.shown, std::vector<std::string>{});
  EXPECT_FALSE(second.terminateRequested());
  EXPECT_TRUE(second.ped->active());
  EXPECT_EQ(install.snapshot(), before);
}

// Two data modules on one folder are two workstations: each table has its handle, and a
// record lock of one holds against the other as against another machine.
TEST_F(DataModuleTest, TwoWorkstationsEditARequestInTurnAndAnAnswerWaitsForTheEdit) {
  // One request (number 1520, office 12, state "E"), so first() puts both workstations on the same
  // record.
  install.plant("PED.DBF", {{"C_PED", 1520.0}, {"C_REG", 12.0}, {"C_EST", std::string("E")}});
  ASSERT_TRUE(dm.dmCreate());
  Tdm other(install.folder.path(), install.prompter);
  ASSERT_TRUE(other.dmCreate());
  DataSet &mine = *dm.ped, &theirs = *other.ped;
  mine.first();
  theirs.first();
  const QString number = mine["C_PED"].asString();
  mine.edit();
  mine["X_OBS"].setValue("NOTA DE LA PRIMERA ESTACION");
  install.prompter.shown.clear();
  // The refused edit surfaces as Abort after the warning is shown, and the data set stays in
  // Browse. Both modules run on this machine, so the holder named is this workstation's own name.
  EXPECT_THROW(theirs.edit(), Abort);
  EXPECT_EQ(theirs.state(), DataSetState::Browse);
  EXPECT_EQ(install.prompter.shown,
            std::vector<std::string>{("Advertencia: El pedido " + number + " está siendo modificado en otra estación (" +
                                      QString::fromStdString(workstationName()) + "). Intente más tarde.")
                                         .toStdString()});
  // The other workstation's answer finds the request held: refused, and nothing is shown.
  install.prompter.shown.clear();
  // SaveByProgram applies the change through the lambda. While the other edit holds the record, it
  // throws RecordRefused without a message, leaving the data set in Browse.
  const auto confirm = [&] { other.SaveByProgram(theirs, [&] { theirs["C_EST"].setValue("T"); }); };
  EXPECT_THROW(confirm(), RecordRefused);
  EXPECT_EQ(theirs.state(), DataSetState::Browse);
  EXPECT_EQ(install.prompter.shown, std::vector<std::string>{});

  // Posting releases the lock, so the same program save now succeeds.
  mine.post();
  confirm();  // its next run applies it
  // The edit rereads the record, so it carries both the other workstation's "T" and this clerk's
  // note.
  mine.edit();  // and the clerk's next edit starts from both
  EXPECT_EQ(mine["C_EST"].asString(), "T");
  EXPECT_EQ(mine["X_OBS"].asString(), "NOTA DE LA PRIMERA ESTACION");
  mine.cancel();
}

// An operation that moves the requests' cursors (a reception) leaves them on the requests the
// windows show.
TEST_F(DataModuleTest, TheShownRequestsAreFoundAgainAfterAnOperationMovesTheCursors) {
  for (double number : {1520.0, 1521.0}) install.plant("PED.DBF", {{"C_PED", number}, {"C_REG", 12.0}});
  ASSERT_TRUE(dm.dmCreate());
  dm.ped->last();
  // The key of the last request in index order. The assertion after first() confirms the cursor
  // really moved away from it.
  const int shown = (*dm.ped)["C_PED"].asInteger();
  {
    // Restores the requests' cursor when it leaves scope, which is what the check after the block
    // relies on.
    const ShownRequests keep(dm);
    dm.ped->first();
    ASSERT_NE((*dm.ped)["C_PED"].asInteger(), shown);
  }
  EXPECT_EQ((*dm.ped)["C_PED"].asInteger(), shown);
}

// Another workstation holds Pedp.DBF exclusively for a moment (a pack at its close) while this
// one starts: the check waits for it, and never copies the backup over the index in use.
TEST_F(DataModuleTest, ATableHeldForAMomentIsWaitedForAndItsIndexKept) {
  // Planting a row rewrites Pedp.MDX, so any copy of the backup over it would change the bytes
  // read below.
  install.plant("Pedp.DBF", {{"C_PED", 77.0}, {"C_REG", 112.0}});  // the index now differs from its backup
  const std::string index = test::readFile(folderFile(install.folder.path(), "Pedp.MDX"));
  // An exclusive handle stands for the other workstation. The thread drops it after 300 ms, so
  // dmCreate has to wait at least that long without failing or falling back to the backup.
  auto holder = std::make_unique<dbf::Table>(install.folder / "Pedp.DBF", dbf::OpenMode::Exclusive);
  std::thread otherWorkstation([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    holder.reset();
  });
  const bool started = dm.dmCreate();
  // Joined before the checks, so the holder's reset has finished when the index bytes are
  // compared.
  otherWorkstation.join();
  EXPECT_TRUE(started);
  EXPECT_EQ(install.prompter.shown, std::vector<std::string>{});
  EXPECT_EQ(test::readFile(folderFile(install.folder.path(), "Pedp.MDX")), index);
}

TEST_F(DataModuleTest, DamagedRequestIndexIsRestoredFromItsBackupSilently) {
  // 2048 bytes of 'x' replace the request index. Its PED_bak.mdx backup is left in place, so the
  // start can restore it.
  test::writeFile(install.folder / "PED.MDX", std::string(2048, 'x'));
  ASSERT_TRUE(dm.dmCreate());
  EXPECT_EQ(install.prompter.shown, std::vector<std::string>{});
  // An empty check() means the restored index agrees with the table.
  EXPECT_TRUE(dbf::Table(install.folder / "PED.DBF", dbf::OpenMode::Shared).check().empty());
}

TEST_F(DataModuleTest, DamagedIndexWithoutBackupEndsTheCheckWithOneChainedMessage) {
  const std::string garbage(2048, 'x');
  test::writeFile(install.folder / "PED.MDX", garbage);
  std::filesystem::remove(install.folder / "PED_bak.mdx");
  test::writeFile(install.folder / "nac.MDX", garbage);  // after ped: never checked, so never restored

  // The result is not asserted: only the message and the untouched nac index are.
  dm.dmCreate();
  const std::string chained =
      "ORQ - Regional: ERROR: Al Chequear tabla - Msg: ERROR: Al reparar Mdx - Msg: No existe Archivo PED_bak.mdx";
  // The text nests three layers (table check, MDX repair, missing backup file). A count of exactly
  // one shows the failure is reported once and not again by each layer.
  EXPECT_EQ(std::count(install.prompter.shown.begin(), install.prompter.shown.end(), chained), 1);
  EXPECT_EQ(test::readFile(install.folder / "nac.MDX"), garbage);
}

TEST_F(DataModuleTest, DocumentTypesWithoutExportColumnAskForAnUpdateAndEndTheProgram) {
  // The table, its index and its backup are all removed before a two-column tdoc is created in
  // their place.
  for (const char* file : {"tdoc.DBF", "tdoc.MDX", "tdoc_bak.mdx"}) std::filesystem::remove(install.folder / file);
  dbf::Table::create(install.folder / "tdoc.DBF",
                     {dbf::DbfLevel::DBase4,
                      {{"C_TDOC", dbf::FieldType::Character, 2, 0}, {"X_TDOC", dbf::FieldType::Character, 30, 0}},
                      {{"C_TDOC", "C_TDOC"}}});
  EXPECT_TRUE(dm.dmCreate());  // the start runs to its end; the program ends afterwards
  EXPECT_TRUE(dm.terminateRequested());
  ASSERT_EQ(install.prompter.shown.size(), 1u);
  // rfind from position 0 returning 0 is a prefix test: the contact that follows is not compared.
  EXPECT_EQ(install.prompter.shown[0].rfind(
                "ORQ - Regional: Debe actualizar las tablas. Por favor, \rpongase en contacto con: ", 0),
            0u);
  // The settings are still read after the update message, so the start really did run to its end.
  EXPECT_EQ(dm.MaxAnswers, 1);
}

// The clerk reads why the start stopped in Spanish, not the engine's English.
TEST(DataModuleUpgrade, AnUpgradeWhileAnotherWorkstationHasTheTableOpenSaysWhy) {
  Installation legacy(InstallKind::Legacy);
  // The shared handle lives for the whole test, so the upgrade's exclusive open of PED.DBF must
  // fail while it exists.
  const dbf::Table otherWorkstation(legacy.folder / "PED.DBF", dbf::OpenMode::Shared);
  Tdm module(legacy.folder.path(), legacy.prompter);
  EXPECT_FALSE(module.dmCreate());
  ASSERT_EQ(legacy.prompter.shown.size(), 1u);
  // A substring match, because the message has more around it. On failure the whole text is
  // printed.
  EXPECT_NE(legacy.prompter.shown[0].find("PED.DBF: no se puede abrir en forma exclusiva: otra estación o programa la "
                                          "está usando"),
            std::string::npos)
      << legacy.prompter.shown[0];
}

TEST_F(DataModuleTest, LegacyInstallationIsUpgradedKeepingEveryValue) {
  Installation legacy(InstallKind::Legacy);
  const auto ped = legacy.folder / "PED.DBF";
  // Read before the upgrade, to prove N_CAUSA's value survives the widening to 15 characters.
  const std::string oldCause = cell(ped, "N_CAUSA", 2);
  // Held by pointer so it can be destroyed before the files are checked and snapshotted, closing
  // its handles.
  auto module = std::make_unique<Tdm>(legacy.folder.path(), legacy.prompter);
  ASSERT_TRUE(module->dmCreate());
  EXPECT_EQ(legacy.prompter.shown, std::vector<std::string>{});

  // fieldIndex returns a negative number for a missing column, so >= 0 means each listed column
  // was added.
  for (const auto& added : upgradeColumns())
    EXPECT_GE(dbf::Table(legacy.folder / added.file, dbf::OpenMode::Shared).fieldIndex(added.column), 0)
        << added.file << " " << added.column;
  for (const char* flag : {"M_MENOR", "M_TOMA_KVT", "M_ESPECIAL", "M_EXCART51"}) EXPECT_EQ(cell(ped, flag, 1), "False");
  EXPECT_EQ(cell(legacy.folder / "Pedp.DBF", "M_EXCART51", 2), "False");
  EXPECT_EQ(cell(ped, "N_CAUSA", 2), oldCause);
  EXPECT_EQ(cell(ped, "X_APE2", 2), "D'ARVO");
  EXPECT_EQ(cell(legacy.folder / "sup.dbf", "X_APE1", 1), "VELARDE");
  const auto width = [&](const char* file, const char* column) {
    dbf::Table table(legacy.folder / file, dbf::OpenMode::Shared);
    return int(table.fields()[table.requireField(column)].length);
  };
  EXPECT_EQ(width("PED.DBF", "N_CAUSA"), 15);
  EXPECT_EQ(width("sup.dbf", "C_PED"), 8);
  EXPECT_EQ(width("sup.dbf", "C_REG"), 4);

  EXPECT_EQ(module->GetAmb("pop3Pass"), "");
  // The plain-text password is emptied, and pop3PwdE holds it complemented. Complement is its own
  // inverse, so applying it once gives the clear text back.
  EXPECT_EQ(Tdm::Complement(module->GetAmb("pop3PwdE")), "Clave-Aldoria7");
  module.reset();
  for (const auto& [file, bytes] : legacy.snapshot()) {
    // Only the tables are checked. Indexes, backups and other files in the snapshot are skipped.
    if (!file.ends_with(".dbf") && !file.ends_with(".DBF")) continue;
    EXPECT_TRUE(dbf::Table(legacy.folder / file, dbf::OpenMode::Shared).check().empty()) << file;
  }

  const auto upgraded = legacy.snapshot();
  Tdm again(legacy.folder.path(), legacy.prompter);
  ASSERT_TRUE(again.dmCreate());
  // Stopped before the snapshot, so a second start on an upgraded folder must leave every byte as
  // the first one left it.
  again.dmDestroy();
  EXPECT_EQ(legacy.snapshot(), upgraded);
}

TEST_F(DataModuleTest, NextNumberDrawsFromTheSequenceTable) {
  {
    dbf::Table sec(install.folder / "sec.dbf", dbf::OpenMode::Shared);
    // Column 1 is N_SEC. Storing 41 means the next draw must read and increment the stored value:
    // 41 + 1 = 42.
    auto values = sec.read(2).values;  // ped
    values[1] = 41.0;
    sec.update(2, values);
  }
  EXPECT_EQ(dm.NextNumber("ped"), 42);
  EXPECT_EQ(cell(install.folder / "sec.dbf", "N_SEC", 2), "42");
  // An object with no sequence row yields 0 and one message, instead of an exception.
  EXPECT_EQ(dm.NextNumber("nada"), 0);
  EXPECT_EQ(install.prompter.shown,
            std::vector<std::string>{"ORQ - Regional: No se puedo obtener el número de secuencia del objeto \"nada\""});

  // While another handle has sec.dbf open, the draw throws DbfError rather than returning 0 or
  // showing a message.
  dbf::Table holder(install.folder / "sec.dbf", dbf::OpenMode::Shared);  // another program holds sec
  EXPECT_THROW(dm.NextNumber("ped"), dbf::DbfError);
}

TEST_F(DataModuleTest, TwoProcessesDrawingAtOnceNeverShareANumberNorLoseOne) {
  constexpr int kDraws = 60;
  int pipes[2][2];
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    ASSERT_EQ(pipe(pipes[c]), 0);
    // Each child draws with its own module and handle, so the two processes compete for sec.dbf
    // like two workstations.
    children[c] = fork();
    if (children[c] == 0) {
      test::ScriptedPrompter quiet;
      Tdm module(install.folder.path(), quiet);
      for (int i = 0; i < kDraws; ++i) {
        const int n = module.NextNumber("pedp");
        // Each number goes to the parent as raw int bytes. A short write ends the child with
        // status 2, which the parent sees as a failure.
        if (write(pipes[c][1], &n, sizeof n) != sizeof n) _exit(2);
      }
      // _exit skips static destructors and atexit handlers, so the child never runs the parent's
      // test teardown or its output.
      _exit(0);
    }
    // The parent closes its copy of the write end, so its read loop sees end of file once the
    // child exits.
    close(pipes[c][1]);
  }
  std::multiset<int> drawn;
  for (int c = 0; c < 2; ++c) {
    int n = 0;
    while (read(pipes[c][0], &n, sizeof n) == sizeof n) drawn.insert(n);
    int status = 0;
    waitpid(children[c], &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  // 120 draws, all distinct, lowest 1 and highest 120: together these prove the draws are exactly
  // 1 to 120, with none shared and none lost.
  ASSERT_EQ(drawn.size(), 2u * kDraws);
  EXPECT_EQ(std::set<int>(drawn.begin(), drawn.end()).size(), drawn.size());
  EXPECT_EQ(*drawn.begin(), 1);
  EXPECT_EQ(*drawn.rbegin(), 2 * kDraws);
  // Record 3 is the pedp row, and its stored counter ends at the last number handed out.
  EXPECT_EQ(cell(install.folder / "sec.dbf", "N_SEC", 3), std::to_string(2 * kDraws));
}

TEST_F(DataModuleTest, SettingsStoreAndRequestFileNames) {
  ASSERT_TRUE(dm.dmCreate());
  EXPECT_EQ(dm.GetAmb("x_reg"), "REGIONAL ALDORIA NORTE");
  EXPECT_EQ(dm.GetAmb("no_existe"), "");
  EXPECT_EQ(dm.GetAmbDef("no_existe", "7"), "7");
  EXPECT_TRUE(dm.SetAmb("nueva_clave", "Ñandú"));
  EXPECT_TRUE(dm.SetAmb("x_reg", "REGIONAL ALDORIA SUR"));
  EXPECT_EQ(dm.GetAmb("nueva_clave"), "Ñandú");
  EXPECT_EQ(dm.GetAmb("x_reg"), "REGIONAL ALDORIA SUR");
  // The refusal returns false and writes nothing, so the key still reads as missing.
  EXPECT_FALSE(dm.SetAmb("muy_larga", QString(300, 'x')));  // longer than X_AMB: refused, nothing stored
  EXPECT_EQ(dm.GetAmb("muy_larga"), "");

  EXPECT_EQ(dm.RequestFileName("h"), "");  // no current request
  dm.PostPermitted = true;
  dm.ped->insert();
  dm.ped->fieldByName("C_PED").setValue(123);
  dm.ped->fieldByName("C_REG").setValue(5);
  // The name is the prefix, C_PED, a dot and C_REG: with "h", 123 and 5 it is "h123.5", taken from
  // the record being inserted before it is posted.
  EXPECT_EQ(dm.RequestFileName("h"), "h123.5");
  EXPECT_EQ(dm.RequestFileName("z"), "z123.5");
  // Cancelled, so the inserted request never reaches the file.
  dm.ped->cancel();
}

TEST_F(DataModuleTest, BodyDeletionAsksFirst) {
  ASSERT_TRUE(dm.dmCreate());
  const int bodies = dm.org->recordCount();
  // Answers are consumed in order: the first deletion gets No, the second Yes.
  install.prompter.answers = {PromptAnswer::No, PromptAnswer::Yes};
  dm.org->first();
  // The refusal surfaces as Abort and leaves the count unchanged.
  EXPECT_THROW(dm.org->remove(), Abort);
  EXPECT_EQ(dm.org->recordCount(), bodies);
  dm.org->remove();
  EXPECT_EQ(dm.org->recordCount(), bodies - 1);
  EXPECT_EQ(install.prompter.shown[0], "Confirmar: ¿Está seguro que desea eliminar este registro?");
}

TEST_F(DataModuleTest, ReceptionRunsOnlyWhenIdleAndNotEditing) {
  int runs = 0;
  bool disabled = false;
  // Filled in after construction. The first hook captures it by reference and only reads it while
  // a reception runs.
  Tdm* receiving = nullptr;
  DataModuleHooks hooks;
  hooks.receiveAnswers = [&] {
    ++runs;
    EXPECT_FALSE(receiving->ReceptionIdle);
  };
  // module runs without exceptions below, so it keeps the first hook even after hooks is
  // reassigned. failing is built from the second hook, which throws.
  Tdm module(install.folder.path(), install.prompter, hooks);
  receiving = &module;
  hooks.receiveAnswers = [&] {
    ++runs;
    throw std::runtime_error("caída");
  };
  hooks.receptionDisabled = [&] { return disabled; };
  Tdm failing(install.folder.path(), install.prompter, hooks);
  ASSERT_TRUE(module.dmCreate());

  module.ReceiveIfIdle();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(module.ReceptionIdle);
  // A request being inserted blocks the reception, as does a cleared ReceptionIdle flag below.
  module.ped->insert();
  module.ReceiveIfIdle();
  EXPECT_EQ(runs, 1);
  module.ped->cancel();
  module.ReceptionIdle = false;
  module.ReceiveIfIdle();
  EXPECT_EQ(runs, 1);

  // The hook's exception reaches the caller, and ReceptionIdle is restored anyway.
  EXPECT_THROW(failing.ReceiveIfIdle(), std::runtime_error);
  EXPECT_TRUE(failing.ReceptionIdle);  // however the reception ends
  failing.timer().start(60000);
  disabled = true;
  // With the disabled hook returning true, the tick stops the timer without running a reception.
  // runs stays at 2 from failing's earlier call.
  failing.TimerTick();
  EXPECT_FALSE(failing.timer().isActive());
  EXPECT_EQ(runs, 2);
}

// A tick or "Procesar Correo" that arrives while an operation waits on the event loop is kept
// and runs once, from the event loop, after the operation's last wait; a request being edited
// holds it back until it is saved or cancelled.
TEST_F(DataModuleTest, AReceptionAskedForDuringAnOperationRunsOnceWhenItEnds) {
  int runs = 0;
  DataModuleHooks hooks;
  hooks.receiveAnswers = [&] { ++runs; };
  Tdm module(install.folder.path(), install.prompter, hooks);
  ASSERT_TRUE(module.dmCreate());
  {
    // The OfficeBusy objects nest. A tick and a direct request inside them are both only kept.
    const OfficeBusy operation;
    module.TimerTick();
    {
      const OfficeBusy question;
      module.ReceiveIfIdle();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0) << "between two waits of the operation";
  }
  // Leaving the last wait does not run the reception itself. It is left for the event loop.
  EXPECT_EQ(runs, 0) << "inside the release of the last wait";
  QCoreApplication::processEvents();
  EXPECT_EQ(runs, 1);
  // The tick and the direct request were merged into one run.
  QCoreApplication::processEvents();
  EXPECT_EQ(runs, 1);

  module.ped->insert();
  {
    const OfficeBusy capture;
    module.TimerTick();
  }
  // The capture has ended, but the pending reception waits while the insert is open. Cancelling
  // lets the next processEvents run it.
  QCoreApplication::processEvents();
  EXPECT_EQ(runs, 1) << "while the request is edited";
  module.ped->cancel();
  QCoreApplication::processEvents();
  EXPECT_EQ(runs, 2);

  module.ped->insert();
  module.TimerTick();  // with no operation waiting, an edit skips the tick
  module.ped->cancel();
  QCoreApplication::processEvents();
  EXPECT_EQ(runs, 2);
}

TEST_F(DataModuleTest, OperationsLogAppendsWindowsLines) {
  dm.WriteLog("12/12/2026 10:00:00 Envío de pedido 41");
  dm.WriteLog("Recepción");
  // Each line gets a CRLF ending, and the file holds the text converted from UTF-8 to
  // Windows-1252.
  EXPECT_EQ(test::readFile(install.folder / "VadeloLog.log"),
            *utf8ToCp1252("12/12/2026 10:00:00 Envío de pedido 41\r\nRecepción\r\n"));
}

TEST(DataModuleRules, ReplaceText) {
  struct Case {
    const char* source;
    const char* pattern;
    const char* replacement;
    int flags;
    const char* expected;
  };
  // flags act as two bits: 1 replaces every match and 2 ignores case. So 0 replaces only the first
  // exact match, 2 the first match in any case (here "Dos"), and 3 every match in any case.
  const Case cases[] = {
      {"A  B  C", "  ", " ", 1, "A B C"},
      {"A  B  C", "  ", " ", 0, "A B  C"},
      {"Dos de DOS y dOs", "dos", "x", 3, "x de x y x"},
      {"Dos de DOS y dos", "dos", "x", 1, "Dos de DOS y x"},
      {"Dos de DOS y dos", "DOS", "x", 2, "x de DOS y dos"},
      {"aaa", "a", "aa", 1, "aaaaaa"},  // replaced text is not searched again
      {"", "a", "b", 1, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Tdm::ReplaceText(c.source, c.pattern, c.replacement, c.flags).toStdString(), c.expected)
        << c.source << " flags " << c.flags;
}

TEST(DataModuleRules, NameNormalisationAndComplement) {
  // A null value stays null instead of becoming an empty string.
  EXPECT_TRUE(Tdm::normalizar_nombre(QVariant()).isNull());
  EXPECT_EQ(Tdm::normalizar_nombre("  DE   LA  PEÑA ").toString(), "DE LA PEÑA");
  // Seventeen spaces collapse to one, as any run does, and the ends are trimmed.
  EXPECT_EQ(Tdm::normalizar_nombre(QString("A") + QString(17, ' ') + "B").toString(), "A B");
  // The inputs include characters outside ASCII, so the round trip covers them too.
  for (const char* text : {"Clave-Aldoria7", "pobre~ropa", "ñÑ"}) {
    const QString scrambled = Tdm::Complement(text);
    EXPECT_NE(scrambled, QString(text));
    EXPECT_EQ(Tdm::Complement(scrambled), QString(text));
  }
}

TEST_F(DataModuleTest, LettersRequiredFieldsAndPostPermission) {
  // Uppercase letters including Ñ, spaces and the apostrophe pass. A null value passes without a
  // message.
  for (const char* accepted : {"D'ARVO", "DE LA PEÑA", "GOMEZ"}) EXPECT_TRUE(dm.validar_letras(accepted)) << accepted;
  EXPECT_TRUE(dm.validar_letras(QVariant()));
  EXPECT_TRUE(install.prompter.shown.empty());
  // Lowercase, digits, accented vowels and hyphens are each refused, with one message naming the
  // text.
  for (const char* refused : {"Gomez", "GOMEZ2", "GÓMEZ", "PEREZ-LUNA"}) {
    install.prompter.shown.clear();
    EXPECT_FALSE(dm.validar_letras(refused)) << refused;
    EXPECT_EQ(install.prompter.shown, std::vector<std::string>{std::string("ORQ - Regional: ") + refused +
                                                               " contiene caracteres que no son válidos\rSólo se "
                                                               "acepta A .. Z y el apostrofe"});
  }

  install.prompter.shown.clear();
  // Returns true when the field is missing (null or empty text) and shows one warning each time,
  // so two warnings for the two missing values.
  EXPECT_TRUE(dm.campo_requerido(QVariant(), "Apellido"));
  EXPECT_TRUE(dm.campo_requerido("", "Apellido"));
  EXPECT_FALSE(dm.campo_requerido("GOMEZ", "Apellido"));
  EXPECT_EQ(install.prompter.shown.size(), 2u);
  EXPECT_EQ(install.prompter.shown[0], "Advertencia: Debe completar el campo \"Apellido\"");

  install.prompter.shown.clear();
  dm.PostPermitted = true;
  // PostPermitted allows one post: the first call uses it up, and the next call refuses with a
  // warning.
  EXPECT_TRUE(dm.PostAllowed());
  EXPECT_FALSE(dm.PostAllowed());  // consumed
  ASSERT_EQ(install.prompter.shown.size(), 1u);
  EXPECT_EQ(install.prompter.shown[0].rfind("Advertencia: Se han modificado los datos de este registro.\r", 0), 0u);
}

}  // namespace
}  // namespace orq::store
