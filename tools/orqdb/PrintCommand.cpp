// orqdb imprimir: one printed document of one request into a PDF file, without windows, for
// reprints and archives. The card sheet shows the card composed from the request's stored
// live-scan archive, or a bitmap given with --imagen. The data module starts on the
// installation as the program would; its messages are printed as lines.
#include <QGuiApplication>
#include <QTemporaryDir>
#include <iostream>
#include <memory>
#include <set>

#include "base/FolderFile.h"
#include "imaging/fingers/FileNames.h"
#include "imaging/fingers/InstalledImages.h"
#include "imaging/livescan/StoredPrints.h"
#include "reports/UrpCompr.h"
#include "reports/UrpContesPriv.h"
#include "reports/UrpOficio.h"
#include "reports/urpficha.h"
#include "store/UdmReg.h"
#include "tools/orqdb/Commands.h"

namespace orq::tools {
namespace {

constexpr const char* kUsage = "orqdb imprimir DIR oficio|ficha|comprobante|contestacion C_PED --pdf FILE [--imagen BMP]";

class PrintingPrompter : public Prompter {
 public:
  PromptAnswer show(const QString& caption, const QString& text, PromptButtons buttons) override {
    std::cerr << (caption + ": " + QString(text).replace('\r', ' ')).toStdString() << std::endl;
    return buttons == PromptButtons::Ok ? PromptAnswer::Ok : PromptAnswer::No;
  }
};

struct PrintArgs {
  std::string dir, document, pdf, image;
  int number = 0;
};

PrintArgs parse(const Args& args) {
  if (args.size() < 3) throw UsageError{kUsage};
  PrintArgs p{args[0], args[1], {}, {}, 0};
  try {
    p.number = std::stoi(args[2]);
  } catch (const std::exception&) {
    throw UsageError{kUsage};
  }
  for (size_t i = 3; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) throw UsageError{kUsage};
    if (args[i] == "--pdf") p.pdf = args[i + 1];
    else if (args[i] == "--imagen") p.image = args[i + 1];
    else throw UsageError{kUsage};
  }
  static const std::set<std::string> documents = {"oficio", "ficha", "comprobante", "contestacion"};
  if (p.pdf.empty() || !documents.count(p.document)) throw UsageError{kUsage};
  return p;
}

// The card of the current official request: the --imagen bitmap when one is given, otherwise
// composed (into `work`) from the request's stored live-scan archive.
QString cardImage(store::Tdm& dm, const PrintArgs& p, const QTemporaryDir& work) {
  if (!p.image.empty()) return QString::fromStdString(p.image);
  const QString stored = dm.RequestFileName("z");
  const std::filesystem::path archive = stored.isEmpty() ? std::filesystem::path() : folderFile(dm.folder(), stored.toStdString());
  if (archive.empty() || !fileExists(archive)) throw std::runtime_error("the request has no live-scan archive; give --imagen");
  if (!work.isValid()) throw std::runtime_error("no temporary folder for the card");
  const std::filesystem::path card = pathOf(work.filePath("ficha.bmp"));
  const QString error = imaging::ComponerFichaDeArchivo(archive, card, folderFile(dm.folder(), kCardTemplateFile));
  if (!error.isEmpty()) throw std::runtime_error(error.toStdString());
  return nameOf(card);
}

std::unique_ptr<reports::PrintedDocument> prepare(store::Tdm& dm, const PrintArgs& p, const QTemporaryDir& work) {
  const bool official = p.document == "oficio" || p.document == "ficha";
  store::DataSet& table = official ? *dm.ped : *dm.pedp;
  if (!table.locate({"C_PED"}, {p.number}))
    throw std::runtime_error("no request " + std::to_string(p.number) + " in " + table.name().toStdString());
  if (p.document == "oficio") {
    auto letter = std::make_unique<reports::TrpOficio>();
    letter->Prepare(dm);
    return letter;
  }
  if (p.document == "ficha") {
    auto sheet = std::make_unique<reports::TrpFicha>();
    sheet->SetImage(cardImage(dm, p, work));
    sheet->SetCaption("Ped:" + table["C_PED"].asString() + " Reg:" + table["C_REG"].asString());
    return sheet;
  }
  if (p.document == "comprobante") {
    auto receipt = std::make_unique<reports::TrpCompr>();
    receipt->Prepare(dm);
    return receipt;
  }
  auto answer = std::make_unique<reports::TrpContesPriv>();
  answer->Prepare(dm);
  return answer;
}

}  // namespace

int printCommand(const Args& args) {
  const PrintArgs p = parse(args);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "orqdb";
  char* argv[] = {name, nullptr};
  QGuiApplication application(argc, argv);
  PrintingPrompter prompter;
  store::Tdm dm(p.dir, prompter);
  if (!dm.dmCreate()) return 1;
  const QTemporaryDir work;  // the composed card lives until the sheet is drawn
  const auto document = prepare(dm, p, work);
  reports::SaveToPdf(*document, QString::fromStdString(p.pdf));
  dm.dmDestroy();
  return 0;
}

}  // namespace orq::tools
