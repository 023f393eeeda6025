// What an edit lets the clerk type: text matching a pattern, letters turned into capitals
// as they are typed when asked.
#pragma once

#include <QRegularExpression>
#include <QValidator>

namespace orq::widgets {

class TypingValidator : public QValidator {
 public:
  TypingValidator(const QString& pattern, bool upperCase, QObject* parent);
  State validate(QString& input, int& position) const override;

 private:
  QRegularExpression pattern_;
  bool upperCase_;
};

}  // namespace orq::widgets
