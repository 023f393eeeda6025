// The offer made on a folder without tables.
#include "shell/NewInstallationOffer.h"

#include "shell/ProgramFolder.h"
#include "tools/orqdb/Installation.h"

namespace orq::shell {
namespace fs = std::filesystem;

std::optional<fs::path> AgreedProgramFolder(fs::path folder, FolderQuestions& questions) {
  while (!tools::holdsTables(folder)) {
    switch (questions.offer(folder)) {
      case FolderOfferAnswer::CreateHere: {
        // Refused codes bring the form back with what was typed; a failed installation
        // brings the offer back (another folder may be chosen).
        tools::OfficeCodes typed;
        while (const auto office = questions.officeCodes(typed)) {
          if (const QString fault = QString::fromStdString(tools::officeCodesFault(*office)); !fault.isEmpty()) {
            questions.failed(fault);
            typed = *office;
            continue;
          }
          try {
            tools::installOffice(folder, *office);
          } catch (const std::exception& e) {
            questions.failed("No se pudo crear la instalación en " + QString::fromStdString(folder.string()) + ": " +
                             QString::fromLocal8Bit(e.what()));
          }
          break;
        }
        break;
      }
      case FolderOfferAnswer::ChooseAnother:
        if (const auto another = questions.anotherFolder()) folder = *another;
        break;
      case FolderOfferAnswer::Cancel:
        return std::nullopt;
    }
  }
  return folder;
}

std::optional<fs::path> StartFolder(FolderQuestions& questions) {
  const FolderSources sources = CurrentFolderSources();
  const fs::path resolved = ResolveProgramFolder(sources);
  const auto agreed = AgreedProgramFolder(resolved, questions);
  if (agreed && *agreed != resolved && sources.home.isEmpty() && !RememberProgramFolder(sources.userConfig, *agreed))
    questions.failed("No se pudo guardar la carpeta elegida en " + sources.userConfig);
  return agreed;
}

}  // namespace orq::shell
