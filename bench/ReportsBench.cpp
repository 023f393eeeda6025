// reports_bench: rendering each printed document of a request to a PDF file, from the data
// module's current record to the closed file (the letter with two aliases, the receipt with
// its two bar codes, the answer sheet, the card sheet with a 2000 × 1000 card bitmap). Each
// document's median of several runs; the target is under 100 ms each. Off-screen platform.
//   reports_bench [folder for the temporary files]
#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <iostream>

#include "bench/Measure.h"
#include "reports/UrpCompr.h"
#include "reports/UrpContesPriv.h"
#include "reports/UrpOficio.h"
#include "reports/urpficha.h"
#include "store/dbf/FieldCodec.h"
#include "store/dbf/Table.h"
#include "tests/support/ScriptedPrompter.h"
#include "tools/orqdb/Installation.h"

namespace {

using namespace orq;
constexpr int kRuns = 15;

void plant(const std::filesystem::path& file, const std::map<std::string, std::string>& columns) {
  dbf::Table table(file, dbf::OpenMode::Shared);
  std::vector<dbf::Value> values(table.fields().size());
  for (const auto& [name, text] : columns) {
    const size_t at = table.requireField(name);
    values[at] = dbf::parseValue(table.fields()[at], text);
  }
  table.append(values);
}

void plantRequests(const std::filesystem::path& folder) {
  plant(folder / "PED.DBF", {{"C_PED", "7"}, {"C_REG", "3"}, {"F_PED", "05/03/2026"}, {"X_LOC", "ALDORIA"},
                             {"C_ORG", "1"}, {"C_TDEL", "100"}, {"X_APE1", "PEREZ"}, {"X_APE2", "SOLANO"},
                             {"X_NOM1", "ANA"}, {"C_SEXO", "M"}, {"C_NAC", "1"}, {"N_DOC", "12345678"},
                             {"C_PROVCI", "2"}});
  plant(folder / "sup.dbf", {{"C_PED", "7"}, {"C_REG", "3"}, {"X_APE1", "PERES"}, {"X_NOM1", "ANITA"}});
  plant(folder / "sup.dbf", {{"C_PED", "7"}, {"C_REG", "9"}, {"X_APE1", "SOLANA"}, {"X_NOM1", "ANA"}});
  plant(folder / "Pedp.DBF", {{"C_PED", "12"}, {"C_REG", "41"}, {"F_PED", "05/03/2026"}, {"X_APE1", "GOMEZ"},
                              {"X_NOM1", "EVA"}, {"C_SEXO", "F"}, {"C_TDOC", "DI"}, {"N_DOC", "23456789"},
                              {"C_TRAM", "1"}, {"C_SEGUR", "K7Q2M9ZX"}, {"C_RES", "C"}, {"C_EXPP", "RA"}});
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  return bench::inWorkFolder(argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string(), "reports_bench",
                             [](const std::filesystem::path& folder) {
    tools::installTables(folder, tools::InstallKind::Current);
    plantRequests(folder);
    test::ScriptedPrompter prompter;
    store::Tdm dm(folder, prompter);
    if (!dm.dmCreate()) throw std::runtime_error("the data module did not start");
    if (!dm.ped->locate({"C_PED"}, {7}) || !dm.pedp->locate({"C_PED"}, {12}))
      throw std::runtime_error("the planted requests are missing");
    QImage card(2000, 1000, QImage::Format_RGB32);
    card.fill(Qt::white);
    const QString cardFile = QString::fromStdString((folder / "7_3.bmp").string());
    card.save(cardFile, "BMP");

    reports::TrpOficio oficio;
    reports::TrpCompr compr;
    reports::TrpContesPriv contes;
    reports::TrpFicha ficha;
    const std::vector<std::pair<std::string, std::function<reports::PrintedDocument&()>>> documents = {
        {"Oficio (TrpOficio)", [&]() -> reports::PrintedDocument& { oficio.Prepare(dm); return oficio; }},
        {"Comprobante (TrpCompr)", [&]() -> reports::PrintedDocument& { compr.Prepare(dm); return compr; }},
        {"Contestación (TrpContesPriv)", [&]() -> reports::PrintedDocument& { contes.Prepare(dm); return contes; }},
        {"Ficha (TrpFicha)", [&]() -> reports::PrintedDocument& {
           ficha.SetImage(cardFile);
           ficha.SetCaption("Ped:7 Reg:3");
           return ficha;
         }},
    };
    std::cout << "Printed documents to PDF, median of " << kRuns << " runs, " << bench::cpuName() << "\n\n"
              << "| Document | Median | Target |\n|---|---|---|\n";
    const QString pdf = QString::fromStdString((folder / "out.pdf").string());
    for (const auto& [name, prepare] : documents) {
      std::vector<double> runs;
      for (int i = 0; i < kRuns; ++i) runs.push_back(bench::seconds([&] { reports::SaveToPdf(prepare(), pdf); }));
      std::cout << "| " << name << " | " << bench::duration(median(runs)) << " | 100 ms |\n";
    }
    dm.dmDestroy();
  });
}
