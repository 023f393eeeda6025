// The receipt of a personal request: both halves on one page.
#include "reports/UrpCompr.h"

#include "reports/ReportTexts.h"

namespace orq::reports {

void TrpCompr::Prepare(store::Tdm& dm) {
  store::DataSet& p = *dm.pedp;
  const auto text = [&](const char* name) { return p[name].asString(); };
  // A null date prints empty; any other date prints as dd/MM/yyyy.
  const auto date = [&](const char* name) { return p[name].isNull() ? QString() : p[name].asDate().toString("dd/MM/yyyy"); };
  Values v;
  v.apellidos = joinedNames({p["X_APE1"].value(), p["X_APE2"].value()});
  v.nombres = joinedNames({p["X_NOM1"].value(), p["X_NOM2"].value(), p["X_NOM3"].value()});
  v.sexo = text("X_SEXO");
  v.nacionalidad = text("x_nac");
  v.fechaNacimiento = date("F_NAC");
  v.tipoDocumento = text("x_tdoc");
  v.prefijo = text("C_PREFIJO");
  v.documento = text("N_DOC");
  v.sufijo = text("C_SUFIJO");
  v.expedidoPorVisible = !p["C_EXPP"].isNull() && !text("C_EXPP").isEmpty();
  v.expedidoPor = dm.expp->lookup("C_EXPP", p["C_EXPP"].value(), "X_EXPP").toString();
  v.padre = joinedNames({p["X_NOMPADR1"].value(), p["X_NOMPADR2"].value(), p["X_NOMPADR3"].value()});
  v.apellidosMadre = joinedNames({p["X_APEMADR1"].value(), p["X_APEMADR2"].value()});
  v.nombresMadre = joinedNames({p["X_NOMMADR1"].value(), p["X_NOMMADR2"].value(), p["X_NOMMADR3"].value()});
  v.tramite = text("X_TRAM");
  v.fechaInicio = date("F_PED");
  v.pago = text("C_PAGO");
  v.pedido = text("C_PED");
  v.regional = text("C_REG");
  // With pedido "1234" and regional "07", the bar code carries "1234/07" and the legend under it
  // reads "Regional:07 - Pedido:1234".
  v.codigoPedido = v.pedido + "/" + v.regional;
  v.leyendaCodigo = QString("Regional:%1 - Pedido:%2").arg(v.regional, v.pedido);
  v.seguridad = text("C_SEGUR");
  // The address comes from the `url_cert` setting, with kDefaultCertificateAddress passed as the
  // default.
  v.urlCert = dm.GetAmbDef("url_cert", kDefaultCertificateAddress);
  // A fresh Values replaces the old one whole, so no field of an earlier request carries over.
  values_ = v;
}

void TrpCompr::drawPage(ReportPage& page) {
  // The two halves are split by a 4 mm gap. On a 277 mm paint height, each half is (277 − 4) / 2 =
  // 136.5 mm, and the lower half starts at 140.5 mm.
  const double half = (page.size().height() - 4) / 2;
  drawApplicantHalf(page, 0, half);
  drawCertificateHalf(page, half + 4, half);
}

namespace {

// A caption and its value on one line, the value from `valueAt` millimetres up to `end`: the
// next caption of the line, or (0) the half's frame.
void pair(ReportPage& page, double x, double y, double valueAt, const QString& caption, const QString& value,
          bool bold = false, double end = 0) {
  // An `end` of 0 or less runs the value to 2 mm short of the page width, which is 188 mm on a 190
  // mm page.
  if (end <= 0) end = page.size().width() - 2;
  page.text(QRectF(x, y, valueAt, 5), caption, {9});
  // For pair(page, 3, y, 12, "Sexo:", …, 49), the caption fills 3..15 mm and the value fills
  // 15..49 mm, 34 mm wide.
  page.text(QRectF(x + valueAt, y, end - x - valueAt, 5), value, {9, bold});
}

void heading(ReportPage& page, double top, const QString& title) {
  page.logo(QRectF(3, top + 3, 14, 14));
  page.text(QRectF(20, top + 3, 110, 5), kRegistry, {8, true});
  // The title prints at 11 pt, bold and underlined, below the registry name, beside a 14 mm logo.
  page.text(QRectF(20, top + 10, 110, 6), title, {11, true, true});
}

}  // namespace

void TrpCompr::drawApplicantHalf(ReportPage& page, double top, double height) {
  const Values& v = values_;
  const double w = page.size().width();
  // The frame is drawn at 0.4 mm, twice frame's default width.
  page.frame(QRectF(0, top, w, height), Qt::SolidLine, 0.4);
  heading(page, top, title());
  // Bar codes keep a quiet zone of at least 10 mm from text and frame lines, or readers miss them.
  page.barcode(QRectF(w - 50, top + 3, 40, 12), v.codigoPedido);
  page.text(QRectF(w - 50, top + 15, 40, 4), v.leyendaCodigo, {8}, Qt::AlignCenter);

  // The rows start 22 mm down, below the heading, which ends at top + 16.
  double y = top + 22;
  pair(page, 3, y, 24, "Apellido(s):", v.apellidos, true);
  y += 6;
  pair(page, 3, y, 24, "Nombre(s):", v.nombres, true);
  y += 7;
  pair(page, 3, y, 12, "Sexo:", v.sexo, false, 49);
  pair(page, 50, y, 26, "Nacionalidad", v.nacionalidad, false, 124);
  pair(page, 125, y, 36, "Fecha de Nacimiento:", v.fechaNacimiento);
  y += 6;
  pair(page, 3, y, 34, "Tipo de Documento:", v.tipoDocumento, false, 92);
  page.text(QRectF(93, y, 14, 5), "Número", {9});
  // Prefix, number and suffix side by side; a missing part leaves no gap of its own.
  QString number = v.documento;
  // Prefijo "M", documento "123" and an empty sufijo give "M 123".
  if (!v.prefijo.isEmpty()) number = v.prefijo + " " + number;
  if (!v.sufijo.isEmpty()) number += " " + v.sufijo;
  page.text(QRectF(107, y, 30, 5), number, {9});
  page.text(QRectF(137, y, 23, 5), "Expedido Por:", {9});
  // This value starts at 6.5 pt; text() shrinks it further only if it still does not fit the 30 mm
  // box.
  page.text(QRectF(160, y, 30, 5), v.expedidoPorVisible ? v.expedidoPor : QString(), {6.5});
  y += 6;
  pair(page, 3, y, 30, "Nombres Padre:", v.padre);
  y += 6;
  pair(page, 3, y, 30, "Apellidos Madre:", v.apellidosMadre);
  y += 6;
  pair(page, 3, y, 30, "Nombre Madre:", v.nombresMadre);
  y += 7;
  pair(page, 3, y, 30, "Tipo de Trámite:", v.tramite);
  y += 6;
  pair(page, 3, y, 50, "Fecha de inicio del Trámite:", v.fechaInicio);
  y += 6;
  // The signature frame spans w − 70..w − 8 mm across and y − 24..y − 1 mm down, so the caption
  // just below it starts 1 mm under its bottom edge.
  page.frame(QRectF(w - 70, y - 24, 62, 23));
  page.text(QRectF(w - 70, y, 62, 5), "Firma del Solicitante", {8}, Qt::AlignCenter);
  y += 7;
  pair(page, 3, y, 38, "Comprobante de pago:", v.pago);
}

void TrpCompr::drawCertificateHalf(ReportPage& page, double top, double height) {
  const Values& v = values_;
  const double w = page.size().width();
  page.frame(QRectF(0, top, w, height), Qt::SolidLine, 0.4);
  heading(page, top, title());
  // This half has no bar code next to its heading, so its text starts at 21 mm, 1 mm higher than
  // the applicant half.
  double y = top + 21;
  page.text(QRectF(3, y, 100, 5), "Iniciado en una sucursal ORQ", {10, true});
  y += 7;
  page.text(QRectF(3, y, 20, 7), "Pedido:", {10});
  // The request number prints at 14 pt, bold and underlined, and so does the regional number.
  page.text(QRectF(23, y, 40, 7), v.pedido, {14, true, true});
  page.text(QRectF(70, y, 22, 7), "Regional:", {10});
  page.text(QRectF(92, y, 30, 7), v.regional, {14, true, true});
  y += 10;
  page.text(QRectF(3, y, 40, 5), "Código de Seguridad:", {9});
  // An empty code draws no bars; the line under them still prints, empty.
  if (!v.seguridad.isEmpty()) page.barcode(QRectF(50, y - 2, 60, 12), v.seguridad);
  // The code is repeated under the bars at 10 pt, in a fixed-pitch font and underlined.
  page.text(QRectF(50, y + 11, 60, 5), v.seguridad, {10, false, true, true}, Qt::AlignCenter);
  y += 18;
  pair(page, 3, y, 38, "Comprobante de pago:", v.pago);
  y += 6;
  pair(page, 3, y, 30, "Tipo de Trámite:", v.tramite);
  y += 6;
  pair(page, 3, y, 50, "Fecha de inicio del Trámite:", v.fechaInicio);
  y += 8;
  page.text(QRectF(3, y, 62, 5), "Para acceder al certificado ingrese a:", {9});
  page.text(QRectF(65, y, 60, 5), kRegistryWebSite, {9, true, true});
  y += 5;
  page.text(QRectF(3, y, 18, 5), "o también:", {9});
  page.text(QRectF(22, y, 160, 5), v.urlCert, {9, true, true});
  y += 5;
  page.text(QRectF(3, y, 52, 5), "y desde el menú elegir la opción:", {9});
  page.text(QRectF(58, y, 20, 5), "ORQ", {9, false, true});
  y += 7;
  static const char* const notes[] = {
      "El certificado estará disponible una vez cumplido el plazo que corresponde al arancel abonado, contado desde "
      "el día en que el Registro Central recibe el trámite.",
      "El plazo de validez del certificado es el que fija la reglamentación vigente.",
      "Los datos personales pueden rectificarse, actualizarse o suprimirse dentro de los quince (15) días corridos, "
      "en el lugar donde se inició el trámite, presentando el documento de identidad original.",
      "La guarda de este comprobante es responsabilidad exclusiva de su titular; su entrega a un tercero autoriza "
      "expresamente a éste a acceder a la información solicitada.",
      "En caso de extravío, presentarse personalmente con el documento de identidad en el lugar donde se inició el "
      "trámite.",
  };
  // Each note gets a 6 mm box, word-wrapped at 6.5 pt, and text() makes a longer note smaller so
  // it still fits its box.
  for (const char* note : notes) {
    page.text(QRectF(3, y, w - 6, 6), QString("• ") + note, {6.5}, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
    y += 6;
  }
  page.text(QRectF(3, y, w - 6, 4),
            QString("• Consultas: teléfono %1, correo electrónico %2.").arg(kRegistryPhone, kRegistryMail), {6.5});
}

}  // namespace orq::reports
