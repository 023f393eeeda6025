// The live-scan capture of the current request, as both request windows run it: the capture
// window opened on the request, read-only when its prints may no longer change (with the
// single-finger viewer and the progress window, made for this capture and freed after it),
// the archive it returns copied to edit.zip (handed over as the request's z/zp file at the
// next save) and the returned classifications written when they changed. The request stays
// in edit state for the caller to save.
#pragma once

#include <QWidget>

#include "store/UdmReg.h"

namespace orq::requests {

enum class LiveScanOutcome {
  NotSaved,  // the clerk left the capture window without saving
  Copied,    // edit.zip holds the new prints
  Failed,    // the archive could not be copied ("Error al crear la ficha comprimida" shown)
};

LiveScanOutcome captureLiveScan(store::Tdm& dm, store::DataSet& request, bool official, QWidget* parent);

}  // namespace orq::requests
