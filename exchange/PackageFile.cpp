#include "exchange/PackageFile.h"

#include <QLocale>
#include <cmath>

#include "base/Cp1252.h"
#include "base/UConfigRegional.h"

namespace orq::exchange {
namespace {

using store::DataSet;
using store::FieldKind;

const char* const kOfficialFields[] = {
    "c_ped",      "c_sexo",     "c_tdoc",     "c_nac",      "c_prov",     "c_org",      "f_ped",     "x_sec",
    "x_dom",      "c_codpos",   "x_loc",      "x_delito",   "n_pront",    "x_ape1",     "x_ape2",    "x_nom1",
    "x_nom2",     "x_nom3",     "f_nac",      "n_edad",     "n_doc",      "c_provci",   "x_nompadr1", "x_nompadr2",
    "x_nompadr3", "x_apemadr1", "x_apemadr2", "x_nommadr1", "x_nommadr2", "x_nommadr3", "m_enviado", "m_contesta",
    "x_obs",      "c_reg",      "n_expe",     "f_con",      "c_prior",    "n_causa",    "c_est",     "c_tdel",
    "c_carped",   "x_expp",     "c_clasder",  "c_clasizq",  "m_especial", "m_menor",    "x_rechazo", "c_version",
    "n_ref",      "c_prefijo",  "c_sufijo"};

const char* const kAliasFields[] = {"c_ped", "c_reg", "x_ape1", "x_ape2", "x_nom1", "x_nom2", "x_nom3", "c_prov"};

// The personal fields; the correction carries m_excart51 where the table declares it, after
// c_clasizq (marked by an empty name here).
const char* const kPersonalFields[] = {
    "c_ped",      "c_sexo",     "c_tdoc",     "c_nac",      "c_prov_s",   "f_ped",      "x_dom_s",    "c_codpos_s",
    "x_loc_s",    "x_ape1",     "x_ape2",     "x_nom1",     "x_nom2",     "x_nom3",     "f_nac",      "n_doc",
    "x_nompadr1", "x_nompadr2", "x_nompadr3", "x_apemadr1", "x_apemadr2", "x_nommadr1", "x_nommadr2", "x_nommadr3",
    "x_obs",      "c_reg",      "n_expe",     "c_est",      "c_rechazo",  "n_cert",     "c_prior",    "f_con",
    "c_expp",     "c_tped",     "c_res",      "n_recibo_e", "n_recibo_m", "c_banco",    "c_pedido",   "x_nac",
    "x_tdoc",     "x_expp",     "x_prior",    "x_sexo",     "c_prefijo",  "c_sufijo",   "c_tram",     "c_login",
    "x_oape",     "c_clasder",  "c_clasizq",  "",           "x_rechazo",  "f_pago",     "c_pago",     "c_pago_domic",
    "c_segur",    "x_tram",     "verif_id",   "f_captura",  "c_version",  "x_est"};

QString fieldText(const DataSet& table, const char* name) {
  const store::DataField* field = table.findField(name);
  return field ? FieldText(*field) : QString();
}

template <size_t N>
void addFields(DataLines& lines, const DataSet& table, const char* const (&names)[N]) {
  for (const char* name : names) lines.emplace_back(name, fieldText(table, name));
}

QByteArray withSections(const DataLines& data, const std::vector<DataLines>& sections) {
  QByteArray bytes = DataFileBytes(data);
  for (size_t i = 0; i < sections.size(); ++i) {
    // Each section is written like the [DATA] one, under its own header.
    QByteArray section = DataFileBytes(sections[i]);
    section.replace(0, int(qstrlen("[DATA]")), "[SUP" + QByteArray::number(qulonglong(i + 1)) + "]");
    bytes += section;
  }
  return bytes;
}

}  // namespace

QString FieldText(const store::DataField& field) {
  if (field.isNull()) return {};
  switch (field.kind()) {
    case FieldKind::Integer:
    case FieldKind::Float: {
      const double value = field.asFloat();
      if (value == double(qint64(value)) && std::abs(value) < 1e15) return QString::number(qint64(value));
      return QLocale::c().toString(value, 'f', QLocale::FloatingPointShortest);
    }
    case FieldKind::Date:
      return FormatShortDate(field.asDate());
    case FieldKind::Boolean:
      return field.asBoolean() ? "True" : "False";
    case FieldKind::Blob:
      return {};
    case FieldKind::String:
      break;
  }
  return field.asString();
}

QByteArray OfficialPackage(store::Tdm& dm) {
  DataSet& ped = *dm.ped;
  DataLines lines;
  addFields(lines, ped, kOfficialFields);
  lines.emplace_back("m_exc_art51", fieldText(ped, "M_EXCART51"));
  lines.emplace_back("m_tomada_kvt", fieldText(ped, "M_TOMA_KVT"));
  const QVariant body = dm.org->lookup("C_ORG", ped["C_ORG"].value(), "X_ORG");
  if (!ped["C_ORG"].isNull() && !body.isNull()) lines.emplace_back("x_org", body.toString());
  std::vector<DataLines> aliases;
  DataSet& sup = *dm.sup;
  if (sup.active()) {
    for (sup.first(); !sup.eof(); sup.next()) {
      DataLines alias;
      addFields(alias, sup, kAliasFields);
      aliases.push_back(std::move(alias));
    }
  }
  return withSections(lines, aliases);
}

QByteArray PersonalPackage(store::Tdm& dm, PackageLayout layout, const NetworkAdapters& identity) {
  DataSet& pedp = *dm.pedp;
  DataLines lines;
  for (const char* name : kPersonalFields) {
    if (*name) lines.emplace_back(name, fieldText(pedp, name));
    else if (layout == PackageLayout::Correction) lines.emplace_back("m_excart51", fieldText(pedp, "M_EXCART51"));
  }
  lines.emplace_back("m_exc_art51", fieldText(pedp, "M_EXCART51"));
  lines.emplace_back("MAC", identity.macs);
  lines.emplace_back("IP", identity.ips);
  lines.emplace_back("Host", identity.hosts);
  return DataFileBytes(lines);
}

QByteArray ConfirmationFile() { return "[DATA]\r\nm_conf = true\r\n"; }

}  // namespace orq::exchange
