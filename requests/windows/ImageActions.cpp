/*
 * Runs the imaging windows for one request: card capture, document scan and image viewing. Each
 * action copies the request's stored file into a numbered temporary in the request window's work
 * area and shows the window modally. When the window gives back a change and held.regain()
 * succeeds, the action puts the request in edit and copies the result to the area's edit working
 * file, where the save's hand-over finds it. Each call raises counter_ and then removes both its
 * own temporary and the previous call's.
 */
#include "requests/windows/ImageActions.h"

#include <QFile>

#include "base/FolderFile.h"
#include "base/WorkFolder.h"
#include "imaging/windows/ClasFundEdit.h"
#include "imaging/windows/UDigFich.h"
#include "imaging/windows/UImgDig.h"
#include "imaging/windows/UVerImg.h"
#include "store/AnswerTitle.h"
#include "store/HeldRequest.h"
#include "store/RecordHold.h"
#include "widgets/Modal.h"
#include "widgets/NotAvailable.h"

namespace orq::requests {

namespace {

// Copy failures of temporary files are not the clerk's concern: the window shows what it got.
void copyOver(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code ignored;
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ignored);
}

void removeFile(const std::filesystem::path& file) {
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
}

QString path(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

}  // namespace

ImageActions::ImageActions(store::Tdm& dm, store::DataSet& request, const ImagingWindows& windows, QString card,
                           QString documents)
    : dm_(dm),
      request_(request),
      windows_(windows),
      card_(std::move(card)),
      documents_(std::move(documents)),
      files_(dm.folder(), workAreaOf(card_)) {}

// For example, counter 4 gives "4.tif" in this window's work area.
std::filesystem::path ImageActions::temporary(int counter) const {
  return files_.path(std::to_string(counter) + ".tif");
}

// An empty path means the request has no stored-file name yet. Callers test empty() before
// exists().
std::filesystem::path ImageActions::stored(const QString& prefix) const {
  const QString name = dm_.RequestFileName(prefix);
  return name.isEmpty() ? std::filesystem::path() : folderFile(dm_.folder(), name.toStdString());
}

// Edit is called only from Browse; a request already in edit or insert keeps its state.
void ImageActions::editRequest() {
  if (request_.state() == store::DataSetState::Browse) request_.edit();
}

void ImageActions::DigitalizarFicha(bool readOnly) {
  if (!windows_.DigFich) return widgets::notAvailable(dm_.prompter(), "Digitalización de la ficha dactiloscópica");
  imaging::TFDigFich& window = *windows_.DigFich;
  // A card captured for a request another workstation edits would be lost: it is held first.
  std::optional<store::RecordHold> hold;
  // Viewing read-only changes nothing, so it needs no hold.
  if (!readOnly && !store::holdUnlessEditing(request_, hold)) return;
  // The card working file is cleared before the window opens. Only a card this window gives back
  // is copied to it again.
  files_.remove(kEditCard);
  const int counter = ++counter_;
  window.ResultFile.clear();
  window.ReadOnly = readOnly;
  window.ClasDer = request_["c_clasder"].asString();
  window.ClasIzq = request_["c_clasizq"].asString();
  // An empty stored classification reads as the unclassified "_____" the window gives back.
  const QString der = imaging::normalClassification(window.ClasDer);
  const QString izq = imaging::normalClassification(window.ClasIzq);
  // Reset so that newCard reflects only changes made in this showing of the window.
  window.Modified = false;
  window.OcultarImagen();
  store::HeldRequest held(dm_, request_);
  if (const auto card = stored(card_); !card.empty() && std::filesystem::exists(card)) {
    copyOver(card, temporary(counter));
    window.CargarImagen(path(temporary(counter)), false);
  }
  widgets::Modal::show(window);
  const std::filesystem::path result = window.ResultFile.toStdString();
  const bool newCard = !result.empty() && std::filesystem::exists(result) && window.Modified;
  // Compared as the window gives them back, so that a request stored without classifications
  // is not put in edit by a card window closed untouched.
  const bool newClassification =
      imaging::normalClassification(window.ClasDer) != der || imaging::normalClassification(window.ClasIzq) != izq;
  // When regain() fails, neither the card nor the classifications reach the request. The
  // temporaries below are removed anyway.
  if ((newCard || newClassification) && held.regain()) {
    editRequest();
    if (newCard) copyOver(result, files_.path(kEditCard));
    if (newClassification) {
      request_["c_clasder"].setValue(window.ClasDer);
      request_["c_clasizq"].setValue(window.ClasIzq);
    }
  }
  removeFile(temporary(counter));
  // This also removes a temporary that an earlier call left behind; for example, with counter 4,
  // both 4.tif and 3.tif are removed.
  removeFile(temporary(counter - 1));
  if (!result.empty()) removeFile(result);
}

void ImageActions::Documentacion() {
  if (!windows_.ImgDig) return widgets::notAvailable(dm_.prompter(), "Digitalización de la documentación");
  imaging::TFImgDig& window = *windows_.ImgDig;
  std::optional<store::RecordHold> hold;
  if (!store::holdUnlessEditing(request_, hold)) return;
  const int counter = ++counter_;
  files_.remove(kEditDocuments);
  // out.tif lies in the general work folder, not in this window's area.
  removeFile(folderFile(workFolder(dm_.folder()), "out.tif"));
  const std::filesystem::path document = temporary(counter);
  window.Documento = path(document);
  // Removed first so that, when the request has no stored documents, the window starts with no
  // document.
  removeFile(document);
  if (const auto documents = stored(documents_); !documents.empty() && std::filesystem::exists(documents))
    copyOver(documents, document);
  std::error_code none;
  store::HeldRequest held(dm_, request_);
  // With no document, `before` is the earliest time, so any file the window writes counts as
  // newer. A change is detected only by a later write time.
  const auto before = std::filesystem::exists(document) ? std::filesystem::last_write_time(document, none)
                                                        : std::filesystem::file_time_type::min();
  widgets::Modal::show(window);
  if (std::filesystem::exists(document) && std::filesystem::last_write_time(document, none) > before &&
      held.regain()) {
    editRequest();
    copyOver(document, files_.path(kEditDocuments));
  }
  removeFile(temporary(counter - 1));
  removeFile(document);
  // The scanner's last page (OUT.BMP is several megabytes) is of no use once the window is closed.
  removeFile(folderFile(workFolder(dm_.folder()), "out.tif"));
  removeFile(folderFile(workFolder(dm_.folder()), "out.bmp"));
}

void ImageActions::VerImagen(const QString& prefix, const QByteArray& blob) {
  if (!windows_.VerImg) return widgets::notAvailable(dm_.prompter(), "Visualización de Imágenes");
  imaging::TFVerImg& window = *windows_.VerImg;
  const int counter = ++counter_;
  const std::filesystem::path shown = temporary(counter);
  window.ArchivoVer = path(shown);
  window.Titulo = store::AnswerTitle(request_);
  // The stored answer file comes first. Otherwise the blob is written to the temporary; if that
  // open fails, the viewer still opens with no file.
  if (const auto answer = stored(prefix); !answer.empty() && std::filesystem::exists(answer)) {
    copyOver(answer, shown);
  } else {
    QFile file(path(shown));
    if (file.open(QIODevice::WriteOnly)) file.write(blob);
  }
  widgets::Modal::show(window);
  // The copy shown holds the person's answer: it goes as soon as the viewer is closed.
  removeFile(shown);
  // Like the card capture, this also clears a temporary left by the previous call.
  removeFile(temporary(counter - 1));
}

}  // namespace orq::requests
