// When a request's fingerprints may change: before it is sent, or after the central office
// rejected it. Once sent (and while the central office holds or has answered it, or a
// personal request waits to go again as a correction) the prints stay as the central office
// has them. The card scan and the live-scan capture open read-only under the same rule.
#pragma once

#include "store/DataSet.h"

namespace orq::requests {

// `official`: the current record is an official request (whose sent flag also counts).
bool printsMayChange(const store::DataSet& request, bool official);

}  // namespace orq::requests
