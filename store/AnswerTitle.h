// The name a request's answer goes by when it is printed or kept as a PDF: the request and
// the person it is about ("Contestación 1520-12 GOMEZ ANA"), so that the answers of several
// requests never propose one file name and overwrite one another.
#pragma once

#include <QString>

#include "store/DataSet.h"

namespace orq::store {

// From the current record of `ped` or `pedp`; the characters a file name cannot hold are left out.
QString AnswerTitle(const DataSet& request);

}  // namespace orq::store
