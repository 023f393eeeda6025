// TFImgDig ("Digitalización de la documentación"): a multi-page TIFF document built page by
// page from the scanner or a file. The request windows set `Documento` (a fresh file in the
// program folder, holding the request's documentation when it has some), show the window
// modally and take the file back when it is newer.
//
// The window edits a working copy, scanN.tif; closing copies it over `Documento`, and when
// the clerk did not save ("&Grabar") and answers No to the question, `Documento` is deleted.
#pragma once

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <filesystem>

#include "base/Prompter.h"
#include "imaging/windows/PageViewer.h"
#include "imaging/windows/UTwainScan.h"

namespace orq::imaging {

class TFImgDig : public QDialog {
  Q_OBJECT

 public:
  // Its scanned pages and working copies are in the scanner's work folder (twain.scanner()).
  TFImgDig(Prompter& prompter, TTwainForm& twain, QWidget* parent = nullptr);

  QString Documento = "test.tif";
  QString CopiaTrabajo;  // empty while the placeholder (DocVacio.tif) is shown
  bool Guardado = true;
  QString Operacion;  // "REDIGITALIZAR", "AGREGAR" or "INSERTAR" while a scan runs

  enum class Scan { Replace, Add, Insert };
  void Digitalizar(Scan kind);
  void BorrarPagina();
  // "&Cargar Imagen..." once the clerk chose `file`.
  void CargarArchivo(const QString& file);
  void Imprimir();
  void Rotar(int quarterTurns);  // -1 left, 1 right
  void ConfigurarScanner();
  void InterfazScanner(bool checked);
  void Grabar();

  PageViewer& pages() { return *pages_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int result) override;

 private:
  std::filesystem::path file(const char* name) const;
  bool placeholder() const { return CopiaTrabajo.isEmpty(); }
  // Loads `Documento` into a new working copy (nothing when it does not exist).
  void loadDocument(int page = 1);
  void updateCaption();
  // The working copy over `Documento`, so that a new page goes into what the clerk sees.
  void keepWorkingCopy();

  std::filesystem::path folder_;
  Prompter& prompter_;
  TTwainForm& twain_;
  int copies_ = 0;
  bool changed_ = false;  // pages added, inserted, deleted or rotated, or a file loaded
  PageViewer* pages_;
  QCheckBox* scannerUI_;
  QAction* scannerUIItem_;
};

}  // namespace orq::imaging
