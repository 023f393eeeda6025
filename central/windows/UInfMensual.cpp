#include "central/windows/UInfMensual.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "base/Clock.h"
#include "central/windows/DialogButtons.h"

namespace orq::central {

TFInfMensual::TFInfMensual(store::Tdm& dm, QWidget* parent)
    : QDialog(parent), dm_(dm), month_(new QLineEdit(this)), year_(new QLineEdit(this)) {
  setWindowTitle("Informe mensual");
  month_->setMaxLength(2);
  year_->setMaxLength(4);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Indique período del informe:", this));
  auto* form = new QFormLayout;
  form->addRow("Mes:", month_);
  form->addRow("Año:", year_);
  layout->addLayout(form);
  addDialogButtons(*this, *layout, dm_.prompter(), "&Aceptar", [this] { Aceptar(); }, "&Cancelar");
}

void TFInfMensual::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  const QDate previous = Clock::today().addMonths(-1);
  month_->setText(QString::number(previous.month()));
  year_->setText(QString::number(previous.year()));
  month_->setFocus();
}

void TFInfMensual::Aceptar() {
  const int month = month_->text().trimmed().toInt();
  if (month < 1 || month > 12) return dm_.prompter().message("ERROR: Número de mes incorrecto");
  const int year = year_->text().trimmed().toInt();
  if (year < 2000 || year > 2100) return dm_.prompter().message("ERROR: Número de año incorrecto");
  store::DataSet& urls = *dm_.url;
  if (!urls.active()) urls.open();
  for (urls.first(); !urls.eof(); urls.next()) {
    const QString base = urls["X_URL"].asString();
    if (base.trimmed().isEmpty()) continue;
    dm_.OpenDocument(base + QString::asprintf("PlanillaInfMensual/Default.aspx?c_regorq=%s&month=%d&year=%d",
                                              dm_.GetAmb("c_regp").toUtf8().constData(), month, year));
    return accept();
  }
  dm_.prompter().message("ERROR: No se pudo obtener el listado mensual. Verifique la configuración de la URL");
  reject();  // nothing to wait for here: the address is set in the configuration
}

}  // namespace orq::central
