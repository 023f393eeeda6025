// TTwainForm ("Configurar escáner"): the one scanner window of the program. Its controls
// hold the scanner settings (loaded from and saved to the settings files), it lets the clerk
// choose the scanner and look at its options, and it runs the acquisition for the card and
// document windows, which pick up OUT.BMP and OUT.TIF afterwards.
#pragma once

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <filesystem>

#include "base/Prompter.h"
#include "imaging/scanner/Acquisition.h"

namespace orq::imaging {

class TTwainForm : public QDialog {
  Q_OBJECT

 public:
  // Loads ImageLib.INI; the destructor saves it.
  TTwainForm(std::filesystem::path folder, Prompter& prompter, QWidget* parent = nullptr);
  ~TTwainForm() override;

  // Settings files are named as in the program folder ("Huella.INI").
  void LoadSettings(const QString& fileName);
  void SaveSettings(const QString& fileName);
  ScannerSettings settings() const;
  void setSettings(const ScannerSettings& settings);

  // The acquisition ("Scan Multiple Documents"); on return the last page is in
  // OUT.BMP/OUT.TIF, or those files are absent when nothing was acquired.
  void btMultiClick();
  void SelectSource();
  void btTwinCapsClick();
  void EnableControls(bool enabled);
  // From a capture window: this window shown modally, its settings then kept in `fileName`.
  void ConfigureFor(const QString& fileName);
  // A capture window's "show the scanner interface" check box and menu item, kept in step
  // with ShowScannerUI.
  void MirrorScannerUI(bool checked, QCheckBox& box, QAction& item);

  bool ShowScannerUI = false;
  bool Busy = false;
  Scanner& scanner() { return scanner_; }
  // The program folder, where the settings files are; the scanned pages go to this
  // workstation's work folder (scanner().folder()).
  const std::filesystem::path& folder() const { return folder_; }
  QSpinBox& pages() { return *nPages_; }
  QCheckBox& deskew() { return *deskew_; }
  QLabel& status() { return *status_; }

 private:
  std::filesystem::path file(const QString& name) const;

  std::filesystem::path folder_;
  Prompter& prompter_;
  Scanner scanner_;
  QSpinBox *dpi_, *left_, *right_, *top_, *bottom_, *bright_, *contrast_, *rotation_, *nPages_;
  QComboBox *imageType_, *uiMode_;
  QCheckBox* deskew_;
  QPushButton *selectSource_, *acquire_, *caps_, *exit_;
  QLabel* status_;
};

}  // namespace orq::imaging
