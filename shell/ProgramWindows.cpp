#include "shell/ProgramWindows.h"

#include "exchange/web/CentralServices.h"

#include "requests/windows/UBped.h"
#include "requests/windows/UBusqDel.h"
#include "requests/windows/UConsOrg.h"
#include "requests/windows/UConsPed.h"
#include "requests/windows/Uconsulta.h"
#include "requests/windows/Uorg.h"
#include "requests/windows/Uped.h"
#include "requests/windows/Upedp.h"
#include "requests/windows/Usup.h"
#include "requests/windows/WindowShow.h"
#include "imaging/windows/UImgPrn.h"
#include "reports/UrpContesPriv.h"
#include "shell/UMenuReg.h"
#include "widgets/Modal.h"

namespace orq::shell {

namespace {

// Answer processing writes into the activity journal window and shows it.
class ReporteJournal : public exchange::ActivityJournal {
 public:
  explicit ReporteJournal(reports::TFreporte& window) : window_(window) {}
  void AddLine(const QString& line) override { window_.AddLine(line); }
  void ShowJournal() override { window_.ShowJournal(); }

 private:
  reports::TFreporte& window_;
};

// A personal request's operator confirmation: the verification window under its own caption,
// starting without the print of an earlier verification.
requests::OperatorConfirmation ConfirmOperator(imaging::TFBioVerif& window) {
  window.setWindowTitle("Confirmación biométrica");
  window.LimpiarImagen();
  const bool accepted = widgets::Modal::show(window) == QDialog::Accepted;
  return {accepted, window.Usuario(), window.VerifID};
}

// The mail module and what rests on it; the request windows' "&Enviar" send through it.
void CreateMailExchange(ProgramWindows& w, store::Tdm& dm, TFMenu& menu) {
  if (!w.Transport) CreateTransport(w, dm);
  exchange::AnswerHooks answers;
  answers.journal = w.Journal.get();
  answers.procesar_estado = [&w](const QString& filePrefix) { return w.EstCent && w.EstCent->procesar_estado(filePrefix); };
  answers.printPersonalLetter = [&dm] {
    reports::TrpContesPriv letter;
    letter.Prepare(dm);
    reports::PrintDirect(letter, dm.prompter());
  };
  answers.printImage = [&dm](const QString& image, const QString& title) {
    imaging::TFImgPrn(dm.prompter()).ImprimirImagen(image, title);
  };
  exchange::ReceptionHooks reception;
  reception.setStatus = [&menu](const QString& text) { menu.SetStatus(text); };
  exchange::DesktopMailHooks desktop;
  desktop.showProgress = [&w](bool shown) { w.RecEst->setVisible(shown); };
  desktop.progress = [&w](int percent) { w.RecEst->Bar().setValue(percent); };
  desktop.setStatus = reception.setStatus;
  w.Mail = std::make_unique<exchange::MailExchange>(dm, *w.Transport, answers, reception, desktop);
  w.RecEst->follow(w.Mail->Mail);
  exchange::RequestPackage& package = w.Mail->Package;
  if (w.Requests.Ped) w.Requests.Ped->enviar_pedido = [&package] { package.enviar_pedido(); };
  if (w.Requests.PedP) {
    w.Requests.PedP->enviar_pedido_p = [&package] { package.enviar_pedido_p(); };
    w.Requests.PedP->enviar_correccion_p = [&package] { package.enviar_correccion_p(); };
  }
}

// The personal request window's slip entry and security-code update, and both request
// windows' rejection reasons and case-management query, over the central office's services.
void WireCentralServices(ProgramWindows& w) {
  central::SlipOperations& slips = *w.Slips;
  if (w.Requests.PedP) {
    w.Requests.PedP->procesar_boleta = [&slips](const QString& code) { return slips.procesar_boleta(code); };
    w.Requests.PedP->ActualizarCodSegur = [&slips](int number, int office, const QString& current, const QString& next) {
      return exchange::web::ActualizaSegurSoap(slips.site()).ActualizarCodSegur(number, office, current, next);
    };
  }
  w.Requests.Central.motivoRechazo = [&slips](bool personal, int number, int office) {
    const exchange::web::ORQService service(slips.site());
    return personal ? service.ObtenerMotivoRechazoPrivado(number, office)
                    : service.ObtenerMotivoRechazoOficial(number, office);
  };
  w.Requests.Central.estadoPelvar = [&w](int number, int fileNumber, int office, const QString& prefix) {
    w.EstCent->Status().EstadoPelvar(number, fileNumber, office, prefix);
  };
  if (w.Config) w.Config->ApplyProxy = [&w] { return w.EstCent->Status().ApplyProxy(); };
}

central::SlipOperations& Slips(ProgramWindows& w, store::Tdm& dm) {
  if (!w.Slips) w.Slips = std::make_unique<central::SlipOperations>(dm);
  return *w.Slips;
}

// The scanner window, made by the first window that scans through it.
imaging::TTwainForm& Twain(ProgramWindows& w, store::Tdm& dm) {
  if (!w.Twain) w.Twain = std::make_unique<imaging::TTwainForm>(dm.folder(), dm.prompter());
  return *w.Twain;
}

}  // namespace

void CreateTransport(ProgramWindows& windows, store::Tdm& dm) {
  windows.Transport = std::make_unique<exchange::TSMime>(dm.folder(), dm.GetAmb("usaOutlook") == "S");
}

const std::vector<CreationStep>& CreationList() {
  using W = ProgramWindows;
  using Dm = store::Tdm;
  static const std::vector<CreationStep> list = {
      {"TrpCompr", "(report)", {}},
      {"TFBusqDel", "Selección del delito",
       [](W& w, Dm& dm, TFMenu&) { w.Requests.BusqDel = std::make_unique<requests::TFBusqDel>(dm, *w.Rules); }},
      {"TrpOficio", "(report)", {}},
      {"TFDigFich", "Digitalización de la ficha dactiloscópica",
       [](W& w, Dm& dm, TFMenu&) {
         w.DigFich = std::make_unique<imaging::TFDigFich>(dm.prompter(), Twain(w, dm));
         w.Requests.Imaging.DigFich = w.DigFich.get();
       }},
      {"TTwainCaps", "Capacidades del escáner",
       [](W& w, Dm& dm, TFMenu&) {
         w.TwainCaps = std::make_unique<imaging::TTwainCaps>(Twain(w, dm).scanner(), dm.prompter());
       }},
      {"TFImgDig", "Digitalización de la documentación",
       [](W& w, Dm& dm, TFMenu&) {
         w.ImgDig = std::make_unique<imaging::TFImgDig>(dm.prompter(), Twain(w, dm));
         w.Requests.Imaging.ImgDig = w.ImgDig.get();
       }},
      {"TFConfig", "Configuración de ORQ Regional",
       [](W& w, Dm& dm, TFMenu&) { w.Config = std::make_unique<TFConfig>(dm); }},
      {"TFSelInternet", "Recuperar Trámite de Internet",
       [](W& w, Dm& dm, TFMenu&) {
         w.SelInternet = std::make_unique<central::TFSelInternet>(
             dm, Slips(w, dm), [&w] { requests::showBeside(*w.Requests.PedP); });
       }},
      {"TFAdminUsu", "Administrar Usuarios",
       [](W& w, Dm& dm, TFMenu&) { w.AdminUsu = std::make_unique<TFAdminUsu>(*dm.usu, dm.prompter()); }},
      {"TFped", "Pedido Oficial de Antecedentes",
       [](W& w, Dm& dm, TFMenu&) { w.Requests.Ped = std::make_unique<requests::TFped>(dm, w.Requests); }},
      {"TFOrg", "Administración de Organismos",
       [](W& w, Dm& dm, TFMenu&) { w.Requests.Org = std::make_unique<requests::TFOrg>(dm); }},
      {"TFVerImg", "Visualización de Imágenes",
       [](W& w, Dm& dm, TFMenu&) {
         w.VerImg = std::make_unique<imaging::TFVerImg>(dm.prompter());
         w.Requests.Imaging.VerImg = w.VerImg.get();
       }},
      {"TFConsOrg", "Consulta de Organismos",
       [](W& w, Dm& dm, TFMenu&) { w.Requests.ConsOrg = std::make_unique<requests::TFConsOrg>(dm, w.Requests); }},
      {"TFRecEst", "Recibiendo Correo...", [](W& w, Dm&, TFMenu&) { w.RecEst = std::make_unique<exchange::TFRecEst>(); }},
      {"TFConsPed", "Consulta de Pedidos Oficiales",
       [](W& w, Dm& dm, TFMenu&) { w.Requests.ConsPed = std::make_unique<requests::TFConsPed>(dm, w.Requests); }},
      {"TFPurgReg", "Purga Automática de Contestaciones",
       [](W& w, Dm&, TFMenu&) { w.PurgReg = std::make_unique<store::TFPurgReg>(); }},
      {"TFPedP", "Pedido Personal de Antecedentes",
       [](W& w, Dm& dm, TFMenu&) { w.Requests.PedP = std::make_unique<requests::TFPedP>(dm, *w.Rules, w.Requests); }},
      {"TFsup", "Supuestos",
       [](W& w, Dm& dm, TFMenu&) { w.Requests.Sup = std::make_unique<requests::TFsup>(dm); }},
      {"TrpContesPriv", "(report)", {}},
      {"TFreporte", "Reporte de Actividad",
       [](W& w, Dm& dm, TFMenu&) {
         w.Reporte = std::make_unique<reports::TFreporte>(dm.folder(), dm.prompter());
         w.Journal = std::make_unique<ReporteJournal>(*w.Reporte);
       }},
      {"TFbped", "Buscar Pedido",
       [](W& w, Dm& dm, TFMenu&) { w.Requests.BPed = std::make_unique<requests::TFbped>(dm); }},
      {"TAboutBox", "Acerca de ORQ Regional",
       [](W& w, Dm&, TFMenu& menu) {
         w.About = std::make_unique<TAboutBox>([&menu] { return menu.VersionLabel(); });
       }},
      {"TPedirClave", "Control de Acceso", {}, "made fresh by each login"},
      {"TCambClave", "Cambiar Contraseña", {}, "made fresh by each password change"},
      {"TFConsulta", "Consulta de Pedidos",
       [](W& w, Dm& dm, TFMenu&) { w.Requests.Consulta = std::make_unique<requests::TFConsulta>(dm, w.Requests); }},
      {"TFEstCent", "Estado de los pedidos en ORQ Central",
       [](W& w, Dm& dm, TFMenu&) {
         w.EstCent = std::make_unique<central::TFEstCent>(dm, [&w] { return w.Transport.get(); },
                                                          [&w](const QString& line) {
                                                            if (w.Journal) w.Journal->AddLine(line);
                                                          });
       }},
      {"TTwainForm", "Configurar escáner", [](W& w, Dm& dm, TFMenu&) { Twain(w, dm); }},
      {"TFConfigLiveScan", "Configuración de LiveScan",
       [](W& w, Dm& dm, TFMenu&) { w.ConfigLiveScan = std::make_unique<imaging::TFConfigLiveScan>(dm, dm.folder()); }},
      {"TFCalidad", "(quality window)", {}},
      {"TdmCalidad", "(quality data module)", {}},
      {"TFInfMensual", "Informe mensual",
       [](W& w, Dm& dm, TFMenu&) { w.InfMensual = std::make_unique<central::TFInfMensual>(dm); }},
      {"TInfoWnd", "(information window)",
       [](W& w, Dm&, TFMenu&) { w.InfoWnd = std::make_unique<widgets::TInfoWnd>(); }},
      {"TrpFicha", "(report)", {}},
      {"TFCompPedBol", "Comparativo de Pedido - Boleta",
       [](W& w, Dm& dm, TFMenu&) {
         w.CompPedBol = std::make_unique<central::TFCompPedBol>(dm);
         Slips(w, dm).setComparar([&w] { return w.CompPedBol->Comparar(); });
         WireCentralServices(w);
       }},
      {"TFBioVerif", "Identificación Biométrica",
       [](W& w, Dm& dm, TFMenu&) {
         w.BioVerif = std::make_unique<imaging::TFBioVerif>(dm);
         if (w.Requests.PedP) w.Requests.PedP->ConfirmarOperador = [&w] { return ConfirmOperator(*w.BioVerif); };
       }},
      {"TdmMail", "(mail data module)", CreateMailExchange},
      {"TFConfigMail", "Configuración de cuenta de correo",
       [](W& w, Dm&, TFMenu&) { w.ConfigMail = std::make_unique<exchange::TFConfigMail>(w.Mail->Mail, *w.Transport); }},
      {"TFInboxMail", "Correo Electrónico - Bandeja de Entrada  -",
       [](W& w, Dm&, TFMenu&) {
         w.InboxMail = std::make_unique<exchange::TFInboxMail>(
             w.Mail->Mail, w.Mail->Receiving,
             exchange::InboxCompanions{[&w] { widgets::Modal::show(*w.NewMail); },
                                       [&w] { widgets::Modal::show(*w.ConfigMail); }, [&w] { w.MailCheck->Run(); }});
       }},
      {"TFNewMail", "Nuevo mensaje", [](W& w, Dm&, TFMenu&) { w.NewMail = std::make_unique<exchange::TFNewMail>(w.Mail->Mail); }},
      {"TFMailCheck", "Chequeo de correo electrónico",
       [](W& w, Dm&, TFMenu&) { w.MailCheck = std::make_unique<exchange::TFMailCheck>(w.Mail->Mail); }},
      {"TFRepOpMail", "Reporte de operaciones de correo",
       [](W& w, Dm&, TFMenu&) { w.RepOpMail = std::make_unique<exchange::TFRepOpMail>(); }},
      {"TFSplash", "(splash)",
       [](W& w, Dm&, TFMenu&) { w.Splash = std::make_unique<widgets::TFSplash>(); }},
  };
  return list;
}

void CreateWindows(ProgramWindows& windows, store::Tdm& dm, TFMenu& menu) {
  for (const CreationStep& step : CreationList())
    if (step.create) step.create(windows, dm, menu);
  menu.Attach(dm, windows);
}

}  // namespace orq::shell
