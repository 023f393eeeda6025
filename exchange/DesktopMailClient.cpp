#include "exchange/DesktopMailClient.h"

#include <QScopeGuard>
#include <fstream>

#include "base/BusyCursor.h"
#include "base/FolderFile.h"
#include "exchange/AttachmentName.h"
#include "exchange/Blocking.h"
#include "exchange/ImapMailbox.h"
#include "exchange/MimeMessage.h"
#include "exchange/MailSubmission.h"
#include "exchange/Moments.h"
#include "exchange/OutgoingMessage.h"
#include "exchange/Reception.h"
#include "exchange/ServerCertificates.h"

namespace orq::exchange {
namespace {

bool writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  out.close();
  return bool(out);
}

// A mailbox session ends with network traffic (CLOSE, LOGOUT): it is torn down on a worker
// thread like every other call on it, while the window repaints, never on the window's thread.
struct EndOffWindowThread {
  void operator()(ImapMailbox* mailbox) const {
    runBlocking([mailbox] { delete mailbox; });
  }
};
using OpenMailbox = std::unique_ptr<ImapMailbox, EndOffWindowThread>;

OpenMailbox openMailbox(const DesktopMailAccount& account) {
  OpenMailbox mailbox;
  runBlocking([&] { mailbox.reset(new ImapMailbox(account)); });
  return mailbox;
}

}  // namespace

DesktopMailClient::DesktopMailClient(store::Tdm& dm, AnswerProcessing& answers, Reception& reception,
                                     DesktopMailHooks hooks)
    : dm_(dm), answers_(answers), reception_(reception), hooks_(std::move(hooks)) {}

void DesktopMailClient::journal(const QString& text) {
  if (answers_.hooks().journal) answers_.hooks().journal->AddLine(MomentText() + " - " + text);
}

void DesktopMailClient::progress(int percent) {
  if (hooks_.progress) hooks_.progress(percent);
}

bool DesktopMailClient::saveAttachments(const std::string& raw) {
  const std::filesystem::path folder = dm_.folder();
  const QString prefix = QString::number(counter_);
  for (const mime::MessagePart& part : mime::leafParts(mime::parseMessage(raw))) {
    if (!part.attachment) continue;
    const std::optional<QString> name = SafeAttachmentName(part.filename);
    if (!name) continue;
    // The name in lower case; the folder keeps its own (case counts on this system).
    QString target = (prefix + *name).toLower();
    if (IsProgramFile(folder, target)) continue;
    bool saved = false;
    for (int attempt = 1; attempt <= 3 && !saved; ++attempt) {
      if (target.endsWith(".tiff")) target.chop(1);
      const std::filesystem::path path = folderFile(folder, target.toStdString());
      saved = writeFile(path, mime::partBytes(part)) && std::filesystem::is_regular_file(path);
    }
    if (!saved) return false;
  }
  return true;
}

int DesktopMailClient::dispatch(const QString& subject) {
  // Each test on its own, in this order; every operation run counts, whatever it returns.
  int run = 0;
  const auto operation = [&run](bool applies, const std::function<bool()>& apply) {
    if (!applies) return true;
    ++run;
    return apply();
  };
  operation(subject == dm_.GetAmb("x_msgexp"), [this] { return answers_.procesar_contestacion(); });
  operation(subject == "CONFIRMO", [this] { return answers_.procesar_confirmacion(); });
  operation(subject == dm_.GetAmb("x_msgexpp") || subject == dm_.GetAmb("x_msgconfp"),
            [this] { return answers_.procesar_contestacion_p(); });
  operation(subject == "SETESTADO", [this] { return answers_.procesar_estado(); });
  if (!operation(subject == "RECHAZO", [this] { return answers_.procesar_rechazo(); }) ||
      !operation(subject == "RECHAZOP", [this] { return answers_.procesar_rechazo_p(); }))
    dm_.prompter().message("ERROR: No se pudo procesar un rechazo");
  return run;
}

void DesktopMailClient::RecibirOutlook() {
  completed_ = false;
  BusyCursor busy;
  OpenMailbox mailbox;
  try {
    mailbox = openMailbox(account());
  } catch (const std::exception& e) {
    journal("Error al conectarse al buzón de correo (IMAP): " + ServerFailureText(e));
    return;
  }
  if (hooks_.showProgress) hooks_.showProgress(true);
  progress(0);
  const auto hide = qScopeGuard([&] {
    if (hooks_.showProgress) hooks_.showProgress(false);
    answers_.setFilePrefix({});
  });
  std::vector<std::string> handledUids;
  try {
    std::vector<ImapMailbox::Summary> inbox;
    runBlocking([&] { inbox = mailbox->inbox(); });
    const int count = int(inbox.size());
    int handled = 0;
    for (int i = 1; count >= i; ++i) {
      const ImapMailbox::Summary& item = inbox[size_t(i - 1)];
      if (!item.seen && reception_.IsKnownSubject(item.subject)) {
        std::string raw;
        runBlocking([&] { raw = mailbox->fetch(item.uid); });
        ++counter_;
        const QString prefix = QString::number(counter_);
        answers_.setFilePrefix(prefix);
        std::error_code ignored;
        for (const char* name : kAnswerFileNames)
          std::filesystem::remove(folderFile(dm_.folder(), (prefix + name).toStdString()), ignored);
        std::optional<bool> saved;
        try {
          saved = saveAttachments(raw);
        } catch (const std::exception& e) {  // a message that does not read is stepped over
          journal("Mensaje \"" + item.subject + "\": " + QString::fromUtf8(e.what()));
        }
        if (saved == false) {
          // The run ends here: what was handled stays read in the inbox, not deleted.
          runBlocking([&] { mailbox->markRead(handledUids); });
          dm_.prompter().message("No se pudo grabar contestación. Pongase en contacto con soporte Técnico");
          return;
        }
        if (saved) {
          handled += dispatch(item.subject);
          handledUids.push_back(item.uid);
        }
      }
      progress(i * 100 / count);
      if (handled >= dm_.MaxAnswers) break;
    }
    progress(0);
    if (!handledUids.empty()) {
      ImapMailbox::TrashCopies moved;
      runBlocking([&] { moved = mailbox->moveToTrash(handledUids); });
      if (!moved.uids.empty() && !movedToTrash_.empty() && movedToTrash_.back().uidValidity == moved.uidValidity)
        movedToTrash_.back().uids.insert(movedToTrash_.back().uids.end(), moved.uids.begin(), moved.uids.end());
      else if (!moved.uids.empty())
        movedToTrash_.push_back(std::move(moved));
    }
    progress(100);
    completed_ = true;
  } catch (const std::exception& e) {
    journal("Error al recibir el correo (IMAP): " + ServerFailureText(e));
  }
}

bool DesktopMailClient::SendByOutlook(const QString& recipients, const QString& subject,
                                      const QStringList& attachmentNames, const QString& body) {
  BusyCursor busy;
  const DesktopMailAccount account = this->account();
  OutgoingMessage outgoing{account.address, recipients, {}, {}, subject, body, 3, {}, {}};
  for (const QString& name : attachmentNames) {
    const std::filesystem::path path = folderFile(dm_.folder(), name.toStdString());
    if (std::filesystem::is_regular_file(path)) outgoing.attachmentPaths << QString::fromStdString(path.string());
  }
  try {
    const OpenMailbox mailbox = openMailbox(account);
    const std::string raw = ComposeMessage(outgoing);
    runBlocking([&] { SubmitMessage(account, EnvelopeRecipients(outgoing), raw); });
    // Sent: a copy that does not reach the sent folder is only reported.
    try {
      runBlocking([&] { mailbox->appendToSent(raw); });
    } catch (const std::exception& e) {
      journal("No se pudo guardar la copia del mensaje \"" + subject + "\" en Enviados: " + ServerFailureText(e));
    }
    return true;
  } catch (const std::exception& e) {
    journal("Error al enviar el mensaje \"" + subject + "\": " + ServerFailureText(e));
    return false;
  }
}

void DesktopMailClient::PurgeDeletedItems() {
  if (movedToTrash_.empty()) return;
  BusyCursor busy;
  try {
    runBlocking([&] {
      ImapMailbox mailbox(account());
      for (const ImapMailbox::TrashCopies& copies : movedToTrash_) mailbox.purgeFromTrash(copies);
    });
    movedToTrash_.clear();
  } catch (const std::exception& e) {
    journal("Error al vaciar la papelera del correo (IMAP): " + ServerFailureText(e));
  }
}

}  // namespace orq::exchange
