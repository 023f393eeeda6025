// TFMenu, the main window: the menu bar and the seven buttons that reach every function of
// the program, the reception switch, the status bar. Created before the data module (its
// creation touches no table); Attach hands it the data module and the program's windows
// once they exist. The first display identifies the clerk; closing deletes the working
// files and runs the purge of old answers.
#pragma once

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <functional>

#include "base/Prompter.h"
#include "shell/Session.h"
#include "store/UdmReg.h"

namespace orq::shell {

struct ProgramWindows;

class TFMenu : public QMainWindow {
  Q_OBJECT

 public:
  TFMenu(Prompter& prompter, UserSession& session);
  void Attach(store::Tdm& dm, ProgramWindows& windows);

  // The early-exit flag: another instance of the program runs.
  bool EarlyExit = false;

  // How the first display identifies the clerk; replaceable for tests.
  std::function<bool()> Login;
  std::function<void()> Terminate;

  void SetStatus(const QString& text);
  QString Status() const { return status_->text(); }
  QString VersionLabel() const { return version_->text(); }
  QString RegionalLabel() const { return regional_->text(); }
  QString IdentityLabel() const { return identity_->text(); }
  QCheckBox& ReceptionSwitch() { return *receptionSwitch_; }

  // A menu command or button by its caption ("&Administrar", "Pedidos Per&sonales").
  QAction* Command(const QString& caption) const;
  QMenu* Menu(const QString& caption) const;
  QPushButton* Button(const QString& caption) const;

 public slots:
  void FormShow();
  void ListUnsentPersonalRequests();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildMenus();
  void buildButtons(QWidget* panel);
  QAction* addCommand(QMenu* menu, const QString& caption, std::function<void()> action);
  QPushButton* addButton(QWidget* panel, const QString& caption, std::function<void()> action);
  void run(const std::function<void()>& action);
  // Tells the clerk that a window of a later version is not here yet.
  void notAvailable(const QString& caption);
  void officialRequests();
  void personalRequests();
  void internetRequests();
  void processMail();
  void reindex();
  // A request still being edited in its window is saved or discarded as the clerk answers;
  // false when he cancels, or the save is refused.
  bool unsavedRequestsSettled();
  void configure();
  void configureLiveScan();
  void identifyByFingerprint();
  // The three mail commands run only while no reception runs, and mark one as running.
  enum class MailWindow { Inbox, Other };
  void mailGuarded(MailWindow window, const std::function<void()>& action);
  void updateMailClientCommands();
  void layoutLabels();

  Prompter& prompter_;
  UserSession& session_;
  store::Tdm* dm_ = nullptr;
  ProgramWindows* windows_ = nullptr;
  bool shown_ = false;
  QLabel *title_, *subtitle_, *regional_, *version_, *identity_, *status_;
  QCheckBox* receptionSwitch_;
  QMenu* userMenu_ = nullptr;
  std::vector<QPushButton*> buttons_;
};

}  // namespace orq::shell
