// Rules of a personal request (`pedp`): defaults, the priority of the procedure kind, the
// save in its order.
#include <QScopeGuard>

#include "base/Clock.h"
#include "imaging/checks/ImageRules.h"
#include "requests/RecordChecks.h"
#include "requests/RequestRules.h"
#include "requests/SecurityCode.h"

namespace orq::requests {

using store::DataField;
using store::DataSet;
using store::DataSetState;

void RequestRules::pedpNewRecord(DataSet& pedp) {
  pedp["F_PED"].setValue(Clock::today());
  pedp["C_REG"].setValue(setting("c_regp"));
  pedp["F_NAC"].clear();
  pedp["M_EXCART51"].setValue(false);
  pedp["c_clasder"].setValue(kNoClassification);
  pedp["c_clasizq"].setValue(kNoClassification);
}

void RequestRules::pedpAfterEdit(DataSet& pedp) { classifyWhenNull(pedp); }

// A field changes only in edit or insert state, the only states this applies in.
void RequestRules::pedpC_TRAMChange(DataField& procedure) {
  const QVariant priority = procedure.isNull() || !dm_.tram->active()
                                ? QVariant()
                                : dm_.tram->lookup("C_TRAM", procedure.value(), "C_PRIOR");
  bool isNumber = false;
  const int code = priority.toString().trimmed().toInt(&isNumber);
  procedure.dataSet()["C_PRIOR"].setValue(isNumber ? QVariant(code) : QVariant());
}

bool RequestRules::slipKindMatches(DataSet& pedp) {
  const QString slip = pedp["C_PAGO"].asString();
  if (slip.trimmed().isEmpty() || slip.mid(1, 1) == pedp["C_TRAM"].asString()) return true;
  if (!hooks_.personalWindowShowing || !hooks_.personalWindowShowing()) return true;
  dm_.prompter().message("ERROR: El tipo de trámite no corresponde con el tipo indicado en la Boleta");
  return false;
}

// The checks of a personal save that refuse before anything is drawn or handed over.
void RequestRules::pedpRecordChecks(DataSet& pedp) {
  // Before the post permission: it holds for saves made by program code too.
  if (dm_.DomicEnabled && pedp["C_TRAM"].asString() != "6" && pedp["C_PAGO_DOMIC"].asString().trimmed().isEmpty()) {
    dm_.prompter().message(
        "ERROR: En los pedidos domiciliarios que no sean exentos, se debe cargar el código del pago domiciliario");
    throw store::Abort{};
  }
  refuseUnless(dm_.PostAllowed());
  // The slip's procedure kind is checked before the request draws its number and takes its
  // images: a refusal after them would leave the images under a number the retry replaces.
  refuseUnless(slipKindMatches(pedp));
  normaliseNames(pedp, kNameFields);
  refuseMisfit(*dm_.pedp);
}

// The working images the save would hand over pass their rules.
void RequestRules::pedpImageChecks() {
  const WorkingFiles& files = personalFiles_;
  if (files.exists(kEditCard)) refuseUnless(imaging::verificar_ficha(files.path(kEditCard), dm_.prompter()));
  if (files.exists(kEditDocuments))
    refuseUnless(imaging::verificar_documentacion(files.path(kEditDocuments), dm_.prompter()));
}

bool RequestRules::personalRecordWouldSave() {
  dm_.PostPermitted = true;
  // A check is no permission for a later save, however it ends.
  const auto consumed = qScopeGuard([this] { dm_.PostPermitted = false; });
  try {
    pedpRecordChecks(*dm_.pedp);
    pedpImageChecks();
  } catch (const store::Abort&) {
    return false;
  }
  return true;
}

void RequestRules::pedpBeforePost(DataSet& pedp) {
  pedp["C_VERSION"].setValue(programVersion());
  if (!dm_.LiveScanEnabled && hooks_.signedInLogin) pedp["C_LOGIN"].setValue(hooks_.signedInLogin());
  pedpRecordChecks(pedp);
  if (pedp.state() == DataSetState::Insert) {
    refuseUnless(dm_.AssignNumber(pedp, "C_PED"));
    pedp["C_EST"].setValue("I");
  }
  // A save of the program's own leaves the working images (another window's pending work) alone.
  if (!dm_.ProgramSaving) pedpImageChecks();
  handOverAndClean(pedp, {{kEditCard, "hp"}, {kEditPrints, "zp"}, {kEditDocuments, "dp"}});
  if (pedp["C_EST"].asString() == "D") pedp["F_CON"].clear();
  if (pedp["C_SEGUR"].isNull()) pedp["C_SEGUR"].setValue(generar_codigo(10));
}

}  // namespace orq::requests
