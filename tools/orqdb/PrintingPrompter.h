// The Prompter of orqdb's commands: every message printed as one line, "caption: text" (a
// "\r" of the text becomes a blank); every question answered with the answer given. And the
// command line the commands hand their Qt application object.
#pragma once

#include <iostream>

#include "base/Prompter.h"

namespace orq::tools {

class PrintingPrompter : public Prompter {
 public:
  explicit PrintingPrompter(PromptAnswer answer = PromptAnswer::Yes) : answer_(answer) {}
  PromptAnswer show(const QString& caption, const QString& text, PromptButtons buttons) override {
    QString line = caption + ": " + text;
    line.replace('\r', ' ').replace('\n', ' ');
    std::cout << line.toStdString() << std::endl;
    return buttons == PromptButtons::Ok ? PromptAnswer::Ok : answer_;
  }

 private:
  PromptAnswer answer_;
};

// The argument count and list a command gives its Qt application object.
struct CommandLine {
  int argc = 1;
  char name[6] = "orqdb";
  char* argv[2] = {name, nullptr};
};

}  // namespace orq::tools
