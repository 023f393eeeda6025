// The structure the MIME library built from a message, in the figures of the scan that runs
// before it (exchange/MimeShape.h): how deeply multipart bodies nest and how many body parts
// they hold. The scan's tests and its fuzzer compare the two.
#pragma once

#include <algorithm>
#include <vmime/vmime.hpp>

#include "exchange/MimeShape.h"

namespace orq::exchange::mime {

inline MessageShape LibraryShape(const vmime::bodyPart& part) {
  MessageShape shape;
  const auto body = part.getBody();
  for (size_t i = 0; i < body->getPartCount(); ++i) {
    const MessageShape inner = LibraryShape(*body->getPartAt(i));
    shape.depth = std::max(shape.depth, inner.depth);
    shape.parts += inner.parts + 1;
  }
  if (body->getPartCount() > 0) ++shape.depth;
  return shape;
}

}  // namespace orq::exchange::mime
