#include "exchange/UdmMail.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "base/FolderFile.h"
#include "exchange/AnswerFiles.h"
#include "exchange/AttachmentName.h"
#include "exchange/Blocking.h"
#include "exchange/MailServers.h"
#include "exchange/MimeMessage.h"
#include "exchange/Moments.h"
#include "exchange/OutgoingMessage.h"
#include "exchange/ServerCertificates.h"
#include "exchange/trust/ServerTrust.h"

namespace orq::exchange {
using store::DataSet;
using store::FieldKind;

std::vector<DataSet::Column> TdmMail::HeaderColumns() {
  return {{"Index", FieldKind::Integer, 0},       {"Subject", FieldKind::String, 80},
          {"From", FieldKind::String, 80},        {"Priority", FieldKind::Integer, 0},
          {"Date", FieldKind::String, 19},        {"Bytes", FieldKind::Integer, 0},
          {"UIDL", FieldKind::String, 20},        {"Recipients", FieldKind::String, 40},
          {"CC", FieldKind::String, 40},          {"Receipt", FieldKind::String, 40},
          {"Organization", FieldKind::String, 40}, {"MsgId", FieldKind::String, 80},
          {"ContentType", FieldKind::String, 80}};
}

namespace {

std::vector<DataSet::Column> attachmentColumns() {
  return {{"index", FieldKind::Integer, 0}, {"filename", FieldKind::String, 80}, {"ContentType", FieldKind::String, 40}};
}

void reopenEmpty(store::MemoryDataSet& table) {
  table.close();
  table.emptyTable();
  table.open();
}

QString yesNo(bool result) { return result ? "True" : "False"; }

// The connection failed, as opposed to a refusal of the server or a message it could not parse.
bool connectionFailure(const std::exception& error) {
  return dynamic_cast<const vmime::exceptions::socket_exception*>(&error) ||
         dynamic_cast<const vmime::exceptions::not_connected*>(&error) ||
         dynamic_cast<const vmime::exceptions::operation_timed_out*>(&error) ||
         dynamic_cast<const vmime::exceptions::connection_error*>(&error) ||
         dynamic_cast<const vmime::exceptions::illegal_state*>(&error);
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("Error WriteFile:" + path.string());
}

void removeExisting(const std::filesystem::path& path) {
  std::error_code failed;
  if (std::filesystem::exists(path) && !std::filesystem::remove(path, failed))
    throw std::runtime_error("Error DeleteFile:" + path.string());
}

}  // namespace

// Turns the library's byte counts into the progress window's events.
class TdmMail::Progress : public vmime::utility::progressListener {
 public:
  Progress(TdmMail& mail, MailDirection direction, qint64 total) : mail_(mail), direction_(direction), total_(total) {}
  void start(const size_t) override {
    if (total_ > 0) emit mail_.workBegin(direction_);
  }
  void progress(const size_t current, const size_t) override {
    if (total_ <= 0) return;
    const int percent = int(std::min<qint64>(100, qint64(current) * 100 / total_));
    if (percent != last_) emit mail_.work(direction_, percent);
    last_ = percent;
  }
  void stop(const size_t) override { emit mail_.workEnd(direction_); }

 private:
  TdmMail& mail_;
  MailDirection direction_;
  qint64 total_;
  int last_ = -1;
};

TdmMail::TdmMail(store::Tdm& dm) : dm_(dm) {
  MsgHeaders = std::make_unique<store::MemoryDataSet>("MsgHeaders", HeaderColumns());
  Attachments = std::make_unique<store::MemoryDataSet>("Attachments", attachmentColumns());
  qRegisterMetaType<MailDirection>("orq::exchange::MailDirection");
  pop3_ = std::make_unique<mime::Pop3Link>();
  LoadMailConfig();
}

TdmMail::~TdmMail() = default;

void TdmMail::blocking(const std::function<void()>& work) {
  ++busy_;
  try {
    runBlocking(work);
  } catch (...) {
    --busy_;
    throw;
  }
  --busy_;
}

void TdmMail::log(const QString& line) {
  if (account.logOperations) dm_.WriteLog(line);
}

void TdmMail::LoadMailConfig() {
  try {
    account.pop3Host = dm_.GetAmb("pop3Name");
    account.pop3Port = dm_.GetAmb("pop3Port").trimmed().toInt();
    account.pop3Security = MailSecurityFromSetting(dm_.GetAmb("pop3Segur"));
    account.pop3User = dm_.GetAmb("pop3User");
    account.pop3Password = store::Tdm::Complement(dm_.GetAmb("pop3PwdE"));
    account.smtpHost = dm_.GetAmb("smtpName");
    account.smtpPort = dm_.GetAmb("smtpPort").trimmed().toInt();
    account.smtpSecurity = MailSecurityFromSetting(dm_.GetAmb("smtpSegur"));
    account.officeCaFile = dm_.GetAmb(trust::kOfficeCaSetting).trimmed();
    account.userEmail = dm_.GetAmb("userEmail");
    account.emailFwd = dm_.GetAmb("emailFwd");
    account.logOperations = dm_.GetAmb("LogOpeMail") == "S";
    account.smtpUser.clear();
    account.smtpPassword.clear();
    account.smtpAuthentication = 0;
  } catch (const std::exception&) {
    dm_.prompter().message("ERROR: Al leer configuración de la cuenta de correo");
  }
}

void TdmMail::SaveMailConfig() {
  const std::pair<const char*, QString> values[] = {
      {"pop3Name", account.pop3Host},
      {"pop3Port", QString::number(account.pop3Port)},
      {"pop3Segur", MailSecuritySetting(account.pop3Security)},
      {"pop3User", account.pop3User},
      {"pop3PwdE", store::Tdm::Complement(account.pop3Password)},
      {"smtpName", account.smtpHost},
      {"smtpPort", QString::number(account.smtpPort)},
      {"smtpSegur", MailSecuritySetting(account.smtpSecurity)},
      {trust::kOfficeCaSetting, account.officeCaFile},
      {"userEmail", account.userEmail},
      {"emailFwd", account.emailFwd},
  };
  for (const auto& [key, value] : values) {
    if (!dm_.SetAmb(key, value)) {
      dm_.prompter().message("ERROR: Al guardar configuración de la cuenta de correo");
      return;
    }
  }
}

mime::ServerAddress TdmMail::smtpServer() const {
  return {account.smtpHost, account.smtpPort, {}, {}, account.smtpSecurity, account.officeCaFile};
}

bool TdmMail::Pop3Connected() const { return pop3_->connected(); }

bool TdmMail::ConnectPOP3(QString& error) {
  error.clear();
  try {
    const mime::ServerAddress server{account.pop3Host,     account.pop3Port,     account.pop3User,
                                     account.pop3Password, account.pop3Security, account.officeCaFile};
    blocking([&] { pop3_->connect(server); });
    return true;
  } catch (const std::exception& e) {
    error = "Error ConnectPOP3: " + ServerFailureText(e);
    return false;
  }
}

bool TdmMail::GetTotMsgInbox(int& count, QString& error) {
  count = -1;
  error.clear();
  QString connectError;
  if (!ConnectPOP3(connectError)) {
    error = "Error GetTotMsgInbox: " + connectError;
    return false;
  }
  count = pop3_->count();
  return true;
}

store::MemoryDataSet& TdmMail::GetInboxHeaders(QString& error) {
  error.clear();
  reopenEmpty(*MsgHeaders);
  QString connectError;
  if (!ConnectPOP3(connectError)) {
    error = "Error al conectarse al POP3: " + connectError;
    return *MsgHeaders;
  }
  const int total = pop3_->count();
  for (int n = 1; n <= total; ++n) {
    incomingSize_ = 0;
    store::MemoryDataSet& rows = *MsgHeaders;
    rows.append();
    rows["Index"].setValue(n);
    try {
      mime::HeaderValues values;
      size_t bytes = 0;
      blocking([&] {
        values = mime::readHeader(*pop3_->header(n));
        bytes = pop3_->size(n);
      });
      rows["Subject"].setValue(values.Subject.left(80));
      rows["From"].setValue(values.From.left(80));
      rows["Date"].setValue(values.Date.isValid() ? values.Date.toString("yyyy-MM-dd HH:mm:ss") : QString());
      rows["Bytes"].setValue(qint64(bytes));
      rows["UIDL"].setValue("n/a");
      rows["Recipients"].setValue(values.Recipients.left(40));
      rows["CC"].setValue(values.CC.left(40));
      rows["Receipt"].setValue(values.Receipt.left(40));
      rows["Organization"].setValue(values.Organization.left(40));
      rows["Priority"].setValue(values.Priority);
      rows["MsgId"].setValue(values.MsgId.left(80));
      rows["ContentType"].setValue(values.ContentType.left(80));
    } catch (const std::exception&) {
      rows["Subject"].setValue("ERROR");
    }
    rows.post();
  }
  MsgHeaders->first();
  return *MsgHeaders;
}

bool TdmMail::GetHeadMail(int number, THeaderMsg& header, QString& error) {
  error.clear();
  incomingSize_ = 0;
  try {
    mime::HeaderValues values;
    blocking([&] { values = mime::readHeader(*pop3_->header(number)); });
    header = THeaderMsg{values.MsgId, values.From,     values.Recipients, values.Subject,
                        values.Priority, values.CC, values.BCC,        values.Receipt};
    return true;
  } catch (const std::exception& e) {
    error = "Error GetHeadMail: " + mime::causeOf(e);
    return false;
  }
}

std::string TdmMail::retrieveWhole(int number, bool showProgress) {
  std::string raw;
  blocking([&] {
    const qint64 size = qint64(pop3_->size(number));
    if (size > kMaxMessageBytes)
      throw std::runtime_error("El mensaje " + std::to_string(number) + " es demasiado grande (" +
                               std::to_string(size) + " bytes)");
    if (showProgress) incomingSize_ = size;
    Progress progress(*this, MailDirection::Receiving, showProgress ? incomingSize_ : 0);
    raw = pop3_->retrieve(number, &progress);
  });
  return raw;
}

std::shared_ptr<vmime::message> TdmMail::retrieveParsed(int number, bool showProgress, const char* failure) {
  try {
    return mime::parseMessage(retrieveWhole(number, showProgress));
  } catch (const std::exception& e) {
    throw std::runtime_error(failure + std::to_string(number) + " " + mime::causeOf(e).toStdString());
  }
}

bool TdmMail::GetMail(int number, QStringList& lines) {
  lines.clear();
  reopenEmpty(*Attachments);
  bool result = false;
  readFailure_.clear();
  THeaderMsg header;
  try {
    const auto message = mime::parseMessage(retrieveWhole(number, true));
    const mime::HeaderValues values = mime::readHeader(*message->getHeader());
    header.From = values.From;
    header.Subject = values.Subject;
    for (const mime::MessagePart& part : mime::leafParts(message)) {
      if (!part.attachment) {
        lines << mime::partText(part);
        continue;
      }
      Attachments->append();
      (*Attachments)["index"].setValue(part.index);
      (*Attachments)["filename"].setValue(part.filename.left(80));
      (*Attachments)["ContentType"].setValue(part.contentType.left(40));
      Attachments->post();
    }
    result = true;
  } catch (const std::exception& e) {
    if (connectionFailure(e) || !pop3_->connected()) {
      log(QString("%1 - From: %2 - Tema: %3 - MailIndex: %4 - GetMail Result: %5 ")
              .arg(MomentText(), header.From, header.Subject, QString::number(number), yesNo(false)));
      throw MailConnectionLost(mime::causeOf(e).toStdString());
    }
    readFailure_ = mime::causeOf(e);
  }
  log(QString("%1 - From: %2 - Tema: %3 - MailIndex: %4 - GetMail Result: %5 ")
          .arg(MomentText(), header.From, header.Subject, QString::number(number), yesNo(result)));
  Attachments->first();
  return result;
}

bool TdmMail::SaveAttachToFile(int number, int attachmentIndex, const QString& path) {
  if (path.trimmed().isEmpty()) {
    dm_.prompter().message("Error: El nombre del archivo destino no puede ser vacio");
    return false;
  }
  if (!pop3_->connected()) {
    dm_.prompter().message("Error: Se ha perdido la conexión con el servidor. Vuelva a consultar los mensajes.");
    return false;
  }
  std::shared_ptr<vmime::message> message;
  try {
    message = mime::parseMessage(retrieveWhole(number, false));
  } catch (const std::exception&) {
    return false;
  }
  const std::filesystem::path target = path.trimmed().toStdString();
  removeExisting(target);
  for (const mime::MessagePart& part : mime::leafParts(message)) {
    if (part.index != attachmentIndex) continue;
    writeFile(target, mime::partBytes(part));
    return true;
  }
  return false;
}

bool TdmMail::SaveAllAttachToPath(int number, const QString& folder, QString& error, QStringList* notAnswerFiles) {
  error.clear();
  if (notAnswerFiles) notAnswerFiles->clear();
  try {
    const auto message = retrieveParsed(number, false, "Error RetrieveMail:");
    const QStringList skipped = WriteAnswerFiles(AttachedParts(message), folder.toStdString());
    if (notAnswerFiles) *notAnswerFiles = skipped;
    return true;
  } catch (const std::exception& e) {
    error = "ERROR SaveAllAttachToPath: " + mime::causeOf(e);
    return false;
  }
}

bool TdmMail::DeleteMail(int number, QString& error) {
  error.clear();
  try {
    blocking([&] {
      try {
        pop3_->markDeleted(number);
      } catch (const vmime::exceptions::command_error&) {
        throw std::runtime_error("Error Delete MsgIdx:" + std::to_string(number));
      }
      pop3_->quit();
    });
    return true;
  } catch (const std::exception& e) {
    error = "Error DeleteMail: " + mime::causeOf(e);
    return false;
  }
}

bool TdmMail::ForwardMail(int number, const QString& address, QString& error) {
  error.clear();
  try {
    const auto message = retrieveParsed(number, true, "Error ForwardMail:");
    const auto header = message->getHeader();
    const QString subject = mime::readHeader(*header).Subject + " (REENVIO ORQ REGIONAL)";
    header->Subject()->setValue(vmime::text(mime::toUtf8(subject), vmime::charsets::UTF_8));
    vmime::addressList to;
    to.appendAddress(std::make_shared<vmime::mailbox>(mime::toUtf8(address.trimmed())));
    header->To()->setValue(to);
    header->removeAllFields(vmime::fields::CC);
    header->removeAllFields(vmime::fields::BCC);
    std::string raw;
    vmime::utility::outputStreamStringAdapter out(raw);
    message->generate(out);
    outgoingSize_ = qint64(raw.size());
    const mime::ServerAddress server = smtpServer();
    blocking([&] {
      Progress progress(*this, MailDirection::Sending, outgoingSize_);
      mime::sendOverSmtp(server, account.userEmail, {address}, raw, &progress);
    });
    return true;
  } catch (const std::exception& e) {
    error = "Error ForwardMail: " + ServerFailureText(e);
    return false;
  }
}

bool TdmMail::SendMail(const THeaderMsg& header, const QStringList& body, QString& error,
                       const QStringList& attachmentPaths) {
  error.clear();
  QElapsedTimer elapsed;
  elapsed.start();
  const QString text = store::Tdm::ReplaceText(body.join("\r\n"), ".", " ", 0);
  bool result = false;
  try {
    const QString sender = header.From.isEmpty() ? account.userEmail : header.From;
    const OutgoingMessage outgoing{sender, header.Recipients, header.CC, header.BCC, header.Subject, text,
                                   header.Priority, header.Receipt, attachmentPaths};
    const std::string raw = ComposeMessage(outgoing);
    const QStringList recipients = EnvelopeRecipients(outgoing);
    outgoingSize_ = qint64(raw.size());
    const mime::ServerAddress server = smtpServer();
    blocking([&] {
      Progress progress(*this, MailDirection::Sending, outgoingSize_);
      mime::sendOverSmtp(server, sender, recipients, raw, &progress);
    });
    result = true;
  } catch (const std::exception& e) {
    error = "Error SendMail: " + ServerFailureText(e);
  }
  log(QString("%1 - To: %2 - Tema: %3 - SendMail Result: %4 - Tiempo: %5 seg - Texto: %6")
          .arg(MomentText(), header.Recipients, header.Subject, yesNo(result),
               QString::number(double(elapsed.elapsed()) / 1000.0, 'f', 2), QString(text).remove("\r\n")));
  return result;
}

}  // namespace orq::exchange
