// Copying an index backup over a damaged index.
#include "store/dbf/RestoreMdx.h"

#include "base/FolderFile.h"

namespace orq::dbf {

void RestoreMdx(const std::filesystem::path& dbf) {
  const std::string fileName = dbf.filename().string();
  const std::string extension = dbf.extension().string();
  // The base is the file name without its extension: "PED.DBF" gives "PED". A name without an
  // extension is used whole.
  const std::string base = extension.empty() ? fileName : fileName.substr(0, fileName.find(extension));
  const auto folder = dbf.parent_path();
  const auto backup = folderFile(folder, base + "_bak.mdx");
  if (!std::filesystem::exists(backup)) throw RestoreMdxError("No existe Archivo " + base + "_bak.mdx");
  std::error_code error;
  // overwrite_existing replaces the damaged index. The error_code form turns any copy failure into
  // the clerk-facing message.
  std::filesystem::copy_file(backup, folderFile(folder, base + ".mdx"),
                             std::filesystem::copy_options::overwrite_existing, error);
  if (error) throw RestoreMdxError("No generar MDX desde el archivo de backup de la tabla " + fileName);
}

}  // namespace orq::dbf
