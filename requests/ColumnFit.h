// The last check of every record save: each value must fit its column as the dBase file
// keeps it. A text with a character Windows-1252 lacks, a text or number wider than its
// column, a date no office deals with (year 0 typed as 0001, 9999): the clerk gets a clear
// message naming the field, and the save is refused before anything else is written, instead
// of the engine's error halfway through or a value cut short.
#pragma once

#include <QString>

#include "store/DbfDataSet.h"

namespace orq::requests {

// Dates outside these years are typing slips.
inline constexpr int kEarliestYear = 1800;
inline constexpr int kLatestYear = 2199;

// The message for the first value of the current record that does not fit; empty when all do.
QString columnMisfit(store::DbfDataSet& record);

}  // namespace orq::requests
