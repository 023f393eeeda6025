// Where the program's tables are: the folder named by the environment, by the machine's or the
// user's configuration, the program's own folder when its tables are beside it, else the
// user's data folder. An installed program does not keep its tables beside its executable.
#pragma once

#include <filesystem>

#include <QString>

namespace orq::shell {

// The places the program folder can come from, in the order they are asked.
struct FolderSources {
  QString home;              // ORQ_HOME
  QString machineConfig;     // /etc/orq-regional/orq.conf, written by the technician
  QString userConfig;        // the user's orq.conf, written when the user chose a folder
  QString executableFolder;  // used only when it holds tables
  QString userData;          // the user's own folder (XDG data home)/orq
};

FolderSources CurrentFolderSources();
std::filesystem::path ResolveProgramFolder(const FolderSources& sources);

// The folder a configuration file names ("carpeta=..."); empty when it names none.
QString ConfiguredFolder(const QString& configFile);

// Writes the folder into the user's configuration, for the next starts.
bool RememberProgramFolder(const QString& userConfig, const std::filesystem::path& folder);

}  // namespace orq::shell
