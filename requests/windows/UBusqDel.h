// TFBusqDel: choosing the offence of the official request being edited. The clerk narrows
// the offence table by code, law, article, sub-section (whole values) and a word of the
// description (anywhere, any case), picks a row that is an offence and not a category
// heading, and the request takes its code.
#pragma once

#include <QLineEdit>
#include <array>

#include "requests/RequestRules.h"
#include "widgets/DataGrid.h"
#include "widgets/FormWindow.h"

namespace orq::requests {

class TFBusqDel : public widgets::FormWindow {
  Q_OBJECT

 public:
  TFBusqDel(store::Tdm& dm, RequestRules& rules, QWidget* parent = nullptr);
  ~TFBusqDel() override;

  widgets::DataGrid& Grid() { return *grid_; }
  void Buscar();
  void Aceptar();
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // One condition of the filter expression: the field's value equals the text.
  struct Condition {
    QString field;
    QString text;
  };
  bool expressionMatches(store::DataSet& tdel) const;

  store::Tdm& dm_;
  RequestRules& rules_;
  store::DataSet& tdel_;
  // Código, Ley, Art, Inc, Delito.
  std::array<QLineEdit*, 5> fields_{};
  std::vector<Condition> expression_;
  widgets::DataGrid* grid_ = nullptr;
};

}  // namespace orq::requests
