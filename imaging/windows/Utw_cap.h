// TTwainCaps ("Capacidades del escáner"): what the chosen scanner offers, as SANE describes
// it. "&Leer capacidades" lists every option of the device; a selected line shows its type, its kind
// of constraint with the allowed values (a range's minimum, maximum and step, or the list)
// and its current value.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <vector>

#include "base/Prompter.h"
#include "imaging/scanner/Acquisition.h"

namespace orq::imaging {

class TTwainCaps : public QDialog {
  Q_OBJECT

 public:
  TTwainCaps(Scanner& scanner, Prompter& prompter, QWidget* parent = nullptr);

  void Button1Click();  // "&Leer capacidades"
  void ListBox1Click();
  QListWidget& list() { return *list_; }
  // The shown value of a field ("Data Type", "Container Type", "Value", "MinValue", "MaxValue",
  // "StepSize", "CurrentValue"); empty when hidden.
  QString field(const QString& caption) const;

 private:
  Scanner& scanner_;
  Prompter& prompter_;
  std::vector<SaneOption> records_;
  QListWidget* list_;
  QListWidget* values_;
  std::vector<std::pair<QLabel*, QLineEdit*>> fields_;
};

}  // namespace orq::imaging
