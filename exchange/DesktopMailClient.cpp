#include "exchange/DesktopMailClient.h"

#include <QScopeGuard>

#include "base/BusyCursor.h"
#include "base/FolderFile.h"
#include "exchange/AnswerFiles.h"
#include "exchange/AttachmentName.h"
#include "exchange/Blocking.h"
#include "exchange/ImapMailbox.h"
#include "exchange/MimeMessage.h"
#include "exchange/MailSubmission.h"
#include "exchange/UdmMail.h"
#include "exchange/Moments.h"
#include "exchange/OutgoingMessage.h"
#include "exchange/Reception.h"
#include "exchange/ServerCertificates.h"

namespace orq::exchange {
namespace {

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

bool overSizeBound(const ImapMailbox::Summary& item) { return item.size > TdmMail::kMaxMessageBytes; }

}  // namespace

// The next answer's message, fetched on a worker thread while the one before is applied: the
// wait for the server overlaps the work on the tables (over TLS, where the server sends in
// small records, the transfer takes a third of an answer's time). A message fetched ahead is
// applied only once the server has answered after it was taken, as a message fetched then
// would be: a server gone in between leaves it unread for the next run, not applied with no
// way to mark it. One not taken (the run stopped before it) is left as it was: the fetch does
// not mark it read.
class DesktopMailClient::FetchAhead {
 public:
  explicit FetchAhead(ImapMailbox& mailbox) : mailbox_(mailbox) {}

  void start(const ImapMailbox::Summary& item) {
    settle();
    uid_ = item.uid;
    raw_.clear();
    call_ = std::make_unique<BackgroundCall>([this, uid = item.uid, size = item.size] { raw_ = mailbox_.fetch(uid, size); });
  }
  // The fetch ahead has ended, so the mailbox takes other commands; its error waits for take().
  void settle() {
    try {
      if (call_) call_->wait();
    } catch (...) {
    }
  }
  // `item`'s message: the one fetched ahead, or fetched now.
  std::string take(const ImapMailbox::Summary& item) {
    settle();
    if (call_ && uid_ == item.uid) {
      const auto call = std::move(call_);
      call->wait();
      runBlocking([&] { mailbox_.ping(); });
      return std::move(raw_);
    }
    call_.reset();
    std::string raw;
    runBlocking([&] { raw = mailbox_.fetch(item.uid, item.size); });
    return raw;
  }

 private:
  ImapMailbox& mailbox_;
  std::string uid_, raw_;
  std::unique_ptr<BackgroundCall> call_;
};

DesktopMailClient::DesktopMailClient(store::Tdm& dm, AnswerProcessing& answers, Reception& reception,
                                     DesktopMailHooks hooks)
    : dm_(dm), answers_(answers), reception_(reception), hooks_(std::move(hooks)) {}

void DesktopMailClient::journal(const QString& text) {
  if (answers_.hooks().journal) answers_.hooks().journal->AddLine(MomentText() + " - " + text);
}

void DesktopMailClient::progress(int percent) {
  if (hooks_.progress) hooks_.progress(percent);
}

void DesktopMailClient::status(const QString& text) {
  if (hooks_.setStatus) hooks_.setStatus(text);
}

// One answer message of the inbox: fetched, its answer files written under the reception
// counter and applied. The files are removed again whatever happened: an answer that was not
// applied is fetched anew at the next run.
// `following`, when given, is the answer after it, fetched meanwhile.
bool DesktopMailClient::applyAnswer(FetchAhead& fetching, const ImapMailbox::Summary& item,
                                    const ImapMailbox::Summary* following, QString& error) {
  if (overSizeBound(item)) {
    error = QString("el mensaje ocupa %1 bytes, más de los %2 que se aceptan").arg(item.size).arg(TdmMail::kMaxMessageBytes);
    return false;
  }
  std::string raw;
  try {
    raw = fetching.take(item);
  } catch (const ImapMailbox::MessageRefused& e) {
    error = QString::fromUtf8(e.what());
    return false;
  }
  if (following && !overSizeBound(*following)) fetching.start(*following);
  ++counter_;
  const QString prefix = QString::number(counter_);
  const auto removeFiles = [&] {
    std::error_code ignored;
    for (const char* name : kAnswerFileNames)
      for (const std::filesystem::path& path : FolderListing(AnswerFolder(dm_.folder())).matches((prefix + name).toStdString()))
        std::filesystem::remove(path, ignored);
  };
  removeFiles();
  const auto removed = qScopeGuard(removeFiles);
  answers_.setFilePrefix(prefix);
  try {
    const QStringList skipped = WriteAnswerFiles(AttachedParts(mime::parseMessage(raw)), AnswerFolder(dm_.folder()), prefix);
    for (const QString& name : skipped)
      journal("Mensaje \"" + item.subject + "\": el adjunto \"" + name + "\" no es un archivo de contestación y no se guardó");
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
    return false;
  }
  return reception_.ProcesaMsgIndyToORQ(item.subject, error);
}

// An applied answer goes to the trash, marked read first: where it cannot go there (no trash
// folder, a refusal) it stays read in the inbox, so that it is never applied twice, and the run
// goes on with the next one.
void DesktopMailClient::putAway(ImapMailbox& mailbox, FetchAhead& fetching, const ImapMailbox::Summary& item) {
  ImapMailbox::TrashCopies moved;
  fetching.settle();
  try {
    runBlocking([&] { moved = mailbox.moveToTrash({item.uid}); });
  } catch (const std::exception& e) {
    journal("Mensaje \"" + item.subject + "\": aplicado, pero no se pudo mover a la papelera: " + ServerFailureText(e));
    return;
  }
  if (moved.uids.empty()) return;
  if (!movedToTrash_.empty() && movedToTrash_.back().uidValidity == moved.uidValidity)
    movedToTrash_.back().uids.insert(movedToTrash_.back().uids.end(), moved.uids.begin(), moved.uids.end());
  else
    movedToTrash_.push_back(std::move(moved));
}

void DesktopMailClient::RecibirOutlook() {
  run_ = {};
  BusyCursor busy;
  OpenMailbox mailbox;
  try {
    mailbox = openMailbox(account());
  } catch (const std::exception& e) {
    const QString text = "Error al conectarse al buzón de correo (IMAP): " + ServerFailureText(e);
    journal(text);
    status(text);
    return;
  }
  if (hooks_.showProgress) hooks_.showProgress(true);
  progress(0);
  const auto hide = qScopeGuard([&] {
    if (hooks_.showProgress) hooks_.showProgress(false);
    answers_.setFilePrefix({});
  });
  status("Procesando mensajes de correo...");
  try {
    std::vector<ImapMailbox::Summary> inbox;
    runBlocking([&] { inbox = mailbox->inbox(); });
    const int count = int(inbox.size());
    // Read or deleted messages are the clerk's; other subjects are not answers.
    const auto isAnswer = [&](const ImapMailbox::Summary& item) {
      return !item.seen && !item.deleted && reception_.IsKnownSubject(item.subject);
    };
    const auto answerAfter = [&](int i) -> const ImapMailbox::Summary* {
      for (; i < count; ++i)
        if (isAnswer(inbox[size_t(i)])) return &inbox[size_t(i)];
      return nullptr;
    };
    FetchAhead fetching(*mailbox);
    for (int i = 1; count >= i && run_.processed < dm_.MaxAnswers; ++i) {
      const ImapMailbox::Summary& item = inbox[size_t(i - 1)];
      if (isAnswer(item)) {
        // The next answer is fetched ahead only where this one, applied, leaves room for it.
        const ImapMailbox::Summary* following = run_.processed + 1 < dm_.MaxAnswers ? answerAfter(i) : nullptr;
        QString error;
        if (applyAnswer(fetching, item, following, error)) {
          ++run_.processed;
          putAway(*mailbox, fetching, item);
        } else {
          ++run_.failed;
          journal("Error al procesar correo: Mensaje \"" + item.subject + "\": " + error);
        }
      }
      progress(i * 100 / count);
    }
    progress(100);
    run_.finished = true;
  } catch (const std::exception& e) {
    ++run_.failed;  // the message at hand, or the run cut short, was not applied
    journal("Error al recibir el correo (IMAP): " + ServerFailureText(e));
  }
  status(QString("Total mensajes de correo: Procesados: %1 - No procesados: %2").arg(run_.processed).arg(run_.failed));
  if (run_.failed > 0 && answers_.hooks().journal) answers_.hooks().journal->ShowJournal();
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
    // As on the POP3 road, the clerk is told why, and through which server.
    journal("Error al enviar el mensaje \"" + subject + "\": " + ServerFailureText(e));
    dm_.prompter().message(QString("Error al enviar por %1:%2: ").arg(account.submissionHost).arg(account.submissionPort) +
                           ServerFailureText(e));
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
