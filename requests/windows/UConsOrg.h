// TFConsOrg: the list of requesting bodies; opens the chosen body in the body window.
#pragma once

#include "requests/windows/RequestWindows.h"
#include "store/UdmReg.h"
#include "widgets/DataGrid.h"
#include "widgets/FormWindow.h"

namespace orq::requests {

class TFConsOrg : public widgets::FormWindow {
  Q_OBJECT

 public:
  TFConsOrg(store::Tdm& dm, RequestWindows& windows, QWidget* parent = nullptr);
  widgets::DataGrid& Grid() { return *grid_; }
  void VerOrganismo();

 private:
  RequestWindows& windows_;
  widgets::DataGrid* grid_;
};

}  // namespace orq::requests
