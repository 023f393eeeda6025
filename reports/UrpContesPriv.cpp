// The answer sheet of a personal request.
#include "reports/UrpContesPriv.h"

#include "base/Clock.h"
#include "reports/ReportTexts.h"

namespace orq::reports {

void TrpContesPriv::Prepare(store::Tdm& dm) {
  store::DataSet& p = *dm.pedp;
  Values v;
  // The date is today's from Clock, not the request's, after the registry city, for example
  // "Valdeluz, " followed by the date as dd/MM/yyyy.
  v.cityAndDate = QString(kRegistryCity) + ", " + Clock::today().toString("dd/MM/yyyy");
  v.pedido = p["C_PED"].asString();
  v.expediente = p["N_EXPE"].asString();
  v.apellidos = joinedNames({p["X_APE1"].value(), p["X_APE2"].value()});
  v.nombres = joinedNames({p["X_NOM1"].value(), p["X_NOM2"].value(), p["X_NOM3"].value()});
  v.carta = p["N_CERT"].asString();
  v.observaciones = p["X_OBS"].asString();
  const QVariant result = p["C_RES"].value();
  // A result code without its row in `res` prints an empty result.
  if (!result.isNull() && !result.toString().isEmpty()) v.resultado = dm.res->lookup("C_RES", result, "X_RES").toString();
  // A fresh Values replaces the old one whole, so nothing from an earlier request carries over.
  values_ = v;
}

void TrpContesPriv::drawPage(ReportPage& page) {
  const Values& v = values_;
  const double w = page.size().width();
  drawHeading(page, 0);
  page.text(QRectF(w - 70, 20, 70, 6), v.cityAndDate, {10}, Qt::AlignRight | Qt::AlignVCenter);
  page.text(QRectF(0, 34, w, 8), title(), {14, true, true}, Qt::AlignCenter);
  double y = 50;
  // Each row puts its label in the first 60 mm and its value in bold in the rest, 9 mm per row.
  // Rows start at 50 mm; after four rows and a 4 mm gap, the mail heading sits at 90 mm and the
  // next rows start at 100 mm.
  const auto row = [&](const QString& label, const QString& value) {
    page.text(QRectF(0, y, 60, 6), label, {10});
    page.text(QRectF(60, y, w - 60, 6), value, {10, true});
    y += 9;
  };
  row("Código de Pedido", v.pedido);
  row("Número de Expediente", v.expediente);
  row("Apellidos:", v.apellidos);
  row("Nombres:", v.nombres);
  y += 4;
  page.text(QRectF(0, y, w, 6), "Pedido de Antecedentes enviado por carta Certificada", {10, true});
  y += 10;
  row("Número de Carta Certificada:", v.carta);
  row("Observaciones:", v.observaciones);
  row("Resultado:", v.resultado);
}

}  // namespace orq::reports
