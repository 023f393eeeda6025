// The official request window's actions.
#include <QCursor>

#include "reports/UrpOficio.h"
#include "requests/PrintsChange.h"
#include "requests/windows/LiveScanCapture.h"
#include "requests/windows/RequestSteps.h"
#include "requests/windows/UBped.h"
#include "requests/windows/UBusqDel.h"
#include "requests/windows/Uped.h"
#include "requests/windows/Usup.h"
#include "widgets/Modal.h"
#include "widgets/NotAvailable.h"

namespace orq::requests {

using store::DataSetState;

// Offers the fingerprint menu through its button, passing the card capture as an action.
void TFped::ImpDactilares() { chooseFingerprints(dm_, fingerprints_, *fingerprintButton_, [this] { DigitalizarFicha(); }); }

void TFped::DigitalizarFicha() {
  // Each capture action first needs the request saved; the reception pause then lasts until the
  // method returns.
  if (!savedBeforeCapture(dm_, ped_)) return;
  ReceptionPause pause(dm_, ReceptionPause::Afterwards::SwitchOn);
  // A request of character "N" takes no card: the clerk is told to send it directly, and nothing
  // is captured.
  if (ped_["C_CARPED"].asString() == "N")
    return dm_.prompter().message(
        "Ud. a ingresado un pedido con carácter Nominativo (sin ficha),\rOmita el ingreso de la huella "
        "dactiloscópica y envíe directamente el pedido");
  images_.DigitalizarFicha(!printsMayChange(ped_, true));
  // The prints line is refreshed afterwards, so it reflects the new capture.
  prints_->refresh();
}

void TFped::LiveScan() {
  if (!savedBeforeCapture(dm_, ped_)) return;
  if (dm_.GetAmb("LiveScan") != "Plano") return;  // no capture window for any other device
  ReceptionPause pause(dm_, ReceptionPause::Afterwards::PutBack);
  captureLiveScan(dm_, ped_, true, this);
  prints_->refresh();
}

void TFped::Documentacion() {
  if (!savedBeforeCapture(dm_, ped_)) return;
  ReceptionPause pause(dm_, ReceptionPause::Afterwards::SwitchOn);
  images_.Documentacion();
}

void TFped::Enviar() {
  if (enviar_pedido) enviar_pedido();
  else widgets::notAvailable(dm_.prompter(), "Enviar");
}

void TFped::Contestacion() {
  Prompter& prompter = dm_.prompter();
  // A rejected request shows its rejection text instead, whatever its answered flag says.
  if (ped_["C_EST"].asString() == "R") {
    showRejection(dm_, ped_, ped_["X_RECHAZO"].asString(), windows_.Central, false);
    return;
  }
  if (!ped_["M_CONTESTA"].asBoolean()) return prompter.error("El pedido no ha sido contestado");
  // The answer is taken from `B_RESP` or from the request's "c" file; with neither, the clerk is
  // told there is none.
  if (ped_["B_RESP"].isNull() && !requestFileExists(dm_, "c"))
    return prompter.message("Este pedido no posee contestación");
  images_.VerImagen("c", ped_["B_RESP"].value().toByteArray());
}

void TFped::Supuestos() { widgets::Modal::show(*windows_.Sup); }

void TFped::Buscar() {
  // The search window is pointed at `ped` before it opens, so it searches this window's data set.
  windows_.BPed->Tabla = &ped_;
  widgets::Modal::show(*windows_.BPed);
}

void TFped::SeleccionarDelito() {
  // The offence can be chosen only while the request is being edited or inserted.
  if (ped_.state() == DataSetState::Browse)
    return dm_.prompter().message("Antes de seleccionar el delito, debe cambiar al modo edición");
  widgets::Modal::show(*windows_.BusqDel);
}

void TFped::EstadoPelvar() { askCentralStatus(dm_, ped_, windows_.Central, "U"); }

void TFped::Oficio() {
  // An empty first surname is taken to mean the data are incomplete.
  if (ped_["X_APE1"].isNull())
    return dm_.prompter().message("Debe ingresar todos los datos antes de visualizar el oficio");
  reports::TrpOficio oficio;
  try {
    // A failure to prepare the letter is shown as a message, and no preview opens.
    oficio.Prepare(dm_);
  } catch (const std::exception& e) {
    return dm_.prompter().message(QString::fromStdString(e.what()));
  }
  reports::PreviewDocument(oficio, 100, this);
}

}  // namespace orq::requests
