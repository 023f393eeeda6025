#include "exchange/MimeShape.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace orq::exchange::mime {
namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

std::string lowered(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), lower);
  return result;
}

bool equalsNoCase(std::string_view text, std::string_view lowerWord) {
  return text.size() == lowerWord.size() && std::equal(text.begin(), text.end(), lowerWord.begin(),
                                                       [](char a, char b) { return lower(a) == b; });
}

bool containsNoCase(std::string_view text, std::string_view lowerWord) {
  return std::search(text.begin(), text.end(), lowerWord.begin(), lowerWord.end(),
                     [](char a, char b) { return lower(a) == b; }) != text.end();
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A parameter value as it stands, or the text of a quoted string.
std::string unquoted(std::string_view value) {
  value = trimmed(value);
  if (value.empty() || value.front() != '"') return std::string(value);
  std::string text;
  for (size_t i = 1; i < value.size() && value[i] != '"'; ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) ++i;
    text += value[i];
  }
  return text;
}

// %XX escapes of an extended parameter value decoded.
std::string percentDecoded(std::string_view value) {
  std::string text;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '%' && i + 2 < value.size() && std::isxdigit(uint8_t(value[i + 1])) &&
        std::isxdigit(uint8_t(value[i + 2]))) {
      text += char(std::stoi(std::string(value.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      text += value[i];
    }
  }
  return text;
}

// The value of a Content-Type field (the text after its colon, unfolded), split at the
// semicolons outside quoted strings.
std::vector<std::string_view> fieldSegments(std::string_view value) {
  std::vector<std::string_view> segments;
  bool quoted = false;
  size_t start = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    if (quoted && value[i] == '\\') ++i;
    else if (value[i] == '"') quoted = !quoted;
    else if (!quoted && value[i] == ';') {
      segments.push_back(value.substr(start, i - start));
      start = i + 1;
    }
  }
  segments.push_back(value.substr(std::min(start, value.size())));
  return segments;
}

struct ContentType {
  bool multipart = false;
  std::string boundary;  // empty: none given, the body's first "--" line sets it
};

// The media type and boundary of a Content-Type field's value. The boundary may come as one
// parameter or in numbered sections (boundary*0, boundary*1*, ...), which are joined.
ContentType readContentType(std::string_view value) {
  const std::vector<std::string_view> segments = fieldSegments(value);
  ContentType type;
  type.multipart = containsNoCase(segments.front(), "multipart");
  std::map<int, std::string> sections;
  for (size_t i = 1; i < segments.size(); ++i) {
    const size_t equals = segments[i].find('=');
    if (equals == std::string_view::npos) continue;
    const std::string name = lowered(trimmed(segments[i].substr(0, equals)));
    const std::string_view raw = segments[i].substr(equals + 1);
    if (name == "boundary") {
      type.boundary = unquoted(raw);
      continue;
    }
    if (name.rfind("boundary*", 0) != 0) continue;
    std::string suffix = name.substr(9);
    const bool extended = suffix.empty() || suffix.back() == '*';
    if (!suffix.empty() && suffix.back() == '*') suffix.pop_back();
    if (suffix.size() > 3 || !std::all_of(suffix.begin(), suffix.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    const int index = suffix.empty() ? 0 : std::stoi(suffix);
    std::string text = unquoted(raw);
    if (extended) {
      // The first section of an extended value starts with charset'language'.
      if (index == 0 && std::count(text.begin(), text.end(), '\'') >= 2) text = text.substr(text.find('\'', text.find('\'') + 1) + 1);
      text = percentDecoded(text);
    }
    sections[index] = text;
  }
  if (type.boundary.empty())
    for (const auto& [index, text] : sections) type.boundary += text;
  return type;
}

// The boundary a multipart body without one takes from its first "--" line (the text after
// the dashes and any blanks, up to the end of the line, without trailing blanks).
std::string guessedBoundary(std::string_view afterDashes) {
  const size_t end = afterDashes.find_first_of("\r\n");
  std::string_view text = afterDashes.substr(0, std::min<size_t>(end, 100));
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

class ShapeScan {
 public:
  MessageShape run(std::string_view raw) {
    size_t pos = 0;
    while (pos < raw.size() && !overBounds()) {
      const size_t end = raw.find('\n', pos);
      const size_t stop = end == std::string_view::npos ? raw.size() : end;
      line(raw.substr(pos, stop - pos));
      pos = stop + 1;
    }
    if (!overBounds()) closeTo(0);
    return shape_;
  }

 private:
  struct Level {
    std::string boundary;
    bool known = false;
    int delimiters = 0;
  };

  bool overBounds() const {
    return shape_.depth > kMostNestingLevels || shape_.parts > kMostParts || shape_.multipartFields > kMostParts ||
           shape_.dashLines > kMostDashLines;
  }

  void line(std::string_view text) {
    countFields(text);
    const bool dashes = text.substr(0, 2) == "--";
    if (dashes) ++shape_.dashLines;
    if (dashes && delimiter(text.substr(2))) return;
    if (!inHeader_) return;
    std::string_view content = text;
    if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
    if (content.empty()) return endHeader();
    if (content.front() == ' ' || content.front() == '\t') {
      if (gathering_) field_ += content;
      return;
    }
    endField();
    const size_t colon = content.find(':');
    if (colon != std::string_view::npos && equalsNoCase(trimmed(content.substr(0, colon)), "content-type")) {
      gathering_ = true;
      field_ = content.substr(colon + 1);
    }
  }

  // Counts the Content-Type fields that say multipart, wherever they stand: a field opens at
  // the start of a line with its name (blanks may precede the colon) and goes on over the
  // lines that start with a blank.
  void countFields(std::string_view text) {
    const bool continued = !text.empty() && (text.front() == ' ' || text.front() == '\t');
    if (!continued) {
      openField_ = false;
      // Most lines are encoded body text: one look at the first letter settles them.
      if (text.empty() || lower(text.front()) != 'c') return;
      const size_t nameEnd = text.find_first_of(": \t\r\n");
      if (nameEnd == std::string_view::npos || !equalsNoCase(text.substr(0, nameEnd), "content-type")) return;
      const size_t colon = text.find_first_not_of(" \t", nameEnd);
      if (colon == std::string_view::npos || text[colon] != ':') return;
      openField_ = true;
      text.remove_prefix(colon + 1);
    }
    if (openField_ && containsNoCase(text, "multipart")) {
      ++shape_.multipartFields;
      openField_ = false;
    }
  }

  // A line starting with "--": a delimiter of the outermost open body whose boundary it is.
  bool delimiter(std::string_view afterDashes) {
    while (!afterDashes.empty() && (afterDashes.front() == ' ' || afterDashes.front() == '\t')) afterDashes.remove_prefix(1);
    for (size_t i = 0; i < levels_.size(); ++i) {
      Level& level = levels_[i];
      if (!level.known) {
        level.boundary = guessedBoundary(afterDashes);
        level.known = true;
      }
      const std::string_view boundary = level.boundary;
      if (boundary.empty() || afterDashes.substr(0, boundary.size()) != boundary) continue;
      const std::string_view after = afterDashes.substr(boundary.size());
      if (!after.empty() && after.front() != '\r' && after.front() != '-') continue;
      if (after.substr(0, 2) == "--") {
        closeTo(i);
        inHeader_ = false;
      } else {
        closeTo(i + 1);
        ++levels_[i].delimiters;
        ++shape_.parts;
        startHeader();
      }
      return true;
    }
    return false;
  }

  void startHeader() {
    inHeader_ = true;
    gathering_ = false;
    field_.clear();
    headerType_ = {};
  }

  void endField() {
    if (gathering_ && !headerType_.multipart) headerType_ = readContentType(field_);
    gathering_ = false;
    field_.clear();
  }

  // A multipart header opens a body whose first lines may themselves be the header of the
  // one part the library makes of a body without boundary lines.
  void endHeader() {
    endField();
    if (!headerType_.multipart) {
      inHeader_ = false;
      return;
    }
    levels_.push_back({headerType_.boundary, !headerType_.boundary.empty(), 0});
    shape_.depth = std::max(shape_.depth, int(levels_.size()));
    startHeader();
  }

  // Ends the bodies from `count` inwards; one without boundary lines is one part.
  void closeTo(size_t count) {
    while (levels_.size() > count) {
      if (levels_.back().delimiters == 0) ++shape_.parts;
      levels_.pop_back();
    }
  }

  MessageShape shape_;
  std::vector<Level> levels_;
  bool inHeader_ = true;
  bool openField_ = false;  // within a Content-Type field not yet seen to say multipart
  bool gathering_ = false;
  std::string field_;
  ContentType headerType_;
};

}  // namespace

MessageShape ScanMessageShape(std::string_view raw) { return ShapeScan().run(raw); }

QString MessageShapeRefusal(std::string_view raw) { return MessageShapeRefusal(ScanMessageShape(raw)); }

QString MessageShapeRefusal(const MessageShape& shape) {
  if (shape.depth > kMostNestingLevels)
    return QString("El mensaje tiene partes MIME anidadas en más de %1 niveles: no se lee").arg(kMostNestingLevels);
  if (shape.parts > kMostParts || shape.multipartFields > kMostParts || shape.dashLines > kMostDashLines)
    return QString("El mensaje tiene más de %1 partes MIME: no se lee").arg(kMostParts);
  return {};
}

}  // namespace orq::exchange::mime
