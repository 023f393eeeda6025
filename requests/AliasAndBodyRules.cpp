// Rules of the aliases of an official request (`sup`) and of the requesting bodies (`org`).
#include "requests/RecordChecks.h"
#include "requests/RequestRules.h"

namespace orq::requests {

using store::DataSet;
using store::DataSetState;

void RequestRules::supBeforeInsert(DataSet&) {
  // This holds only while the parent request is still being inserted: it has no number yet,
  // because the number is assigned by its save.
  if (dm_.ped->state() != DataSetState::Insert) return;
  dm_.prompter().message("Debe grabar el pedido antes de ingresar Supuestos");
  throw store::Abort{};
}

void RequestRules::supBeforePost(DataSet& sup) {
  // A name of blanks only is no name: normalised it would be stored empty.
  const auto missing = [&](const char* field, const char* message) {
    if (!sup[field].asString().trimmed().isEmpty()) return;
    dm_.prompter().message(message);
    throw store::Abort{};
  };
  missing("X_APE1", "Debe completar el primer apellido");
  missing("X_NOM1", "Debe completar el primer nombre");
  const QStringList names = {"X_APE1", "X_APE2", "X_NOM1", "X_NOM2", "X_NOM3"};
  // Here the letters are checked before the names are normalised, the reverse of the order in the
  // request save.
  refuseUnless(namesHaveValidLetters(dm_, sup, names));
  normaliseNames(sup, names);
  sup["C_REG"].setValue(setting("c_reg"));
  const QVariant body = (*dm_.ped)["C_ORG"].value();
  // The province comes from the request's body. With C_ORG 12, it is the C_PROV of the org row
  // whose C_ORG is 12; a request with no body leaves it null.
  sup["C_PROV"].setValue(body.isNull() ? QVariant() : dm_.org->lookup("C_ORG", body, "C_PROV"));
  // Column fit comes after every value is set, so the values as they will be stored are what gets
  // measured.
  refuseMisfit(*dm_.sup);
}

void RequestRules::orgBeforePost(DataSet& org) {
  refuseUnless(dm_.PostAllowed());
  refuseUnless(requiredFieldsPresent(dm_, org,
                                     {{"X_ORG", "Organismo"},
                                      {"X_DOM", "Domicilio"},
                                      {"X_LOC", "Localidad"},
                                      {"C_PROV", "Provincia"},
                                      {"C_CODPOS", "Código Postal"}}));
  refuseMisfit(*dm_.org);
  // A body draws its number only on insert and only after every check has passed, so a refused
  // save never reaches the numbering.
  if (org.state() == DataSetState::Insert) refuseUnless(dm_.AssignNumber(org, "C_ORG"));
}

}  // namespace orq::requests
