// orqdb imprimir: one printed document of one request into a PDF file, without windows, for
// reprints and archives. The data module starts on the installation as the program would; its
// messages are printed as lines.
#include <QGuiApplication>
#include <iostream>
#include <memory>
#include <set>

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

std::unique_ptr<reports::PrintedDocument> prepare(store::Tdm& dm, const PrintArgs& p) {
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
    // Until live-scan archives are stored with the request, the card comes from --imagen.
    if (p.image.empty()) throw UsageError{kUsage};
    auto sheet = std::make_unique<reports::TrpFicha>();
    sheet->SetImage(QString::fromStdString(p.image));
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
  const auto document = prepare(dm, p);
  reports::SaveToPdf(*document, QString::fromStdString(p.pdf));
  dm.dmDestroy();
  return 0;
}

}  // namespace orq::tools
