#include "exchange/Pop3Retrieval.h"

#include <cstring>
#include <stdexcept>
#include <utility>

#include "vmime/net/pop3/POP3Command.hpp"
#include "vmime/net/pop3/POP3Connection.hpp"

namespace orq::exchange::mime {

std::optional<size_t> multiLineReplyEnd(const std::string& reply, size_t searchFrom) {
  const size_t statusEnd = reply.find("\r\n");
  if (statusEnd == std::string::npos) return std::nullopt;
  // The terminator is a line of its own: "\r\n.\r\n" counting the status line's line break,
  // so an empty message ("+OK\r\n.\r\n") ends too.
  const size_t from = std::max(searchFrom, statusEnd);
  const size_t at = reply.find("\r\n.\r\n", from);
  if (at == std::string::npos) return std::nullopt;
  return at + 5;
}

bool withinAnnouncedSize(size_t replyBytes, size_t announced) {
  // Dot-stuffing at most doubles a message (a line of one dot becomes two), and the status
  // line is short: a reply beyond that is a server sending without end.
  return replyBytes <= 2 * announced + 64 * 1024;
}

std::string unstuffedMessage(std::string reply, size_t end) {
  const size_t dataStart = reply.find("\r\n") + 2;
  const size_t dataEnd = end - 3;  // keeps the last line's CR LF, drops ".\r\n"
  // In place: what is kept never starts after where it is read from.
  size_t kept = 0;
  for (size_t line = dataStart; line < dataEnd;) {
    if (reply[line] == '.') ++line;  // every data line starting with a dot was stuffed
    const size_t next = reply.find("\r\n", line);
    const size_t stop = next == std::string::npos || next + 2 > dataEnd ? dataEnd : next + 2;
    std::memmove(reply.data() + kept, reply.data() + line, stop - line);
    kept += stop - line;
    line = stop;
  }
  reply.resize(kept);
  return reply;
}

namespace {

// Sends the command and reads its whole multi-line reply, stopping with an error once the reply
// could no longer be the message of `expectedSize` bytes.
std::string multiLineReply(vmime::net::pop3::POP3Connection& connection,
                           const std::shared_ptr<vmime::net::pop3::POP3Command>& command, const char* name,
                           int number, size_t expectedSize, vmime::utility::progressListener* progress) {
  auto socket = connection.getSocket();
  command->send(connection.shared_from_this());
  std::string reply;
  reply.reserve(expectedSize + 64);
  if (progress) progress->start(expectedSize);
  std::vector<vmime::byte_t> block(256 * 1024);
  std::optional<size_t> end;
  while (!end) {
    const size_t before = reply.size();
    const size_t got = socket->receiveRaw(block.data(), block.size());
    if (got == 0) continue;  // nothing yet: the socket waited a moment and checked the time-out
    reply.append(reinterpret_cast<const char*>(block.data()), got);
    if (!withinAnnouncedSize(reply.size(), expectedSize))
      throw std::runtime_error("El servidor envió más de lo que anunció para el mensaje " + std::to_string(number) +
                               " (" + std::to_string(expectedSize) + " bytes)");
    if (reply.compare(0, 1, "-") == 0 && reply.find("\r\n") != std::string::npos)
      throw vmime::exceptions::command_error(name, reply.substr(0, reply.find("\r\n")));
    end = multiLineReplyEnd(reply, before >= 4 ? before - 4 : 0);
    if (progress) progress->progress(std::min(reply.size(), expectedSize), expectedSize);
  }
  if (reply.compare(0, 3, "+OK") != 0) throw vmime::exceptions::command_error(name, reply.substr(0, reply.find("\r\n")));
  std::string text = unstuffedMessage(std::move(reply), *end);
  if (progress) progress->stop(text.size());
  return text;
}

}  // namespace

std::string retrieveMessage(vmime::net::pop3::POP3Connection& connection, int number, size_t expectedSize,
                            vmime::utility::progressListener* progress) {
  return multiLineReply(connection, vmime::net::pop3::POP3Command::RETR(static_cast<unsigned long>(number)), "RETR",
                        number, expectedSize, progress);
}

std::string retrieveHeader(vmime::net::pop3::POP3Connection& connection, int number, size_t expectedSize) {
  return multiLineReply(connection, vmime::net::pop3::POP3Command::TOP(static_cast<unsigned long>(number), 0), "TOP",
                        number, expectedSize, nullptr);
}

}  // namespace orq::exchange::mime
