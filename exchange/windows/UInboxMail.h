// TFInboxMail, "Correo Electrónico - Bandeja de Entrada  -": a small mail client on the
// office's POP3 mailbox. It lists the messages' headers (sortable by any column), reads one
// with its text and attachments, forwards, processes (as the reception would), deletes, saves
// or opens attachments, and opens the new-message, account and account-test windows.
//
// The list holds the server's message numbers of the last "check"; every delete and every
// processing checks again, since the server renumbers its messages after a delete.
#pragma once

#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTextBrowser>
#include <functional>
#include <optional>

#include "exchange/Reception.h"
#include "exchange/UdmMail.h"
#include "widgets/DataGrid.h"
#include "widgets/FormWindow.h"

namespace orq::exchange {

// The windows the inbox opens, reached when asked for (they are made after it).
struct InboxCompanions {
  std::function<void()> newMessage;   // "Nuevo mensaje"
  std::function<void()> account;      // "Configuración de cuenta de correo"
  std::function<void()> accountTest;  // "Chequeo de correo electrónico"
};

class TFInboxMail : public widgets::FormWindow {
  Q_OBJECT

 public:
  TFInboxMail(TdmMail& mail, Reception& reception, InboxCompanions companions, QWidget* parent = nullptr);
  ~TFInboxMail() override;

  void CheckMail();
  void Disconnect();
  void Retrieve();
  void Send();
  void ForwardMail();
  void Recibir();
  void Delete();
  void Setup();
  void TestAccount();
  void SaveAttach();
  void OpenAttach();
  // Sorts the list by a column of MailHeaders, as a click on its title does.
  void SortBy(const QString& field);

  store::MemoryDataSet& MailHeaders() { return *headers_; }
  QString Status() const { return status_->text(); }
  QString Detail(const QString& label) const;  // "De", "Para", "Cc", "Asunto", "Fecha", "Prioridad"
  QString MessageText() const { return viewer_->toPlainText(); }
  bool AttachmentPanelShown() const { return !attachmentPanel_->isHidden(); }

  // What the clerk is asked; replaceable for tests. An empty answer means Cancel.
  std::function<std::optional<QString>(const QString& proposed)> AskForwardAddress;
  std::function<QString(const QString& proposed)> AskSavePath;
  std::function<void(const QString& path)> OpenFile;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void buildActions(QWidget* toolBar, QMenuBar* menuBar);
  void setStatus(const QString& text);
  void clearDetails();
  int currentNumber();
  void moveToNumber(int number);
  void run(const std::function<void()>& action);

  TdmMail& mail_;
  Reception& reception_;
  InboxCompanions companions_;
  std::unique_ptr<store::MemoryDataSet> headers_;
  widgets::DataGrid* grid_;
  std::map<QString, QLabel*> details_;
  QTextBrowser* viewer_;
  QWidget* attachmentPanel_;
  QLabel* status_;
};

}  // namespace orq::exchange
