// TCrono: the stopwatch that times live-scan captures and biometric verifications, on a
// monotonic millisecond clock so that a change of the system time never bends a figure.
#pragma once

#include <chrono>
#include <cstdint>

namespace orq {

class TCrono {
 public:
  void Start() {
    start_ = tick();
    running_ = true;
  }
  void Stop() {
    stop_ = tick();
    running_ = false;
  }
  bool Running() const { return running_; }
  // Milliseconds from the start to the stop; 0 when the stop is not later than the start.
  std::int64_t Elapsed() const { return stop_ > start_ ? stop_ - start_ : 0; }

 private:
  static std::int64_t tick() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  }
  std::int64_t start_ = 0, stop_ = 0;
  bool running_ = false;
};

}  // namespace orq
