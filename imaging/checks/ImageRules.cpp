// The card and document rules, in the order they are checked.
#include "imaging/checks/ImageRules.h"

#include <cmath>
#include <functional>
#include <vector>

namespace orq::imaging {
namespace {

struct Rule {
  std::function<bool(const PageProperties&, FileType)> holds;
  const char* message;
};

bool isExactly300Dpi(double dpi) { return std::lround(dpi) == 300; }

const std::vector<Rule>& cardRules() {
  static const std::vector<Rule> rules = {
      {[](const PageProperties& p, FileType) { return p.height >= 600; },
       "La huella digitalizada debe tener por lo menos 5 cm. de alto"},
      {[](const PageProperties& p, FileType) { return p.height <= 1800; },
       "La huella digitalizada debe tener menos de 15 cm. de alto"},
      {[](const PageProperties& p, FileType) { return p.width >= 1200; },
       "La huella digitalizada debe tener por lo menos 15 cm. de ancho"},
      {[](const PageProperties& p, FileType) { return p.width <= 3000; },
       "La huella digitalizada debe tener menos de 25 cm. de ancho"},
      {[](const PageProperties& p, FileType) { return isExactly300Dpi(p.xDpi) && isExactly300Dpi(p.yDpi); },
       "La resolución de la huella debe ser de 300 puntos por pulgada (DPI)"},
      {[](const PageProperties& p, FileType) { return p.compressionInfo == kJpegMediumCompressionMediumQuality; },
       "La huella debe utilizar la compresión JPEG calidad media"},
      {[](const PageProperties& p, FileType) { return p.compression == CompressionType::Jpeg; },
       "La huella debe utilizar la compresión JPEG"},
      {[](const PageProperties& p, FileType) { return p.pageType == PageType::Gray8; },
       "La huella debe digitalizarse en 256 tonos de gris"},
      {[](const PageProperties&, FileType type) { return type == FileType::Tiff; },
       "La huella debe guardarse en formato TIFF"},
  };
  return rules;
}

// The reference page is A4 at 300 dpi, 2480 × 3508 pixels; the sizes allow 75 % to 125 % of it.
const std::vector<Rule>& documentRules() {
  static const std::vector<Rule> rules = {
      {[](const PageProperties& p, FileType) {
         return p.width >= 1860 && p.width <= 3100 && p.height >= 2631 && p.height <= 4385;
       },
       "La imagen debe estar en tamaño A4 a 300 puntos por pulgada"},
      {[](const PageProperties& p, FileType) {
         return p.compression == CompressionType::Group4 || p.compression == CompressionType::Jpeg;
       },
       "La documentación debe utilizar la compresión Group4(2D - FAX) o JPEG"},
      {[](const PageProperties& p, FileType) {
         return p.pageType == PageType::BlackAndWhite || p.pageType == PageType::Gray8;
       },
       "La documentación debe digitalizarse en blanco y negro o escala de grises"},
      {[](const PageProperties&, FileType type) { return type == FileType::Tiff; },
       "La documentación debe guardarse en formato TIFF"},
  };
  return rules;
}

QString lastFailure(const std::vector<Rule>& rules, const PageProperties& page, FileType type) {
  QString pending;
  for (const Rule& rule : rules)
    if (!rule.holds(page, type)) pending = rule.message;
  return pending;
}

QString failure(const std::vector<Rule>& rules, const ImageProperties& image) {
  // A file that is no readable TIFF has no pages to look at: every rule about pages fails
  // with it, and the file-type rule, the last, gives the message.
  if (image.pages.empty()) return lastFailure(rules, PageProperties{}, image.fileType);
  for (const PageProperties& page : image.pages)
    if (QString message = lastFailure(rules, page, image.fileType); !message.isEmpty()) return message;
  return {};
}

bool verify(const std::vector<Rule>& rules, const std::filesystem::path& file, Prompter& prompter) {
  const auto image = readImageProperties(file);
  if (!image) return false;
  const QString message = failure(rules, *image);
  if (message.isEmpty()) return true;
  prompter.error(message);
  return false;
}

}  // namespace

QString cardRuleFailure(const ImageProperties& image) { return failure(cardRules(), image); }
QString documentRuleFailure(const ImageProperties& image) { return failure(documentRules(), image); }

bool verificar_ficha(const std::filesystem::path& file, Prompter& prompter) { return verify(cardRules(), file, prompter); }

bool verificar_documentacion(const std::filesystem::path& file, Prompter& prompter) {
  return verify(documentRules(), file, prompter);
}

}  // namespace orq::imaging
