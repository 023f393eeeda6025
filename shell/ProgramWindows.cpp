#include "shell/ProgramWindows.h"

#include "requests/windows/UBped.h"
#include "requests/windows/UBusqDel.h"
#include "requests/windows/UConsOrg.h"
#include "requests/windows/UConsPed.h"
#include "requests/windows/Uconsulta.h"
#include "requests/windows/Uorg.h"
#include "requests/windows/Uped.h"
#include "requests/windows/Upedp.h"
#include "requests/windows/Usup.h"
#include "shell/UMenuReg.h"

namespace orq::shell {

const std::vector<CreationStep>& CreationList() {
  using W = ProgramWindows;
  using Dm = store::Tdm;
  static const std::vector<CreationStep> list = {
      {"TrpCompr", "(report)", {}},
      {"TFBusqDel", "Selección del delito",
       [](W& w, Dm& dm, TFMenu&) { w.Requests.BusqDel = std::make_unique<requests::TFBusqDel>(dm, *w.Rules); }},
      {"TrpOficio", "(report)", {}},
      {"TFDigFich", "Digitalización de la ficha dactiloscópica", {}},
      {"TTwainCaps", "View Twain Capabilities", {}},
      {"TFImgDig", "Digitalización de la documentación", {}},
      {"TFConfig", "Configuración de ORQ Regional",
       [](W& w, Dm& dm, TFMenu&) { w.Config = std::make_unique<TFConfig>(dm); }},
      {"TFSelInternet", "Recuperar Trámite de Internet", {}},
      {"TFAdminUsu", "Administrar Usuarios",
       [](W& w, Dm& dm, TFMenu&) { w.AdminUsu = std::make_unique<TFAdminUsu>(*dm.usu, dm.prompter()); }},
      {"TFped", "ORQ - Pedido Oficial de Antecedentes",
       [](W& w, Dm& dm, TFMenu&) { w.Requests.Ped = std::make_unique<requests::TFped>(dm, w.Requests); }},
      {"TFOrg", "ORQ - Administración de Organismos",
       [](W& w, Dm& dm, TFMenu&) { w.Requests.Org = std::make_unique<requests::TFOrg>(dm); }},
      {"TFVerImg", "Visualización de Imagenes", {}},
      {"TFConsOrg", "ORQ - Consulta de Organismos",
       [](W& w, Dm& dm, TFMenu&) { w.Requests.ConsOrg = std::make_unique<requests::TFConsOrg>(dm, w.Requests); }},
      {"TFRecEst", "Recibiendo Correo...", {}},
      {"TFConsPed", "ORQ - Consulta de Pedidos",
       [](W& w, Dm& dm, TFMenu&) { w.Requests.ConsPed = std::make_unique<requests::TFConsPed>(dm, w.Requests); }},
      {"TFPurgReg", "Purga Automática de Contestaciones",
       [](W& w, Dm&, TFMenu&) { w.PurgReg = std::make_unique<store::TFPurgReg>(); }},
      {"TFPedP", "ORQ - Pedido Personal de Antecedentes",
       [](W& w, Dm& dm, TFMenu&) { w.Requests.PedP = std::make_unique<requests::TFPedP>(dm, *w.Rules, w.Requests); }},
      {"TFsup", "Supuestos",
       [](W& w, Dm& dm, TFMenu&) { w.Requests.Sup = std::make_unique<requests::TFsup>(dm); }},
      {"TrpContesPriv", "(report)", {}},
      {"TFreporte", "Reporte de Actividad ", {}},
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
      {"TFEstCent", "Estado de los pedidos en ORQ Central", {}},
      {"TTwainForm", "Configurar Scanner", {}},
      {"TFConfigLiveScan", "Configuración de LiveScan", {}},
      {"TFCalidad", "(quality window)", {}},
      {"TdmCalidad", "(quality data module)", {}},
      {"TFInfMensual", "Informe mesual", {}},
      {"TInfoWnd", "(information window)",
       [](W& w, Dm&, TFMenu&) { w.InfoWnd = std::make_unique<widgets::TInfoWnd>(); }},
      {"TrpFicha", "(report)", {}},
      {"TFCompPedBol", "Comparativo de Pedido - Boleta", {}},
      {"TFBioVerif", "Identificación Biometrica", {}},
      {"TdmMail", "(mail data module)", {}},
      {"TFConfigMail", "Configuración de cuenta de correo", {}},
      {"TFInboxMail", "Correo Electrónico - Bandeja de Entrada  -", {}},
      {"TFNewMail", "Nuevo mensaje", {}},
      {"TFMailCheck", "Chequeo de correo electrónico", {}},
      {"TFRepOpMail", "Reporte de operaciones de correo", {}},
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
