// Checks that the saves and the pre-send check of a personal request share: required fields,
// the thirteen name fields of the person, the age limits by birth date and by presumed age.
#pragma once

#include <QDate>
#include <QStringList>
#include <QVariant>

#include "base/Prompter.h"
#include "store/UdmReg.h"

namespace orq::requests {

// The name fields, in the order they are normalised and checked.
inline const QStringList kNameFields = {"X_APE1",     "X_APE2",     "X_NOM1",     "X_NOM2",     "X_NOM3",
                                        "X_NOMPADR1", "X_NOMPADR2", "X_NOMPADR3", "X_APEMADR1", "X_APEMADR2",
                                        "X_NOMMADR1", "X_NOMMADR2", "X_NOMMADR3"};

struct RequiredField {
  const char* field;
  const char* label;
};
// `campo_requerido` on each field, in order; false at the first missing one.
bool requiredFieldsPresent(store::Tdm& dm, store::DataSet& record, std::initializer_list<RequiredField> fields);

// The classification of a hand that nobody entered yet.
inline constexpr const char* kNoClassification = "_____";
// A null classification of either hand becomes kNoClassification.
void classifyWhenNull(store::DataSet& request);

// `normalizar_nombre` on each field, in order.
void normaliseNames(store::DataSet& record, const QStringList& fields);
// `validar_letras` on each field, in order; false at the first refused one.
bool namesHaveValidLetters(store::Tdm& dm, store::DataSet& record, const QStringList& fields);

// The age by the registry's rule: whole days since birth, integer-divided by 365 (so an age
// is reached a few days before the calendar birthday).
int ageByRule(const QDate& birth, const QDate& today);

// A birth date (null passes): not before 1900, an age from 16 (or any age with
// `minorAllowed`) to 99. A birth date after today is refused as well: no age fits it. Shows
// the refusal's message.
bool birthDateAccepted(Prompter& prompter, const QVariant& birthDate, bool minorAllowed);
// A presumed age (null passes), with the same limits.
bool presumedAgeAccepted(Prompter& prompter, const QVariant& age, bool minorAllowed);

}  // namespace orq::requests
