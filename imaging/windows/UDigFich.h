// TFDigFich ("Digitalización de la ficha dactiloscópica"): the clerk scans the ten-print
// card, or loads it from a file, checks it on screen, enters both hands' classifications and
// saves. The request windows set its fields, show it modally and take back `ResultFile`,
// `Modified` and the classifications.
//
// Work files in the program folder: out.tif/out.bmp (the page as scanned or loaded) and
// huellaN.TIF/huellaN.BMP, numbered by a page counter that keeps counting across showings.
// A load's huellaN pair goes as soon as it is copied to out.tif/out.bmp; the huellaN.TIF
// that "&Grabar" leaves is `ResultFile`, which the caller takes and deletes.
#pragma once

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <filesystem>

#include "base/Prompter.h"
#include "imaging/windows/ClasFundEdit.h"
#include "imaging/windows/ImageView.h"
#include "imaging/windows/UTwainScan.h"

namespace orq::imaging {

// The one refusal of a card whose prints may no longer change, whether the clerk scans or loads.
inline const QString kCardReadOnly =
    "Solo se pueden modificar las impresiones dactilares\rantes de enviar o si fue rechazada";

class TFDigFich : public QDialog {
  Q_OBJECT

 public:
  // Its scanned pages and converted cards are in the scanner's work folder (twain.scanner()).
  TFDigFich(Prompter& prompter, TTwainForm& twain, QWidget* parent = nullptr);

  bool ReadOnly = false;
  QString ClasDer = "_____";
  QString ClasIzq = "_____";
  bool Modified = false;
  QString ResultFile;

  // Hides the image: the window opens in its disabled state.
  void OcultarImagen();
  void CargarImagen(const QString& file, bool modified);
  void btDigFicha();
  void btSaveClick();
  // The load command (the button or the menu) once the clerk chose `file`.
  void loadChosen(const QString& file);
  void sbPrintClick();
  void miScanConfigClick();
  void cbScannerUIClick(bool checked);

  int pageCounter() const { return counter_; }
  ImageView& view() { return *view_; }
  QSpinBox& zoomBox() { return *zoom_; }
  TClasFundEdit& edClasDer() { return *clasDer_; }
  TClasFundEdit& edClasIzq() { return *clasIzq_; }
  QPushButton& btSave() { return *save_; }
  QString statusText() const { return status_->text(); }

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int result) override;

 private:
  std::filesystem::path file(const char* name) const;
  QString path(const std::filesystem::path& p) const { return QString::fromStdString(p.string()); }
  void setImageState(bool enabled);
  void showOut();
  void chooseAndLoad();
  void setFit(FitMode mode);

  std::filesystem::path folder_;
  Prompter& prompter_;
  TTwainForm& twain_;
  int counter_ = 0;
  ImageView* view_;
  QSpinBox* zoom_;
  TClasFundEdit *clasDer_, *clasIzq_;
  QPushButton *scan_, *load_, *print_, *fitWidth_, *fitHeight_, *config_, *save_;
  QCheckBox* scannerUI_;
  QAction *scannerUIItem_, *fitWidthItem_, *fitHeightItem_, *freeItem_;
  QLabel* status_;
};

}  // namespace orq::imaging
