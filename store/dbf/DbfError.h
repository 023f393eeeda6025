// The one exception type of the dBase engine. Its message always names the file concerned,
// so a caller can show it to the clerk as it stands.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace orq::dbf {

class DbfError : public std::runtime_error {
 public:
  DbfError(const std::filesystem::path& file, const std::string& what)
      : std::runtime_error(file.filename().string() + ": " + what), file_(file) {}
  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
};

}  // namespace orq::dbf
