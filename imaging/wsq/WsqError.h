// The one error the WSQ codec throws: a file it cannot read or an image it cannot write,
// with a message that says which and why.
#pragma once

#include <stdexcept>
#include <string>

namespace orq::wsq {

class WsqError : public std::runtime_error {
 public:
  explicit WsqError(const std::string& message) : std::runtime_error("WSQ: " + message) {}
};

}  // namespace orq::wsq
