#include "imaging/windows/Utw_cap.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/BusyCursor.h"

namespace orq::imaging {

namespace {
const QStringList kFields = {"Data Type", "Container Type", "Value", "MinValue", "MaxValue", "StepSize", "CurrentValue"};
}

TTwainCaps::TTwainCaps(Scanner& scanner, Prompter& prompter, QWidget* parent)
    : QDialog(parent), scanner_(scanner), prompter_(prompter), list_(new QListWidget), values_(new QListWidget) {
  setWindowTitle("Capacidades del escáner");
  auto* form = new QFormLayout;
  for (const QString& caption : kFields) {
    auto* label = new QLabel(caption);
    auto* edit = new QLineEdit;
    edit->setReadOnly(true);
    form->addRow(label, edit);
    fields_.emplace_back(label, edit);
  }
  form->addRow(values_);
  auto* get = new QPushButton("&Leer capacidades");
  auto* close = new QPushButton("Cerrar");
  auto* right = new QVBoxLayout;
  right->addLayout(form);
  right->addWidget(get);
  right->addWidget(close);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(list_, 1);
  layout->addLayout(right, 1);
  connect(get, &QPushButton::clicked, this, &TTwainCaps::Button1Click);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  connect(list_, &QListWidget::currentRowChanged, this, &TTwainCaps::ListBox1Click);
  ListBox1Click();
  resize(640, 420);
}

void TTwainCaps::Button1Click() {
  list_->clear();
  records_.clear();
  BusyCursor busy;
  try {
    SaneDevice device(scanner_.session(), scanner_.deviceName());
    for (const SaneOption& o : device.options()) {
      if (o.type == "GROUP") continue;
      records_.push_back(o);
      list_->addItem(o.name + (o.title.isEmpty() ? "" : " — " + o.title));
    }
  } catch (const SaneError& e) {
    prompter_.error(QString::fromStdString(e.what()));
  }
}

void TTwainCaps::ListBox1Click() {
  for (auto& [label, edit] : fields_) {
    label->hide();
    edit->hide();
    edit->clear();
  }
  values_->clear();
  values_->hide();
  const int row = list_->currentRow();
  if (row < 0 || size_t(row) >= records_.size()) return;
  const SaneOption& o = records_[size_t(row)];
  auto show = [this](int field, const QString& text) {
    fields_[size_t(field)].first->show();
    fields_[size_t(field)].second->show();
    fields_[size_t(field)].second->setText(text);
  };
  show(0, o.type + (o.unit.isEmpty() ? "" : " (" + o.unit + ")"));
  show(1, o.constraint);
  if (o.constraint == "RANGE") {
    show(3, o.allowed[0]);
    show(4, o.allowed[1]);
    show(5, o.allowed[2]);
    show(6, o.value);
  } else {
    show(2, o.active ? o.value : "(inactiva)");
    if (!o.allowed.isEmpty()) {
      values_->addItems(o.allowed);
      values_->show();
    }
  }
}

QString TTwainCaps::field(const QString& caption) const {
  const auto& [label, edit] = fields_[size_t(kFields.indexOf(caption))];
  return edit->isHidden() ? QString() : edit->text();
}

}  // namespace orq::imaging
