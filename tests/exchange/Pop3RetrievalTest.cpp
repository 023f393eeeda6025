// Reading a POP3 multi-line reply in blocks: the end is found wherever the blocks split the
// terminating line, an empty message ends at once, and dot-stuffed lines (a line of dots, a
// first line starting with a dot) come back as they were sent.
#include <gtest/gtest.h>

#include "exchange/Pop3Retrieval.h"

namespace orq::exchange::mime {
namespace {

struct Case {
  std::string reply, message;
};

TEST(Pop3Retrieval, FindsTheEndInAnyBlocksAndUndoesTheDotStuffing) {
  const std::vector<Case> cases = {
      {"+OK 0 octets\r\n.\r\n", ""},
      {"+OK\r\nSubject: a\r\n\r\nbody\r\n.\r\n", "Subject: a\r\n\r\nbody\r\n"},
      {"+OK\r\n..starts with a dot\r\n.\r\n", ".starts with a dot\r\n"},
      {"+OK\r\nx\r\n..\r\n...\r\n..\r\n.\r\n", "x\r\n.\r\n..\r\n.\r\n"},
      {"+OK\r\nno dot. inside. \r\n\r\n.\r\n", "no dot. inside. \r\n\r\n"},
  };
  for (const Case& c : cases) {
    for (size_t block : {size_t(1), size_t(2), size_t(3), size_t(7), c.reply.size()}) {
      std::string received;
      std::optional<size_t> end;
      for (size_t at = 0; at < c.reply.size() && !end; at += block) {
        const size_t before = received.size();
        received += c.reply.substr(at, block);
        end = multiLineReplyEnd(received, before >= 4 ? before - 4 : 0);
      }
      ASSERT_TRUE(end) << c.reply << " in blocks of " << block;
      EXPECT_EQ(*end, c.reply.size()) << c.reply << " in blocks of " << block;
      EXPECT_EQ(unstuffedMessage(received, *end), c.message) << c.reply;
    }
  }
}

TEST(Pop3Retrieval, AReplyFarBeyondTheAnnouncedSizeIsRefused) {
  EXPECT_TRUE(withinAnnouncedSize(0, 0));
  EXPECT_TRUE(withinAnnouncedSize(64 * 1024, 0));  // an empty message's status line
  EXPECT_TRUE(withinAnnouncedSize(2 * 270000 + 64 * 1024, 270000));  // every line a stuffed dot
  EXPECT_FALSE(withinAnnouncedSize(2 * 270000 + 64 * 1024 + 1, 270000));
  EXPECT_FALSE(withinAnnouncedSize(size_t(1) << 30, 1000));
}

TEST(Pop3Retrieval, AnIncompleteReplyHasNoEnd) {
  for (const std::string reply : {"+OK", "+OK\r\nbody\r\n", "+OK\r\nbody\r\n.", "+OK\r\nbody\r\n.\r", "+OK\r\n.x\r\n"})
    EXPECT_FALSE(multiLineReplyEnd(reply)) << reply;
}

}  // namespace
}  // namespace orq::exchange::mime
