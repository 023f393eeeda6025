#include "widgets/TypingValidator.h"

namespace orq::widgets {

TypingValidator::TypingValidator(const QString& pattern, bool upperCase, QObject* parent)
    : QValidator(parent), pattern_(QRegularExpression::anchoredPattern(pattern)), upperCase_(upperCase) {}

QValidator::State TypingValidator::validate(QString& input, int&) const {
  if (upperCase_) input = input.toUpper();
  return pattern_.match(input).hasMatch() ? Acceptable : Invalid;
}

}  // namespace orq::widgets
