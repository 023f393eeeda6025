// TFSelInternet: "Recuperar Trámite de Internet". From a slip code and a document number it
// fetches the application the citizen filed on the central office's web site and creates a
// personal request from it; every failure shows its message and inserts nothing.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "central/SlipOperations.h"

namespace orq::central {

class TFSelInternet : public QDialog {
  Q_OBJECT

 public:
  // `showRequest`: the personal-request window on the new request.
  TFSelInternet(store::Tdm& dm, SlipOperations& slips, std::function<void()> showRequest, QWidget* parent = nullptr);

  QLineEdit& Boleta() { return *slip_; }
  QLineEdit& Documento() { return *document_; }
  void Consultar();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // A new pedp record from the procedure's items, saved; false when the save was refused.
  bool createRequest(const QStringList& items, const QString& code);

  store::Tdm& dm_;
  SlipOperations& slips_;
  std::function<void()> showRequest_;
  QLineEdit* slip_;
  QLineEdit* document_;
};

}  // namespace orq::central
