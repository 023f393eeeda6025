// Regenerating the indexes of every table of the data module ("Ordenamiento de Archivos"):
// at every start and on demand. Each table is opened exclusively on its own handle; the
// data module's data sets are closed meanwhile and left open or closed as they were.
#pragma once

#include <functional>

namespace orq::store {

class Tdm;

// `progress` receives the share of tables done, 0..100, after each table.
void ReindexAll(Tdm& dm, const std::function<void(int)>& progress);

}  // namespace orq::store
