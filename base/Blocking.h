// Runs a blocking call (network, scanner) the way the program's windows expect: on a worker
// thread, while the calling (user-interface) thread waits in a local event loop that keeps
// repainting and lets timers fire but takes no clicks or keys, as a wait of the operation that
// made the call (OfficeBusy). An error of the call is rethrown here.
// Without an application object, or off the user-interface thread, the call runs in place.
#pragma once

#include <functional>

namespace orq {

void runBlocking(const std::function<void()>& work);

}  // namespace orq
