#include "imaging/windows/SaneOptionsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include "widgets/Modal.h"

namespace orq::imaging {

namespace {

QString textOf(QWidget* editor) {
  if (auto* box = qobject_cast<QCheckBox*>(editor)) return box->isChecked() ? "TRUE" : "FALSE";
  if (auto* list = qobject_cast<QComboBox*>(editor)) return list->currentText();
  return static_cast<QLineEdit*>(editor)->text();
}

}  // namespace

SaneOptionsDialog::SaneOptionsDialog(SaneDevice& device, QWidget* parent) : QDialog(parent) {
  setWindowTitle("Opciones del escáner");
  auto* form = new QFormLayout;
  for (const SaneOption& o : device.options()) {
    if (o.type == "GROUP" || o.type == "BUTTON" || o.name.isEmpty() || !o.active || !o.settable) continue;
    if (o.value.contains(',')) continue;  // tables of values (gamma curves) are not for a clerk
    QWidget* editor = nullptr;
    if (o.type == "BOOL") {
      auto* box = new QCheckBox;
      box->setChecked(o.value == "TRUE");
      editor = box;
    } else if (o.constraint == "STRING_LIST" || o.constraint == "WORD_LIST") {
      auto* list = new QComboBox;
      list->addItems(o.allowed);
      list->setCurrentText(o.value);
      editor = list;
    } else {
      auto* line = new QLineEdit(o.value);
      if (o.constraint == "RANGE") line->setToolTip(QString("%1 .. %2").arg(o.allowed[0], o.allowed[1]));
      editor = line;
    }
    form->addRow(o.title + (o.unit.isEmpty() ? "" : " (" + o.unit + ")"), editor);
    fields_[o.name] = {o.index, textOf(editor), editor};
  }
  auto* inner = new QWidget;
  inner->setLayout(form);
  auto* scroll = new QScrollArea;
  scroll->setWidget(inner);
  scroll->setWidgetResizable(true);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(scroll);
  layout->addWidget(buttons);
  resize(460, 520);
}

QWidget* SaneOptionsDialog::editor(const QString& name) const {
  const auto it = fields_.find(name);
  return it == fields_.end() ? nullptr : it->second.editor;
}

bool SaneOptionsDialog::applyTo(SaneDevice& device, Prompter& prompter) {
  for (const auto& [name, field] : fields_) {
    const QString text = textOf(field.editor);
    if (text == field.original) continue;
    try {
      device.setText(field.index, text);
    } catch (const SaneError& e) {
      prompter.error(QString::fromStdString(e.what()));
      return false;
    }
  }
  return true;
}

bool showDeviceOptions(SaneDevice& device, Prompter& prompter, QWidget* parent) {
  SaneOptionsDialog dialog(device, parent);
  while (widgets::Modal::show(dialog) == QDialog::Accepted)
    if (dialog.applyTo(device, prompter)) return true;
  return false;
}

}  // namespace orq::imaging
