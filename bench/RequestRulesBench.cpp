// request_rules_bench: what the request rules cost a clerk on a busy office (100,000 official
// and 100,000 personal requests): saving a new official request and an edit through every
// check and the refresh that follows, an edit that hands over a scanned card and letter, the
// pre-send check, and the image rules on a card and on a three-page A4 document. Prints a
// Markdown table; the target is that no step makes a clerk wait (under 200 ms each).
//   request_rules_bench [requests] [folder for the temporary files]
#include <QCoreApplication>
#include <iostream>
#include <set>
#include <string>

#include "base/WorkFolder.h"
#include "bench/Measure.h"
#include "bench/OfficeData.h"
#include "imaging/checks/ImageRules.h"
#include "requests/RequestRules.h"
#include "store/FieldValues.h"
#include "tests/imaging/checks/TiffFiles.h"
#include "tests/support/ScriptedPrompter.h"

namespace {

using namespace orq;
using bench::duration;
using bench::seconds;

constexpr double kClerkWaits = 0.2;

struct Step {
  std::string what;
  int runs;
  double total;
};

void require(bool condition, const char* what) {
  if (!condition) throw std::runtime_error(what);
}

std::vector<Step> measure(const std::filesystem::path& folder, uint32_t requests) {
  bench::installBusyOffice(folder, {requests, requests, requests / 25});
  test::ScriptedPrompter prompter;
  store::Tdm dm(folder, prompter);
  require(dm.dmCreate(), "the start-up failed");
  dm.VersionText = "2.24";
  requests::RequestRules rules(dm);
  store::DataSet& ped = *dm.ped;
  std::vector<Step> steps;

  const auto& fields = dm.ped->table().fields();
  // The number and the state are the rules' to set; the invented presumed ages ignore the limits.
  const std::set<std::string_view> skipped = {"C_PED", "C_EST", "N_EDAD"};
  constexpr int kSaves = 40;
  double took = 0;
  for (int i = 0; i < kSaves; ++i) {
    const auto typed = bench::typedOfficialRequest(requests + 1 + uint32_t(i));
    took += seconds([&] {
      ped.insert();
      for (const auto& [column, value] : typed)
        if (!skipped.contains(column))
          ped[column].setValue(store::fromDbf(fields[dm.ped->table().requireField(column)], value));
      dm.PostPermitted = true;
      try {
        ped.post();
      } catch (const store::Abort&) {
        throw std::runtime_error("a save was refused: " + prompter.shown.back());
      }
    });
  }
  steps.push_back({"new official request saved: defaults, 23 typed fields, every check, number, refresh", kSaves, took});

  took = 0;
  for (int i = 0; i < kSaves; ++i)
    took += seconds([&] {
      ped.edit();
      ped["X_OBS"].setValue("REVISADO " + QString::number(i));
      dm.PostPermitted = true;
      ped.post();
    });
  steps.push_back({"edit of that request saved", kSaves, took});

  const auto file = [&](const char* name) { return folder / name; };
  test::writeTiff(file("card.tif"), {test::cardPage()});
  test::writeTiff(file("letter.tif"), {test::a4GreyPage(), test::a4Group4Page(), test::a4GreyPage()});
  constexpr int kHandOvers = 10;
  took = 0;
  ped.edit();
  ped["C_CARPED"].setValue("C");  // a request with a card
  dm.PostPermitted = true;
  ped.post();
  for (int i = 0; i < kHandOvers; ++i) {
    ped.edit();  // deletes the working files, as the window's scan would find them
    const auto pending = orq::workFolder(folder, requests::kOfficialWorkArea);  // the window's work area
    std::filesystem::copy_file(file("card.tif"), pending / requests::kEditCard);
    std::filesystem::copy_file(file("letter.tif"), pending / requests::kEditDocuments);
    took += seconds([&] {
      dm.PostPermitted = true;
      ped.post();
    });
  }
  require(std::filesystem::exists(folder / dm.RequestFileName("h").toStdString()), "the card was not handed over");
  steps.push_back({"edit saved with a scanned card and letter: card rules, hand-over of both", kHandOvers, took});

  constexpr int kChecks = 20;
  took = 0;
  for (int i = 0; i < kChecks; ++i) took += seconds([&] { require(imaging::verificar_ficha(file("card.tif"), prompter), "card"); });
  steps.push_back({"`verificar_ficha` on a 2400 × 1500 grey JPEG card", kChecks, took});
  took = 0;
  for (int i = 0; i < kChecks; ++i)
    took += seconds([&] { require(imaging::verificar_documentacion(file("letter.tif"), prompter), "letter"); });
  steps.push_back({"`verificar_documentacion` on a three-page A4 letter", kChecks, took});

  dm.pedp->last();
  dm.pedp->edit();
  took = 0;
  for (int i = 0; i < kChecks; ++i) took += seconds([&] { rules.validar_pedido_p(); });
  steps.push_back({"pre-send check `validar_pedido_p` (no slip service)", kChecks, took});
  dm.pedp->cancel();
  return steps;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const uint32_t requests = argc > 1 ? uint32_t(std::stoul(argv[1])) : 100000;
  const std::string base = argc > 2 ? argv[2] : std::filesystem::temp_directory_path().string();
  return bench::inWorkFolder(base, "request_rules_bench", [&](const std::filesystem::path& folder) {
    const auto steps = measure(folder, requests);
    std::cout << "| Step (" << requests << " official and " << requests << " personal requests) | Time | Target | Met |\n"
              << "|---|---|---|---|\n";
    for (const Step& s : steps) {
      const double each = s.total / s.runs;
      std::cout << "| " << s.what << " (" << s.runs << " runs) | " << duration(each) << " | < "
                << duration(kClerkWaits) << " | " << (each < kClerkWaits ? "met" : "**not met**") << " |\n";
    }
    std::cout << "\nMachine: " << bench::cpuName() << ".\n";
  });
}
