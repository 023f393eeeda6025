// TFConsPed: the list of official requests with their body, all of them or by sending state
// (unsent, sent and unanswered, answered); opens the chosen request and prints the list.
#pragma once

#include <QPrinter>
#include <QRadioButton>
#include <QStackedWidget>
#include <array>
#include <functional>
#include <memory>

#include "requests/windows/RequestWindows.h"
#include "store/UdmReg.h"
#include "widgets/DataGrid.h"
#include "widgets/FormWindow.h"

namespace orq::requests {

class TFConsPed : public widgets::FormWindow {
  Q_OBJECT

 public:
  TFConsPed(store::Tdm& dm, RequestWindows& windows, QWidget* parent = nullptr);

  QString Titulo = "Informe de Pedidos";  // the report title
  // The data set the list shows: `CpedT` or `Cped`.
  store::QueryDataSet& Shown() const { return *shown_; }
  widgets::DataGrid& Grid() const;
  // Where "Imprimir" prints; null: the clerk cancelled. The default asks with the print dialog.
  std::function<std::unique_ptr<QPrinter>()> choosePrinter;

  // 0 "&Todos", 1 "&Sin Enviar", 2 "&Enviados sin Contestar", 3 "&Contestados".
  void Mostrar(int choice);
  void Refrescar();
  void VerPedido();
  void Imprimir();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* buildList(store::QueryDataSet& list);

  store::Tdm& dm_;
  RequestWindows& windows_;
  store::QueryDataSet* shown_;
  QStackedWidget* lists_ = nullptr;
  std::array<QRadioButton*, 4> choices_{};
};

}  // namespace orq::requests
