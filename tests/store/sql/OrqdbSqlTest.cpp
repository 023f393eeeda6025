// `orqdb sql DIR "STATEMENT"` on a real installation: a query prints CSV exactly as dump
// prints the table, other statements print nothing, a refusal prints the engine's message
// on stderr and exits 1. The statement is passed without a shell, quotes and all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/TempFolder.h"

namespace orq::sql {
namespace {

// Exit status and captured standard output and standard error of one run of the tool.
struct ToolRun {
  int exitCode;
  std::string out, err;
};

class OrqdbSqlTest : public ::testing::Test {
 protected:
  // Each test starts from a freshly installed folder; the assertion stops the test at once if the
  // install step fails.
  void SetUp() override { ASSERT_EQ(orqdb({"install", dir()}).exitCode, 0); }

  // Forks; the child points descriptors 1 and 2 at files in output_ (truncated on each run) and
  // execs the tool directly, so each argument reaches it verbatim with no shell quoting; the
  // parent waits, then reads both files back.
  ToolRun orqdb(const std::vector<std::string>& args) {
    const auto outFile = output_ / "out", errFile = output_ / "err";
    const pid_t child = fork();
    if (child == 0) {
      dup2(open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
      dup2(open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
      // argv[0] is the tool's own path, and execv needs the array closed by a null pointer, pushed
      // after the arguments.
      std::vector<char*> argv{const_cast<char*>(ORQDB_PATH)};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(ORQDB_PATH, argv.data());
      // Reached only if execv fails; _exit skips atexit handlers and stdio flushing in the forked
      // copy of the test process, and 127 marks the failure.
      _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return {WEXITSTATUS(status), test::readFile(outFile), test::readFile(errFile)};
  }
  ToolRun sql(const std::string& statement) { return orqdb({"sql", dir(), statement}); }
  std::string dir() const { return folder_.path().string(); }

  // Captured output lives in its own folder so the out and err files never appear inside the
  // installation that dump and check read.
  test::TempFolder folder_, output_;
};

TEST_F(OrqdbSqlTest, QueryPrintsWhatDumpPrints) {
  // The surname holds a comma and double quotes, so the CSV printed by both dump and sql must
  // quote and escape it the same way.
  ASSERT_EQ(orqdb({"put", dir() + "/PED.DBF", "C_PED=12", "X_APE1=PEÑA, \"LA\"", "F_PED=05/03/2026", "M_ENVIADO=True",
                   "B_HUELLA=base64:AP8=", "N_EXPE=1234"})
                .exitCode,
            0);
  // Every table of the installation, named with its on-disk spelling, must print byte for byte
  // what dump prints.
  for (const char* table : {"PED.DBF", "Pedp.DBF", "sup.dbf", "org.DBF", "amb.dbf", "sec.dbf"}) {
    const ToolRun dump = orqdb({"dump", dir() + "/" + table});
    const ToolRun query = sql(std::string("SELECT * FROM ") + table);
    EXPECT_EQ(query.exitCode, 0) << query.err;
    EXPECT_EQ(query.out, dump.out) << table;
  }
  // Rows end in CRLF, column names are upper case, and the date and logical print as dump prints
  // them.
  EXPECT_EQ(sql("SELECT c_ped, f_ped, m_enviado FROM \"ped.dbf\" WHERE c_ped = 12").out,
            "C_PED,F_PED,M_ENVIADO\r\n12,05/03/2026,True\r\n");
}

TEST_F(OrqdbSqlTest, ChangesPrintNothingAndRefusalsPrintTheMessage) {
  const ToolRun update = sql("UPDATE ped.dbf SET M_MENOR = FALSE");
  EXPECT_EQ(update.exitCode, 0);
  EXPECT_EQ(update.out + update.err, "");
  EXPECT_EQ(sql("ALTER TABLE \"ped.dbf\" ADD C_NUEVO CHAR(20)").exitCode, 0);
  EXPECT_EQ(orqdb({"check", dir()}).out, "");

  struct Refusal {
    const char* statement;
    const char* message;
  };
  // The message is prefixed with "orqdb: " and ends in a newline; the ALTER is refused because the
  // installed PED.DBF already has C_PREFIJO, and the message names the file as PED.DBF although
  // the statement wrote ped.dbf.
  const Refusal refusals[] = {
      {"SELECT * FROM Sup.dbf WHERE n_doc=123", "orqdb: no such column: n_doc\n"},
      {"SELECT * FROM Ped.dbf WHERE \n", "orqdb: incomplete input\n"},
      {"ALTER TABLE \"ped.dbf\" ADD C_PREFIJO CHAR(20)", "orqdb: PED.DBF: column C_PREFIJO already exists\n"},
  };
  for (const auto& r : refusals) {
    const ToolRun run = sql(r.statement);
    EXPECT_EQ(run.exitCode, 1) << r.statement;
    EXPECT_EQ(run.out, "") << r.statement;
    EXPECT_EQ(run.err, r.message) << r.statement;
  }
}

}  // namespace
}  // namespace orq::sql
