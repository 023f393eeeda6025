// orqdb send and orqdb receive: the send of one request and one reception run, as the
// program's buttons do them, for administrators at a terminal or a scheduler. Messages and
// journal lines are printed one per line (the journal lines also go into logp.txt); the
// reception's printing writes PDF files under the installation's impresiones/ folder, and the
// state lists of a "SETESTADO" answer are applied and printed as the central-status window
// lists them.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <iostream>

#include "central/CentralStatus.h"
#include "reports/UrpContesPriv.h"
#include "requests/SendConfirmation.h"
#include "tools/orqdb/Commands.h"
#include "tools/orqdb/ImagePdf.h"
#include "tools/orqdb/Office.h"
#include "tools/orqdb/PrintingJournal.h"
#include "tools/orqdb/PrintingPrompter.h"

namespace orq::tools {

int sendCommand(const Args& args) {
  expectArgs(args, 3, 4, "orqdb send DIR ped|pedp C_PED [--yes]");
  const bool official = args[1] == "ped";
  if (!official && args[1] != "pedp") throw UsageError{"orqdb send DIR ped|pedp C_PED [--yes]"};
  if (args.size() == 4 && args[3] != "--yes") throw UsageError{"orqdb send DIR ped|pedp C_PED [--yes]"};
  CommandLine line;
  QCoreApplication application(line.argc, line.argv);
  PrintingPrompter prompter(args.size() == 4 ? PromptAnswer::Yes : PromptAnswer::No);
  Office office(args[0], prompter, {});
  if (!office.started) return 1;
  store::DataSet& requests = official ? *office.dm.ped : *office.dm.pedp;
  if (!requests.findKey({std::stoi(args[2])})) throw std::invalid_argument("no request " + args[2] + " in " + args[1]);
  exchange::RequestPackage& package = office.mail.Package;
  if (official) return package.enviar_pedido() ? 0 : 1;
  // Without windows, the comparison of the request with its slip is the window's own
  // question, answered as the others are.
  office.slips.setComparar([&prompter] {
    return prompter.show("Confirmar", "Aún hay datos que difieren de la boleta\rEstá seguro que desea continuar?",
                         PromptButtons::YesNo) == PromptAnswer::Yes;
  });
  if (!office.rules.validar_pedido_p()) return 1;
  // The operator's fingerprint confirmation is given in the program's window only; a
  // terminal cannot give it, so a request without it stays unsent.
  if (requests::needsOperatorConfirmation(office.dm, requests)) {
    prompter.message(requests::kSinConfirmacionBiometrica);
    return 1;
  }
  const bool correction = requests["C_EST"].asString() == "D";
  return (correction ? package.enviar_correccion_p() : package.enviar_pedido_p()) ? 0 : 1;
}

int receiveCommand(const Args& args) {
  expectArgs(args, 1, 1, "orqdb receive DIR");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  CommandLine line;
  QGuiApplication application(line.argc, line.argv);
  PrintingPrompter prompter;
  PrintingJournal journal(args[0]);
  const QDir prints(QString::fromStdString((std::filesystem::path(args[0]) / "impresiones").string()));
  exchange::AnswerHooks answers;
  answers.journal = &journal;
  answers.printImage = [&prints](const QString& image, const QString& title) {
    prints.mkpath(".");
    const QString pdf = prints.filePath(title + ".pdf");
    if (ImageToPdf(image, pdf)) std::cout << "printed: " << pdf.toStdString() << std::endl;
    else std::cout << "could not print " << image.toStdString() << std::endl;
  };
  Office office(args[0], prompter, answers);
  if (!office.started) return 1;
  office.mail.Answers.hooks().printPersonalLetter = [&office, &prints] {
    reports::TrpContesPriv letter;
    letter.Prepare(office.dm);
    prints.mkpath(".");
    const QString pdf = prints.filePath("contestacion" + (*office.dm.pedp)["C_PED"].asString() + ".pdf");
    reports::SaveToPdf(letter, pdf);
    std::cout << "printed: " << pdf.toStdString() << std::endl;
  };
  const auto print = [](const QString& lines) { std::cout << lines.toStdString() << std::endl; };
  central::CentralStatus status(office.dm, {[] {}, print, [](const QString&) {},
                                            [&journal](const QString& line) { journal.AddLine(line); }});
  office.mail.Answers.hooks().procesar_estado = [&status](const QString& filePrefix) {
    return status.procesar_estado({}, filePrefix);
  };
  office.dm.ReceiveIfIdle();
  if (office.transport.DesktopMailClientMode) return office.mail.Desktop.lastRunCompleted() ? 0 : 1;
  const exchange::Reception::Counters& run = office.mail.Receiving.lastRun();
  return run.finished && run.failed == 0 ? 0 : 1;
}

}  // namespace orq::tools
