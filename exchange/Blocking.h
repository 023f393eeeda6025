// The mail module's blocking network calls run through the program's one way of blocking a
// window without freezing it (base/Blocking.h).
#pragma once

#include "base/Blocking.h"

namespace orq::exchange {

using orq::BackgroundCall;
using orq::runBlocking;

}  // namespace orq::exchange
