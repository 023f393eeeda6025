// The scanner's own settings before an acquisition, when the clerk asked to see the scanner
// interface: SANE has no dialog of the driver's, so every option the device offers is shown
// as an editor (lists as lists, yes/no as a check box, numbers and texts as text) and the
// ones the clerk changed are set when the dialog is accepted.
#pragma once

#include <QDialog>
#include <map>

#include "base/Prompter.h"
#include "imaging/scanner/SaneDevice.h"

namespace orq::imaging {

class SaneOptionsDialog : public QDialog {
  Q_OBJECT

 public:
  SaneOptionsDialog(SaneDevice& device, QWidget* parent = nullptr);

  // The editors' texts set on the device; a refused value is shown and keeps the dialog open.
  bool applyTo(SaneDevice& device, Prompter& prompter);
  // The option editor for an option name (for the tests); null when there is none.
  QWidget* editor(const QString& name) const;

 private:
  struct Field {
    int index;
    QString original;
    QWidget* editor;
  };
  std::map<QString, Field> fields_;
};

// Shows the dialog modally over the device; false when the clerk cancelled.
bool showDeviceOptions(SaneDevice& device, Prompter& prompter, QWidget* parent);

}  // namespace orq::imaging
