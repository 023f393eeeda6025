// TFped: the official request window. It edits the current record of `ped` through
// data-aware controls (every check of a save is the record rules'); its navigator follows
// the official edit rules; its buttons run the capture, documentation, answer, aliases,
// find, offence and letter actions on the current request.
#pragma once

#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <functional>

#include "requests/windows/ImageActions.h"
#include "requests/windows/PrintsLine.h"
#include "requests/windows/RequestWindows.h"
#include "store/UdmReg.h"
#include "widgets/DataNavigator.h"
#include "widgets/FormWindow.h"

namespace orq::requests {

class TFped : public widgets::FormWindow {
  Q_OBJECT

 public:
  TFped(store::Tdm& dm, RequestWindows& windows, QWidget* parent = nullptr);

  widgets::DataNavigator& Navigator() { return *navigator_; }
  QPushButton& PelvarButton() { return *pelvar_; }
  QMenu& FingerprintMenu() { return fingerprints_; }
  PrintsLine& Prints() { return *prints_; }
  // The data module's state change of `ped`: the offence button works while editing.
  void setOffenceButtonEnabled(bool enabled) { offence_->setEnabled(enabled); }
  // The send of the current request (the exchange's enviar_pedido), wired by the program.
  std::function<void()> enviar_pedido;

  void ImpDactilares();
  void DigitalizarFicha();
  void LiveScan();
  void Documentacion();
  void Enviar();
  void Contestacion();
  void Supuestos();
  void Buscar();
  void SeleccionarDelito();
  void EstadoPelvar();
  void Oficio();

  // Before the window closes or the program ends: a request still being edited or inserted
  // is saved or discarded as the clerk answers; false when the clerk stays.
  bool UnsavedRequestSettled();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* buildHeader();
  QWidget* buildBody();
  QWidget* buildPerson();
  QWidget* buildButtons();
  // Leaving the offence code: a code no offence has is dropped.
  void dropUnknownOffence();
  void run(void (TFped::*action)());

  store::Tdm& dm_;
  RequestWindows& windows_;
  store::DataSet& ped_;
  widgets::DataNavigator* navigator_ = nullptr;
  QToolButton* offence_ = nullptr;
  QWidget* offenceCode_ = nullptr;
  QPushButton* pelvar_ = nullptr;
  QPushButton* fingerprintButton_ = nullptr;
  PrintsLine* prints_ = nullptr;
  QWidget* art51_ = nullptr;
  QList<QWidget*> character_;  // "Carácter:" and its list
  QMenu fingerprints_;
  ImageActions images_;
};

}  // namespace orq::requests
