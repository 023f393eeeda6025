// logp.txt, the file of the activity journal in the program folder: Windows-1252 text, one
// journal line per line, each ended by CR LF. A line goes into the file the moment it is
// written, so the file holds every line whatever ends the program, and the program and
// orqdb (which has no journal window) keep one journal between them.
#pragma once

#include <QString>
#include <filesystem>

namespace orq::reports {

// The journal's text, lines separated by "\n" (no final break); empty when there is no file.
QString ReadJournal(const std::filesystem::path& folder);

// Adds one line at the end of the file (created when missing); false when it could not be written.
bool AppendJournalLine(const std::filesystem::path& folder, const QString& line);

// Empties the file; false when it could not be written.
bool ClearJournal(const std::filesystem::path& folder);

// The file's full name, for messages.
QString JournalFileName(const std::filesystem::path& folder);

}  // namespace orq::reports
