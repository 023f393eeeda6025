// Made-up requests for the benchmark: text columns about two-thirds full, every number,
// date and logical set, and a fingerprint or answer blob in one record out of fifty.
#include "bench/PedWorkload.h"

#include <algorithm>
#include <array>
#include <random>
#include <stdexcept>
#include <string_view>

#include "tools/orqdb/InstallSchema.h"

namespace orq::bench {
namespace {

using dbf::FieldDef;
using dbf::FieldType;
using dbf::Value;

constexpr std::array<std::string_view, 12> kWords = {"GARCIA", "FERNANDEZ", "LOPEZ",  "MARTINEZ", "CALLE",  "MAYOR",
                                                     "JUZGADO", "PRIMERA",   "INSTANCIA", "SANCHEZ", "ROMERO", "NORTE"};

std::string text(uint32_t recno, size_t column, size_t width) {
  const size_t wanted = std::max<size_t>(1, width * 2 / 3);
  std::string s;
  for (size_t w = recno + column; s.size() < wanted; w += 7) {
    if (!s.empty()) s += ' ';
    s += kWords[w % kWords.size()];
  }
  s.resize(std::min(s.size(), wanted));
  while (s.back() == ' ') s.pop_back();
  return s;
}

double number(uint32_t recno, size_t column, size_t width) {
  const uint32_t limit = width >= 8 ? 10000000 : width >= 4 ? 1000 : 9;
  return double((recno * 31 + column * 17) % limit);
}

size_t column(const std::vector<FieldDef>& fields, std::string_view name) {
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i].name == name) return i;
  throw std::logic_error("PED.DBF has no column " + std::string(name));
}

}  // namespace

dbf::TableDesign pedDesign() {
  for (auto& table : tools::installSchema())
    if (table.file == "PED.DBF") return table.design;
  throw std::logic_error("the installation has no PED.DBF");
}

std::vector<Value> pedRequest(const std::vector<FieldDef>& fields, uint32_t recno) {
  std::vector<Value> values;
  values.reserve(fields.size());
  size_t blobs = 0;
  for (size_t i = 0; i < fields.size(); ++i) {
    const FieldDef& f = fields[i];
    switch (f.type) {
      case FieldType::Character: values.emplace_back(text(recno, i, f.length)); break;
      case FieldType::Numeric: case FieldType::Float: values.emplace_back(number(recno, i, f.length)); break;
      case FieldType::Date:
        values.emplace_back(dbf::Date{2000 + int(recno % 24), 1 + int(recno % 12), 1 + int((recno + i) % 28)});
        break;
      case FieldType::Logical: values.emplace_back((recno + i) % 3 == 0); break;
      default: {
        // B_HUELLA holds a 2 KB fingerprint, B_RESP a 512-byte answer, each in 1 % of records.
        const size_t size = 2048 >> (2 * blobs);
        if (recno % 100 == 50 * blobs++) values.emplace_back(dbf::Blob{std::string(size, char('A' + recno % 26))});
        else values.emplace_back(std::monostate{});
      }
    }
  }
  values[column(fields, "C_PED")] = double(recno);
  return values;
}

void answerRequest(const std::vector<FieldDef>& fields, std::vector<Value>& values, uint32_t newKey) {
  values[column(fields, "C_PED")] = double(newKey);
  values[column(fields, "M_CONTESTA")] = true;
  values[column(fields, "F_CON")] = dbf::Date{2024, 5, 17};
  values[column(fields, "C_EST")] = std::string("C");
  values[column(fields, "X_OBS")] = "ANSWERED BY THE CENTRAL OFFICE, REQUEST " + std::to_string(newKey);
}

std::vector<std::vector<Value>> answeredRequests(const std::vector<FieldDef>& fields, const Workload& work,
                                                const std::vector<uint32_t>& changed, size_t first, size_t count) {
  std::vector<std::vector<Value>> edits;
  for (size_t i = first; i < std::min(changed.size(), first + count); ++i) {
    edits.push_back(pedRequest(fields, changed[i]));
    answerRequest(fields, edits.back(), updatedKey(work, uint32_t(i)));
  }
  return edits;
}

std::vector<uint32_t> shuffledRecnos(uint32_t records, uint32_t count, uint32_t seed) {
  std::vector<uint32_t> all(records);
  for (uint32_t i = 0; i < records; ++i) all[i] = i + 1;
  std::mt19937 random(seed);
  std::vector<uint32_t> picked;
  picked.reserve(count);
  while (picked.size() < count) {
    std::shuffle(all.begin(), all.end(), random);
    picked.insert(picked.end(), all.begin(), all.begin() + std::min<size_t>(all.size(), count - picked.size()));
  }
  return picked;
}

}  // namespace orq::bench
