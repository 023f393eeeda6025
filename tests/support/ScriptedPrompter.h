// A Prompter for tests: records every message as "caption: text" and answers questions
// from a queue (Yes when the queue is empty).
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "base/Prompter.h"

namespace orq::test {

class ScriptedPrompter : public Prompter {
 public:
  PromptAnswer show(const QString& caption, const QString& text, PromptButtons buttons) override {
    shown.push_back((caption + ": " + text).toStdString());
    if (buttons == PromptButtons::Ok) return PromptAnswer::Ok;
    if (answers.empty()) return PromptAnswer::Yes;
    const PromptAnswer a = answers.front();
    answers.pop_front();
    return a;
  }
  std::vector<std::string> shown;
  std::deque<PromptAnswer> answers;
};

}  // namespace orq::test
