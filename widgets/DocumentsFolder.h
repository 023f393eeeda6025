// Where the file dialogs for the clerk's own files start: saving a copy (an attachment, a
// PDF), attaching or loading a file. The user's documents folder, never the program folder
// among the tables.
#pragma once

#include <QString>

namespace orq::widgets {

// The user's documents folder; the home folder when there is none.
QString documentsFolder();

// `fileName` in the user's documents folder: what a save dialog proposes.
QString inDocuments(const QString& fileName);

}  // namespace orq::widgets
