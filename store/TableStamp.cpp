/*
 * Stamps an open DbfDataSet's table: the record count is read first because that rereads the
 * header, so the change counter taken next is current.
 */
#include "store/TableStamp.h"

#include "store/DbfDataSet.h"

namespace orq::store {

std::optional<TableStamp> tableStamp(DataSet& dataSet) {
  auto* table = dynamic_cast<DbfDataSet*>(&dataSet);
  if (!table || !table->active()) return std::nullopt;
  const uint32_t records = table->table().recordCount();  // rereads the header
  return TableStamp{table->table().header().changeCounter, records};
}

}  // namespace orq::store
