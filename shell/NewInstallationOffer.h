// A start on a folder without tables: the user either makes a new office's installation there
// or chooses another folder. Tables are written only into a folder the user agreed to.
#pragma once

#include <filesystem>
#include <optional>

#include <QString>

#include "tools/orqdb/DemoData.h"

namespace orq::shell {

enum class FolderOfferAnswer { CreateHere, ChooseAnother, Cancel };

// The questions of the offer: message boxes and dialogs in the program, scripted in tests.
class FolderQuestions {
 public:
  virtual ~FolderQuestions() = default;
  virtual FolderOfferAnswer offer(const std::filesystem::path& folder) = 0;
  // The new office's codes, asked with `typed` filled in (what the user typed before the
  // codes were refused); none when the user gave up.
  virtual std::optional<tools::OfficeCodes> officeCodes(const tools::OfficeCodes& typed) = 0;
  virtual std::optional<std::filesystem::path> anotherFolder() = 0;
  virtual void failed(const QString& text) = 0;
};

// The folder the program runs on: `folder` when it holds tables, else the one the user
// agreed to (made a new installation in, or chose with tables); none when the user cancelled.
std::optional<std::filesystem::path> AgreedProgramFolder(std::filesystem::path folder, FolderQuestions& questions);

// The program folder of this start (resolved from CurrentFolderSources()), agreed as above. A
// folder the user chose instead is remembered in the user's configuration unless ORQ_HOME is set.
std::optional<std::filesystem::path> StartFolder(FolderQuestions& questions);

}  // namespace orq::shell
