// The personal request window's actions.
#include "base/Clock.h"
#include "reports/UrpCompr.h"
#include "requests/PrintsChange.h"
#include "requests/SecurityCode.h"
#include "requests/SendConfirmation.h"
#include "requests/windows/LiveScanCapture.h"
#include "requests/windows/RequestSteps.h"
#include "requests/windows/UBped.h"
#include "requests/windows/Upedp.h"
#include "store/HeldRequest.h"
#include "widgets/Guarded.h"
#include "widgets/Modal.h"
#include "widgets/NotAvailable.h"

namespace orq::requests {

using store::DataSetState;

void TFPedP::ImpresionesDactilares() {
  chooseFingerprints(dm_, fingerprints_, *fingerprintButton_, [this] { DigitalizarFicha(); });
}

void TFPedP::DigitalizarFicha() {
  if (!savedBeforeCapture(dm_, pedp_)) return;
  ReceptionPause pause(dm_, ReceptionPause::Afterwards::SwitchOn);
  images_.DigitalizarFicha(!printsMayChange(pedp_, false));
  prints_->refresh();
}

void TFPedP::LiveScan() {
  ReceptionPause pause(dm_, ReceptionPause::Afterwards::PutBack);
  if (!savedBeforeCapture(dm_, pedp_)) return;
  if (dm_.GetAmb("LiveScan") != "Plano") return;  // no capture window for any other device
  if (captureLiveScan(dm_, pedp_, false, this) != LiveScanOutcome::Copied)
    return;
  prints_->refresh();
  pedp_["F_CAPTURA"].setValue(Clock::now().toString("dd/MM/yyyy HH:mm:ss"));
  confirmarOperador();
  dm_.PostPermitted = true;
  const bool saved = widgets::runGuarded(dm_.prompter(), [this] { pedp_.post(); });
  dm_.PostPermitted = false;
  if (saved && pedp_.state() == DataSetState::Browse && requestFileExists(dm_, "zp"))
    dm_.prompter().message(QString("Las impresiones dactilares de la solicitud %1\rhan sido grabadas exitosamente!")
                               .arg(pedp_["C_PED"].asInteger()));
}

bool TFPedP::confirmarOperador() {
  store::HeldRequest held(dm_, pedp_);
  const OperatorConfirmation answer = ConfirmarOperador ? ConfirmarOperador() : OperatorConfirmation{};
  if (!held.regain()) return false;
  const bool verified = answer.accepted && answer.verifId > 0;
  // VERIF_ID holds eight digits: a larger identifier is refused rather than cut, for the
  // central office checks it as it stands.
  if (verified && answer.verifId > 99999999) {
    pedp_["VERIF_ID"].clear();
    dm_.prompter().message(QString("El identificador de la verificación (%1) no cabe en el pedido.\rPóngase en contacto con: ")
                               .arg(answer.verifId) + kSupportContact);
    return false;
  }
  if (!verified) {
    pedp_["VERIF_ID"].clear();
    return false;
  }
  pedp_["C_LOGIN"].setValue(answer.usuario);
  pedp_["VERIF_ID"].setValue(answer.verifId);
  return true;
}

void TFPedP::Documento() {
  if (!savedBeforeCapture(dm_, pedp_)) return;
  ReceptionPause pause(dm_, ReceptionPause::Afterwards::SwitchOn);
  images_.Documentacion();
}

void TFPedP::Enviar() {
  if (!rules_.validar_pedido_p()) return;
  if (needsOperatorConfirmation(dm_, pedp_)) {
    const bool wasBrowsing = pedp_.state() == DataSetState::Browse;
    if (wasBrowsing) pedp_.edit();
    if (!confirmarOperador()) {
      if (wasBrowsing) pedp_.cancel();
      return dm_.prompter().message(kSinConfirmacionBiometrica);
    }
    dm_.PostPermitted = true;
    const bool saved = widgets::runGuarded(dm_.prompter(), [this] { pedp_.post(); });
    dm_.PostPermitted = false;
    if (!saved || pedp_.state() != DataSetState::Browse) return;
  }
  const std::function<void()>& send = pedp_["C_EST"].asString() == "D" ? enviar_correccion_p : enviar_pedido_p;
  if (send) send();
  else widgets::notAvailable(dm_.prompter(), "Enviar");
}

void TFPedP::Contestacion() {
  Prompter& prompter = dm_.prompter();
  const QString state = pedp_["C_EST"].asString();
  if (state == "R") {
    const QString reason = showRejection(dm_, pedp_, pedp_["X_RECHAZO"].asString().trimmed(), windows_.Central, true);
    if (!reason.isEmpty() && requestFileExists(dm_, "cp")) showAnswerImage();
    return;
  }
  ReceptionPause pause(dm_, ReceptionPause::Afterwards::SwitchOn);
  if (state != "C") return prompter.error("El pedido no ha sido contestado o rechazado");
  const QString result = pedp_["C_RES"].asString();
  if (result.isEmpty() || result == "N") return prompter.message("Verifique si el certificado está disponible en la web");
  if (requestFileExists(dm_, "cp")) return showAnswerImage();
  if (pedp_["N_CERT"].isNull())
    return prompter.message(
        "No existe el archivo con la imagen de la contestación\rni tampoco el número de carta certificada");
  prompter.message("Pedido contestado por correo postal, certificada número: " + pedp_["N_CERT"].asString());
}

void TFPedP::showAnswerImage() { images_.VerImagen("cp"); }

void TFPedP::Buscar() {
  windows_.BPed->Tabla = &pedp_;
  widgets::Modal::show(*windows_.BPed);
}

void TFPedP::Comprobante() {
  if (pedp_.isEmpty() || pedp_["C_PED"].asInteger() <= 0)
    return dm_.prompter().message(
        "Debe grabar los datos para obtener el número de pedido\rantes de imprimir el comprobante");
  if (pedp_.state() != DataSetState::Browse) {
    dm_.PostPermitted = true;
    pedp_.post();
  }
  reports::TrpCompr comprobante;
  comprobante.Prepare(dm_);
  reports::PrintDirect(comprobante, dm_.prompter(), this);
}

void TFPedP::Regenerar() {
  if (pedp_.isEmpty()) return;
  if (dm_.prompter().show("Advertencia", "¿Está seguro que desea regenerar el código de seguridad?",
                          PromptButtons::YesNo) != PromptAnswer::Yes)
    return;
  if (!ActualizarCodSegur) return widgets::notAvailable(dm_.prompter(), "Actualización del código de seguridad");
  // The save's checks run before the central office is asked: a code changed there for a
  // record that is not saved here would leave the receipt's code and the central one apart.
  const bool wasBrowsing = pedp_.state() == DataSetState::Browse;
  if (wasBrowsing) pedp_.edit();
  const auto leaveUnchanged = [&] {
    if (wasBrowsing) pedp_.cancel();
  };
  if (!rules_.personalRecordWouldSave()) return leaveUnchanged();
  const QString code = generar_codigo(10);
  qint64 answer = 0;
  try {
    answer = ActualizarCodSegur(pedp_["C_PED"].asInteger(), pedp_["C_REG"].asInteger(), pedp_["C_SEGUR"].asString(), code);
  } catch (const std::exception&) {
    leaveUnchanged();
    return dm_.prompter().message(
        "Imposible conectarse con ORQ Central para actualizar el código de seguridad\rverifique por favor que se "
        "encuentre conectado a Internet y/o tener\rtener conectividad con el servidor Web de Veltrana");
  }
  if (answer < 1) {
    leaveUnchanged();
    return dm_.prompter().message("Lo siento, no se ha podido cambiar el código de seguridad en ORQ Central");
  }
  pedp_["C_SEGUR"].setValue(code);
  dm_.PostPermitted = true;
  const bool saved = widgets::runGuarded(dm_.prompter(), [this] { pedp_.post(); });
  dm_.PostPermitted = false;
  // The central office has the new code now: the record keeps it in edit for the clerk to
  // save, and no receipt is printed with a code this office has not stored.
  if (!saved)
    return dm_.prompter().message(
        "El código de seguridad ya se cambió en ORQ Central, pero el pedido no se pudo grabar.\rEl pedido "
        "queda en edición con el código nuevo: grábelo con el navegador y luego imprima el comprobante.");
  Comprobante();
}

void TFPedP::EstadoPelvar() { askCentralStatus(dm_, pedp_, windows_.Central, "W"); }

}  // namespace orq::requests
