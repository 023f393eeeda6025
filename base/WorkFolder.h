// Where a process keeps its work in progress (a card or documents scanned and not saved yet,
// live-scan prints, a package being mailed) inside the shared program folder: under
// "trabajo/<workstation>/<process>", a folder no other workstation, and no other program of
// this workstation, ever touches. The program folder itself holds only what is saved.
#pragma once

#include <filesystem>
#include <string>

namespace orq {

// This workstation's name as other workstations see it (its host name).
const std::string& workstationName();

// This process's work folder in `programFolder`, made when missing; `area` names a folder
// of its own inside it (one request window's pending images), empty for the whole folder.
std::filesystem::path workFolder(const std::filesystem::path& programFolder, const std::string& area = {});

// Removes this process's work folder with everything in it, and those that this
// workstation's programs left when they ended without removing theirs.
void removeOwnWorkFolders(const std::filesystem::path& programFolder);

}  // namespace orq
