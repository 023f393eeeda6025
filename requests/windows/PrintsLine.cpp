/*
 * Keeps the prints line in step with the request. The constructor registers the line as an
 * observer of the request data set and fills it at once. Every change except a field edit runs
 * refresh again. refresh checks the pending working files of the work area before the stored
 * files. The destructor unregisters the line, so the data set never calls into a destroyed label.
 */
#include "requests/windows/PrintsLine.h"

#include "requests/WorkingFiles.h"
#include "requests/windows/RequestSteps.h"

namespace orq::requests {

PrintsLine::PrintsLine(store::Tdm& dm, store::DataSet& request, QString cardPrefix, QString liveScanPrefix)
    : dm_(dm), request_(request), cardPrefix_(std::move(cardPrefix)), liveScanPrefix_(std::move(liveScanPrefix)) {
  request_.addObserver(this);
  refresh();
}

PrintsLine::~PrintsLine() { request_.removeObserver(this); }

void PrintsLine::dataSetChanged(store::DataSet&, store::DataSetChange change) {
  // A field edit never creates or removes any of the files refresh looks at, so it is skipped.
  if (change != store::DataSetChange::Field) refresh();
}

void PrintsLine::refresh() {
  // No active record, or a code of 0 or below (a record not yet numbered), leaves the line blank.
  if (!request_.active() || request_.isEmpty() || request_["C_PED"].asInteger() <= 0) return setText({});
  // A working file counts only while the request is edited: the next save hands it over.
  const bool editing = request_.state() != store::DataSetState::Browse;
  // The work area comes from the card prefix, so the official window ("h") and the personal window
  // ("hp") each read their own edit files.
  const WorkingFiles pending(dm_.folder(), workAreaOf(cardPrefix_));
  const auto waiting = [&](const char* name) { return editing && pending.exists(name); };
  // The checks run in order: a pending capture first, live-scan before card, then the stored
  // files. A new capture waiting for the save therefore shows even when older prints are already
  // attached.
  if (waiting(kEditPrints)) return setText("Impresiones: LiveScan capturado, se guarda al grabar el pedido");
  if (waiting(kEditCard)) return setText("Impresiones: ficha digitalizada, se guarda al grabar el pedido");
  if (requestFileExists(dm_, liveScanPrefix_)) return setText("Impresiones: LiveScan adjunto");
  if (requestFileExists(dm_, cardPrefix_)) return setText("Impresiones: ficha digitalizada adjunta");
  setText("Impresiones: sin adjuntar");
}

}  // namespace orq::requests
