// TrpOficio: the request letter of an official request, which the requesting body signs and
// stamps. It reads the current `ped` row (and its body, offence, sex and nationality), the
// request again by number through qConsulta and its aliases through qSup; it changes nothing.
#pragma once

#include <QStringList>

#include "reports/PrintedDocument.h"
#include "store/UdmReg.h"

namespace orq::reports {

class TrpOficio : public PrintedDocument {
 public:
  // What the letter prints, as text.
  struct Values {
    QString placeAndDate, organismo, secretaria, calle, localidad, provincia, delito, causa;
    QString apellidos, nombres, aliasApellidos, aliasNombres;
    QString sexo, fechaNacimiento, edad, nacionalidad, documento, expedidoPor;
    bool expedidoPorVisible = false;
    QString padre, apellidosMadre, nombresMadre;
  };

  // Reads the current official request of `dm`. Throws std::runtime_error when the request
  // has no saved number, so there is no row to read the names from.
  void Prepare(store::Tdm& dm);
  const Values& values() const { return values_; }

  QPageLayout::Orientation orientation() const override { return QPageLayout::Portrait; }
  QString title() const override { return "Oficio"; }
  void drawPage(ReportPage& page) override;

 private:
  Values values_;
};

}  // namespace orq::reports
