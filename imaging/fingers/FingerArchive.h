// The zip archive of a request's live-scan prints: the finger files stored without folder
// names, and unpacking a stored archive into a folder (refusing any entry that would land
// outside it).
#pragma once

#include <QString>
#include <QStringList>

namespace orq {

// Archives `files` (each trimmed in the list) into `archive`, replacing it. Nothing is left
// behind on failure.
bool ComprimirDedos(QStringList& files, const QString& archive, QString& error);

// Extracts every entry of `archive` into `folder`, replacing files of the same name (in any
// case). An archive with an entry that names an absolute path or climbs out with ".." is
// refused whole; so is one that unpacks to more than 256 MB.
bool DescomprimirFicha(const QString& archive, const QString& folder, QString& error);

}  // namespace orq
