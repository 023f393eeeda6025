// The purge of answered requests when the program closes ("Purga Automática de
// Contestaciones"): requests answered before today minus `dur_guarda` days (15 when the
// setting is not a number) are deleted with their image files, and the tables packed. A
// data module whose start did not run to its end has not read the setting: nothing goes.
#pragma once

#include <functional>

namespace orq::store {

class Tdm;

// `progress` receives the values the purge window shows (16, 32, 48, 64, 100).
void Purge(Tdm& dm, const std::function<void(int)>& progress);

}  // namespace orq::store
