// The offer on a folder without tables as the program shows it: a message box with its three
// answers, a dialog for the new office's codes, the folder chooser.
#pragma once

#include "shell/NewInstallationOffer.h"

namespace orq::shell {

class FolderOfferDialogs : public FolderQuestions {
 public:
  FolderOfferAnswer offer(const std::filesystem::path& folder) override;
  std::optional<tools::OfficeCodes> officeCodes(const tools::OfficeCodes& typed) override;
  std::optional<std::filesystem::path> anotherFolder() override;
  void failed(const QString& text) override;
};

}  // namespace orq::shell
