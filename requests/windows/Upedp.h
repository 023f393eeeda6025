// TFPedP: the personal request window. It edits the current record of `pedp` through
// data-aware controls; its navigator follows the personal edit rules (editing a request the
// central office holds turns it into a correction); the payment-slip code is checked as it
// is entered; its buttons run the capture, documentation, send, answer, find, receipt and
// security-code actions on the current request.
#pragma once

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <functional>

#include "requests/RequestRules.h"
#include "requests/windows/OperatorConfirmation.h"
#include "requests/windows/ImageActions.h"
#include "requests/windows/PrintsLine.h"
#include "requests/windows/RequestWindows.h"
#include "widgets/DataNavigator.h"
#include "widgets/FormWindow.h"

namespace orq::requests {

class TFPedP : public widgets::FormWindow {
  Q_OBJECT

 public:
  TFPedP(store::Tdm& dm, RequestRules& rules, RequestWindows& windows, QWidget* parent = nullptr);

  widgets::DataNavigator& Navigator() { return *navigator_; }
  QMenu& FingerprintMenu() { return fingerprints_; }
  PrintsLine& Prints() { return *prints_; }
  QWidget& ProcedureList() { return *procedure_; }

  // The payment-slip check of a code of 11 characters (`procesar_boleta`): true when the
  // slip was found and the request filled from it.
  std::function<bool(const QString& code)> procesar_boleta;
  // The sends of the current request (the exchange's operations), wired by the program.
  std::function<void()> enviar_pedido_p, enviar_correccion_p;
  // The security-code update at the central office (number, office, current code, new
  // code): 1 or more when changed; an error of the call throws.
  std::function<qint64(int number, int office, const QString& current, const QString& next)> ActualizarCodSegur;
  // The operator's biometric confirmation after a live-scan capture and before a send.
  ConfirmOperator ConfirmarOperador;

  void ImpresionesDactilares();
  void DigitalizarFicha();
  void LiveScan();
  void Documento();
  void Enviar();
  void Contestacion();
  void Buscar();
  void Comprobante();
  void Regenerar();
  void EstadoPelvar();

  // Before the window closes or the program ends: a request still being edited or inserted
  // is saved or discarded as the clerk answers; false when the clerk stays.
  bool UnsavedRequestSettled();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* buildRequest();
  QWidget* buildAddress();
  QWidget* buildPerson();
  QWidget* buildButtons();
  void run(void (TFPedP::*action)());
  // Enter in a payment-code edit, or leaving one with a slip code typed.
  void slipCodeEntered();
  void showAnswerImage();
  // Asks ConfirmarOperador and writes its answer into the record being edited (C_LOGIN and
  // VERIF_ID, or VERIF_ID null); true when the operator was verified.
  bool confirmarOperador();

  store::Tdm& dm_;
  RequestRules& rules_;
  RequestWindows& windows_;
  store::DataSet& pedp_;
  widgets::DataNavigator* navigator_ = nullptr;
  QLineEdit* slipCode_ = nullptr;
  QLineEdit* homeSlipCode_ = nullptr;
  QWidget* paymentDate_ = nullptr;
  QWidget* procedure_ = nullptr;
  QList<QWidget*> homeSlip_;  // "Talón de pago domiciliario:" and its edit
  QPushButton* pelvar_ = nullptr;
  QWidget* art51_ = nullptr;
  QPushButton* fingerprintButton_ = nullptr;
  PrintsLine* prints_ = nullptr;
  QMenu fingerprints_;
  ImageActions images_;
  bool enteringSlip_ = false;
  // The slip code as the edit had it on entry or when it was last handled.
  QString slipCodeHandled_;
};

}  // namespace orq::requests
