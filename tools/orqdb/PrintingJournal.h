// The activity journal of orqdb's commands, which have no journal window: each line printed,
// and kept in the installation's logp.txt as the program keeps it there.
#pragma once

#include <filesystem>
#include <iostream>

#include "exchange/AnswerProcessing.h"
#include "reports/JournalFile.h"

namespace orq::tools {

class PrintingJournal : public exchange::ActivityJournal {
 public:
  explicit PrintingJournal(std::filesystem::path folder) : folder_(std::move(folder)) {}
  void AddLine(const QString& line) override {
    std::cout << line.toStdString() << std::endl;
    if (!reports::AppendJournalLine(folder_, line))
      std::cout << "No se pudo grabar el reporte de actividad en " << reports::JournalFileName(folder_).toStdString()
                << std::endl;
  }
  void ShowJournal() override {}

 private:
  std::filesystem::path folder_;
};

}  // namespace orq::tools
