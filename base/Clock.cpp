// The program's clock.
#include "base/Clock.h"

namespace orq {
namespace {
std::optional<QDateTime> fixedMoment;
}

QDateTime Clock::now() { return fixedMoment.value_or(QDateTime::currentDateTime()); }

void Clock::set(std::optional<QDateTime> moment) { fixedMoment = std::move(moment); }

}  // namespace orq
