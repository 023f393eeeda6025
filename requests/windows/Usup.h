// TFsup: the aliases ("Supuestos") of the current official request: other surnames and
// names its person is known by. Its navigator follows the aliases' edit rule: a request
// sent and not rejected keeps its aliases as sent.
#pragma once

#include "store/UdmReg.h"
#include "widgets/DataNavigator.h"
#include "widgets/FormWindow.h"

namespace orq::requests {

class TFsup : public widgets::FormWindow {
  Q_OBJECT

 public:
  explicit TFsup(store::Tdm& dm, QWidget* parent = nullptr);
  widgets::DataNavigator& Navigator() { return *navigator_; }

 private:
  widgets::DataNavigator* navigator_;
};

}  // namespace orq::requests
