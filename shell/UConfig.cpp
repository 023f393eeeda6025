#include "shell/UConfig.h"

#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "base/Cp1252.h"
#include "base/EncryptIt.h"

namespace orq::shell {
namespace {

struct SettingBox {
  const char* key;
  const char* label;
};

// The numbers a later start or a later save reads. A value outside these ranges would stop
// the next start (reception frequency), overflow the timer, or fail every request's save
// (office codes are four-digit columns), so the window refuses it instead of storing it.
struct NumberRule {
  const char* key;
  bool emptyAllowed;
  int minimum, maximum;
};
constexpr NumberRule kNumberRules[] = {
    {"c_regp", true, 0, 9999},     {"c_reg", true, 0, 9999},       {"frec_recep", false, 0, 1440},
    {"dur_guarda", true, 0, 36500}, {"max_contes", true, 1, 9999},   {"dias_fpago", false, 1, 36500},
    {"http_port", true, 1, 65535},
};

// Settings values are at most as long as the settings table's value column.
constexpr int kSettingWidth = 254;

}  // namespace

TFConfig::TFConfig(store::Tdm& dm, QWidget* parent)
    : QDialog(parent), dm_(dm), proxyPassword_(new PasswordEdit(this)), domic_(new QCheckBox("Orq Domiciliaria", this)),
      slipCheck_(new QCheckBox("Chequeo datos con Boleta", this)), nominative_(new QCheckBox("Orq Nominativa", this)),
      paymentDate_(new QCheckBox("Dato obligatorio", this)) {
  setWindowTitle("Configuración de ORQ Regional");
  auto addBoxes = [this](QGroupBox* box, QFormLayout* form, const std::vector<SettingBox>& settings) {
    for (const SettingBox& setting : settings) {
      auto* edit = new QLineEdit(box);
      edit->setMaxLength(kSettingWidth);
      edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 24);  // an address shows whole
      edit->setAccessibleName(QString(setting.label).trimmed());
      boxes_[setting.key] = edit;
      form->addRow(setting.label, edit);
    }
  };
  auto group = [this, addBoxes](const QString& title, const std::vector<SettingBox>& settings) {
    auto* box = new QGroupBox(title, this);
    auto* form = new QFormLayout(box);
    addBoxes(box, form, settings);
    return std::make_pair(box, form);
  };
  // Two columns, so that the window fits an office screen of 768 pixels with room to spare.
  auto* layout = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  columns->addLayout(left);
  columns->addLayout(right);
  layout->addLayout(columns);

  auto [regional, regionalForm] = group(" Regional ", {{"c_regp", "Cód.Privado:"}, {"x_reg", "Nombre:"}, {"c_reg", "Cód.Oficial:"}});
  auto* checks = new QHBoxLayout;
  checks->addWidget(domic_);
  checks->addWidget(slipCheck_);
  checks->addWidget(nominative_);
  nominative_->setVisible(false);
  regionalForm->addRow(checks);
  left->addWidget(regional);

  auto [mail, mailForm] = group(" Correo electrónico y contestaciones ",
                                {{"x_toregp", "Cuenta de ORQ Central:"},
                                 {"frec_recep", "Frecuencia de recepción de mensajes (minutos):"},
                                 {"dur_guarda", "Cantidad de días que se guardan las contestaciones:"},
                                 {"max_contes", "Número máximo de contestaciones a procesar: "},
                                 {"url_cert", "URL Certificado:"}});
  left->addWidget(mail);

  auto [proxy, proxyForm] = group("Proxy", {{"proxy_user", "Usuario:"}});
  proxyForm->addRow("Contraseña:", proxyPassword_);
  addBoxes(proxy, proxyForm, {{"http_proxy", "Host:"}, {"http_port", "Puerto:"}});
  boxes_["proxy_user"]->installEventFilter(this);
  right->addWidget(proxy);

  auto* site = new QGroupBox("Sitio Web", this);
  auto* siteLayout = new QVBoxLayout(site);
  siteLayout->addWidget(new widgets::DataNavigator(*dm.url, dm.prompter(), site), 0, Qt::AlignLeft);
  auto* grid = new widgets::DataGrid(*dm.url, {{"N_PRIOR", "Prioridad", 70}, {"X_URL", "Url", 0}}, dm.prompter(), site);
  grid->setMinimumHeight(90);
  siteLayout->addWidget(grid);
  right->addWidget(site);

  auto [payment, paymentForm] = group("Fecha de pago", {{"dias_fpago", "Tiempo de aceptación de pago en días:"}});
  paymentForm->insertRow(0, paymentDate_);
  right->addWidget(payment);
  left->addStretch(1);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* accept = buttons->addButton("&Aceptar", QDialogButtonBox::AcceptRole);
  buttons->addButton("&Cancelar", QDialogButtonBox::RejectRole);
  connect(accept, &QPushButton::clicked, this, &TFConfig::Aceptar);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  setMinimumWidth(600);
}

QLineEdit& TFConfig::Box(const QString& key) const { return *boxes_.at(key); }

void TFConfig::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) {
    Load();
    // Its whole width: Qt would open a window at most two thirds of the screen wide, cutting
    // the long captions of the mail settings on an office screen.
    resize(sizeHint());
  }
  QDialog::showEvent(event);
}

// Entering the proxy user box clears the password: a changed user needs the password again.
bool TFConfig::eventFilter(QObject* watched, QEvent* event) {
  if (watched == boxes_.at("proxy_user") && event->type() == QEvent::FocusIn) proxyPassword_->clear();
  return QDialog::eventFilter(watched, event);
}

void TFConfig::Load() {
  domic_->setChecked(dm_.GetAmb("m_domic") == "S");
  paymentDate_->setChecked(dm_.GetAmb("m_fecpago") == "S");
  for (const char* key : {"dias_fpago", "x_toregp", "x_reg", "url_cert", "frec_recep", "dur_guarda", "http_proxy",
                          "http_port", "c_regp", "c_reg", "max_contes", "proxy_user"})
    boxes_.at(key)->setText(dm_.GetAmb(key));
  proxyPassword_->clear();
  const QString stored = dm_.GetAmb("proxy_pass").trimmed();
  if (!stored.isEmpty()) proxyPassword_->setText(DecryptProxy(stored, boxes_.at("proxy_user")->text()));
  if (proxyPassword_->text().isEmpty() && !boxes_.at("proxy_user")->text().isEmpty())
    dm_.prompter().message("Por favor vuelva a poner el usuario y contraseña del proxy.");
  nominative_->setChecked(dm_.GetAmb("m_nomi") == "S");
  slipCheck_->setChecked(dm_.GetAmb("m_chkdatbol") != "N");
}

QString TFConfig::invalidNumber() const {
  for (const NumberRule& rule : kNumberRules) {
    const QLineEdit& box = *boxes_.at(rule.key);
    const QString text = box.text().trimmed();
    if (text.isEmpty() && rule.emptyAllowed) continue;
    bool isNumber = false;
    const int value = text.toInt(&isNumber);
    if (isNumber && value >= rule.minimum && value <= rule.maximum) continue;
    return QString("El valor de \"%1\" debe ser un número entero entre %2 y %3%4.")
        .arg(box.accessibleName(), QString::number(rule.minimum), QString::number(rule.maximum),
             rule.emptyAllowed ? " (o quedar vacío)" : "");
  }
  for (const auto& [key, box] : boxes_)
    if (!utf8ToCp1252(box->text().toStdString()))
      return QString("El valor de \"%1\" tiene caracteres que no se pueden guardar.").arg(box->accessibleName());
  return {};
}

void TFConfig::Aceptar() {
  QLineEdit& user = *boxes_.at("proxy_user");
  if (!user.text().isEmpty() && proxyPassword_->text().isEmpty()) {
    dm_.prompter().message("Por favor introduzca la contraseña del proxy");
    proxyPassword_->setFocus();
    proxyPassword_->selectAll();
    return;
  }
  if (user.text().size() > 30) {
    dm_.prompter().message("El usuario del proxy no puede tener más de 30 letras");
    return;
  }
  if (const QString why = invalidNumber(); !why.isEmpty()) {
    dm_.prompter().message(why);
    return;
  }
  if (!store()) return;
  if (ApplyProxy) ApplyProxy();
  dm_.Nominative = nominative_->isChecked();
  dm_.DomicEnabled = domic_->isChecked();
  dm_.CheckSlipData = slipCheck_->isChecked();
  const auto flag = [](const QCheckBox* box) { return box->isChecked() ? "S" : "N"; };
  dm_.SetAmb("m_nomi", flag(nominative_));
  dm_.SetAmb("m_domic", flag(domic_));
  dm_.SetAmb("m_chkdatbol", flag(slipCheck_));
  accept();
}

// The keys in their order; the central account goes to both destinations.
bool TFConfig::store() {
  const QString password = proxyPassword_->text();
  const std::vector<std::pair<QString, QString>> values = {
      {"m_fecpago", paymentDate_->isChecked() ? "S" : "N"},
      {"dias_fpago", boxes_.at("dias_fpago")->text()},
      {"x_toregp", boxes_.at("x_toregp")->text()},
      {"x_toreg", boxes_.at("x_toregp")->text()},
      {"x_reg", boxes_.at("x_reg")->text()},
      {"url_cert", boxes_.at("url_cert")->text()},
      {"frec_recep", boxes_.at("frec_recep")->text()},
      {"dur_guarda", boxes_.at("dur_guarda")->text()},
      {"c_regp", boxes_.at("c_regp")->text()},
      {"c_reg", boxes_.at("c_reg")->text()},
      {"max_contes", boxes_.at("max_contes")->text()},
      {"http_proxy", boxes_.at("http_proxy")->text()},
      {"http_port", boxes_.at("http_port")->text()},
      {"proxy_user", boxes_.at("proxy_user")->text()},
      {"proxy_pass", password.isEmpty() ? QString() : EncryptProxy(password, boxes_.at("proxy_user")->text())},
  };
  for (const auto& [key, value] : values)
    if (!dm_.SetAmb(key, value)) {
      dm_.prompter().error("No se pudo guardar la configuración: " + key);
      return false;
    }
  return true;
}

}  // namespace orq::shell
