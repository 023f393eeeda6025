// Required fields, names and ages.
#include "requests/RecordChecks.h"

#include "base/Clock.h"

namespace orq::requests {
namespace {

// Both ends are inclusive, so 16 and 99 pass. With minors allowed, any age from 0 passes.
bool ageWithinLimits(int age, bool minorAllowed) { return age >= 0 && age <= 99 && (minorAllowed || age >= 16); }

// It ends in a carriage return, so each caller appends what the clerk should verify.
const QString kAgeLimits = "El causante debe tener entre 16 y 99 años de edad.\r";

}  // namespace

bool requiredFieldsPresent(store::Tdm& dm, store::DataSet& record, std::initializer_list<RequiredField> fields) {
  for (const RequiredField& f : fields)
    if (dm.campo_requerido(record[f.field].value(), f.label)) return false;
  return true;
}

void classifyWhenNull(store::DataSet& request) {
  for (const char* hand : {"c_clasder", "c_clasizq"})
    if (request[hand].isNull()) request[hand].setValue(kNoClassification);
}

void normaliseNames(store::DataSet& record, const QStringList& fields) {
  for (const QString& name : fields) {
    store::DataField& field = record[name];
    const QVariant normalised = store::Tdm::normalizar_nombre(field.value());
    if (normalised != field.value()) field.setValue(normalised);
  }
}

bool namesHaveValidLetters(store::Tdm& dm, store::DataSet& record, const QStringList& fields) {
  for (const QString& name : fields)
    if (!dm.validar_letras(record[name].value())) return false;
  return true;
}

// On a sixteenth birthday with four leap days since birth the span is 16×365+4 = 5844 days. The
// ruled age of 16 is reached at 5840 days, four days early.
int ageByRule(const QDate& birth, const QDate& today) { return int(birth.daysTo(today) / 365); }

bool birthDateAccepted(Prompter& prompter, const QVariant& birthDate, bool minorAllowed) {
  if (birthDate.isNull()) return true;
  const QDate birth = birthDate.toDate();
  // The 1900 floor is checked first, with its own message, before any age is worked out.
  if (birth.year() < 1900) {
    prompter.message("La Fecha de Nacimiento debe ser mayor a 1900");
    return false;
  }
  const QDate today = Clock::today();
  // A future birth date needs its own test. A birth up to 364 days ahead truncates to age 0, which
  // would pass when minors are allowed.
  if (birth > today || !ageWithinLimits(ageByRule(birth, today), minorAllowed)) {
    prompter.message(kAgeLimits + "Verifique la fecha de nacimiento.");
    return false;
  }
  return true;
}

bool presumedAgeAccepted(Prompter& prompter, const QVariant& age, bool minorAllowed) {
  // toInt gives 0 for a value that is not a number, and 0 passes only when minors are allowed.
  if (age.isNull() || ageWithinLimits(age.toInt(), minorAllowed)) return true;
  prompter.message(kAgeLimits + "Verifique la edad presunta.");
  return false;
}

}  // namespace orq::requests
