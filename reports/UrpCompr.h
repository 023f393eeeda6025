// TrpCompr, "Comprobante del Trámite de Antecedentes Penales": the receipt handed to the citizen
// when a personal request is registered. One page in two halves: the applicant's data with the
// request bar code and signature box above, the security code and how to fetch the
// certificate below. It reads the current `pedp` row and changes nothing.
#pragma once

#include "reports/PrintedDocument.h"
#include "store/UdmReg.h"

namespace orq::reports {

class TrpCompr : public PrintedDocument {
 public:
  struct Values {
    QString apellidos, nombres, sexo, nacionalidad, fechaNacimiento, tipoDocumento;
    QString prefijo, documento, sufijo, expedidoPor;
    bool expedidoPorVisible = false;
    QString padre, apellidosMadre, nombresMadre, tramite, fechaInicio, pago;
    QString pedido, regional, codigoPedido, leyendaCodigo, seguridad, urlCert;
  };

  // Reads the current personal request; every print starts from a clean set of values, so
  // two receipts in a row are two pages of one request each.
  void Prepare(store::Tdm& dm);
  const Values& values() const { return values_; }

  QPageLayout::Orientation orientation() const override { return QPageLayout::Portrait; }
  QString title() const override { return "Comprobante del Trámite de Antecedentes Penales"; }
  void drawPage(ReportPage& page) override;

 private:
  void drawApplicantHalf(ReportPage& page, double top, double height);
  void drawCertificateHalf(ReportPage& page, double top, double height);

  Values values_;
};

}  // namespace orq::reports
