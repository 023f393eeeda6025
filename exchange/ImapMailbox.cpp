#include "exchange/ImapMailbox.h"

#include <sstream>
#include <vmime/net/imap/IMAPCommand.hpp>
#include <vmime/net/imap/IMAPConnection.hpp>
#include <vmime/net/imap/IMAPParser.hpp>
#include <vmime/net/imap/IMAPStore.hpp>
#include <vmime/net/imap/IMAPUtils.hpp>
#include <vmime/vmime.hpp>

#include "exchange/MailServers.h"
#include "exchange/MimeMessage.h"
#include "exchange/ServerCertificates.h"

namespace orq::exchange {
namespace {

using vmime::net::imap::IMAPParser;
using vmime::net::imap::IMAPUtils;

const IMAPParser::resp_text_code* codeOf(const IMAPParser::resp_cond_state* state) {
  return state && state->resp_text() ? state->resp_text()->resp_text_code() : nullptr;
}

// Every response code of a response, untagged or tagged.
std::vector<const IMAPParser::resp_text_code*> codesOf(const IMAPParser::response& response) {
  std::vector<const IMAPParser::resp_text_code*> codes;
  for (const auto* item : response.continue_req_or_response_data())
    if (item->response_data()) codes.push_back(codeOf(item->response_data()->resp_cond_state()));
  codes.push_back(codeOf(response.response_done()->response_tagged()
                             ? response.response_done()->response_tagged()->resp_cond_state()
                             : nullptr));
  return codes;
}

// The UIDVALIDITY a SELECT answer gives ("" when it gives none).
std::string uidValidityOf(const IMAPParser::response& response) {
  for (const auto* code : codesOf(response))
    if (code && code->type() == IMAPParser::resp_text_code::UIDVALIDITY && code->nz_number())
      return std::to_string(code->nz_number()->value());
  return {};
}

// The destination folder's UIDVALIDITY and the UIDs a COPYUID answer names, wherever in the
// response it came.
ImapMailbox::TrashCopies copiedUids(const IMAPParser::response& response) {
  ImapMailbox::TrashCopies copies;
  std::vector<std::string>& uids = copies.uids;
  for (const auto* code : codesOf(response)) {
    if (!code || code->type() != IMAPParser::resp_text_code::COPYUID || !code->nz_number()) continue;
    copies.uidValidity = std::to_string(code->nz_number()->value());
    const vmime::net::messageSet set = IMAPUtils::buildMessageSet(code->uid_set2());
    std::string text = IMAPUtils::messageSetToSequenceSet(set);
    std::stringstream parts(text);
    for (std::string piece; std::getline(parts, piece, ',');) {
      const size_t colon = piece.find(':');
      if (colon == std::string::npos) {
        uids.push_back(piece);
        continue;
      }
      const unsigned long first = std::stoul(piece.substr(0, colon)), last = std::stoul(piece.substr(colon + 1));
      for (unsigned long uid = std::min(first, last); uid <= std::max(first, last); ++uid) uids.push_back(std::to_string(uid));
    }
  }
  return copies;
}

std::string uidSet(const std::vector<std::string>& uids) {
  std::string set;
  for (const std::string& uid : uids) set += (set.empty() ? "" : ",") + uid;
  return set;
}

// Where a fetched message is written: keeps no more than the size the server announced and
// drops the rest, so that a server sending without end fills no memory. (Throwing from here
// would stop VMime's parser in the middle of a response, which it does not clean up after.)
class BoundedOutput : public vmime::utility::outputStream {
 public:
  BoundedOutput(std::string& out, size_t limit) : out_(out), limit_(limit) {}
  void flush() override {}
  bool overrun() const { return overrun_; }

 protected:
  void writeImpl(const vmime::byte_t* const data, const size_t count) override {
    overrun_ = overrun_ || out_.size() + count > limit_;
    if (!overrun_) out_.append(reinterpret_cast<const char*>(data), count);
  }

 private:
  std::string& out_;
  size_t limit_;
  bool overrun_ = false;
};

}  // namespace

// The store is declared after its folders so that it goes first. A folder that goes while its
// store lives closes itself, and when that close fails on a connection that is over, the
// library leaves the folder on the store's list of folders, which the store then walks when it
// goes (freed memory). A store that goes first tells its folders and forgets them.
struct ImapMailbox::Session {
  DesktopMailAccount account;
  std::shared_ptr<vmime::net::session> session;
  std::vector<std::shared_ptr<vmime::net::folder>> openedFolders;  // besides the inbox
  std::shared_ptr<vmime::net::folder> inbox;
  std::shared_ptr<vmime::net::imap::IMAPStore> store;
  vmime::net::folder::path trash, sent;
  bool trashKnown = false, sentKnown = false;

  std::shared_ptr<vmime::net::imap::IMAPConnection> connection() { return store->getConnection(); }

  vmime::net::folder::path pathOf(const QString& name) {
    return IMAPUtils::stringToPath(connection()->hierarchySeparator(), mime::toUtf8(name));
  }
  std::string mailboxName(const vmime::net::folder::path& path) {
    return IMAPUtils::quoteString(IMAPUtils::pathToString(connection()->hierarchySeparator(), path));
  }

  // The folder the server marks with `use`, or the one named in the settings.
  vmime::net::folder::path specialFolder(const QString& name, int use, const char* what) {
    if (!name.isEmpty()) return pathOf(name);
    for (const auto& folder : store->getRootFolder()->getFolders(true))
      if (folder->getAttributes().getSpecialUse() == use) return folder->getFullPath();
    throw std::runtime_error(std::string("El servidor IMAP no indica cuál es la carpeta de ") + what +
                             ": configúrela en la cuenta de correo");
  }
  const vmime::net::folder::path& trashPath() {
    if (!trashKnown) trash = specialFolder(account.trashFolder, vmime::net::folderAttributes::SPECIALUSE_TRASH, "elementos eliminados");
    trashKnown = true;
    return trash;
  }
  const vmime::net::folder::path& sentPath() {
    if (!sentKnown) sent = specialFolder(account.sentFolder, vmime::net::folderAttributes::SPECIALUSE_SENT, "elementos enviados");
    sentKnown = true;
    return sent;
  }

  // One command on the store's own connection; a refusal is thrown with the server's words.
  std::unique_ptr<IMAPParser::response> command(const std::string& text) {
    auto link = connection();
    link->sendCommand(vmime::net::imap::IMAPCommand::createCommand(text));
    std::unique_ptr<IMAPParser::response> response(link->readResponse());
    const auto* tagged = response->response_done()->response_tagged();
    if (response->isBad() || !tagged || tagged->resp_cond_state()->status() != IMAPParser::resp_cond_state::OK)
      throw std::runtime_error("El servidor IMAP rechazó " + text.substr(0, text.find(' ', 4)) + ": " +
                               (tagged && tagged->resp_cond_state()->resp_text() ? tagged->resp_cond_state()->resp_text()->text()
                                                                                  : response->getErrorLog()));
    return response;
  }

  std::vector<Summary> list(vmime::net::folder& folder) {
    std::vector<Summary> summaries;
    if (folder.getMessageCount() == 0) return summaries;
    auto messages = folder.getAndFetchMessages(
        vmime::net::messageSet::byNumber(1, -1),
        vmime::net::fetchAttributes(vmime::net::fetchAttributes::UID | vmime::net::fetchAttributes::FLAGS |
                                    vmime::net::fetchAttributes::ENVELOPE | vmime::net::fetchAttributes::SIZE));
    for (const auto& message : messages)
      summaries.push_back({message->getUID(), mime::readHeader(*message->getHeader()).Subject,
                           (message->getFlags() & vmime::net::message::FLAG_SEEN) != 0,
                           (message->getFlags() & vmime::net::message::FLAG_DELETED) != 0, qint64(message->getSize())});
    return summaries;
  }
};

ImapMailbox::ImapMailbox(const DesktopMailAccount& account) : session_(std::make_unique<Session>()) {
  Session& s = *session_;
  s.account = account;
  if (account.imapHost.isEmpty() || account.login.isEmpty())
    throw std::runtime_error("Falta configurar el servidor IMAP o la cuenta del correo");
  s.session = vmime::net::session::create();
  vmime::propertySet& properties = s.session->getProperties();
  const SecuredService service = SecureService(properties, "store", "imap", account.imapSecurity);
  properties[service.prefix + "options.sasl"] = false;
  properties[service.prefix + "auth.username"] = mime::toUtf8(account.login);
  properties[service.prefix + "auth.password"] = mime::toUtf8(account.password);
  mime::ServerAddress address;
  address.host = account.imapHost;
  address.port = account.imapPort;
  s.store = vmime::dynamicCast<vmime::net::imap::IMAPStore>(s.session->getStore(mime::serverUrl(service.scheme.c_str(), address)));
  s.store->setTimeoutHandlerFactory(mime::readTimeOutFactory());
  TrustServer(*s.store, account.imapSecurity, account.caFile);
  s.store->connect();
  s.inbox = account.inboxFolder.isEmpty() ? s.store->getDefaultFolder() : s.store->getFolder(s.pathOf(account.inboxFolder));
  s.inbox->open(vmime::net::folder::MODE_READ_WRITE);
}

ImapMailbox::~ImapMailbox() {
  try {
    if (session_->inbox && session_->inbox->isOpen()) session_->inbox->close(false);
  } catch (...) {
  }
  try {
    if (session_->store && session_->store->isConnected()) session_->store->disconnect();
  } catch (...) {
  }
}

std::vector<ImapMailbox::Summary> ImapMailbox::inbox() { return session_->list(*session_->inbox); }

std::string ImapMailbox::fetch(const std::string& uid, qint64 announcedSize) {
  auto messages = session_->inbox->getMessages(vmime::net::messageSet::byUID(uid));
  if (messages.empty()) throw MessageRefused("El mensaje " + uid + " ya no está en el buzón");
  std::string raw;
  BoundedOutput out(raw, size_t(std::max<qint64>(announcedSize, 0)));
  messages.front()->extract(out, nullptr, 0, size_t(-1), true);
  if (out.overrun())
    throw MessageRefused("El servidor envió más de lo que anunció para el mensaje " + uid + " (" +
                         std::to_string(announcedSize) + " bytes)");
  return raw;
}

void ImapMailbox::ping() { session_->store->noop(); }

void ImapMailbox::markRead(const std::vector<std::string>& uids) {
  if (uids.empty()) return;
  Session& s = *session_;
  s.command("SELECT " + s.mailboxName(s.inbox->getFullPath()));
  s.command("UID STORE " + uidSet(uids) + " +FLAGS.SILENT (\\Seen)");
}

ImapMailbox::TrashCopies ImapMailbox::moveToTrash(const std::vector<std::string>& uids) {
  if (uids.empty()) return {};
  Session& s = *session_;
  const std::string set = uidSet(uids);
  markRead(uids);
  const std::string trash = s.mailboxName(s.trashPath());
  const std::string verb = s.connection()->hasCapability("MOVE") ? "UID MOVE " : "UID COPY ";
  std::unique_ptr<IMAPParser::response> done;
  try {
    done = s.command(verb + set + " " + trash);
  } catch (const std::runtime_error&) {
    // A server that names a trash it has not made yet refuses the move ([TRYCREATE]): the trash
    // is made and the move tried once more. Where the trash exists, its making is refused too,
    // and the first refusal is the one that counts.
    const std::exception_ptr refusal = std::current_exception();
    try {
      s.command("CREATE " + trash);
    } catch (const std::runtime_error&) {
      std::rethrow_exception(refusal);
    }
    done = s.command(verb + set + " " + trash);
  }
  if (verb == "UID MOVE ") return copiedUids(*done);
  const TrashCopies moved = copiedUids(*done);
  s.command("UID STORE " + set + " +FLAGS.SILENT (\\Deleted)");
  // Without UIDPLUS the copies stay marked in the inbox: a plain EXPUNGE would also remove what
  // the clerk marked there himself.
  if (s.connection()->hasCapability("UIDPLUS")) s.command("UID EXPUNGE " + set);
  return moved;
}

void ImapMailbox::purgeFromTrash(const TrashCopies& copies) {
  if (copies.uids.empty()) return;
  Session& s = *session_;
  if (!s.connection()->hasCapability("UIDPLUS"))
    throw std::runtime_error("El servidor IMAP no permite eliminar mensajes sueltos de la papelera");
  const std::string set = uidSet(copies.uids);
  if (uidValidityOf(*s.command("SELECT " + s.mailboxName(s.trashPath()))) != copies.uidValidity)
    throw std::runtime_error("La carpeta de elementos eliminados cambió después de recibir las contestaciones: no se vacía");
  s.command("UID STORE " + set + " +FLAGS.SILENT (\\Deleted)");
  s.command("UID EXPUNGE " + set);
}

void ImapMailbox::appendToSent(const std::string& raw) {
  Session& s = *session_;
  auto sent = s.openedFolders.emplace_back(s.store->getFolder(s.sentPath()));
  sent->open(vmime::net::folder::MODE_READ_WRITE);
  vmime::utility::inputStreamStringAdapter in(raw);
  sent->addMessage(in, raw.size(), vmime::net::message::FLAG_SEEN);
  sent->close(false);
}

std::vector<ImapMailbox::Summary> ImapMailbox::folder(const QString& name) {
  auto folder = session_->openedFolders.emplace_back(session_->store->getFolder(session_->pathOf(name)));
  folder->open(vmime::net::folder::MODE_READ_ONLY);
  auto summaries = session_->list(*folder);
  folder->close(false);
  return summaries;
}

QString ImapMailbox::trashFolderName() {
  return mime::toQString(IMAPUtils::pathToString(session_->connection()->hierarchySeparator(), session_->trashPath()));
}

QString ImapMailbox::sentFolderName() {
  return mime::toQString(IMAPUtils::pathToString(session_->connection()->hierarchySeparator(), session_->sentPath()));
}

}  // namespace orq::exchange
