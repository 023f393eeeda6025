// TFbped: finding a request in the table the opening window names (`ped` or `pedp`) by its
// code, its case number or its first surname; found, the table stands on it and the window
// closes.
#pragma once

#include <QLineEdit>
#include <QRadioButton>

#include "store/UdmReg.h"
#include "widgets/FormWindow.h"

namespace orq::requests {

class TFbped : public widgets::FormWindow {
  Q_OBJECT

 public:
  explicit TFbped(store::Tdm& dm, QWidget* parent = nullptr);

  store::DataSet* Tabla = nullptr;  // the table searched, set by the window that opens this one

  void Buscar();

 private:
  void chooseCriterion();

  store::Tdm& dm_;
  QRadioButton *byCode_, *byCase_, *bySurname_;
  QLineEdit *code_, *caseNumber_, *surname_;
};

}  // namespace orq::requests
