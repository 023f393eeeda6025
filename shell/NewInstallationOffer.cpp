// The offer made on a folder without tables.
#include "shell/NewInstallationOffer.h"

#include <algorithm>
#include <cctype>

#include "base/Cp1252.h"
#include "shell/ProgramFolder.h"
#include "tools/orqdb/Installation.h"

namespace orq::shell {
namespace fs = std::filesystem;

namespace {

bool isCode(const std::string& text) {
  return !text.empty() && text.size() <= 10 &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

}  // namespace

QString OfficeCodesFault(const tools::OfficeCodes& office) {
  if (!isCode(office.regional)) return "El código de la regional debe ser un número.";
  if (!isCode(office.personal)) return "El código de la regional para pedidos personales debe ser un número.";
  if (office.name.empty()) return "Falta el nombre de la regional.";
  if (!utf8ToCp1252(office.name)) return "El nombre de la regional tiene caracteres que las tablas no pueden guardar.";
  return {};
}

std::optional<fs::path> AgreedProgramFolder(fs::path folder, FolderQuestions& questions) {
  while (!tools::holdsTables(folder)) {
    switch (questions.offer(folder)) {
      case FolderOfferAnswer::CreateHere: {
        const auto office = questions.officeCodes();
        if (!office) break;
        if (const QString fault = OfficeCodesFault(*office); !fault.isEmpty()) {
          questions.failed(fault);
          break;
        }
        try {
          tools::installOffice(folder, *office);
        } catch (const std::exception& e) {
          questions.failed("No se pudo crear la instalación en " + QString::fromStdString(folder.string()) + ": " +
                           QString::fromLocal8Bit(e.what()));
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
