// TdmMail, the mail data module: the mail account settings, the POP3 mailbox of the regional
// office (one connection, kept open between calls until a delete or a new connection) and the
// SMTP server (one connection per message), the inbox header list and the attachment list of
// the last message read, the transfer progress events and the operations log.
//
// Operations do not let errors escape: they return false and fill an error text beginning
// with the operation's name. The exceptions, as callers expect them: GetMail throws
// MailConnectionLost when the connection itself fails, and SaveAttachToFile lets a failure to
// write the file through.
//
// Every network call blocks the caller (runBlocking); Busy() says one is under way, so that a
// timer event arriving meanwhile does not start another.
#pragma once

#include <QObject>
#include <QStringList>
#include <memory>

#include "exchange/MailSecurity.h"
#include "exchange/MailTypes.h"
#include "store/MemoryDataSet.h"
#include "store/UdmReg.h"

namespace vmime {
class message;
}

namespace orq::exchange {

namespace mime {
class Pop3Link;
struct ServerAddress;
}

class TdmMail : public QObject {
  Q_OBJECT

 public:
  explicit TdmMail(store::Tdm& dm);
  ~TdmMail() override;

  // The account, as the settings hold it (the password in clear here).
  struct Account {
    QString pop3Host;
    int pop3Port = 0;
    MailSecurity pop3Security = MailSecurity::None;
    QString pop3User;
    QString pop3Password;
    QString smtpHost;
    int smtpPort = 0;
    MailSecurity smtpSecurity = MailSecurity::None;
    QString smtpUser;      // always empty: the office's SMTP server takes no login
    QString smtpPassword;  // always empty
    int smtpAuthentication = 0;
    QString userEmail;
    QString emailFwd;
    // The office's own certificate authority (a PEM file), trusted besides the system's roots
    // by every TLS connection of the program; may be empty.
    QString officeCaFile;
    bool logOperations = false;
  };
  Account account;

  void LoadMailConfig();
  void SaveMailConfig();

  bool ConnectPOP3(QString& error);
  bool GetTotMsgInbox(int& count, QString& error);
  store::MemoryDataSet& GetInboxHeaders(QString& error);
  bool GetHeadMail(int number, THeaderMsg& header, QString& error);
  bool GetMail(int number, QStringList& lines);
  // Why the last GetMail returned false (the message refused or unreadable); empty after a success.
  const QString& LastReadFailure() const { return readFailure_; }
  bool SaveAttachToFile(int number, int attachmentIndex, const QString& path);
  // Writes the message's answer files (resp.dat, resp.tif, EstOfi.DAT, EstPriv.DAT) into
  // `folder`; any other attachment is not written there, its name going to `notAnswerFiles`.
  bool SaveAllAttachToPath(int number, const QString& folder, QString& error, QStringList* notAnswerFiles = nullptr);
  bool DeleteMail(int number, QString& error);
  bool ForwardMail(int number, const QString& address, QString& error);
  bool SendMail(const THeaderMsg& header, const QStringList& body, QString& error, const QStringList& attachmentPaths);

  bool Pop3Connected() const;
  bool Busy() const { return busy_ > 0; }
  store::Tdm& dataModule() { return dm_; }

  // The fields of MsgHeaders, for copies of the list.
  static std::vector<store::DataSet::Column> HeaderColumns();
  std::unique_ptr<store::MemoryDataSet> MsgHeaders;
  std::unique_ptr<store::MemoryDataSet> Attachments;

  // A message larger than this is not fetched: a clear error instead of a long transfer that
  // fills the memory.
  static constexpr qint64 kMaxMessageBytes = 64ll << 20;

 signals:
  void workBegin(orq::exchange::MailDirection direction);
  void work(orq::exchange::MailDirection direction, int percent);
  void workEnd(orq::exchange::MailDirection direction);

 private:
  class Progress;
  void blocking(const std::function<void()>& work);
  void log(const QString& line);
  mime::ServerAddress smtpServer() const;
  std::string retrieveWhole(int number, bool showProgress);
  // Message n retrieved and read; a failure is thrown as "<failure><n> <cause>".
  std::shared_ptr<vmime::message> retrieveParsed(int number, bool showProgress, const char* failure);

  store::Tdm& dm_;
  qint64 outgoingSize_ = 0;
  qint64 incomingSize_ = 0;
  std::unique_ptr<mime::Pop3Link> pop3_;
  int busy_ = 0;
  QString readFailure_;
};

}  // namespace orq::exchange
