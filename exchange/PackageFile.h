// ped.dat, the data file of an outgoing request package, from the current record of the
// official or personal request table: every field in the order the central office reads it,
// in its text form, and the lines that follow (article-51 flag, requesting body, aliases, or
// the workstation's network identity). conf.dat, the confirmation file.
#pragma once

#include <QByteArray>

#include "base/NetworkInfo.h"
#include "exchange/DataFile.h"
#include "store/UdmReg.h"

namespace orq::exchange {

enum class PackageLayout { Official, Personal, Correction };

// The official request with its aliases' "[SUPn]" sections.
QByteArray OfficialPackage(store::Tdm& dm);
QByteArray PersonalPackage(store::Tdm& dm, PackageLayout layout, const NetworkAdapters& identity);
QByteArray ConfirmationFile();

// A field's text form in the data file: the stored text, the shortest decimal form of a
// number, the short date, "True"/"False", or empty for a null.
QString FieldText(const store::DataField& field);

}  // namespace orq::exchange
