// Tokens of SQL text as SQLite splits them, enough to find names and quote file names.
#include "store/sql/SqlText.h"

#include "base/FolderFile.h"

namespace orq::sql {
namespace {

enum class Kind { Blank, Word, Quoted, Literal, Symbol };

struct Token {
  Kind kind;
  std::string_view text;
};

bool isWordByte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '$' ||
         u >= 0x80;
}

bool isBlankByte(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Length of a quoted token opened at text[0] and closed by `close` (doubled to escape);
// an unterminated one runs to the end, and SQLite reports it.
size_t quotedLength(std::string_view text, char close) {
  for (size_t i = 1; i < text.size(); ++i) {
    if (text[i] != close) continue;
    if (close != ']' && i + 1 < text.size() && text[i + 1] == close) {
      ++i;
      continue;
    }
    return i + 1;
  }
  return text.size();
}

Token nextToken(std::string_view rest) {
  const char c = rest[0];
  size_t n = 1;
  Kind kind = Kind::Symbol;
  if (isBlankByte(c)) {
    while (n < rest.size() && isBlankByte(rest[n])) ++n;
    kind = Kind::Blank;
  } else if (rest.substr(0, 2) == "--") {
    n = rest.find('\n');
    n = n == std::string_view::npos ? rest.size() : n;
    kind = Kind::Blank;
  } else if (rest.substr(0, 2) == "/*") {
    n = rest.find("*/", 2);
    n = n == std::string_view::npos ? rest.size() : n + 2;
    kind = Kind::Blank;
  } else if (c == '\'') {
    n = quotedLength(rest, '\'');
    kind = Kind::Literal;
  } else if (c == '"' || c == '`') {
    n = quotedLength(rest, c);
    kind = Kind::Quoted;
  } else if (c == '[') {
    n = quotedLength(rest, ']');
    kind = Kind::Quoted;
  } else if (isWordByte(c)) {
    while (n < rest.size() && isWordByte(rest[n])) ++n;
    kind = Kind::Word;
  }
  return {kind, rest.substr(0, n)};
}

std::vector<Token> tokenize(std::string_view text) {
  std::vector<Token> tokens;
  while (!text.empty()) {
    tokens.push_back(nextToken(text));
    text.remove_prefix(tokens.back().text.size());
  }
  return tokens;
}

bool isFileNameAt(const std::vector<Token>& tokens, size_t i) {
  return i + 2 < tokens.size() && tokens[i].kind == Kind::Word && tokens[i + 1].text == "." &&
         tokens[i + 2].kind == Kind::Word && equalsNoCase(tokens[i + 2].text, "dbf");
}

void addName(std::vector<std::string>& names, std::string name) {
  for (const auto& known : names)
    if (equalsNoCase(known, name)) return;
  names.push_back(std::move(name));
}

}  // namespace

std::string quotedIdentifier(std::string_view name) {
  std::string quoted = "\"";
  for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + '"';
}

std::string unquotedName(std::string_view token) {
  if (token.empty() || (token[0] != '"' && token[0] != '`' && token[0] != '[')) return std::string(token);
  const char close = token[0] == '[' ? ']' : token[0];
  std::string name;
  for (size_t i = 1; i < token.size(); ++i) {
    if (token[i] == close) {
      if (close == ']' || i + 1 >= token.size() || token[i + 1] != close) break;
      ++i;
    }
    name += token[i];
  }
  return name;
}

std::vector<std::string_view> sqlTokens(std::string_view text) {
  std::vector<std::string_view> result;
  for (const Token& t : tokenize(text))
    if (t.kind != Kind::Blank) result.push_back(t.text);
  return result;
}

SqlText prepareSqlText(std::string_view text) {
  const std::vector<Token> tokens = tokenize(text);
  SqlText result;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (isFileNameAt(tokens, i)) {
      const std::string name = std::string(tokens[i].text) + "." + std::string(tokens[i + 2].text);
      result.text += quotedIdentifier(name);
      addName(result.names, name);
      i += 2;
      continue;
    }
    result.text += tokens[i].text;
    if (tokens[i].kind == Kind::Word || tokens[i].kind == Kind::Quoted)
      addName(result.names, unquotedName(tokens[i].text));
  }
  return result;
}

}  // namespace orq::sql
