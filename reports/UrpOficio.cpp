// The request letter: heading, place and date, then the framed rows of the requesting body
// and of the person concerned, ending with the stamp and signature spaces.
#include "reports/UrpOficio.h"

#include <algorithm>
#include <stdexcept>

#include "reports/ReportTexts.h"

namespace orq::reports {

namespace {

QString describe(store::DataSet& table, const QString& key, const QVariant& code, const QString& description) {
  // A null or empty code returns an empty string without a lookup.
  return code.isNull() || code.toString().isEmpty() ? QString() : table.lookup(key, code, description).toString();
}

QString dateText(const store::DataField& field) {
  return field.isNull() ? QString() : field.asDate().toString("dd/MM/yyyy");
}

}  // namespace

void TrpOficio::Prepare(store::Tdm& dm) {
  store::DataSet& ped = *dm.ped;
  // Both queries are closed first, so a number of 0 or less leaves them closed and the check below
  // throws, and no earlier request's rows remain.
  dm.qConsulta->close();
  dm.qSup->close();
  const int number = ped["C_PED"].asInteger();
  if (number > 0) {
    // By number alone: aliases of another office's request with the same number print too.
    dm.qConsulta->sql = QStringList{"SELECT * FROM ped WHERE c_ped=" + QString::number(number)};
    dm.qSup->sql = QStringList{"SELECT * FROM sup WHERE c_ped=" + QString::number(number)};
    dm.qConsulta->open();
    dm.qSup->open();
  }
  // This throws when the number is 0 or less or when no `ped` row has that number.
  if (!dm.qConsulta->active() || dm.qConsulta->isEmpty())
    throw std::runtime_error("qConsulta: Field 'x_ape1' not found");
  store::DataSet& q = *dm.qConsulta;
  Values v;
  // Each `sup` row adds " o  " and its names, so two aliases give " o  A B o  C D".
  for (dm.qSup->first(); !dm.qSup->eof(); dm.qSup->next()) {
    store::DataSet& s = *dm.qSup;
    v.aliasApellidos += " o  " + joinedNames({s["x_ape1"].value(), s["x_ape2"].value()});
    v.aliasNombres += " o  " + joinedNames({s["x_nom1"].value(), s["x_nom2"].value(), s["x_nom3"].value()});
  }
  v.placeAndDate = ped["X_LOC"].asString() + ", " + longSpanishDate(ped["F_PED"].asDate());
  const QVariant org = ped["C_ORG"].value();
  v.organismo = describe(*dm.org, "C_ORG", org, "X_ORG");
  // The province takes two lookups: the organism's C_PROV through `org`, then that code's X_PROV
  // through `prov`. An empty organism code leaves both empty.
  v.provincia = describe(*dm.prov, "C_PROV", describe(*dm.org, "C_ORG", org, "C_PROV"), "X_PROV");
  v.secretaria = ped["X_SEC"].asString();
  v.calle = ped["X_DOM"].asString();
  v.localidad = ped["X_LOC"].asString();
  v.delito = describe(*dm.tdel, "C_TDEL", ped["C_TDEL"].value(), "X_TDEL");
  v.causa = ped["N_CAUSA"].asString();
  // The applicant's and parents' names come from the qConsulta row; every other value comes from
  // the current `ped` row.
  v.apellidos = joinedNames({q["x_ape1"].value(), q["x_ape2"].value()});
  v.nombres = joinedNames({q["x_nom1"].value(), q["x_nom2"].value(), q["x_nom3"].value()});
  v.sexo = describe(*dm.sexo, "C_SEXO", ped["C_SEXO"].value(), "X_SEXO");
  v.fechaNacimiento = dateText(ped["F_NAC"]);
  v.edad = ped["N_EDAD"].asString();
  v.nacionalidad = describe(*dm.nac, "C_NAC", ped["C_NAC"].value(), "X_NAC");
  v.documento = ped["N_DOC"].asString();
  // Visibility depends on C_PROVCI, while the printed text is X_EXPP.
  v.expedidoPorVisible = !ped["C_PROVCI"].isNull();
  v.expedidoPor = ped["X_EXPP"].asString();
  v.padre = joinedNames({q["x_nompadr1"].value(), q["x_nompadr2"].value(), q["x_nompadr3"].value()});
  v.apellidosMadre = joinedNames({q["x_apemadr1"].value(), q["x_apemadr2"].value()});
  v.nombresMadre = joinedNames({q["x_nommadr1"].value(), q["x_nommadr2"].value(), q["x_nommadr3"].value()});
  values_ = v;
}

void TrpOficio::drawPage(ReportPage& page) {
  const Values& v = values_;
  const double w = page.size().width();
  drawHeading(page, 0);
  page.text(QRectF(w - 90, 20, 90, 6), v.placeAndDate, {10}, Qt::AlignRight | Qt::AlignVCenter);

  double y = 32;
  const double h = 11;
  page.text(QRectF(0, y, w, 7), "PEDIDO DE INFORMES SOBRE CONDENAS Y PROCESOS PENDIENTES", {12, true}, Qt::AlignCenter);
  y += 10;
  page.text(QRectF(0, y, w, 6), "ORGANISMO REQUIRENTE", {10, true});
  y += 7;
  // Rows are 11 mm tall and columns are fractions of the width; on 190 mm, this row splits 114 +
  // 76 mm.
  page.framedValue(QRectF(0, y, w * 0.6, h), "Fuero de Competencia - Nro.", v.organismo);
  page.framedValue(QRectF(w * 0.6, y, w * 0.4, h), "Secretaria:", v.secretaria);
  y += h;
  page.framedValue(QRectF(0, y, w * 0.45, h), "Calle - Nº:", v.calle);
  page.framedValue(QRectF(w * 0.45, y, w * 0.3, h), "Localidad:", v.localidad);
  page.framedValue(QRectF(w * 0.75, y, w * 0.25, h), "Provincia:", v.provincia);
  y += h + 4;
  page.text(QRectF(0, y, w, 6), "DATOS DEL CAUSANTE", {10, true});
  y += 7;
  page.framedValue(QRectF(0, y, w * 0.7, h), "Motivo de la Solicitud / Delito Imputado: ", v.delito);
  page.framedValue(QRectF(w * 0.7, y, w * 0.3, h), "Causa Nº.", v.causa);
  y += h;
  // The aliases continue each name line a little right of where it ends; a name line too long
  // for the row leaves the aliases at least the row's last part.
  const auto nameRow = [&](const QString& caption, const QString& line, const QString& aliases) {
    const QRectF cell(0, y, w, h);
    // Only the frame and caption are drawn here; the value box is then split between the name and
    // the aliases.
    page.framedValue(cell, caption, {});
    const QRectF value = ReportPage::valueBox(cell);
    // A name measuring 40 mm takes 40.8 mm, and the aliases start there. However long the name, it
    // is capped at 60 % of the value box (112.8 of 188 mm), so the aliases always keep the rest.
    // With no aliases, the name gets the whole box.
    const double nameWidth =
        aliases.isEmpty() ? value.width() : std::min(page.textWidth(line, {10, true}) + 0.8, value.width() * 0.6);
    page.text(QRectF(value.x(), value.y(), nameWidth, value.height()), line, {10, true});
    page.text(value.adjusted(nameWidth, 0, 0, 0), aliases, {10});
    y += h;
  };
  nameRow("Apellido(s):", v.apellidos, v.aliasApellidos);
  nameRow("Nombre(s):", v.nombres, v.aliasNombres);
  page.framedValue(QRectF(0, y, w * 0.3, h), "Sexo:", v.sexo);
  page.framedValue(QRectF(w * 0.3, y, w * 0.4, h), "Fecha de Nacimiento:", v.fechaNacimiento);
  page.framedValue(QRectF(w * 0.7, y, w * 0.3, h), "o Edad Presunta:", v.edad);
  y += h;
  page.framedValue(QRectF(0, y, w * 0.35, h), "Nacionalidad:", v.nacionalidad);
  page.framedValue(QRectF(w * 0.35, y, w * 0.3, h), "D.N.I:", v.documento);
  page.framedValue(QRectF(w * 0.65, y, w * 0.35, h), "Exp. Por:", v.expedidoPorVisible ? v.expedidoPor : QString());
  y += h;
  page.framedValue(QRectF(0, y, w, h), "Nombres del Padre:", v.padre);
  y += h;
  page.framedValue(QRectF(0, y, w, h), "Apellidos de la Madre:", v.apellidosMadre);
  y += h;
  page.framedValue(QRectF(0, y, w, h), "Nombres de la Madre:", v.nombresMadre);
  y += h + 8;
  // The stamp and signature boxes are 45 mm tall at 45 % of the width each, with a 10 % gap
  // between them and their captions 1 mm below.
  page.frame(QRectF(0, y, w * 0.45, 45));
  page.frame(QRectF(w * 0.55, y, w * 0.45, 45));
  page.text(QRectF(0, y + 46, w * 0.45, 6), "Sello del Organismo", {9}, Qt::AlignCenter);
  page.text(QRectF(w * 0.55, y + 46, w * 0.45, 6), "Firma del Oficiante", {9}, Qt::AlignCenter);
}

}  // namespace orq::reports
