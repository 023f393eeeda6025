#include "shell/ProgramWindows.h"

#include "shell/UMenuReg.h"

namespace orq::shell {

const std::vector<CreationStep>& CreationList() {
  using W = ProgramWindows;
  using Dm = store::Tdm;
  static const std::vector<CreationStep> list = {
      {"TrpCompr", "(report)", {}},
      {"TFBusqDel", "Selección del delito", {}},
      {"TrpOficio", "(report)", {}},
      {"TFDigFich", "Digitalización de la ficha dactiloscópica", {}},
      {"TTwainCaps", "View Twain Capabilities", {}},
      {"TFImgDig", "Digitalización de la documentación", {}},
      {"TFConfig", "Configuración de ORQ Regional",
       [](W& w, Dm& dm, TFMenu&) { w.Config = std::make_unique<TFConfig>(dm); }},
      {"TFSelInternet", "Recuperar Trámite de Internet", {}},
      {"TFAdminUsu", "Administrar Usuarios",
       [](W& w, Dm& dm, TFMenu&) { w.AdminUsu = std::make_unique<TFAdminUsu>(*dm.usu, dm.prompter()); }},
      {"TFped", "ORQ - Pedido Oficial de Antecedentes", {}},
      {"TFOrg", "ORQ - Administración de Organismos", {}},
      {"TFVerImg", "Visualización de Imagenes", {}},
      {"TFConsOrg", "ORQ - Consulta de Organismos", {}},
      {"TFRecEst", "Recibiendo Correo...", {}},
      {"TFConsPed", "ORQ - Consulta de Pedidos", {}},
      {"TFPurgReg", "Purga Automática de Contestaciones",
       [](W& w, Dm&, TFMenu&) { w.PurgReg = std::make_unique<store::TFPurgReg>(); }},
      {"TFPedP", "ORQ - Pedido Personal de Antecedentes", {}},
      {"TFsup", "Supuestos", {}},
      {"TrpContesPriv", "(report)", {}},
      {"TFreporte", "Reporte de Actividad ", {}},
      {"TFbped", "Buscar Pedido", {}},
      {"TAboutBox", "Acerca de ORQ Regional",
       [](W& w, Dm&, TFMenu& menu) {
         w.About = std::make_unique<TAboutBox>([&menu] { return menu.VersionLabel(); });
       }},
      {"TPedirClave", "Control de Acceso", {}, "made fresh by each login"},
      {"TCambClave", "Cambiar Contraseña", {}, "made fresh by each password change"},
      {"TFConsulta", "Consulta de Pedidos", {}},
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
