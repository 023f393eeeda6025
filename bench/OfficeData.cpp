// Made-up people and requests of the fictional "Regional Aldoria Norte" office, in the
// quantities of a busy year, written straight through the dBase engine.
#include "bench/OfficeData.h"

#include <array>
#include <stdexcept>
#include <string_view>

#include "tools/orqdb/Installation.h"

namespace orq::bench {
namespace {

using dbf::Date;
using dbf::FieldDef;
using dbf::Value;

// Every table is indexed by a hash modulo its size, so the moduli used below (40, 24, 6, 5, 3)
// must match these array sizes.
constexpr std::array<std::string_view, 40> kSurnames = {
    "ALVAREDA", "BENTOLA",  "CARRIZO",   "DORNELL",  "ESCALDA",  "FIGUERO", "GALVANI",  "HERRAIZ",
    "IBARLUCEA", "JORDANA", "LASARTE",   "MENDAZA",  "NOGALES",  "OLMEDA",  "PORTILLO", "QUIRALTE",
    "RIVADERA", "SALCEDO",  "TORRALBA",  "URQUIOLA", "VALDERAS", "ZABALETA", "ARRIETA", "BARCINA",
    "CORDOBILLA", "DURANTE", "ECHARRI",  "FONTECHA", "GOROSTIZA", "HINOJAL", "LEDESMA", "MAROTO",
    "NAVASCUES", "ORTUELLA", "PALOMERA", "RENEDO",   "SORIAGO",  "TAPIOLA", "VILLALBA", "YANGUAS"};
// Even places hold women's names, odd places men's.
constexpr std::array<std::string_view, 24> kNames = {
    "ADELA",  "BRUNO",  "CELESTE", "DAMIAN",  "ELVIRA", "FAUSTO",  "GISELA", "HORACIO",
    "IRENE",  "JACINTO", "LEONOR", "MATEO",   "NORA",   "OCTAVIO", "PAULA",  "RAMIRO",
    "SELENE", "TOBIAS", "URSULA",  "VALENTIN", "XIMENA", "ZACARIAS", "AMPARO", "BENIGNO"};
// kOffences and kOffenceCodes are parallel. One index chooses both X_DELITO and C_TDEL, so a name
// and its code always agree.
constexpr std::array<std::string_view, 6> kOffences = {"HOMICIDIO SIMPLE", "LESIONES LEVES", "HURTO",
                                                       "ROBO",             "ESTAFA", "FALSIFICACION DE DOCUMENTOS"};
constexpr std::array<int, 6> kOffenceCodes = {101, 102, 201, 202, 203, 301};
constexpr std::array<std::string_view, 5> kTowns = {"ALDORIA", "PUERTO BRESCA", "CORVAL", "VILLA DUNMERA",
                                                    "ESTRAVIA DEL SUR"};
constexpr std::array<std::string_view, 6> kStreets = {"AV. DE LOS TILOS", "CALLE MAYOR", "PASAJE DEL MOLINO",
                                                      "CALLE DE LOS ALAMOS", "AV. COSTANERA", "CAMINO VIEJO"};
// "DI" appears twice, so `h % 3` picks it two times in three.
constexpr std::array<std::string_view, 3> kDocumentKinds = {"DI", "DI", "PA"};

// The product wraps modulo 2^32. The same number always gives the same hash, so every run builds
// identical data.
uint32_t mixed(uint32_t number) { return number * 2654435761u; }

std::string text(std::string_view s) { return std::string(s); }

// Request dates run over nine years as the numbers grow.
Date requestDate(uint32_t number) { return Date{2016 + int(number / 11112 % 9), 1 + int(number % 12), 1 + int(number % 28)}; }

// A linear search over the fields, which throws for a column the table lacks instead of writing to
// a wrong place.
size_t columnOf(const std::vector<FieldDef>& fields, std::string_view column) {
  for (size_t at = 0; at < fields.size(); ++at)
    if (fields[at].name == column) return at;
  throw std::logic_error("no column " + std::string(column));
}

// Columns that are not named keep a default-constructed Value.
std::vector<Value> placed(const std::vector<FieldDef>& fields, const std::vector<NamedValue>& named) {
  std::vector<Value> values(fields.size());
  for (const auto& [column, value] : named) values[columnOf(fields, column)] = value;
  return values;
}

// The 500000 offset keeps personal applicants from being the same invented people as official
// request `number`. `(h >> 4) % 4 / 3` gives 1 only when the remainder is 3, so C_NAC is 2 one
// time in four. `h % 5 * 1100` groups as `(h % 5) * 1100`, giving postcodes 1000, 2100, … 5400.
// C_EST is "P" for multiples of 3, and C_TRAM is "U" when `h % 4` is 0.
std::vector<NamedValue> personalRequest(uint32_t number) {
  const Person p = inventedPerson(number + 500000);
  const uint32_t h = mixed(number);
  return {{"C_PED", double(number)},
          {"C_SEXO", p.sex},
          {"C_TDOC", text(kDocumentKinds[h % 3])},
          {"C_NAC", double(1 + (h >> 4) % 4 / 3)},
          {"C_PROV_S", double(1 + h % 5)},
          {"F_PED", requestDate(number)},
          {"X_DOM_S", text(kStreets[h % 6]) + " " + std::to_string(1 + h % 1900)},
          {"C_CODPOS_S", double(1000 + h % 5 * 1100)},
          {"X_LOC_S", text(kTowns[h % 5])},
          {"X_APE1", p.surname1},
          {"X_APE2", p.surname2},
          {"X_NOM1", p.name1},
          {"X_NOM2", p.name2},
          {"F_NAC", p.born},
          {"N_DOC", p.document},
          {"X_NOMPADR1", text(kNames[(h >> 8) % 12 * 2 + 1])},
          {"X_APEMADR1", text(kSurnames[(h >> 12) % 40])},
          {"X_NOMMADR1", text(kNames[(h >> 16) % 12 * 2])},
          {"C_REG", 112.0},
          {"N_EXPE", double(700000 + number)},
          {"C_EST", std::string(number % 3 ? "C" : "P")},
          {"C_PRIOR", double(1 + h % 3)},
          {"F_CON", Date{requestDate(number).year, requestDate(number).month, 28}},
          {"C_TPED", std::string("P")},
          {"N_RECIBO_E", double(30000000 + number)},
          {"C_BANCO", double(1 + h % 4)},
          {"C_TRAM", std::string(h % 4 ? "N" : "U")},
          {"C_LOGIN", std::string("MOSTRADOR") + std::to_string(1 + h % 3)}};
}

// C_PED holds the official request's number, which links each alias to its PED row. Offsetting by
// `index` gives several aliases of one request different people.
std::vector<NamedValue> alias(uint32_t officialNumber, uint32_t index) {
  const Person p = inventedPerson(officialNumber + 900000 + index);
  return {{"C_PED", double(officialNumber)}, {"C_REG", 12.0},       {"X_APE1", p.surname1},
          {"X_APE2", p.surname2},            {"X_NOM1", p.name1},   {"X_NOM2", p.name2},
          {"C_PROV", double(1 + officialNumber % 5)}};
}

// The row must be unique. The row is read first so that only N_SEC changes and every other field
// keeps its value.
void setSequence(dbf::Table& sec, const std::string& name, uint32_t last) {
  const auto found = sec.seek("C_SEC", name);
  if (found.size() != 1) throw std::runtime_error("sec.dbf has no row " + name);
  auto record = sec.read(found.front());
  record.values[sec.requireField("N_SEC")] = double(last);
  sec.update(found.front(), record.values);
}

}  // namespace

// Each field takes a different slice of one hash: 960 is 40 × 24 and 38400 is 960 × 40. For
// example, number 1 gives h = 2654435761, and h % 40 = 1 is "BENTOLA". Then h / 40 % 24 = 6 is
// "GISELA", which is even, so the sex is "F". Days stop at 28 so every month is valid. Birth years
// run 1940 to 2005, and documents run 5000000 to 49999999.
Person inventedPerson(uint32_t number) {
  const uint32_t h = mixed(number);
  Person p;
  p.surname1 = kSurnames[h % 40];
  const size_t name = h / 40 % 24;
  p.name1 = kNames[name];
  p.surname2 = kSurnames[h / 960 % 40];
  p.name2 = kNames[(h / 38400 % 12) * 2 + name % 2];  // of the same sex
  p.sex = name % 2 ? "M" : "F";
  p.born = Date{1940 + int(h / 7 % 66), 1 + int(h / 11 % 12), 1 + int(h / 13 % 28)};
  p.document = double(5000000 + h % 45000000);
  return p;
}

// N_EDAD is the difference in years only, ignoring month and day.
std::vector<NamedValue> typedOfficialRequest(uint32_t number) {
  const Person p = inventedPerson(number);
  const uint32_t h = mixed(number);
  const Date asked = requestDate(number);
  const size_t offence = h / 3 % kOffences.size();
  return {{"C_PED", double(number)},
          {"C_SEXO", p.sex},
          {"C_TDOC", text(kDocumentKinds[h % 3])},
          {"C_NAC", double(1 + (h >> 4) % 4 / 3)},
          {"C_PROV", double(1 + h % 5)},
          {"C_ORG", double(1 + h % 3)},
          {"F_PED", asked},
          {"X_SEC", "SECRETARIA " + std::to_string(1 + h % 4)},
          {"X_DELITO", text(kOffences[offence])},
          {"N_PRONT", double(h % 900000)},
          {"X_APE1", p.surname1},
          {"X_APE2", p.surname2},
          {"X_NOM1", p.name1},
          {"X_NOM2", p.name2},
          {"F_NAC", p.born},
          {"N_EDAD", double(asked.year - p.born.year)},
          {"N_DOC", p.document},
          {"C_PROVCI", double(1 + (h >> 3) % 5)},
          {"X_NOMPADR1", text(kNames[(h >> 8) % 12 * 2 + 1])},
          {"X_APEMADR1", text(kSurnames[(h >> 12) % 40])},
          {"X_NOMMADR1", text(kNames[(h >> 16) % 12 * 2])},
          {"C_REG", 12.0},
          {"C_PRIOR", double(1 + h % 3)},
          {"N_CAUSA", std::to_string(1 + h % 9000) + "/" + std::to_string(asked.year)},
          {"C_EST", std::string("P")},
          {"C_TDEL", double(kOffenceCodes[offence])},
          {"C_CARPED", std::string(h % 2 ? "C" : "N")}};
}

// Multiples of 3 stay unanswered without F_CON, which matches C_EST "P". The others are answered
// on the 28th of their request's month.
std::vector<Value> officialRequest(const std::vector<FieldDef>& fields, uint32_t number) {
  std::vector<Value> values = placed(fields, typedOfficialRequest(number));
  const bool answered = number % 3 != 0;
  values[columnOf(fields, "M_ENVIADO")].emplace<bool>(true);
  values[columnOf(fields, "M_CONTESTA")].emplace<bool>(answered);
  if (answered) values[columnOf(fields, "F_CON")].emplace<Date>(requestDate(number).year, requestDate(number).month, 28);
  return values;
}

// Each table sits in its own block, so it is closed before the next exclusive open. setDeleted
// takes `n` as a record number, which here equals the append order counted from 1. For aliases,
// `uint64_t` keeps `i * 7919` from overflowing. For example, with 1000 requests and deleteEvery
// 10, i = 1 gives 920, a deleted request, which is moved to 921.
void installBusyOffice(const std::filesystem::path& folder, const OfficeSize& size) {
  tools::installTables(folder, tools::InstallKind::Current);
  {
    dbf::Table ped(folder / "PED.DBF", dbf::OpenMode::Exclusive);
    for (uint32_t n = 1; n <= size.officialRequests; ++n) ped.append(officialRequest(ped.fields(), n));
    for (uint32_t n = size.deleteEvery; n <= size.officialRequests; n += size.deleteEvery) ped.setDeleted(n, true);
  }
  {
    dbf::Table pedp(folder / "Pedp.DBF", dbf::OpenMode::Exclusive);
    for (uint32_t n = 1; n <= size.personalRequests; ++n) pedp.append(placed(pedp.fields(), personalRequest(n)));
    for (uint32_t n = size.deleteEvery; n <= size.personalRequests; n += size.deleteEvery) pedp.setDeleted(n, true);
  }
  {
    dbf::Table sup(folder / "sup.dbf", dbf::OpenMode::Exclusive);
    for (uint32_t i = 0; i < size.aliases; ++i) {
      uint32_t number = 1 + uint32_t(uint64_t(i) * 7919 % size.officialRequests);
      if (number % size.deleteEvery == 0) ++number;  // aliases of live requests
      sup.append(placed(sup.fields(), alias(number, i)));
    }
  }
  dbf::Table sec(folder / "sec.dbf", dbf::OpenMode::Exclusive);
  // The sequences are left at the last numbers written, so new requests are numbered after the
  // made-up ones.
  setSequence(sec, "ped", size.officialRequests);
  setSequence(sec, "pedp", size.personalRequests);
}

std::vector<std::filesystem::path> folderFiles(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  // Only regular files at the top level are listed. Subfolders are skipped, and the order is
  // whatever the directory iterator yields.
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file()) files.push_back(entry.path());
  return files;
}

void copyFolder(const std::filesystem::path& from, const std::filesystem::path& to) {
  // Emptying `to` first means copy_file never meets an existing file, which it would refuse by
  // default.
  std::filesystem::remove_all(to);
  std::filesystem::create_directories(to);
  for (const auto& file : folderFiles(from)) std::filesystem::copy_file(file, to / file.filename());
}

}  // namespace orq::bench
