// TFConsulta: the request query. It looks official requests, personal requests or aliases
// up by request code, by names (whole values) or by document number, lists what it found,
// and opens the request of the chosen row in its window.
#pragma once

#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <array>

#include "requests/windows/RequestWindows.h"
#include "store/UdmReg.h"
#include "widgets/DataGrid.h"
#include "widgets/DataNavigator.h"
#include "widgets/FormWindow.h"

namespace orq::requests {

class TFConsulta : public widgets::FormWindow {
  Q_OBJECT

 public:
  TFConsulta(store::Tdm& dm, RequestWindows& windows, QWidget* parent = nullptr);

  // "Ped.dbf", "Pedp.dbf" or "Sup.dbf": the table of the last search.
  QString Tabla;
  QTabWidget& Pages() { return *pages_; }
  widgets::DataGrid& Grid() { return *grid_; }

  void Buscar();
  void VerPedido();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* buildCodePage();
  QWidget* buildNamesPage();
  QWidget* buildDocumentPage();
  // Runs the query; the engine's refusal is reported and leaves it closed.
  void runQuery(const QString& text);

  store::Tdm& dm_;
  RequestWindows& windows_;
  store::QueryDataSet& query_;
  std::array<QRadioButton*, 3> tables_{};
  QTabWidget* pages_ = nullptr;
  QLineEdit* code_ = nullptr;
  std::array<QLineEdit*, 5> names_{};  // surnames 1 and 2, names 1 to 3
  QLineEdit* document_ = nullptr;
  widgets::DataGrid* grid_ = nullptr;
  widgets::DataNavigator* navigator_ = nullptr;
};

}  // namespace orq::requests
