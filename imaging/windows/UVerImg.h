// TFVerImg ("Visualización de Imágenes"): looks at a stored image (a request's answer) page
// by page, fits and zooms it, prints every page. It never writes the file.
#pragma once

#include <QDialog>

#include "base/Prompter.h"
#include "imaging/windows/PageViewer.h"

namespace orq::imaging {

class TFVerImg : public QDialog {
  Q_OBJECT

 public:
  explicit TFVerImg(Prompter& prompter, QWidget* parent = nullptr);

  QString ArchivoVer;  // the file to show, set by the caller
  QString Titulo;      // what the image is, set by the caller: the printout's title and PDF name
  void Imprimir();
  PageViewer& pages() { return *pages_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  Prompter& prompter_;
  PageViewer* pages_;
};

}  // namespace orq::imaging
