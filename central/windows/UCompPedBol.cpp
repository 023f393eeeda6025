#include "central/windows/UCompPedBol.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "widgets/Modal.h"

namespace orq::central {
namespace {

struct ComparedRow {
  const char* caption;
  QStringList requestFields;
  QStringList slipFields;
  bool compared = true;
};

// The rows and the fields whose texts, joined by blanks, each side shows.
const std::vector<ComparedRow>& comparedRows() {
  static const std::vector<ComparedRow> rows = {
      {"Apellidos:", {"X_APE1", "X_APE2"}, {"x_ape1", "x_ape2"}},
      {"Nombres:", {"X_NOM1", "X_NOM2", "X_NOM3"}, {"x_nom1", "x_nom2", "x_nom3"}},
      {"Apellidos Madre:", {"X_APEMADR1", "X_APEMADR2"}, {"x_ape1m", "x_ape2m"}},
      {"Nombres Madre:", {"X_NOMMADR1", "X_NOMMADR2", "X_NOMMADR3"}, {"x_nom1m", "x_nom2m", "x_nom3m"}},
      {"Nombres Padre:", {"X_NOMPADR1", "X_NOMPADR2", "X_NOMPADR3"}, {"x_nom1p", "x_nom2p", "x_nom3p"}},
      {"Sexo:", {"X_SEXO"}, {"x_sexo"}},
      {"Fecha de Nacimiento:", {"F_NAC"}, {"f_nac"}},
      {"Nacionalidad:", {"x_nac"}, {"x_nac"}},
      {"Tipo Documento:", {"x_tdoc"}, {"x_tdoc"}},
      {"Prefijo:", {"C_PREFIJO"}, {"c_prefijo"}, false},
      {"Número:", {"N_DOC"}, {"n_doc"}},
      {"Sufijo:", {"C_SUFIJO"}, {"c_sufijo"}, false},
  };
  return rows;
}

QString joined(store::DataSet& record, const QStringList& fields) {
  QStringList texts;
  for (const QString& name : fields) {
    const store::DataField* field = record.findField(name);
    texts << (field ? field->asString() : QString());
  }
  return texts.join(' ');
}

}  // namespace

TFCompPedBol::TFCompPedBol(store::Tdm& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
  setWindowTitle("Comparativo de Pedido - Boleta");
  auto* layout = new QVBoxLayout(this);
  auto* headline = new QLabel("Algunos datos del pedido difieren con los de la boleta. Por favor verifique:", this);
  QFont bold = headline->font();
  bold.setBold(true);
  headline->setFont(bold);
  headline->setStyleSheet("color: red");
  headline->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  layout->addWidget(headline);
  // The request and the slip side by side, row beside row.
  auto* sides = new QHBoxLayout;
  layout->addLayout(sides);
  std::vector<QLabel*> requestLabels, slipLabels;
  for (const auto& [title, labels, header] :
       {std::tuple{"Pedido Privado ORQ", &requestLabels, &requestHeader_}, std::tuple{"Boleta ", &slipLabels, &slipHeader_}}) {
    auto* group = new QGroupBox(title, this);
    auto* grid = new QGridLayout(group);
    *header = new QLabel(group);
    grid->addWidget(*header, 0, 0, 1, 2);
    int line = 1;
    for (const ComparedRow& row : comparedRows()) {
      grid->addWidget(new QLabel(row.caption, group), line, 0);
      auto* value = new QLabel(group);
      grid->addWidget(value, line++, 1);
      labels->push_back(value);
    }
    grid->addWidget(new QLabel("Clas. Dact. Derecha:", group), line, 0);
    grid->addWidget(new QLabel("Clas. Dact. Izquierda:", group), line + 1, 0);
    grid->setColumnStretch(1, 1);
    sides->addWidget(group);
  }
  for (size_t i = 0; i < comparedRows().size(); ++i)
    rows_.push_back({comparedRows()[i].caption, requestLabels[i], slipLabels[i], comparedRows()[i].compared});
  layout->addStretch(1);
  auto* buttons = new QHBoxLayout;
  continue_ = new QPushButton("C&ontinuar", this);
  cancel_ = new QPushButton("&Cancelar", this);
  buttons->addStretch();
  buttons->addWidget(continue_);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);
  connect(continue_, &QPushButton::clicked, this, [this] { confirmContinue(); });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void TFCompPedBol::fill() {
  store::DataSet& pedp = *dm_.pedp;
  store::DataSet& slip = *dm_.PedBol;
  if (!slip.active()) slip.open();
  slip.first();
  requestHeader_->setText("Pedido: " + pedp["C_PED"].asString() + "    Regional: " + pedp["C_REG"].asString());
  slipHeader_->setText("Código: " + (slip.isEmpty() ? QString() : slip["c_boleta_web"].asString()));
  for (size_t i = 0; i < rows_.size(); ++i) {
    const ComparedRow& row = comparedRows()[i];
    const QString requestText = joined(pedp, row.requestFields);
    const QString slipText = slip.isEmpty() ? QString() : joined(slip, row.slipFields);
    rows_[i].request->setText(requestText);
    rows_[i].slip->setText(slipText);
    if (!row.compared) continue;
    const QString colour = requestText == slipText ? "color: rgb(128, 0, 0)" : "color: rgb(0, 0, 128)";
    rows_[i].request->setStyleSheet(colour);
    rows_[i].slip->setStyleSheet(colour);
  }
}

bool TFCompPedBol::Comparar() {
  fill();
  cancel_->setFocus();
  return widgets::Modal::show(*this) == QDialog::Accepted;
}

void TFCompPedBol::confirmContinue() {
  if (dm_.prompter().show("Confirmar", "Aún hay datos que difieren de la boleta\rEstá seguro que desea continuar?",
                          PromptButtons::YesNo) == PromptAnswer::Yes)
    accept();
}

}  // namespace orq::central
