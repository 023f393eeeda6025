// Scramble/Unscramble: the byte-wise stream scrambler of the stored passwords (usu.C_CLAVE),
// driven by a 16-bit state. Both keep the text's length, so a password of up to 10
// characters fits its column; the state always advances with the scrambled byte, which
// makes the two functions inverse to each other under the same key.
#pragma once

#include <QString>
#include <cstdint>

namespace orq::shell {

// The three constants of this installation's scrambler. Stored passwords read back only
// with the constants that wrote them: never change them on an installation in use.
inline constexpr std::uint16_t kScrambleKey = 0x5A3C;         // start key K
inline constexpr std::uint16_t kScrambleMultiplier = 0x6B1D;  // multiplier M
inline constexpr std::uint16_t kScrambleIncrement = 0x2E47;   // increment A

// The texts travel as their Windows-1252 bytes; every byte of a result is a character of
// that code page (undefined bytes as the C1 control of the same value).
QString Scramble(const QString& text, std::uint16_t key = kScrambleKey);
QString Unscramble(const QString& text, std::uint16_t key = kScrambleKey);

// Whether a scrambled password reads back whole from the user table. A character column
// drops trailing blanks and NULs, so a scrambled text ending in one reads back as the
// scrambled form of a shorter password, which the login could not tell from this one.
bool ReadsBackWhole(const QString& scrambled);

}  // namespace orq::shell
