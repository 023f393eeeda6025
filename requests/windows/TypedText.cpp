/*
 * Builds unparented line edits. Each one owns the validator that enforces its typing rule, so the
 * validator is freed together with the edit.
 */
#include "requests/windows/TypedText.h"

#include "widgets/TypingValidator.h"

namespace orq::requests {

QLineEdit* capitalsEdit(int maxLength) {
  auto* edit = new QLineEdit;
  edit->setValidator(new widgets::TypingValidator(".*", true, edit));
  edit->setMaxLength(maxLength);
  return edit;
}

QLineEdit* digitsEdit(int maxLength) {
  auto* edit = new QLineEdit;
  edit->setValidator(new widgets::TypingValidator("[0-9]*", false, edit));
  if (maxLength > 0) edit->setMaxLength(maxLength);
  return edit;
}

}  // namespace orq::requests
