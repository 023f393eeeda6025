// One running program per installation folder on this machine. The first instance holds a
// lock file and listens on a local socket, both named after the folder; a later instance
// finds the lock held, asks the first one through the socket to bring its window to the
// front, and ends.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <filesystem>
#include <memory>

namespace orq::shell {

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  explicit SingleInstance(const std::filesystem::path& folder);
  ~SingleInstance() override;

  // False when another instance of this folder runs; it has then been asked to come forward.
  bool IsFirst() const { return first_; }

 signals:
  // Another instance asked this one to show its main window.
  void ShowRequested();

 private:
  QString name_;
  std::unique_ptr<QLockFile> lock_;
  QLocalServer server_;
  bool first_ = false;
};

}  // namespace orq::shell
