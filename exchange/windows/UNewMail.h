// TFNewMail, "Nuevo mensaje": a message written by the clerk, sent from the office's address
// with high priority through the mail module; the dialog closes after telling how it went.
#pragma once

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <functional>

#include "exchange/UdmMail.h"
#include "widgets/FormWindow.h"

namespace orq::exchange {

class TFNewMail : public widgets::FormWindow {
  Q_OBJECT

 public:
  explicit TFNewMail(TdmMail& mail, QWidget* parent = nullptr);

  // Empties every field and the attachment list (what opening does).
  void Clear();
  void Enviar();
  void AdjuntarArchivo();

  QLineEdit& To() { return *to_; }
  QLineEdit& Subject() { return *subject_; }
  QLineEdit& CC() { return *cc_; }
  QLineEdit& BCC() { return *bcc_; }
  QPlainTextEdit& Text() { return *text_; }
  QListWidget& AttachmentList() { return *attachments_; }
  // The file dialog of "Adjuntar Archivo"; replaceable for tests.
  std::function<QStringList()> ChooseFiles;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TdmMail& mail_;
  QLineEdit *to_, *subject_, *cc_, *bcc_;
  QPlainTextEdit* text_;
  QListWidget* attachments_;
};

}  // namespace orq::exchange
