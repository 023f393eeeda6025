// TFOrg: keeping the requesting bodies (courts and other public bodies): their name,
// address and province. Editing starts from the navigator; the checks, numbering and delete
// question are the record rules'.
#pragma once

#include "store/UdmReg.h"
#include "widgets/DataNavigator.h"
#include "widgets/FormWindow.h"

namespace orq::requests {

class TFOrg : public widgets::FormWindow {
  Q_OBJECT

 public:
  explicit TFOrg(store::Tdm& dm, QWidget* parent = nullptr);
  widgets::DataNavigator& Navigator() { return *navigator_; }

 private:
  widgets::DataNavigator* navigator_;
};

}  // namespace orq::requests
