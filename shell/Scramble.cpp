#include "shell/Scramble.h"

#include <string>

#include "base/Cp1252.h"

namespace orq::shell {
namespace {

enum class Direction { Scramble, Unscramble };

QString run(const QString& text, std::uint16_t key, Direction direction) {
  const std::string in = utf8ToCp1252(text.toStdString()).value_or(std::string());
  std::string out(in.size(), '\0');
  std::uint16_t state = key;
  for (size_t i = 0; i < in.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(in[i]);
    const auto result = static_cast<std::uint8_t>(b ^ (state >> 8));
    const std::uint8_t scrambled = direction == Direction::Scramble ? result : b;
    state = static_cast<std::uint16_t>((scrambled + state) * kScrambleMultiplier + kScrambleIncrement);
    out[i] = static_cast<char>(result);
  }
  return QString::fromStdString(cp1252ToUtf8(out));
}

}  // namespace

QString Scramble(const QString& text, std::uint16_t key) { return run(text, key, Direction::Scramble); }

QString Unscramble(const QString& text, std::uint16_t key) { return run(text, key, Direction::Unscramble); }

bool ReadsBackWhole(const QString& scrambled) {
  return !scrambled.endsWith(QChar(' ')) && !scrambled.endsWith(QChar(0));
}

}  // namespace orq::shell
