// The request an operation works on, remembered by its key (C_PED, C_REG) before the operation
// waits (a capture window, a question, a transfer) and found again by that key before it writes
// its result. Whatever moved the table's cursor meanwhile, the result then goes to this request
// or, when the request is gone, nowhere, with a message saying so.
#pragma once

#include <QVariant>
#include <optional>

#include "store/UdmReg.h"

namespace orq::store {

class HeldRequest {
 public:
  // Remembers the current request of `requests` (ped or pedp).
  HeldRequest(Tdm& dm, DataSet& requests);

  // True with the cursor on the remembered request. A request being edited or inserted has
  // not moved (moving would save it) and only has its key checked; a browsed one is looked up
  // again when the cursor left it. False, after the message, when it cannot be found.
  bool regain();
  // The same without the message, for a caller that says what it could not do.
  bool regainQuietly();

 private:
  bool onHeldRequest() const;

  Tdm& dm_;
  DataSet& requests_;
  QVariant number_, office_;
};

// The official and the personal request the windows show, found again when an operation
// that moves the tables' cursors from request to request (a reception, a state list) ends:
// a request window keeps showing the request it opened.
class ShownRequests {
 public:
  explicit ShownRequests(Tdm& dm);
  ~ShownRequests();
  ShownRequests(const ShownRequests&) = delete;
  ShownRequests& operator=(const ShownRequests&) = delete;

 private:
  std::optional<HeldRequest> official_, personal_;
};

}  // namespace orq::store
