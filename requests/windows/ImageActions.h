// What the request windows do with images: the card digitization and the documentation
// digitization of the current request (its stored files go into the imaging windows and
// what comes back becomes the working files edit.tif and docu.tif of the window's own work
// area, handed over at the next save) and the display of an answer image. Each request window
// keeps one of these, whose counter numbers the temporary copies it makes in its work area
// ("3.tif").
#pragma once

#include <QByteArray>
#include <QString>

#include "requests/WorkingFiles.h"
#include "requests/windows/ImagingWindows.h"
#include "store/UdmReg.h"

namespace orq::requests {

class ImageActions {
 public:
  // `card` and `documents` are the stored files' prefixes ("h" and "d", or "hp" and "dp").
  ImageActions(store::Tdm& dm, store::DataSet& request, const ImagingWindows& windows, QString card, QString documents);

  void DigitalizarFicha(bool readOnly);
  void Documentacion();
  // Shows the stored file with `prefix`, or `blob` when that file does not exist.
  void VerImagen(const QString& prefix, const QByteArray& blob = {});

 private:
  std::filesystem::path temporary(int counter) const;
  std::filesystem::path stored(const QString& prefix) const;
  void editRequest();

  store::Tdm& dm_;
  store::DataSet& request_;
  const ImagingWindows& windows_;
  QString card_, documents_;
  WorkingFiles files_;
  int counter_ = 0;
};

}  // namespace orq::requests
