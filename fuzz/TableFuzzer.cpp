// libFuzzer target for the dBase reader: the input is one table's files, framed as
//   DBF bytes ["\n--DBT--\n" DBT bytes] ["\n--MDX--\n" MDX bytes]
// (make_seeds.sh frames real tables that way). Each input is written to a private folder,
// opened shared, every record is decoded, every tag is walked and searched, the first
// record is written back and appended again, and the check runs. Any DbfError or other exception is an orderly refusal of a damaged file; a crash,
// a hang or a runaway allocation is a bug.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "store/dbf/Table.h"

namespace {

namespace fs = std::filesystem;
using namespace orq::dbf;

constexpr std::string_view kDbtMark = "\n--DBT--\n";
constexpr std::string_view kMdxMark = "\n--MDX--\n";

const fs::path& folder() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("orq-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

void writeOrRemove(const fs::path& file, std::string_view bytes, bool present) {
  std::error_code ignored;
  fs::remove(file, ignored);
  if (!present) return;
  std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// Splits the input at the two marks; a missing mark means the file is absent.
void layOut(std::string_view input) {
  std::string_view dbf = input, dbt, mdx;
  bool hasDbt = false, hasMdx = false;
  if (const size_t at = dbf.find(kMdxMark); at != std::string_view::npos) {
    mdx = dbf.substr(at + kMdxMark.size());
    dbf = dbf.substr(0, at);
    hasMdx = true;
  }
  if (const size_t at = dbf.find(kDbtMark); at != std::string_view::npos) {
    dbt = dbf.substr(at + kDbtMark.size());
    dbf = dbf.substr(0, at);
    hasDbt = true;
  }
  writeOrRemove(folder() / "T.DBF", dbf, true);
  writeOrRemove(folder() / "T.DBT", dbt, hasDbt);
  writeOrRemove(folder() / "T.MDX", mdx, hasMdx);
}

void exercise(Table& table) {
  std::vector<Value> firstValues;
  table.scan([&](uint32_t recno, const RecordView& view) {
    Record r = view.record();
    if (recno == 1) firstValues = std::move(r.values);
    return true;
  });
  for (const auto& tag : table.tags()) {
    const auto order = table.indexOrder(tag.name);
    const size_t column = table.requireField(tag.field);
    if (column < firstValues.size()) table.seek(tag.name, firstValues[column]);
    if (!order.empty()) table.seek(tag.name, table.read(order.front()).values[column]);
  }
  // Changes go through the same memo chains and index pages, damaged or not.
  if (!firstValues.empty()) {
    table.update(1, firstValues);
    table.append(firstValues);
    table.setDeleted(1, true);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  layOut(std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    Table table(folder() / "T.DBF", OpenMode::Shared);
    try {
      exercise(table);
    } catch (const std::exception&) {
      // a damaged record or page stops the reading, not the check
    }
    table.check();
  } catch (const std::exception&) {
  }
  return 0;
}
