#include "exchange/Reception.h"

#include "base/BusyCursor.h"
#include "base/FolderFile.h"
#include "exchange/AnswerFiles.h"
#include "exchange/AttachmentName.h"
#include "exchange/Moments.h"

namespace orq::exchange {
namespace {

// An error raised inside a step of the run, with the text the step gives it.
struct StepFailure : std::runtime_error {
  explicit StepFailure(const QString& text) : std::runtime_error(text.toStdString()) {}
};

}  // namespace

Reception::Reception(store::Tdm& dm, TdmMail& mail, TSMime& transport, AnswerProcessing& answers,
                     ReceptionHooks hooks)
    : dm_(dm), mail_(mail), transport_(transport), answers_(answers), hooks_(std::move(hooks)) {}

void Reception::status(const QString& text) {
  if (hooks_.setStatus) hooks_.setStatus(text);
}

void Reception::log(const QString& line) {
  if (mail_.account.logOperations) dm_.WriteLog(line);
}

void Reception::RecibirCorreo() {
  // A transfer of the mail module is under way (a timer tick arriving during a send): the
  // run waits for the next tick.
  if (mail_.Busy()) return;
  if (transport_.DesktopMailClientMode) {
    if (hooks_.RecibirOutlook) hooks_.RecibirOutlook();
    return;
  }
  ProcesarCorreo();
}

bool Reception::CheckMailConfig() {
  const TdmMail::Account& account = mail_.account;
  QString missing;
  if (account.pop3Host.trimmed().isEmpty()) missing += "\rServidor Pop3";
  if (account.pop3Port <= 0) missing += "\rPuerto Pop3";
  if (account.pop3User.trimmed().isEmpty()) missing += "\rUsuario Pop3";
  if (account.pop3Password.isEmpty()) missing += "\rClave";
  if (account.userEmail.trimmed().isEmpty()) missing += "\rCorreo electrónico";
  if (account.smtpHost.trimmed().isEmpty()) missing += "\rServidor Smtp";
  if (account.smtpPort <= 0) missing += "\rPuerto Smtp";
  if (account.emailFwd.trimmed().isEmpty()) missing += "\rCuenta de reenvío";
  if (missing.isEmpty()) return true;
  dm_.prompter().message("Falta configurar datos del correo: " + missing);
  return false;
}

bool Reception::IsKnownSubject(const QString& subject) {
  for (const char* key : {"x_msgexp", "x_msgexpp", "x_msgconfp"})
    if (subject == dm_.GetAmb(key)) return true;
  return subject == "CONFIRMO" || subject == "RECHAZO" || subject == "RECHAZOP" || subject == "SETESTADO";
}

bool Reception::BorroAdjuntosTempEnDisco(const QString& folder, QString& error) {
  error.clear();
  const FolderListing files(folder.toStdString());  // one look at a folder of thousands of files
  for (const char* name : kAnswerFileNames) {
    for (const std::filesystem::path& path : files.matches(name)) {
      std::error_code failed;
      if (!std::filesystem::remove(path, failed) && std::filesystem::exists(path)) {
        error = "Error BorroAdjuntosTempEnDisco: Error DeleteFile:" + QString::fromStdString(path.string());
        return false;
      }
    }
  }
  return true;
}

bool Reception::ProcesaMsgIndyToORQ(const QString& subject, QString& error) {
  error.clear();
  const auto fail = [&](const QString& text) {
    error = "ERROR ProcesaMsgIndyToORQ: " + text;
    return false;
  };
  if (!IsKnownSubject(subject)) return fail("No se puede procesar pedido. Asunto desconocido");
  if (subject == dm_.GetAmb("x_msgexp") && !answers_.procesar_contestacion())
    return fail("Error al procesar pedido oficial contestado");
  if (subject == "CONFIRMO" && !answers_.procesar_confirmacion()) return fail("Error al confirmar pedido oficial");
  if ((subject == dm_.GetAmb("x_msgexpp") || subject == dm_.GetAmb("x_msgconfp")) && !answers_.procesar_contestacion_p())
    return fail("Error al procesar confirmo/contestación de pedido privado");
  if (subject == "SETESTADO" && !answers_.procesar_estado()) return fail("Error al procesar estado");
  if (subject == "RECHAZO" && !answers_.procesar_rechazo())
    return fail("ERROR: No se pudo procesar un rechazo de pedido oficial");
  if (subject == "RECHAZOP" && !answers_.procesar_rechazo_p())
    return fail("ERROR: No se pudo procesar un rechazo de pedido privado");
  return true;
}

int Reception::RecibirMsgIndyToOrq(int number, QString& error) {
  error.clear();
  if (!CheckMailConfig()) return -1;
  THeaderMsg header;
  const QString folder = QString::fromStdString(AnswerFolder(dm_.folder()).string());
  const auto step = [&](const QString& done) {
    log(QString("%1 - From: %2 - Tema: %3 - MailIndex: %4 - %5 - MsgId: %6")
            .arg(MomentText(), header.From, header.Subject, QString::number(number), done, header.MsgId));
  };
  try {
    QString failure;
    if (!mail_.GetHeadMail(number, header, failure)) throw StepFailure(failure);
    log(QString("\n\r%1 - From: %2 - Tema: %3 - MailIndex: %4 - GetHeadMail OK - MsgId: %5")
            .arg(MomentText(), header.From, header.Subject, QString::number(number), header.MsgId));
    if (IsKnownSubject(header.Subject)) {
      if (!BorroAdjuntosTempEnDisco(folder, failure))
        throw StepFailure("No se pudo eliminar adjuntos temporales en disco:" + failure);
      step("BorroAdjuntosTempEnDisco OK");
      QStringList notAnswerFiles;
      if (!mail_.SaveAllAttachToPath(number, folder, failure, &notAnswerFiles))
        throw StepFailure("No se pudo guardar adjuntos en disco:" + failure);
      step("SaveAllAttachToPath OK");
      for (const QString& name : notAnswerFiles)
        if (answers_.hooks().journal)
          answers_.hooks().journal->AddLine(MomentText() + " - Mensaje \"" + header.Subject + "\": el adjunto \"" + name +
                                            "\" no es un archivo de contestación y no se guardó");
      if (!ProcesaMsgIndyToORQ(header.Subject, failure))
        throw StepFailure("No se pudo procesar el mensaje en la base ORQ: " + failure);
      step("ProcesaMsgIndyToORQ OK");
      if (!mail_.DeleteMail(number, failure))
        throw StepFailure("No se pudo eliminar mensaje de la bandeja de entrada:" + failure);
      step("DeleteMail OK");
      return 1;
    }
    if (!mail_.ForwardMail(number, mail_.account.emailFwd, failure))
      throw StepFailure("No se pudo reenviar mensaje de la bandeja de entrada:" + failure);
    step("ForwardMail OK");
    if (!mail_.DeleteMail(number, failure))
      throw StepFailure("No se pudo eliminar mensaje de la bandeja de entrada:" + failure);
    step("DeleteMail OK");
    return 0;
  } catch (const std::exception& e) {
    error = "Error RecibirMsgIndyToOrq: " + QString::fromStdString(e.what()) + " - MsgId: " + header.MsgId;
    return -1;
  }
}

void Reception::ProcesarCorreo() {
  counters_ = {};
  if (!CheckMailConfig()) return;
  status("Procesando mensajes de correo...");
  BusyCursor busy;
  Counters& c = counters_;
  try {
    QString error;
    int total = 0;
    if (!mail_.GetTotMsgInbox(total, error)) throw StepFailure(error);
    for (int i = 1; total >= i;) {
      status(QString("Procesando mensajes de correo...(Procesados: %1 -  No Procesados: %2 - Reenviados: %3) - Total en "
                     "el servidor: %4")
                 .arg(c.processed)
                 .arg(c.failed)
                 .arg(c.forwarded)
                 .arg(total));
      const int result = RecibirMsgIndyToOrq(i, error);
      if (result == 1) ++c.processed;
      if (result == 0) ++c.forwarded;
      if (result == -1) {
        ++c.failed;
        ++i;
        if (answers_.hooks().journal)
          answers_.hooks().journal->AddLine(MomentText() + " - Error al procesar correo: " + error);
        log(QString("%1 - MailIndex: %2 - ERROR: %3 ").arg(MomentText(), QString::number(i), error));
      }
      if (!mail_.GetTotMsgInbox(total, error)) throw StepFailure(error);
    }
    status(QString("Total mensajes de correo: Procesados: %1 - No procesados: %2 - Reenviados: %3 ")
               .arg(c.processed)
               .arg(c.failed)
               .arg(c.forwarded));
    if (c.failed > 0 && answers_.hooks().journal) answers_.hooks().journal->ShowJournal();
    c.finished = true;
  } catch (const std::exception& e) {
    status("Error al procesar mensajes de correo: " + QString::fromStdString(e.what()));
  }
}

}  // namespace orq::exchange
