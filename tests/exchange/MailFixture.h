// A demo installation whose data module talks to a running central office simulator: the
// request rules attached, the mail module, the transport, answer processing with a journal
// that records its lines, the reception, and the send operations. Tests plant their requests
// and files, then call start().
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/AnswerFiles.h"
#include "base/Clock.h"
#include "exchange/AnswerProcessing.h"
#include "exchange/Reception.h"
#include "exchange/RequestPackage.h"
#include "requests/RequestRules.h"
#include "tests/exchange/CentralSim.h"
#include "tests/imaging/checks/TiffFiles.h"
#include "tests/support/Installation.h"

namespace orq::exchange {

class RecordingJournal : public ActivityJournal {
 public:
  void AddLine(const QString& line) override { lines << line; }
  void ShowJournal() override { ++shown; }
  QStringList lines;
  int shown = 0;
};

inline const QDate kToday{2026, 3, 10};

// A message of `levels` multipart/mixed bodies one inside the other around one text part.
inline std::string NestedMessage(int levels, const std::string& subject = "CONFIRMO") {
  std::string opening, closing;
  std::vector<std::string> closings;
  for (int level = 1; level <= levels; ++level) {
    const std::string boundary = "nivel" + std::to_string(level);
    opening += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n--" + boundary + "\r\n";
    closings.push_back("--" + boundary + "--\r\n");
  }
  for (auto it = closings.rbegin(); it != closings.rend(); ++it) closing += *it;
  return "From: central@orq-central.test\r\nTo: regional12@orq-central.test\r\nSubject: " + subject +
         "\r\nMIME-Version: 1.0\r\n" + opening + "Content-Type: text/plain\r\n\r\nhola\r\n" + closing;
}

// The fixed network identity of the test workstation.
inline NetworkAdapters testIdentity() { return {"00:1A:2B:3C:4D:5E", "192.0.2.15", "PUESTO-07"}; }

class MailFixture : public ::testing::Test {
 protected:
  void SetUp() override { Clock::set(QDateTime(kToday, QTime(9, 30))); }
  void TearDown() override { Clock::set(std::nullopt); }

  // The data module's start, the simulator's account, and every exchange object.
  void start(bool withSimulator = true) {
    ASSERT_TRUE(dm.dmCreate());
    if (withSimulator) {
      sim = std::make_unique<test::CentralSim>(simulatorTls);
      sim->configure(dm);
    }
    rules = std::make_unique<requests::RequestRules>(dm, requests::RequestRulesHooks{
                                                             [] { return false; }, [] { return QString("mperez"); }, nullptr});
    mail = std::make_unique<TdmMail>(dm);
    transport = std::make_unique<TSMime>(install.folder.path(), false);
    transport->setMail(mail.get());
    AnswerHooks hooks;
    hooks.journal = &journal;
    answers = std::make_unique<AnswerProcessing>(dm, hooks);
    ReceptionHooks receptionHooks;
    receptionHooks.setStatus = [this](const QString& text) { statuses << text; };
    reception = std::make_unique<Reception>(dm, *mail, *transport, *answers, receptionHooks);
    package = std::make_unique<RequestPackage>(dm, *transport, testIdentity);
    install.prompter.shown.clear();
  }

  // An official request of office 12 carrying fingerprints, as a clerk left it after saving.
  void plantOfficial(int number, std::map<std::string, dbf::Value> more = {}) {
    std::map<std::string, dbf::Value> columns = {
        {"C_PED", double(number)}, {"C_REG", 12.0},      {"C_SEXO", std::string("M")}, {"C_NAC", 1.0},
        {"C_ORG", 1.0},            {"C_PRIOR", 1.0},     {"C_TDEL", 101.0},            {"C_EST", std::string("I")},
        {"C_CARPED", std::string("C")}, {"M_ENVIADO", false}, {"M_CONTESTA", false},
        {"X_APE1", std::string("GOMEZ")}, {"X_NOM1", std::string("ANSELMO")}, {"F_PED", dbf::Date{2026, 3, 2}},
        {"X_DOM", std::string("AV. DE LOS TILOS 120")}, {"X_LOC", std::string("ALDORIA")}, {"C_PROV", 1.0},
        {"C_CODPOS", 1200.0}};
    for (auto& [k, v] : more) columns[k] = v;
    install.plant("PED.DBF", columns);
  }
  // A personal request of office 112.
  void plantPersonal(int number, std::map<std::string, dbf::Value> more = {}) {
    std::map<std::string, dbf::Value> columns = {
        {"C_PED", double(number)},     {"C_REG", 112.0},       {"C_SEXO", std::string("F")},
        {"C_TDOC", std::string("DI")}, {"C_NAC", 1.0},         {"C_EST", std::string("I")},
        {"X_APE1", std::string("LUNARDI")}, {"X_NOM1", std::string("BRISA")}, {"N_DOC", 30111222.0},
        {"F_NAC", dbf::Date{1990, 5, 17}}, {"F_PED", dbf::Date{2026, 3, 3}}, {"C_PRIOR", 1.0}, {"C_TRAM", std::string("1")}};
    for (auto& [k, v] : more) columns[k] = v;
    install.plant("Pedp.DBF", columns);
  }
  void card(const std::string& name) { test::writeTiff(file(name), {test::cardPage()}); }
  void documents(const std::string& name) { test::writeTiff(file(name), {test::a4GreyPage()}); }

  // Moves a request table to a request and back to browse, as a window would show it.
  void show(store::DataSet& requests, int number) {
    requests.refresh();
    ASSERT_TRUE(requests.findKey({number}));
  }
  void showOfficial(int number) { show(*dm.ped, number); }
  void showPersonal(int number) { show(*dm.pedp, number); }

  std::filesystem::path file(const std::string& name) const { return install.folder / name; }
  bool exists(const std::string& name) const { return std::filesystem::exists(file(name)); }
  // The answer files of this process's reception, in its own work folder.
  std::filesystem::path answerFile(const std::string& name) const {
    return exchange::AnswerFolder(install.folder.path()) / name;
  }
  bool answerExists(const std::string& name) const { return std::filesystem::exists(answerFile(name)); }

  test::Installation install;
  store::Tdm dm{install.folder.path(), install.prompter};
  std::optional<test::CentralSim::Tls> simulatorTls;  // what start() gives the simulator
  std::unique_ptr<test::CentralSim> sim;
  std::unique_ptr<requests::RequestRules> rules;
  std::unique_ptr<TdmMail> mail;
  std::unique_ptr<TSMime> transport;
  RecordingJournal journal;
  std::unique_ptr<AnswerProcessing> answers;
  std::unique_ptr<Reception> reception;
  std::unique_ptr<RequestPackage> package;
  QStringList statuses;
};

}  // namespace orq::exchange
