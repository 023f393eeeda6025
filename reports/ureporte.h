// TFreporte, "Reporte de Actividad": the running journal of what answer processing did.
// It is loaded from logp.txt in the program folder when the window is made, and each line
// added goes into that file at once: nothing waits for the window to close, so no line is
// lost when the program ends (or fails) with the window open. "Limpiar" empties window and
// file after asking.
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

 private:
  // Tells the clerk once that logp.txt cannot be written, until it can again.
  void reportWrite(bool written);

  std::filesystem::path folder_;
  Prompter& prompter_;
  QPlainTextEdit* memo_;
  bool writeFailed_ = false;
};

}  // namespace orq::reports
