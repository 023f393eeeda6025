// TFreporte, "Reporte de Actividad ": the running journal of what answer processing did.
// It is loaded from logp.txt in the program folder when the window is made and written back,
// whole, every time the window closes; lines added since the last close are lost when the
// program ends with the window open. "Limpiar" empties it after asking.
#pragma once

#include <QPlainTextEdit>
#include <QWidget>
#include <filesystem>

#include "base/Prompter.h"

namespace orq::reports {

class TFreporte : public QWidget {
  Q_OBJECT

 public:
  TFreporte(std::filesystem::path folder, Prompter& prompter, QWidget* parent = nullptr);

  void AddLine(const QString& line);
  // Shows the window without taking it away from the clerk's work.
  void ShowJournal();
  void Limpiar();
  QStringList Lines() const;
  QPlainTextEdit& Memo() { return *memo_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  std::filesystem::path file() const;

  std::filesystem::path folder_;
  Prompter& prompter_;
  QPlainTextEdit* memo_;
};

}  // namespace orq::reports
