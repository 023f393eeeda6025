#include "central/windows/USelInternet.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "base/BusyCursor.h"
#include "central/windows/DialogButtons.h"
#include "exchange/web/CentralServices.h"
#include "exchange/web/ProcedureData.h"
#include "widgets/Guarded.h"

namespace orq::central {
namespace {

// Procedure items and the request fields they fill, each only while the field is empty.
const QList<QPair<QString, QString>> kCopied = {
    {"c_expp", "C_EXPP"},         {"c_sexo", "C_SEXO"},         {"c_pais", "C_NAC"},
    {"x_ape1", "X_APE1"},         {"x_ape2", "X_APE2"},         {"x_oape", "X_OAPE"},
    {"x_nom1", "X_NOM1"},         {"x_nom2", "X_NOM2"},         {"x_nom3", "X_NOM3"},
    {"n_doc", "N_DOC"},           {"f_nac", "F_NAC"},           {"x_nom1p", "X_NOMPADR1"},
    {"x_nom2p", "X_NOMPADR2"},    {"x_nom3p", "X_NOMPADR3"},    {"x_ape1m", "X_APEMADR1"},
    {"x_ape2m", "X_APEMADR2"},    {"x_nom1m", "X_NOMMADR1"},    {"x_nom2m", "X_NOMMADR2"},
    {"x_nom3m", "X_NOMMADR3"},    {"x_direc_solic", "X_DOM_S"}, {"x_loc", "X_LOC_S"},
    {"c_prov_solic", "C_PROV_S"}, {"c_codpos_solic", "C_CODPOS_S"},
};

}  // namespace

TFSelInternet::TFSelInternet(store::Tdm& dm, SlipOperations& slips, std::function<void()> showRequest, QWidget* parent)
    : QDialog(parent),
      dm_(dm),
      slips_(slips),
      showRequest_(std::move(showRequest)),
      slip_(new QLineEdit(this)),
      document_(new QLineEdit(this)) {
  setWindowTitle("Recuperar Trámite de Internet");
  setFixedSize(283, 154);
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  form->addRow("Boleta:", slip_);
  form->addRow("Documento:", document_);
  layout->addLayout(form);
  connect(slip_, &QLineEdit::textEdited, this, [this](const QString& text) {
    const int cursor = slip_->cursorPosition();
    slip_->setText(text.toUpper());
    slip_->setCursorPosition(cursor);
  });
  addDialogButtons(*this, *layout, dm_.prompter(), "&Consultar", [this] { Consultar(); }, "&Cerrar");
}

void TFSelInternet::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  slip_->clear();
  document_->clear();
  slip_->setFocus();
}

void TFSelInternet::Consultar() {
  Prompter& prompter = dm_.prompter();
  const QString code = slip_->text().trimmed();
  if (code.isEmpty()) return prompter.message("Debe indicar el código de boleta ");
  if (code.size() != 11) return prompter.message("El código de boleta debe contener 11 caracteres");
  const qint64 document = document_->text().trimmed().toLongLong();
  if (document == 0) return prompter.message("Debe indicar el número de documento (Debe ser del tipo numérico)");
  QStringList items;
  {
    BusyCursor busy;
    qint64 procedure = 0;
    try {
      procedure = exchange::web::BoletaSoap(slips_.site()).GetPedidoByBoletaDoc(code, document);
    } catch (const exchange::web::WebError&) {
      return prompter.message("ERROR al intentar obtener el código del trámite.");
    }
    if (procedure <= 0) return prompter.message("No se pudo recuperar ningún código de trámite con los datos indicados");
    try {
      QString errorDesc;
      items = exchange::web::SplitProcedureData(
          exchange::web::TramPerSoap(slips_.site()).GetPedidoByTram("I", procedure, document, errorDesc));
    } catch (const exchange::web::WebError&) {
      return prompter.message("ERROR al intentar obtener los datos del trámite.");
    }
  }
  if (items.size() <= 1) return prompter.message("No se pudo recuperar ningún trámite con los datos indicados");
  if (createRequest(items, code)) {
    accept();
    if (showRequest_) showRequest_();
  }
}

bool TFSelInternet::createRequest(const QStringList& items, const QString& code) {
  store::DataSet& pedp = *dm_.pedp;
  pedp.insert();
  const QString exportCode = exchange::web::ProcedureValue(items, "c_tdoc").value_or(QString());
  if (!exportCode.isEmpty() && dm_.tdoc->locate({"C_EXPORT"}, {exportCode}, {.caseInsensitive = true}))
    pedp["C_TDOC"].setValue((*dm_.tdoc)["C_TDOC"].value());
  for (const auto& [item, fieldName] : kCopied) {
    store::DataField& field = pedp[fieldName];
    const QString value = exchange::web::ProcedureValue(items, item).value_or(QString());
    if (!field.isNull() || value.isEmpty()) continue;
    try {
      field.setValue(ProcedureFieldValue(field, value));
    } catch (const store::DataSetError&) {
      pedp.cancel();
      dm_.prompter().message("Error al decodificar los datos del trámite: " + item + "=" + value.left(40));
      return false;
    }
  }
  pedp["C_PAGO"].setValue(code);
  slips_.procesar_boleta(code);
  dm_.PostPermitted = true;
  return widgets::runGuarded(dm_.prompter(), [&] { pedp.post(); });
}

}  // namespace orq::central
