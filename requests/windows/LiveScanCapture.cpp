// The live-scan capture of a request (see LiveScanCapture.h).
#include "requests/windows/LiveScanCapture.h"

#include <filesystem>

#include "base/FolderFile.h"
#include "imaging/fingers/FileNames.h"
#include "imaging/windows/ClasFundEdit.h"
#include "imaging/windows/ULiveScanPlano.h"
#include "imaging/windows/UVerDedo.h"
#include "reports/urpficha.h"
#include "requests/PrintsChange.h"
#include "requests/WorkingFiles.h"
#include "store/HeldRequest.h"
#include "store/RecordHold.h"
#include "widgets/UProgreso.h"

namespace orq::requests {

namespace fs = std::filesystem;

namespace {

// The card sheet's preview of a composed card.
void previewCard(store::Tdm& dm, const QString& image, const QString& caption, QWidget* parent) {
  reports::TrpFicha sheet;
  try {
    sheet.SetImage(image);
  } catch (const std::exception& e) {
    return dm.prompter().message(QString::fromStdString(e.what()));
  }
  sheet.SetCaption(caption);
  reports::PreviewDocument(sheet, 60, parent);
}

}  // namespace

LiveScanOutcome captureLiveScan(store::Tdm& dm, store::DataSet& request, bool official, QWidget* parent) {
  bool readOnly = !printsMayChange(request, official);
  // Prints captured for a request another workstation edits would be lost: it is held first,
  // and the rule is asked again of the record as it is now.
  std::optional<store::RecordHold> hold;
  if (!readOnly) {
    if (!store::holdUnlessEditing(request, hold)) return LiveScanOutcome::NotSaved;
    readOnly = !printsMayChange(request, official);
  }
  imaging::TFVerDedo viewer;
  widgets::TFProgreso progress;
  imaging::TFLiveScanPlano window(dm, viewer, progress, parent);
  window.PrevisualizarFicha = [&](const QString& image, const QString& caption) {
    previewCard(dm, image, caption, &window);
  };
  store::HeldRequest held(dm, request);
  QString clasIzq = request["c_clasizq"].asString();
  QString clasDer = request["c_clasder"].asString();
  if (!window.CapturarFicha(request["C_PED"].asInteger(), request["C_REG"].asInteger(), readOnly, official, clasIzq,
                            clasDer))
    return LiveScanOutcome::NotSaved;
  const fs::path result = pathOf(window.ArchivoResultado);
  // A request whose prints may no longer change takes nothing from the window, whatever it left.
  if (readOnly || window.ArchivoResultado.isEmpty() || !fileExists(result)) return LiveScanOutcome::NotSaved;
  if (!held.regain()) {
    removeFile(result);
    return LiveScanOutcome::Failed;
  }
  if (request.state() == store::DataSetState::Browse) request.edit();
  const fs::path prints = WorkingFiles(dm.folder(), official ? kOfficialWorkArea : kPersonalWorkArea).path(kEditPrints);
  std::error_code failed;
  removeFile(prints);
  fs::copy_file(result, prints, fs::copy_options::overwrite_existing, failed);
  if (failed) {
    dm.prompter().message("Error al crear la ficha comprimida");
    return LiveScanOutcome::Failed;
  }
  removeFile(result);
  if (clasDer != imaging::normalClassification(request["c_clasder"].asString()) ||
      clasIzq != imaging::normalClassification(request["c_clasizq"].asString())) {
    request["c_clasder"].setValue(clasDer);
    request["c_clasizq"].setValue(clasIzq);
  }
  return LiveScanOutcome::Copied;
}

}  // namespace orq::requests
