// The acceptance rules for the images a request carries: the fingerprint card
// (`verificar_ficha`) and the documentation (`verificar_documentacion`). The request saves
// and the sending run them before an image leaves the working files.
//
// Each rule that fails replaces the pending message, so the clerk sees only the message of
// the last failing rule, in a box captioned "Error". A missing file fails without a message.
// Every page of a file must pass; the message is that of the first page that fails.
#pragma once

#include <QString>
#include <filesystem>

#include "base/Prompter.h"
#include "imaging/checks/ImageProperties.h"

namespace orq::imaging {

// The message of the last failing rule; empty when the image passes.
QString cardRuleFailure(const ImageProperties& image);
QString documentRuleFailure(const ImageProperties& image);

bool verificar_ficha(const std::filesystem::path& file, Prompter& prompter);
bool verificar_documentacion(const std::filesystem::path& file, Prompter& prompter);

}  // namespace orq::imaging
