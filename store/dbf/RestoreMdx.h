// Repair of a damaged production index from the backup installed beside it: for the table
// "PED.DBF" the backup "PED_bak.mdx" is copied over "PED.mdx". The program never writes the
// backups; they come with the installation.
#pragma once

#include <filesystem>
#include <stdexcept>

namespace orq::dbf {

// Thrown with the clerk-facing message ("No existe Archivo PED_bak.mdx", ...).
class RestoreMdxError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

void RestoreMdx(const std::filesystem::path& dbf);

}  // namespace orq::dbf
