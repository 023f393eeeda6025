// Regenerating the indexes of every table of the data module ("Ordenamiento de Archivos"):
// at every start and on demand. Each table is opened on its own handle, shared: an index
// that is right is only read, and one that is wrong is rewritten under the table's write
// lock, as any change is, so another workstation working on the folder neither stops the
// regeneration nor is stopped by it. Only a table another program holds exclusively (a pack
// or a column change under way) is reported. The data module's data sets are closed
// meanwhile and left open or closed as they were.
#pragma once

#include <functional>

namespace orq::store {

class Tdm;

// `progress` receives the share of tables done, 0..100, after each table.
void ReindexAll(Tdm& dm, const std::function<void(int)>& progress);

}  // namespace orq::store
