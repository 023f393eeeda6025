// Every message box and Yes/No question of the program goes through a Prompter: the real one
// shows Qt message boxes, tests use a scripted one, and the command-line start-up prints.
// Texts are the program's own; a "\r" in them is a line break.
#pragma once

#include <QString>

namespace orq {

inline const QString kApplicationTitle = "ORQ - Regional";

enum class PromptButtons { Ok, YesNo, YesNoCancel };
enum class PromptAnswer { Ok, Yes, No, Cancel };

class Prompter {
 public:
  virtual ~Prompter() = default;
  virtual PromptAnswer show(const QString& caption, const QString& text, PromptButtons buttons) = 0;

  void warn(const QString& text) { show("Advertencia", text, PromptButtons::Ok); }
  void error(const QString& text) { show("Error", text, PromptButtons::Ok); }
  // A plain message: the box carries the application's title.
  void message(const QString& text) { show(kApplicationTitle, text, PromptButtons::Ok); }
  void inform(const QString& text) { show("Información", text, PromptButtons::Ok); }
  bool confirm(const QString& text) { return show("Confirmar", text, PromptButtons::YesNo) == PromptAnswer::Yes; }
  // The application's general error report, for errors nobody else handled.
  void report(const QString& text) { show(kApplicationTitle, text, PromptButtons::Ok); }
};

// Support contact added to the messages that send the clerk to ORQ Central.
inline const QString kSupportContact = "Mesa de Ayuda de ORQ Central, tel. 0800-555-0142";

}  // namespace orq
