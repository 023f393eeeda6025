// request_windows_bench: what the request windows make a clerk wait for on a busy office
// (100,000 official and 100,000 personal requests, 1,000 of the official ones not sent yet):
// opening each window until it has painted, moving a request window to the last record, a
// names query in the request query, and the official-request list of unsent requests. Each
// step's median of several runs, as wall time and as the processor time this program used
// (what the wall time would be on a machine not shared with other work); the target is that
// none makes a clerk wait (200 ms). Off-screen platform.
//   request_windows_bench [requests] [folder for the temporary files]
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <ctime>
#include <iostream>

#include "bench/Measure.h"
#include "bench/OfficeData.h"
#include "requests/RequestRules.h"
#include "requests/windows/UBped.h"
#include "requests/windows/UBusqDel.h"
#include "requests/windows/UConsOrg.h"
#include "requests/windows/UConsPed.h"
#include "requests/windows/Uconsulta.h"
#include "requests/windows/Uorg.h"
#include "requests/windows/Uped.h"
#include "requests/windows/Upedp.h"
#include "requests/windows/Usup.h"
#include "tests/support/ScriptedPrompter.h"

namespace {

using namespace orq;
using bench::duration;
using bench::seconds;

// The 0.2 s limit each step's wall median is judged against; the processor median is printed
// beside it but never decides "met".
constexpr double kClerkWaits = 0.2;
// Seven runs, an odd count, so the median is simply element 7 / 2 = 3 of the sorted times, the
// fourth of seven, with no averaging of two middles.
constexpr int kRuns = 7;
// Exactly this many unsent requests are appended, and the unsent-list step later requires the list
// to show this number.
constexpr uint32_t kUnsent = 1000;

struct Step {
  std::string what;
  // The two medians are taken from separately sorted series, so they can come from different runs.
  double wall, processor;  // medians, seconds
};

// Reads the processor time of the whole process from CLOCK_PROCESS_CPUTIME_ID; the difference of
// two readings leaves out time spent waiting while other programs run.
double processorSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void require(bool condition, const std::string& what) {
  if (!condition) throw std::runtime_error(what);
}

// The window shown and painted, as the clerk sees it.
void paint(QWidget& window) {
  window.show();
  // Paints synchronously, so the measured time includes the painting rather than leaving it to a
  // later event.
  window.repaint();
  // Handles the events that showing and painting posted, so their work falls inside the timed span
  // too.
  QApplication::processEvents();
}

// `between` runs before each run and outside the timing, to put things back where the step starts,
// such as hiding a window or going back to the first record.
template <typename Work>
Step measured(std::string what, Work&& work, const std::function<void()>& between = {}) {
  std::vector<double> wall, processor;
  for (int i = 0; i < kRuns; ++i) {
    if (between) between();
    // Read just before the wall timer starts, so both figures cover the same work.
    const double start = processorSeconds();
    wall.push_back(seconds(work));
    processor.push_back(processorSeconds() - start);
  }
  std::sort(wall.begin(), wall.end());
  std::sort(processor.begin(), processor.end());
  return {std::move(what), wall[kRuns / 2], processor[kRuns / 2]};
}

// Official requests the office has not sent yet, after the busy office's.
void addUnsent(const std::filesystem::path& folder, uint32_t after) {
  // Runs before the data module opens the tables, writing straight into PED.DBF, so the windows
  // read these rows like any others.
  dbf::Table ped(folder / "PED.DBF", dbf::OpenMode::Exclusive);
  // With the default 100,000 the numbers run from 100,001 to 101,000, after the busy office's own
  // requests.
  for (uint32_t n = after + 1; n <= after + kUnsent; ++n) {
    std::vector<dbf::Value> values = bench::officialRequest(ped.fields(), n);
    // Not sent, not answered and in state "I": the marks that make these rows the unsent ones the
    // list step counts.
    values[ped.requireField("M_ENVIADO")] = false;
    values[ped.requireField("M_CONTESTA")] = false;
    values[ped.requireField("C_EST")] = std::string("I");
    ped.append(values);
  }
}

std::vector<Step> measure(const std::filesystem::path& folder, uint32_t requests) {
  bench::installBusyOffice(folder, {requests, requests, requests / 25});
  addUnsent(folder, requests);
  test::ScriptedPrompter prompter;
  store::Tdm dm(folder, prompter);
  require(dm.dmCreate(), "the start-up failed");
  requests::RequestRules rules(dm);
  // The windows that take `windows` reach the others through it, so all nine are built before any
  // is shown.
  requests::RequestWindows windows;
  windows.BusqDel = std::make_unique<requests::TFBusqDel>(dm, rules);
  windows.Ped = std::make_unique<requests::TFped>(dm, windows);
  windows.Org = std::make_unique<requests::TFOrg>(dm);
  windows.ConsOrg = std::make_unique<requests::TFConsOrg>(dm, windows);
  windows.ConsPed = std::make_unique<requests::TFConsPed>(dm, windows);
  windows.PedP = std::make_unique<requests::TFPedP>(dm, rules, windows);
  windows.Sup = std::make_unique<requests::TFsup>(dm);
  windows.BPed = std::make_unique<requests::TFbped>(dm);
  windows.Consulta = std::make_unique<requests::TFConsulta>(dm, windows);
  std::vector<Step> steps;

  // The nine windows whose opening is measured, each with the label printed in its row.
  const std::pair<const char*, QWidget*> opened[] = {
      {"official request window `TFped`", windows.Ped.get()},
      {"personal request window `TFPedP`", windows.PedP.get()},
      {"offence selection `TFBusqDel`", windows.BusqDel.get()},
      {"aliases `TFsup`", windows.Sup.get()},
      {"find `TFbped`", windows.BPed.get()},
      {"request query `TFConsulta`", windows.Consulta.get()},
      {"official-request list `TFConsPed` (all requests, `CpedT`)", windows.ConsPed.get()},
      {"body list `TFConsOrg`", windows.ConsOrg.get()},
      {"body maintenance `TFOrg`", windows.Org.get()},
  };
  for (const auto& [what, window] : opened)
    steps.push_back(measured(std::string("open the ") + what, [&] { paint(*window); }, [&] { window->hide(); }));

  // The same last-record step is done for both request windows; the table pointer picks the window
  // and its navigator.
  for (auto [what, table] : {std::pair{"`TFped`", dm.ped.get()}, std::pair{"`TFPedP`", dm.pedp.get()}}) {
    QWidget& window = table == dm.ped.get() ? static_cast<QWidget&>(*windows.Ped) : *windows.PedP;
    auto& navigator = table == dm.ped.get() ? windows.Ped->Navigator() : windows.PedP->Navigator();
    // Shown once before timing, so no run pays for opening the window.
    paint(window);
    steps.push_back(measured(
        std::string("last record in ") + what + " (navigator, controls repainted)",
        [&] {
          navigator.click(widgets::NavigatorButton::Last);
          window.repaint();
        },
        [&] { table->first(); }));
    // After the last run the current record number must equal the record count, which proves the
    // navigator reached the end.
    require(table->recNo() == table->recordCount(), "not at the last record");
  }

  requests::TFConsulta& query = *windows.Consulta;
  paint(query);
  query.Pages().setCurrentIndex(1);
  // The surname of invented person 1, so the query has someone to find; the check after the runs
  // requires at least one row.
  const std::string surname = bench::inventedPerson(1).surname1;
  query.findChild<QLineEdit*>("x_ape1")->setText(QString::fromStdString(surname));
  QPushButton* search = nullptr;
  // The search button is picked by its caption; if several carry it, the last one found wins.
  for (QPushButton* b : query.findChildren<QPushButton*>())
    if (b->text() == "&Buscar") search = b;
  // No `between` here: each run repeats the same search on the same text.
  steps.push_back(measured("names query by first surname (" + surname + ") in `TFConsulta`, list painted", [&] {
    search->click();
    query.repaint();
  }));
  require(dm.qConsulta->recordCount() > 0, "the names query found nobody");
  // The count is taken before the windows are destroyed.
  const int found = dm.qConsulta->recordCount();

  requests::TFConsPed& list = *windows.ConsPed;
  paint(list);
  steps.push_back(measured(
      "\"&Sin Enviar\" in `TFConsPed` (" + std::to_string(kUnsent) + " unsent), list painted",
      [&] {
        // Shows the unsent view; `Mostrar(0)` before each run restores the all-requests view, so
        // every run really switches the list.
        list.Mostrar(1);
        list.repaint();
      },
      [&] { list.Mostrar(0); }));
  require(list.Shown().recordCount() == int(kUnsent), "the unsent list is wrong");
  std::cout << "(The names query found " << found << " requests.)\n\n";
  // Destroys the windows here, while dm, rules and prompter are still alive.
  windows = {};
  return steps;
}

}  // namespace

int main(int argc, char** argv) {
  // Off-screen is set only when the caller has not named a platform.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  // Without an argument the office has 100,000 requests of each kind; a non-numeric argument makes
  // std::stoul throw.
  const uint32_t requests = argc > 1 ? uint32_t(std::stoul(argv[1])) : 100000;
  const std::string base = argc > 2 ? argv[2] : std::filesystem::temp_directory_path().string();
  return bench::inWorkFolder(base, "request_windows_bench", [&](const std::filesystem::path& folder) {
    const auto steps = measure(folder, requests);
    std::cout << "| Step (" << requests << " official and " << requests << " personal requests) | Wall, median of "
              << kRuns << " | Processor | Target | Met |\n|---|---|---|---|---|\n";
    for (const Step& s : steps)
      std::cout << "| " << s.what << " | " << duration(s.wall) << " | " << duration(s.processor) << " | < "
                << duration(kClerkWaits) << " | " << (s.wall < kClerkWaits ? "met" : "**not met**") << " |\n";
    std::cout << "\nMachine: " << bench::cpuName() << ".\n";
  });
}
