// TAboutBox, "Acerca de ORQ Regional": icon, product name, version and a notice line. Each
// time it becomes active it copies the main window's version label.
#pragma once

#include <QDialog>
#include <QLabel>
#include <functional>

namespace orq::shell {

class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutBox(std::function<QString()> mainVersionLabel, QWidget* parent = nullptr);
  QString VersionText() const { return version_->text(); }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::function<QString()> mainVersionLabel_;
  QLabel* version_;
};

}  // namespace orq::shell
