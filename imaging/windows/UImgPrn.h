// TFImgPrn ("Impresión de Imagen"): prints every page of an image file, as answer
// processing does with the answers that arrive. Made for each print and freed afterwards.
#pragma once

#include <QDialog>

#include "base/Prompter.h"

namespace orq::imaging {

// Every page of `file`, each fitted into its sheet; nothing when the file does not exist. A
// file whose pages do not all decode is not printed (no blank sheets): a message says why.
void printImageFile(const QString& file, const QString& title, Prompter& prompter, QWidget* parent = nullptr);

class TFImgPrn : public QDialog {
  Q_OBJECT

 public:
  explicit TFImgPrn(Prompter& prompter, QWidget* parent = nullptr);
  // Prints every page of an existing file under `title` (the PDF's name when kept as one),
  // then closes the window.
  void ImprimirImagen(const QString& fileName, const QString& title);

 private:
  Prompter& prompter_;
};

}  // namespace orq::imaging
