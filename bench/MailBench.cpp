// mail_bench: the mail exchange against the simulator's real Dovecot and SMTP server on
// loopback. Reception: N official answers (each a resp.dat and a 200 KB resp.tif) received,
// applied and deleted by one reception run, beside a plain POP3 client speaking the
// reception's protocol, a session per message (target: at least half its throughput), and,
// for context, beside the same client retrieving and deleting all of them in one session.
// Sending: one package with three attachments (ped.dat, card, documentation) built and sent
// by enviar_pedido, beside a plain SMTP client sending the same MIME message (target: at
// most twice its time). The desktop-mail-client mode: the same N answers received over IMAP,
// applied and moved to the trash by one run, beside a plain IMAP client that fetches, marks and
// moves them with the mode's commands, a session per message (target: at least half its
// throughput), and, for context, beside the same client fetching and moving all of them in
// one session. Both receptions also over TLS from the first byte (POP3S, IMAPS, the server's
// certificate verified against the office's CA) beside the same reception in clear on the
// same simulator in the same run (target: TLS keeps at least 75 % of the plain throughput).
// Prints a Markdown table.
//   mail_bench [answers] [folder for the work files]
#include <QCoreApplication>
#include <algorithm>
#include <functional>
#include <iostream>

#include "bench/Measure.h"
#include "bench/PlainMail.h"
#include "exchange/ImapMailbox.h"
#include "exchange/MailExchange.h"
#include "requests/RequestRules.h"
#include "tests/exchange/CentralSim.h"
#include "tests/exchange/TlsPeers.h"
#include "tests/imaging/checks/TiffFiles.h"
#include "tests/support/ScriptedPrompter.h"
#include "tools/orqdb/Installation.h"

namespace {

using namespace orq;
using bench::duration;
using bench::seconds;

constexpr int kSends = 15;

void require(bool condition, const std::string& what) {
  if (!condition) throw std::runtime_error(what);
}

void plantOfficial(dbf::Table& ped, int number) {
  std::vector<dbf::Value> values(ped.fields().size());
  const std::map<std::string, dbf::Value> columns = {
      {"C_PED", double(number)}, {"C_REG", 12.0}, {"C_SEXO", std::string("M")}, {"C_NAC", 1.0}, {"C_ORG", 1.0},
      {"C_PRIOR", 1.0}, {"C_TDEL", 101.0}, {"C_EST", std::string("E")}, {"C_CARPED", std::string("C")},
      {"M_ENVIADO", true}, {"M_CONTESTA", false}, {"X_APE1", std::string("GOMEZ")}, {"X_NOM1", std::string("ANSELMO")},
      {"F_PED", dbf::Date{2026, 3, 2}}, {"X_DOM", std::string("AV. DE LOS TILOS 120")},
      {"X_LOC", std::string("ALDORIA")}, {"C_PROV", 1.0}, {"C_CODPOS", 1200.0}};
  for (const auto& [name, value] : columns) values[ped.requireField(name)] = value;
  ped.append(values);
}

// An official answer for request "@N@": resp.dat and an uncompressed grey TIFF of 200 KB.
std::string answerMessage() {
  const std::string tiff = test::layoutFirstTiff(512, 400, 512 * 400);
  const std::string image = QByteArray::fromStdString(tiff).toBase64(QByteArray::Base64Encoding).toStdString();
  std::string folded;
  for (size_t at = 0; at < image.size(); at += 76) folded += image.substr(at, 76) + "\r\n";
  return "From: central@orq-central.test\r\nTo: regional12@orq-central.test\r\nSubject: CONTESTACION OFICIAL\r\n"
         "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"frontera\"\r\n\r\n"
         "--frontera\r\nContent-Type: text/plain\r\n\r\n\r\n"
         "--frontera\r\nContent-Type: application/octet-stream\r\nContent-Disposition: attachment; filename=\"resp.dat\"\r\n\r\n"
         "[DATA]\r\nc_ped=@N@\r\nc_reg=12\r\nn_expe=@N@\r\n\r\n"
         "--frontera\r\nContent-Type: application/octet-stream\r\nContent-Disposition: attachment; filename=\"resp.tif\"\r\n"
         "Content-Transfer-Encoding: base64\r\n\r\n" + folded + "--frontera--\r\n";
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// An installation in `folder` with requests 1 … count waiting for their answers.
void installWaiting(const std::filesystem::path& folder, int count) {
  std::filesystem::create_directories(folder);
  tools::installTables(folder, tools::InstallKind::Current);
  dbf::Table ped(folder / "PED.DBF", dbf::OpenMode::Shared);
  for (int n = 1; n <= count; ++n) plantOfficial(ped, n);
}

// How the account reaches its servers: as the simulator's settings leave it (plain), or
// changed by the caller (TLS from the first byte with the office's CA).
using Road = std::function<void(store::Tdm&)>;

// One POP3 reception run of `answers` answers on a fresh installation in `folder`, in seconds.
double pop3Reception(const std::filesystem::path& folder, int answers, test::CentralSim& sim, const std::string& message,
                     const Road& road) {
  installWaiting(folder, answers);
  test::ScriptedPrompter prompter;
  store::Tdm dm(folder, prompter);
  require(dm.dmCreate(), "the data module did not start");
  sim.configure(dm);
  road(dm);
  exchange::TSMime transport(folder, false);
  exchange::MailExchange mail(dm, transport, {}, {});
  sim.fillMailbox(message, answers);
  const double time = seconds([&] { mail.Receiving.ProcesarCorreo(); });
  require(mail.Receiving.lastRun().processed == answers,
          "the reception applied " + std::to_string(mail.Receiving.lastRun().processed) + " answers");
  return time;
}

struct DesktopTimes {
  double reception = 0, transport = 0, plain = 0, plainPerMessage = 0;
};

// The desktop-mail-client mode's reception of `answers` answers over IMAP, and unless
// `receptionOnly` its IMAP session alone (list, fetch each, move all) and the plain IMAP client
// on the same number, in one session and in a session per message, in seconds.
DesktopTimes desktopReception(const std::filesystem::path& folder, int answers, test::CentralSim& sim,
                              const std::string& message, const Road& road, bool receptionOnly) {
  installWaiting(folder, answers);
  test::ScriptedPrompter prompter;
  store::Tdm dm(folder, prompter);
  require(dm.dmCreate(), "the data module did not start");
  sim.configureImap(dm);
  road(dm);
  dm.MaxAnswers = answers;
  sim.removeFolder("Trash");  // each run moves into an empty trash, as the others did
  exchange::TSMime transport(folder, true);
  exchange::MailExchange mail(dm, transport, {}, {});
  sim.fillMailbox(message, answers);
  const double ours = seconds([&] { mail.Receiving.RecibirCorreo(); });
  require(mail.Desktop.lastRunCompleted() && mail.Desktop.counter() == answers,
          "the IMAP reception handled " + std::to_string(mail.Desktop.counter()) + " answers");
  require(sim.mailboxCount() == 0, "the IMAP reception left messages in the inbox");
  if (receptionOnly) return {ours};
  sim.fillMailbox(message, answers);
  const double transportAlone = seconds([&] {
    exchange::ImapMailbox mailbox(exchange::DesktopMailAccount::Load(dm));
    std::vector<std::string> uids;
    for (const auto& item : mailbox.inbox()) {
      require(!mailbox.fetch(item.uid, item.size).empty(), "an empty message");
      uids.push_back(item.uid);
    }
    mailbox.moveToTrash(uids);
  });
  require(sim.mailboxCount() == 0, "the IMAP session left messages in the inbox");
  sim.fillMailbox(message, answers);
  int moved = 0;
  const double plain =
      seconds([&] { moved = bench::plainImapFetchAndMove(sim.imap, "regional12", test::CentralSim::kPassword, "Trash"); });
  require(moved == answers, "the plain IMAP client found " + std::to_string(moved) + " messages");
  sim.fillMailbox(message, answers);
  const double plainPerMessage =
      seconds([&] { moved = bench::plainImapOneSessionEach(sim.imap, "regional12", test::CentralSim::kPassword, "Trash"); });
  require(moved == answers, "the plain IMAP client found " + std::to_string(moved) + " messages");
  return {ours, transportAlone, plain, plainPerMessage};
}

void run(const std::filesystem::path& folder, int answers) {
  installWaiting(folder, answers + 1);
  test::ScriptedPrompter prompter;
  store::Tdm dm(folder, prompter);
  require(dm.dmCreate(), "the data module did not start");
  dm.VersionText = "2.24";
  requests::RequestRules rules(dm);
  const auto& certificates = test::TestCertificates::Get();
  test::CentralSim sim(test::CentralSim::Tls{certificates.chain("valid"), certificates.key()});
  sim.configure(dm);
  exchange::TSMime transport(folder, false);
  exchange::MailExchange mail(dm, transport, {}, {});

  const std::string message = answerMessage();
  const Road plainRoad = [](store::Tdm&) {};
  const Road pop3s = [&](store::Tdm& office) {
    office.SetAmb("pop3Segur", "TLS");
    office.SetAmb("pop3Port", QString::number(sim.pop3s));
    office.SetAmb("imapCA", QString::fromStdString(certificates.ca().string()));
  };
  const Road imaps = [&](store::Tdm& office) {
    office.SetAmb("imapSegur", "TLS");
    office.SetAmb("imapPort", QString::number(sim.imaps));
    office.SetAmb("imapCA", QString::fromStdString(certificates.ca().string()));
  };
  const double ours = pop3Reception(folder / "pop3", answers, sim, message, plainRoad);
  const double oursTls = pop3Reception(folder / "pop3s", answers, sim, message, pop3s);
  sim.fillMailbox(message, answers);
  int drained = 0;
  const double plain = seconds([&] { drained = bench::plainPop3Drain(sim.pop3, "regional12", test::CentralSim::kPassword); });
  require(drained == answers, "the plain client found " + std::to_string(drained) + " messages");
  sim.fillMailbox(message, answers);
  const double plainPerMessage =
      seconds([&] { drained = bench::plainPop3OneSessionEach(sim.pop3, "regional12", test::CentralSim::kPassword); });
  require(drained == answers, "the plain client found " + std::to_string(drained) + " messages");

  const DesktopTimes desktop = desktopReception(folder / "imap", answers, sim, message, plainRoad, false);
  const double desktopTls = desktopReception(folder / "imaps", answers, sim, message, imaps, true).reception;

  const int request = answers + 1;
  test::writeTiff(folder / ("h" + std::to_string(request) + ".12"), {test::cardPage()});
  test::writeTiff(folder / ("d" + std::to_string(request) + ".12"), {test::a4GreyPage()});
  require(dm.ped->findKey({request}), "the request to send is missing");
  std::vector<double> sends, plainSends;
  for (int i = 0; i < kSends; ++i) sends.push_back(seconds([&] { require(mail.Package.enviar_pedido(), "the send failed"); }));
  const auto received = sim.received();
  const std::string raw = test::readFile(sim.receivedFile(int(received.size()), "").parent_path().string() + ".eml");
  for (int i = 0; i < kSends; ++i)
    plainSends.push_back(seconds([&] { bench::plainSmtpSend(sim.smtp, "regional12@orq-central.test", "central@orq-central.test", raw); }));

  std::cout << "mail_bench on " << bench::cpuName() << ", Dovecot and aiosmtpd on loopback\n\n"
            << "| Work | ORQ Regional | Plain client | Ratio | Target |\n|---|---|---|---|---|\n";
  const double oursRate = answers / ours, plainRate = answers / plain, perMessageRate = answers / plainPerMessage;
  std::printf("| Receive, apply and delete %d answers (resp.dat + 200 KB resp.tif) | %s (%.0f msg/s) | %s (%.0f msg/s, log-in, STAT, TOP, LIST, RETR, DELE, QUIT per message) | %.2f of its throughput | ≥ 0.50 |\n",
              answers, duration(ours).c_str(), oursRate, duration(plainPerMessage).c_str(), perMessageRate, oursRate / perMessageRate);
  std::printf("| The plain POP3 client in one session (RETR and DELE each) | — | %s (%.0f msg/s) | %.2f of its throughput | — |\n",
              duration(plain).c_str(), plainRate, oursRate / plainRate);
  const double imapRate = answers / desktop.reception, imapPerMessageRate = answers / desktop.plainPerMessage,
               imapOneSessionRate = answers / desktop.plain;
  std::printf("| Desktop-mail-client mode: receive over IMAP, apply and move to the trash %d answers | %s (%.0f msg/s) | %s (%.0f msg/s, log-in, SELECT, UID SEARCH UNSEEN, FETCH, STORE, MOVE, LOGOUT per message) | %.2f of its throughput | ≥ 0.50 |\n",
              answers, duration(desktop.reception).c_str(), imapRate, duration(desktop.plainPerMessage).c_str(),
              imapPerMessageRate, imapRate / imapPerMessageRate);
  std::printf("| The plain IMAP client in one session (FETCH each, then STORE and MOVE all) | — | %s (%.0f msg/s) | %.2f of its throughput | — |\n",
              duration(desktop.plain).c_str(), imapOneSessionRate, imapRate / imapOneSessionRate);
  std::printf("| Our IMAP session alone (list, fetch each, mark read and move all), no MIME or answer work | %s (%.0f msg/s) | — | %.2f of the one-session client's throughput | — |\n",
              duration(desktop.transport).c_str(), answers / desktop.transport, desktop.plain / desktop.transport);
  std::printf("| Receive, apply and delete %d answers over POP3S (TLS, the certificate verified), against the same in clear above | %s (%.0f msg/s) | — | %.2f of the clear reception's throughput | ≥ 0.75 |\n",
              answers, duration(oursTls).c_str(), answers / oursTls, ours / oursTls);
  std::printf("| Desktop-mail-client mode over IMAPS (TLS, the certificate verified), against the same in clear above | %s (%.0f msg/s) | — | %.2f of the clear reception's throughput | ≥ 0.75 |\n",
              duration(desktopTls).c_str(), answers / desktopTls, desktop.reception / desktopTls);
  const double send = median(sends), plainSend = median(plainSends);
  std::printf("| Build and send one package, 3 attachments (%zu KB message), median of %d | %s | %s | %.2f× its time | ≤ 2× |\n",
              raw.size() / 1024, kSends, duration(send).c_str(), duration(plainSend).c_str(), send / plainSend);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const int answers = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
  return bench::inWorkFolder(argc > 2 ? argv[2] : std::filesystem::temp_directory_path().string(), "mail_bench",
                             [answers](const std::filesystem::path& folder) { run(folder, answers); });
}
