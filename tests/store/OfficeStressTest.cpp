// Several workstations on one folder at once, some killed at random: every save a workstation
// saw acknowledged is in the tables, on its own request, and the tables stay sound for our
// check and for another dBase reader.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>

#include "store/DbfDataSet.h"
#include "tests/support/Installation.h"

namespace orq::store {
namespace {

// What a workstation tells the test once a save has gone through.
struct Acknowledged {
  int kind;    // kNew or kCounted
  int number;  // the request
};
constexpr int kNew = 1, kCounted = 2;

// One workstation: new requests, and edits that add one to a request's N_EXPE (a read, a change
// and a write that a lost update would show as a missing count).
[[noreturn]] void workstation(const std::filesystem::path& folder, int seed, int operations, int report) {
  test::ScriptedPrompter quiet;
  Tdm module(folder, quiet);
  DbfDataSet ped("ped", folder, "PED.DBF");
  ped.setIndexName("C_PED");
  ped.open();
  std::mt19937 random(seed);
  for (int done = 0; done < operations;) {
    try {
      Acknowledged ack{};
      if (random() % 3 == 0) {
        const int number = module.NextNumber("ped");
        ped.insert();
        ped["C_PED"].setValue(number);
        ped["C_REG"].setValue(12);
        ped["X_APE1"].setValue(QString("ESTACION %1").arg(seed));
        ped["N_EXPE"].setValue(0);
        ped.post();
        ack = {kNew, number};
      } else {
        ped.setRecNo(1 + int(random() % uint32_t(ped.recordCount())));
        ped.edit();
        ped["N_EXPE"].setValue(ped["N_EXPE"].asInteger() + 1);
        ped.post();
        ack = {kCounted, ped["C_PED"].asInteger()};
      }
      if (write(report, &ack, sizeof ack) != sizeof ack) _exit(2);
      ++done;
    } catch (const RecordRefused&) {
      ped.refresh();  // another workstation holds it: try another
    } catch (const std::exception& e) {
      std::fprintf(stderr, "workstation %d: %s\n", seed, e.what());
      _exit(3);
    }
  }
  _exit(0);
}

TEST(OfficeStressTest, NoAcknowledgedSaveIsLostWhenWorkstationsShareAFolderAndSomeAreKilled) {
  test::Installation install;
  const std::filesystem::path folder = install.folder.path();
  for (int number = 1; number <= 20; ++number)
    install.plant("PED.DBF", {{"C_PED", double(number)}, {"C_REG", 12.0}, {"N_EXPE", 0.0}});
  {
    dbf::Table sec(folder / "sec.dbf", dbf::OpenMode::Shared);
    const uint32_t row = sec.seek("C_SEC", std::string("ped")).front();
    auto values = sec.read(row).values;
    values[sec.requireField("N_SEC")] = 20.0;
    sec.update(row, values);
  }
  const auto counts = [&] {
    std::map<int, int> byRequest;
    dbf::Table table(folder / "PED.DBF", dbf::OpenMode::Shared);
    table.scan([&](uint32_t, const dbf::RecordView& view) {
      const dbf::Value number = view.value(table.requireField("C_PED")), count = view.value(table.requireField("N_EXPE"));
      if (!view.deleted() && std::holds_alternative<double>(number))
        byRequest[int(std::get<double>(number))] = std::holds_alternative<double>(count) ? int(std::get<double>(count)) : 0;
      return true;
    });
    return byRequest;
  };
  const std::map<int, int> before = counts();

  constexpr int kStations = 4, kOperations = 400;
  std::vector<pid_t> stations;
  std::vector<int> reports;
  for (int s = 0; s < kStations; ++s) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      close(ends[0]);
      workstation(folder, s + 1, kOperations, ends[1]);
    }
    close(ends[1]);
    stations.push_back(pid);
    reports.push_back(ends[0]);
  }
  // Two workstations die at a random moment of their work, maybe inside a change.
  std::mt19937 random(7);
  std::vector<Acknowledged> acks;
  std::set<pid_t> killed;
  for (int s = 0; s < kStations; ++s) {
    const int killAfter = s < 2 ? 20 + int(random() % 80) : -1;
    Acknowledged ack{};
    int seen = 0;
    while (read(reports[size_t(s)], &ack, sizeof ack) == sizeof ack) {
      acks.push_back(ack);
      if (++seen == killAfter) {
        usleep(useconds_t(random() % 3000));
        kill(stations[size_t(s)], SIGKILL);
        killed.insert(stations[size_t(s)]);
      }
    }
    int status = 0;
    waitpid(stations[size_t(s)], &status, 0);
    if (!killed.count(stations[size_t(s)])) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
  }

  const std::map<int, int> after = counts();
  std::map<int, int> counted;
  std::set<int> created;
  for (const Acknowledged& ack : acks) {
    if (ack.kind == kNew) {
      EXPECT_TRUE(created.insert(ack.number).second) << "number " << ack.number << " given twice";
      EXPECT_TRUE(after.count(ack.number)) << "acknowledged new request " << ack.number << " is missing";
    } else {
      ++counted[ack.number];
    }
  }
  for (const auto& [number, times] : counted) {
    const int expected = (before.count(number) ? before.at(number) : 0) + times;
    // A killed workstation may have saved once more without telling.
    EXPECT_GE(after.at(number), expected) << "request " << number << " lost an acknowledged save";
    EXPECT_LE(after.at(number), expected + int(killed.size())) << "request " << number;
  }

  // The tables are sound for our check and for Perl's XBase reader.
  for (const char* table : {"PED.DBF", "sec.dbf"})
    EXPECT_EQ(dbf::Table(folder / table, dbf::OpenMode::Shared, dbf::Upkeep::ReportOnly).check(),
              std::vector<std::string>{})
        << table;
  const std::string reader =
      "perl -MXBase -e '$t = XBase->new(shift) or die XBase->errstr; $n = 0; "
      "for (0 .. $t->last_record) { ($d) = $t->get_record($_) or die $t->errstr; $n++ unless $d } print $n' " +
      (folder / "PED.DBF").string() + " > " + (folder / "perl-count").string();
  ASSERT_EQ(std::system(reader.c_str()), 0);
  EXPECT_EQ(test::readFile(folder / "perl-count"), std::to_string(after.size()));
}

}  // namespace
}  // namespace orq::store
