// The boxes of the login, password-change and configuration windows: the login box (at most
// 10 characters) and the password box (at most 10 letters or digits, shown as "*"), both
// turned to lower case as typed.
#pragma once

#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace orq::shell {

class LoginEdit : public QLineEdit {
 public:
  explicit LoginEdit(QWidget* parent = nullptr) : QLineEdit(parent) {
    setMaxLength(10);
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
      if (text == text.toLower()) return;
      const int at = cursorPosition();
      setText(text.toLower());
      setCursorPosition(at);
    });
  }
};

class PasswordEdit : public LoginEdit {
 public:
  explicit PasswordEdit(QWidget* parent = nullptr) : LoginEdit(parent) {
    setEchoMode(QLineEdit::Password);
    setStyleSheet("lineedit-password-character: 42");  // "*"
    setValidator(new QRegularExpressionValidator(QRegularExpression("[A-Za-z0-9]{0,10}"), this));
  }
};

}  // namespace orq::shell
