#include "shell/UMenuReg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QVBoxLayout>

#include "base/FolderFile.h"
#include "base/WorkFolder.h"
#include "shell/LibCambiaClave.h"
#include "shell/LibPedirClave.h"
#include "requests/windows/UConsOrg.h"
#include "requests/windows/UConsPed.h"
#include "requests/windows/Uconsulta.h"
#include "requests/windows/Uorg.h"
#include "requests/windows/Uped.h"
#include "requests/windows/Upedp.h"
#include "requests/windows/WindowShow.h"
#include "shell/ProgramWindows.h"
#include "store/windows/FReindex.h"
#include "widgets/Artwork.h"
#include "widgets/Guarded.h"
#include "widgets/Modal.h"
#include "widgets/NotAvailable.h"

namespace orq::shell {
namespace {

const char* const kNotOfficial = "El sistema no está configurado para gestionar pedidos oficiales";
const char* const kNotPersonal = "El sistema no está configurado para gestionar pedidos personales";

// The background: the registry emblem, centred and kept in proportion, on a pale field.
class Background : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QLinearGradient field(0, 0, 0, height());
    field.setColorAt(0, QColor(236, 241, 248));
    field.setColorAt(1, QColor(206, 218, 234));
    painter.fillRect(rect(), field);
    const int side = std::min(width(), height()) * 3 / 5;
    if (side <= 0) return;
    painter.setOpacity(0.35);
    painter.drawPixmap((width() - side) / 2, (height() - side) / 2, widgets::RegistryEmblem(side));
  }
};

std::filesystem::path programFolder() { return std::filesystem::current_path(); }

}  // namespace

TFMenu::TFMenu(Prompter& prompter, UserSession& session) : prompter_(prompter), session_(session) {
  setWindowTitle(kApplicationTitle);
  setWindowIcon(widgets::ProgramIcon());
  auto* background = new Background(this);
  setCentralWidget(background);
  auto* layout = new QVBoxLayout(background);
  title_ = new QLabel("ORQ", background);
  subtitle_ = new QLabel("Organismo Registral de Querellados - Registro de Antecedentes", background);
  regional_ = new QLabel("Regional:", background);
  version_ = new QLabel("Versión 2.24", background);
  identity_ = new QLabel(background);
  for (QLabel* label : {title_, subtitle_, regional_, version_, identity_}) {
    label->setAlignment(Qt::AlignHCenter);
    layout->addWidget(label);
  }
  layout->insertStretch(0, 1);
  layout->addStretch(3);
  receptionSwitch_ = new QCheckBox(" Deshabilitar Recepción automática de Correo", background);
  layout->addWidget(receptionSwitch_);
  auto* panel = new QFrame(background);
  panel->setFrameShape(QFrame::StyledPanel);
  layout->addWidget(panel);
  buildButtons(panel);
  buildMenus();
  status_ = new QLabel(this);
  statusBar()->addWidget(status_, 1);
  // Any click switches automatic reception off; nothing here switches it on again.
  connect(receptionSwitch_, &QCheckBox::clicked, this, [this] {
    if (dm_) dm_->timer().stop();
  });
  Login = [this] { return shell::Login(*dm_->usu, session_, prompter_, "ORQ Regional", this); };
  // A failed login ends the message loop; the windows are not closed, so no purge runs.
  Terminate = [] { QCoreApplication::exit(0); };
  // FormCreate: maximised, laid out for the size. The data module's start removes the working
  // files an interrupted run of this workstation left.
  setWindowState(Qt::WindowMaximized);
}

void TFMenu::Attach(store::Tdm& dm, ProgramWindows& windows) {
  dm_ = &dm;
  windows_ = &windows;
}

QAction* TFMenu::addCommand(QMenu* menu, const QString& caption, std::function<void()> action) {
  QAction* command = menu->addAction(caption);
  connect(command, &QAction::triggered, this, [this, action] { run(action); });
  return command;
}

QPushButton* TFMenu::addButton(QWidget* panel, const QString& caption, std::function<void()> action) {
  auto* button = new QPushButton(caption, panel);
  panel->layout()->addWidget(button);
  connect(button, &QPushButton::clicked, this, [this, action] { run(action); });
  buttons_.push_back(button);
  return button;
}

void TFMenu::run(const std::function<void()>& action) {
  if (dm_) widgets::runGuarded(prompter_, action);
}

void TFMenu::notAvailable(const QString& caption) { widgets::notAvailable(prompter_, caption); }

void TFMenu::buildMenus() {
  QMenu* file = menuBar()->addMenu("&Archivo");
  addCommand(file, "&Pedidos", [this] { officialRequests(); });
  addCommand(file, "&Organismos", [this] { requests::showBeside(*windows_->Requests.Org); });
  addCommand(file, "&Salir", [this] { close(); });

  QMenu* query = menuBar()->addMenu("&Consulta");
  addCommand(query, "&Pedidos oficiales", [this] { requests::showBeside(*windows_->Requests.ConsPed); });
  addCommand(query, "Pedidos personales &sin enviar", [this] { ListUnsentPersonalRequests(); });
  addCommand(query, "&Organismos", [this] { requests::showBeside(*windows_->Requests.ConsOrg); });
  addCommand(query, "&Búsqueda", [this] { requests::showBeside(*windows_->Requests.Consulta); });
  addCommand(query, "&Informe Mensual", [this] { widgets::Modal::show(*windows_->InfMensual); });

  QMenu* tools = menuBar()->addMenu("&Utilidades");
  addCommand(tools, "&Recibir Contestaciones", [this] { processMail(); });
  addCommand(tools, "&Ordenamiento de Archivos...", [this] { reindex(); });
  addCommand(tools, "Reporte de Actividad", [this] { windows_->Reporte->ShowJournal(); });
  addCommand(tools, "&Configuración", [this] { configure(); });
  addCommand(tools, "Configurar &LiveScan", [this] { configureLiveScan(); });

  userMenu_ = menuBar()->addMenu("U&suario");
  addCommand(userMenu_, "&Cambiar Clave...", [this] { ChangePassword(*dm_->usu, session_, prompter_, this); });
  addCommand(userMenu_, "&Administrar", [this] {
    windows_->AdminUsu->show();
    windows_->AdminUsu->raise();
  });
  userMenu_->menuAction()->setVisible(false);

  QMenu* mail = menuBar()->addMenu("Co&rreo");
  addCommand(mail, "C&onfiguración de Correo Electrónico", [this] {
    mailGuarded(MailWindow::Other, [this] { widgets::Modal::show(*windows_->ConfigMail); });
    updateMailClientCommands();
  });
  addCommand(mail, "&Probar configuración del Correo Electrónico",
             [this] { mailGuarded(MailWindow::Other, [this] { windows_->MailCheck->Run(); }); });
  addCommand(mail, "&Bandeja de Entrada de Correo Electrónico", [this] {
    mailGuarded(MailWindow::Inbox, [this] { widgets::Modal::show(*windows_->InboxMail); });
  });

  QMenu* help = menuBar()->addMenu("A&yuda");
  addCommand(help, "&Acerca de...", [this] { widgets::Modal::show(*windows_->About); });
}

void TFMenu::buildButtons(QWidget* panel) {
  auto* row = new QHBoxLayout(panel);
  row->setSpacing(8);
  addButton(panel, "&Pedidos Oficiales", [this] { officialRequests(); });
  addButton(panel, "&Organismos", [this] { requests::showBeside(*windows_->Requests.Org); });
  addButton(panel, "Pedidos Per&sonales", [this] { personalRequests(); });
  addButton(panel, "P&rocesar Correo", [this] { processMail(); });
  addButton(panel, "&Búsqueda", [this] { requests::showBeside(*windows_->Requests.Consulta); });
  addButton(panel, "&Est.ORQ Cent.", [this] { widgets::Modal::show(*windows_->EstCent); })
      ->setToolTip("Estado Pedidos en ORQ Central");
  addButton(panel, "&Internet", [this] { internetRequests(); });
}

QAction* TFMenu::Command(const QString& caption) const {
  for (QAction* top : menuBar()->actions())
    if (top->menu())
      for (QAction* command : top->menu()->actions())
        if (command->text() == caption) return command;
  return nullptr;
}

QMenu* TFMenu::Menu(const QString& caption) const {
  for (QAction* top : menuBar()->actions())
    if (top->text() == caption) return top->menu();
  return nullptr;
}

QPushButton* TFMenu::Button(const QString& caption) const {
  for (QPushButton* button : buttons_)
    if (button->text() == caption) return button;
  return nullptr;
}

void TFMenu::SetStatus(const QString& text) {
  if (!isVisible()) return;
  status_->setText(text);
  status_->repaint();
}

void TFMenu::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shown_) return;
  shown_ = true;
  // The first display runs once the window has painted.
  QMetaObject::invokeMethod(this, [this] { run([this] { FormShow(); }); }, Qt::QueuedConnection);
}

void TFMenu::FormShow() {
  shown_ = true;
  updateMailClientCommands();
  dm_->VersionText = QString(version_->text()).replace(version_->text().indexOf("Versión"), 7, "").trimmed();
  Command("&Informe Mensual")->setVisible(dm_->GetAmb("c_regp").trimmed().toInt() > 0);
  regional_->setText("Regional: " + dm_->GetAmb("x_reg"));
  if (dm_->LiveScanEnabled) {
    identifyByFingerprint();
  } else if (dm_->LoginRequired && session_.CurrentLogin.isEmpty()) {
    if (Login()) {
      userMenu_->menuAction()->setVisible(true);
    } else {
      Terminate();
    }
    Command("&Administrar")->setVisible(session_.CurrentLogin.toLower() == "admin");
  }
  windows_->Requests.Ped->PelvarButton().setVisible(dm_->GetAmb("m_es_suc") == "S");
}

// Closing the identification without a verified identity ends the program, as a failed login
// does: going on would let anyone use the program unidentified just by closing it.
void TFMenu::identifyByFingerprint() {
  imaging::TFBioVerif* window = windows_->BioVerif.get();
  if (window && widgets::Modal::show(*window) == QDialog::Accepted && window->VerifID > 0) {
    identity_->setText("Usuario: " + window->Usuario() + " - VerifID: " + QString::number(window->VerifID));
    return;
  }
  hide();
  Terminate();
}

void TFMenu::updateMailClientCommands() {
  // The account test checks either mode's servers; the inbox is the desktop client's own then.
  Command("&Bandeja de Entrada de Correo Electrónico")->setVisible(dm_->GetAmb("usaOutlook") != "S");
}

bool TFMenu::unsavedRequestsSettled() {
  const auto settled = [](const auto& window) { return !window || window->UnsavedRequestSettled(); };
  return !windows_ || (settled(windows_->Requests.Ped) && settled(windows_->Requests.PedP));
}

void TFMenu::closeEvent(QCloseEvent* event) {
  // A request still being edited is saved or discarded as the clerk answers, or the program stays.
  if (!unsavedRequestsSettled()) return event->ignore();
  // This workstation's work in progress goes with it; the others' stays.
  removeOwnWorkFolders(programFolder());
  if (dm_ && windows_ && windows_->PurgReg) run([this] { windows_->PurgReg->Purge(*dm_); });
  event->accept();
  // The main window's end is the program's, whatever request or mail window is still open.
  Terminate();
}

void TFMenu::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  layoutLabels();
}

// The labels keep their proportion to the window, as the controls of the original layout do.
void TFMenu::layoutLabels() {
  const int base = std::clamp(height() / 40, 9, 22);
  const auto sized = [](QLabel* label, int points, bool bold) {
    QFont font = label->font();
    font.setPointSize(points);
    font.setBold(bold);
    label->setFont(font);
  };
  sized(title_, base * 4, true);
  sized(subtitle_, base + 2, false);
  sized(regional_, base + 4, true);
  sized(version_, base, false);
  sized(identity_, base, false);
}

void TFMenu::officialRequests() {
  if (dm_->GetAmb("c_reg") == "0") return prompter_.message(kNotOfficial);
  requests::showBeside(*windows_->Requests.Ped);
}

void TFMenu::personalRequests() {
  if (dm_->GetAmb("c_regp") == "0")
    return prompter_.message(QString(kNotPersonal) + "\rPongase en contacto con: " + kSupportContact);
  requests::showBeside(*windows_->Requests.PedP);
}

// This button asks whether the row is there at all, not whether it says "0".
void TFMenu::internetRequests() {
  if (dm_->amb->lookup("C_AMB", "c_regp", "X_AMB").isNull())
    return prompter_.message(QString(kNotPersonal) + "\rPongase en contacto con: " + kSupportContact);
  widgets::Modal::show(*windows_->SelInternet);
}

void TFMenu::processMail() {
  if (dm_->ReceptionIdle) dm_->ReceiveIfIdle();
  else prompter_.message("Advertencia: El proceso de recepción esta en curso..");
}

// The regeneration closes and opens every table: a request being edited is saved or discarded
// first, as the clerk answers, or nothing is done.
void TFMenu::reindex() {
  if (!unsavedRequestsSettled()) return;
  store::TFReindex::run(*dm_, this);
  prompter_.message("Finalizó el ordenamiento exitosamente");
}

void TFMenu::configure() {
  widgets::Modal::show(*windows_->Config);
  regional_->setText("Regional: " + dm_->GetAmb("x_reg"));
}

void TFMenu::configureLiveScan() {
  widgets::Modal::show(*windows_->ConfigLiveScan);
  const QString device = dm_->GetAmb("LiveScan");
  dm_->LiveScanEnabled = !device.isEmpty() && device != "Ninguno";
}

void TFMenu::mailGuarded(MailWindow window, const std::function<void()>& action) {
  if (!dm_->ReceptionIdle) {
    prompter_.message(window == MailWindow::Inbox
                          ? "Advertencia: No se puede abrir la bandeja \rporque se están recibiendo mensajes. \rVuelva a intentar en unos instantes."
                          : "Advertencia: Se están recibiendo mensajes. \rVuelva a intentar en unos instantes.");
    return;
  }
  dm_->ReceptionIdle = false;
  try {
    action();
  } catch (...) {
    dm_->ReceptionIdle = true;
    throw;
  }
  dm_->ReceptionIdle = true;
}

void TFMenu::ListUnsentPersonalRequests() {
  store::DataSet& pedp = *dm_->pedp;
  widgets::TFListado& listado = *windows_->Listado;
  listado.setWindowTitle("Pedidos personales sin enviar");
  listado.Memo().clear();
  listado.Bar().setRange(1, std::max(1, pedp.recordCount()));
  listado.Bar().setValue(1);
  listado.AddLine("Pedidos personales sin enviar");
  listado.AddLine("=============================");
  pedp.first();
  listado.ShowCentred();
  while (!pedp.eof()) {
    if (pedp["C_EST"].asString() == "I") listado.AddLine(pedp["C_PED"].asString());
    listado.Step();
    pedp.next();
  }
}

}  // namespace orq::shell
