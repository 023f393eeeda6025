// The Prompter of the running program: Qt message boxes, a "\r" of the texts as a line
// break, "Sí"/"No" buttons for questions, the exclamation icon for warnings and errors.
#pragma once

#include <QWidget>

#include "base/Prompter.h"

namespace orq::widgets {

class MessageBoxPrompter : public Prompter {
 public:
  PromptAnswer show(const QString& caption, const QString& text, PromptButtons buttons) override;
};

}  // namespace orq::widgets
