// A cheap look at the structure of a raw mail message before the MIME library parses it: how
// deeply its multipart bodies nest and how many body parts they hold.
//
// The library parses a nested body by recursion and searches each level's boundary through
// the rest of the text, so a hostile message of thousands of nested levels exhausts the stack
// (a crash at every reception run, since the message stays on the server) and a few thousand
// levels take many seconds. No real mail comes near the bounds below: an answer of the
// central office has one level and two or three parts; a mail client's message is at most a
// mixed body holding an alternative one holding a related one, a signed or forwarded message
// adds a level or two (about seven in all), and a message with hundreds of attachments is
// already an oddity.
//
// The scan reads the text line by line as the library does: a line "--" + boundary followed
// by the end of the line, a CR or a dash delimits a part of the outermost open body whose
// boundary it is (an outer boundary ends every body inside it), "--" + boundary + "--"
// closes that body, a multipart body without a boundary parameter takes the first "--" line
// as its boundary, and a multipart body without any boundary line is read as one part whose
// header opens the body. Where it cannot tell, it counts more levels or parts, never fewer.
//
// Should a hostile message still lead the scan and the library to read a boundary
// differently, two counts that depend on no boundary bound the library's work: every
// multipart body it builds has a header line "Content-Type: multipart/..." at the start of a
// line of its own, and every part it builds follows a line starting with "--" or opens a
// multipart body. At most kMostParts of the first and kMostDashLines of the second are let
// through: the library then nests at most kMostParts levels (well within its stack, and
// seconds at worst) and builds at most kMostDashLines + kMostParts parts.
// The cost is one pass over the text with at most kMostNestingLevels comparisons per line.
#pragma once

#include <QString>
#include <string_view>

namespace orq::exchange::mime {

inline constexpr int kMostNestingLevels = 20;
inline constexpr int kMostParts = 1000;
inline constexpr int kMostDashLines = 10 * kMostParts;

struct MessageShape {
  int depth = 0;  // multipart bodies inside one another; 0 for a message of one part
  int parts = 0;  // body parts of every multipart body
  int multipartFields = 0;  // lines opening a Content-Type field whose value says multipart
  int dashLines = 0;        // lines starting with "--"
};

// The shape of a message; the scan stops as soon as a bound is passed, so a refused message's
// figures are those of the point where it stopped.
MessageShape ScanMessageShape(std::string_view raw);

// Empty when the message may be parsed; otherwise why it is refused.
QString MessageShapeRefusal(std::string_view raw);
QString MessageShapeRefusal(const MessageShape& shape);

}  // namespace orq::exchange::mime
