// TFCompPedBol: the request-versus-slip comparison ("Comparativo de Pedido - Boleta"). The
// current personal request and the slip's record (PedBol) side by side, row by row; an
// equal pair in maroon, a differing one in navy. Comparar shows it modally and answers
// whether the clerk decided to go on despite the differences.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <vector>

#include "store/UdmReg.h"

namespace orq::central {

class TFCompPedBol : public QDialog {
  Q_OBJECT

 public:
  explicit TFCompPedBol(store::Tdm& dm, QWidget* parent = nullptr);

  bool Comparar();

  struct Row {
    QString caption;
    QLabel* request;
    QLabel* slip;
    bool compared;
  };
  const std::vector<Row>& Rows() const { return rows_; }
  QPushButton& Continuar() { return *continue_; }
  QPushButton& Cancelar() { return *cancel_; }

 private:
  void fill();
  void confirmContinue();

  store::Tdm& dm_;
  std::vector<Row> rows_;
  QLabel *requestHeader_, *slipHeader_;
  QPushButton *continue_, *cancel_;
};

}  // namespace orq::central
