// TFEstCent: the central-status window ("Estado de los pedidos en ORQ Central"). Its text
// (memEst) shows the last listing, kept in EstCent.log between runs; its buttons ask the
// central office for the state lists by web or by mail and for the results of personal
// requests. The work itself is CentralStatus's.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "central/CentralStatus.h"

namespace orq::central {

class TFEstCent : public QDialog {
  Q_OBJECT

 public:
  // `transport`: the mail transport of "Estado vía &Mail", once the program has made it;
  // `journal`: the activity journal's line writer (empty: none).
  TFEstCent(store::Tdm& dm, std::function<exchange::TSMime*()> transport,
            std::function<void(const QString& line)> journal = {}, QWidget* parent = nullptr);

  CentralStatus& Status() { return status_; }
  QPlainTextEdit& memEst() { return *memEst_; }
  QString StatusText() const { return statusBar_->text(); }
  QPushButton* Button(const QString& caption) const;

  // The answer processing's "SETESTADO": the lists of the answer files, then the window.
  bool procesar_estado(const QString& filePrefix = {});

 protected:
  void done(int result) override;

 private:
  void saveLog();

  store::Tdm& dm_;
  std::function<exchange::TSMime*()> transport_;
  QPlainTextEdit* memEst_;
  QLabel* statusBar_;
  QList<QPushButton*> buttons_;
  CentralStatus status_;
};

}  // namespace orq::central
