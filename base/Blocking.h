// Runs a blocking call (network, scanner) the way the program's windows expect: on a worker
// thread, while the calling (user-interface) thread waits in a local event loop that keeps
// repainting and lets timers fire but takes no clicks or keys, as a wait of the operation that
// made the call (OfficeBusy). An error of the call is rethrown here.
// Without an application object, or off the user-interface thread, the call runs in place.
#pragma once

#include <functional>
#include <memory>

namespace orq {

void runBlocking(const std::function<void()>& work);

// A blocking call started on a worker thread at once and waited for later, as runBlocking
// waits, so that the caller's own work goes on meanwhile. wait() rethrows the call's error
// every time it is asked; the object waits for the call at the latest when it ends (an error
// is then dropped). Without an application object, or off the user-interface thread, the call
// runs in place when the object is made.
class BackgroundCall {
 public:
  explicit BackgroundCall(std::function<void()> work);
  ~BackgroundCall();
  BackgroundCall(const BackgroundCall&) = delete;
  BackgroundCall& operator=(const BackgroundCall&) = delete;

  void wait();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace orq
