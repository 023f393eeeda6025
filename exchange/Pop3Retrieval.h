// Retrieving one message or its header over POP3 (RETR, TOP) in large reads, bounded by the
// size the server announced. The mail library's own retrieval
// filters the dot-stuffed text a byte at a time, which took longer than the transfer itself for
// an answer with its image; here the reply is read in blocks and unstuffed in one pass.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vmime/vmime.hpp>

namespace vmime::net::pop3 { class POP3Connection; }

namespace orq::exchange::mime {

// Where the multi-line reply in `reply` ends: the offset just past its terminating ".\r\n"
// line, or nothing while it is incomplete. `reply` starts with the status line.
std::optional<size_t> multiLineReplyEnd(const std::string& reply, size_t searchFrom = 0);

// Whether a reply of `replyBytes` can still be the message LIST announced as `announced`
// bytes; reading stops with an error past that, so a server cannot fill the memory.
bool withinAnnouncedSize(size_t replyBytes, size_t announced);

// The message of a complete "+OK" multi-line reply that ends at `end`: the status line and the
// terminating line dropped, and the dot-stuffing undone (a line starting with ".." loses one).
std::string unstuffedMessage(std::string reply, size_t end);

// Sends RETR `number` and reads the whole reply; throws command_error on "-ERR", and the
// socket's own errors (time-out, connection lost). `expectedSize` is the size LIST gave; a
// reply far beyond it is refused.
std::string retrieveMessage(vmime::net::pop3::POP3Connection& connection, int number, size_t expectedSize,
                            vmime::utility::progressListener* progress);
// Sends TOP `number` 0 and reads the message's header (and the blank line after it) the same
// way, bounded by the message's size.
std::string retrieveHeader(vmime::net::pop3::POP3Connection& connection, int number, size_t expectedSize);

}  // namespace orq::exchange::mime
