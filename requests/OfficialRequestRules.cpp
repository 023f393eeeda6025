// Rules of an official request (`ped`): defaults, the body's address, the save in its order.
#include "base/Clock.h"
#include "imaging/checks/ImageRules.h"
#include "requests/RecordChecks.h"
#include "requests/RequestRules.h"

namespace orq::requests {

using store::DataField;
using store::DataSet;
using store::DataSetState;

void RequestRules::pedNewRecord(DataSet& ped) {
  for (const char* flag : {"M_ENVIADO", "M_CONTESTA", "M_EXCART51", "M_ESPECIAL", "M_TOMA_KVT", "M_MENOR"})
    ped[flag].setValue(false);
  ped["F_PED"].setValue(Clock::today());
  ped["C_REG"].setValue(setting("c_reg"));
  ped["C_EST"].setValue("I");
  ped["F_NAC"].clear();
  ped["C_CARPED"].setValue("C");
  ped["c_clasder"].setValue(kNoClassification);
  ped["c_clasizq"].setValue(kNoClassification);
}

void RequestRules::pedAfterEdit(DataSet& ped) { classifyWhenNull(ped); }

void RequestRules::pedC_ORGChange(DataField& body) {
  DataSet& ped = body.dataSet();
  const bool known = !body.isNull() && dm_.org->active();
  for (const char* name : {"C_PROV", "X_DOM", "X_LOC", "C_CODPOS"})
    ped[name].setValue(known ? dm_.org->lookup("C_ORG", body.value(), name) : QVariant());
}

void RequestRules::pedBeforePost(DataSet& ped) {
  refuseUnless(dm_.PostAllowed());
  ped["C_VERSION"].setValue(programVersion());
  // The first empty field in the window's order (the offence only for a new request) is named.
  const bool inserting = ped.state() == DataSetState::Insert;
  refuseUnless(requiredFieldsPresent(dm_, ped,
                                     {{"F_PED", "Fecha"},
                                      {"C_ORG", "Fuero, Competencia y Nro"},
                                      {"X_DOM", "Calle y Nro"},
                                      {"X_LOC", "Localidad"},
                                      {"C_PROV", "Provincia"},
                                      {"C_CODPOS", "Código Postal"}}));
  if (inserting) refuseUnless(requiredFieldsPresent(dm_, ped, {{"C_TDEL", "Delito"}}));
  refuseUnless(requiredFieldsPresent(dm_, ped,
                                     {{"C_PRIOR", "Prioridad"},
                                      {"X_APE1", "Apellido"},
                                      {"X_NOM1", "Nombre"},
                                      {"C_SEXO", "Sexo"},
                                      {"C_NAC", "Nacionalidad"}}));
  if (ped["C_CARPED"].isNull()) ped["C_CARPED"].setValue("C");
  const bool minor = ped["M_MENOR"].asBoolean();
  refuseUnless(birthDateAccepted(dm_.prompter(), ped["F_NAC"].value(), minor));
  refuseUnless(presumedAgeAccepted(dm_.prompter(), ped["N_EDAD"].value(), minor));
  normaliseNames(ped, kNameFields);
  refuseUnless(namesHaveValidLetters(dm_, ped, kNameFields));
  refuseMisfit(*dm_.ped);
  // A save of the program's own (never an insert) leaves the working images to the clerk.
  if (dm_.ProgramSaving) return;

  const WorkingFiles& files = filesOf(ped);
  std::vector<WorkingFiles::HandOver> plan;
  if (ped["C_CARPED"].asString() == "C") {
    // A card image kept in the record by older versions moves out to the file store.
    DataField& kept = ped["B_HUELLA"];
    if (!kept.isNull()) {
      if (!files.exists(kEditCard) && !files.exists("dedos.tif"))
        refuseUnless(files.write(kEditCard, kept.value().toByteArray(), dm_.prompter()));
      kept.clear();
    }
    if (files.exists(kEditCard)) refuseUnless(imaging::verificar_ficha(files.path(kEditCard), dm_.prompter()));
    plan = {{kEditCard, "h"}, {kEditPrints, "z"}};
  }
  plan.push_back({kEditDocuments, "d"});  // official documentation has no image rules
  if (inserting) refuseUnless(dm_.AssignNumber(ped, "C_PED"));
  handOverAndClean(ped, plan);
}

}  // namespace orq::requests
