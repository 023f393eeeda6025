// Work folders named after the workstation and the process.
#include "base/WorkFolder.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace orq {
namespace {

constexpr const char* kWorkRoot = "trabajo";

// The host name as a folder name: letters, digits, '.', '-' and '_' only.
std::string folderName(std::string name) {
  for (char& c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_'))
      c = '_';
  return name.empty() || name == "." || name == ".." ? "estacion" : name;
}

std::filesystem::path stationFolder(const std::filesystem::path& programFolder) {
  return programFolder / kWorkRoot / folderName(workstationName());
}

bool processAlive(const std::string& name) {
  char* end = nullptr;
  const long pid = std::strtol(name.c_str(), &end, 10);
  if (name.empty() || *end != '\0' || pid <= 0) return false;
  return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

const std::string& workstationName() {
  static const std::string name = [] {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0 || host[0] == '\0') return std::string("sin-nombre");
    return std::string(host);
  }();
  return name;
}

std::filesystem::path workFolder(const std::filesystem::path& programFolder, const std::string& area) {
  std::filesystem::path folder = stationFolder(programFolder) / std::to_string(::getpid());
  if (!area.empty()) folder /= area;
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  return folder;
}

void removeOwnWorkFolders(const std::filesystem::path& programFolder) {
  const auto station = stationFolder(programFolder);
  std::error_code failed;
  std::filesystem::remove_all(station / std::to_string(::getpid()), failed);
  for (std::filesystem::directory_iterator it(station, failed), end; !failed && it != end; it.increment(failed)) {
    const std::string name = it->path().filename().string();
    if (!processAlive(name)) std::filesystem::remove_all(it->path(), failed);
  }
}

}  // namespace orq
