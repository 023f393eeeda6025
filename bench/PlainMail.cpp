#include "bench/PlainMail.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace orq::bench {
namespace {

class Line {
 public:
  explicit Line(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
      throw std::runtime_error("cannot connect to port " + std::to_string(port));
  }
  ~Line() { ::close(fd_); }

  void send(const std::string& text) {
    for (size_t done = 0; done < text.size();) {
      const ssize_t n = ::send(fd_, text.data() + done, text.size() - done, MSG_NOSIGNAL);
      if (n <= 0) throw std::runtime_error("send failed");
      done += size_t(n);
    }
  }
  // Reads up to and including `end`.
  std::string until(const std::string& end) {
    for (;;) {
      const size_t at = buffer_.find(end);
      if (at != std::string::npos) {
        std::string text = buffer_.substr(0, at + end.size());
        buffer_.erase(0, at + end.size());
        return text;
      }
      char chunk[65536];
      const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
      if (n <= 0) throw std::runtime_error("connection closed");
      buffer_.append(chunk, size_t(n));
    }
  }
  std::string take(size_t count) {
    while (buffer_.size() < count) {
      char chunk[65536];
      const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
      if (n <= 0) throw std::runtime_error("connection closed");
      buffer_.append(chunk, size_t(n));
    }
    std::string text = buffer_.substr(0, count);
    buffer_.erase(0, count);
    return text;
  }
  std::string reply(const std::string& command, char expected) {
    if (!command.empty()) send(command + "\r\n");
    std::string text = until("\r\n");
    if (text.empty() || text[0] != expected) throw std::runtime_error("unexpected reply to " + command + ": " + text);
    return text;
  }

 private:
  int fd_ = -1;
  std::string buffer_;
};

// Logs in and returns the message count.
int logIn(Line& pop3, const std::string& user, const std::string& password) {
  pop3.reply("", '+');
  pop3.reply("USER " + user, '+');
  pop3.reply("PASS " + password, '+');
  return std::stoi(pop3.reply("STAT", '+').substr(4));
}

// Sends a tagged IMAP command and reads up to its tagged OK; literals ({n}) are read whole.
// Returns the untagged lines.
std::string imapCommand(Line& imap, int& tag, const std::string& command) {
  const std::string label = "a" + std::to_string(++tag);
  imap.send(label + " " + command + "\r\n");
  std::string untagged;
  for (;;) {
    std::string line = imap.until("\r\n");
    if (line.size() > 2 && line[line.size() - 3] == '}') {
      const size_t open = line.rfind('{');
      line += imap.take(std::stoul(line.substr(open + 1, line.size() - 3 - open - 1)));
    }
    if (line.rfind(label + " ", 0) == 0) {
      if (line.compare(label.size() + 1, 2, "OK") != 0) throw std::runtime_error(command + ": " + line);
      return untagged;
    }
    untagged += line;
  }
}

}  // namespace

int plainImapFetchAndMove(int port, const std::string& user, const std::string& password, const std::string& folder) {
  Line imap(port);
  imap.until("\r\n");
  int tag = 0;
  imapCommand(imap, tag, "LOGIN " + user + " " + password);
  const std::string selected = imapCommand(imap, tag, "SELECT INBOX");
  const size_t exists = selected.find(" EXISTS");
  const int count = std::stoi(selected.substr(selected.rfind("* ", exists) + 2));
  for (int n = 1; n <= count; ++n) imapCommand(imap, tag, "FETCH " + std::to_string(n) + " BODY.PEEK[]");
  if (count > 0) {
    imapCommand(imap, tag, "STORE 1:* +FLAGS.SILENT (\\Seen)");
    imapCommand(imap, tag, "MOVE 1:* " + folder);
  }
  imapCommand(imap, tag, "LOGOUT");
  return count;
}

int plainImapOneSessionEach(int port, const std::string& user, const std::string& password, const std::string& folder) {
  int done = 0;
  for (;; ++done) {
    Line imap(port);
    imap.until("\r\n");
    int tag = 0;
    imapCommand(imap, tag, "LOGIN " + user + " " + password);
    imapCommand(imap, tag, "SELECT INBOX");
    const std::string found = imapCommand(imap, tag, "UID SEARCH UNSEEN");
    const size_t first = found.find_first_of("0123456789", found.find("SEARCH"));
    if (first == std::string::npos) {
      imapCommand(imap, tag, "LOGOUT");
      break;
    }
    const std::string uid = found.substr(first, found.find_first_not_of("0123456789", first) - first);
    imapCommand(imap, tag, "UID FETCH " + uid + " BODY.PEEK[]");
    imapCommand(imap, tag, "UID STORE " + uid + " +FLAGS.SILENT (\\Seen)");
    imapCommand(imap, tag, "UID MOVE " + uid + " " + folder);
    imapCommand(imap, tag, "LOGOUT");
  }
  return done;
}

int plainPop3Drain(int port, const std::string& user, const std::string& password) {
  Line pop3(port);
  const int count = logIn(pop3, user, password);
  for (int n = 1; n <= count; ++n) {
    pop3.reply("RETR " + std::to_string(n), '+');
    pop3.until("\r\n.\r\n");
    pop3.reply("DELE " + std::to_string(n), '+');
  }
  pop3.reply("QUIT", '+');
  return count;
}

int plainPop3OneSessionEach(int port, const std::string& user, const std::string& password) {
  int done = 0;
  for (;; ++done) {
    Line pop3(port);
    if (logIn(pop3, user, password) == 0) {
      pop3.reply("QUIT", '+');
      break;
    }
    pop3.reply("TOP 1 0", '+');
    pop3.until("\r\n.\r\n");
    pop3.reply("LIST 1", '+');
    pop3.reply("RETR 1", '+');
    pop3.until("\r\n.\r\n");
    pop3.reply("DELE 1", '+');
    pop3.reply("QUIT", '+');
  }
  return done;
}

void plainSmtpSend(int port, const std::string& from, const std::string& to, const std::string& message) {
  Line smtp(port);
  smtp.reply("", '2');
  smtp.send("EHLO bench\r\n");
  for (std::string line = smtp.until("\r\n"); line.size() > 3 && line[3] == '-'; line = smtp.until("\r\n")) {
  }
  smtp.reply("MAIL FROM:<" + from + ">", '2');
  smtp.reply("RCPT TO:<" + to + ">", '2');
  smtp.reply("DATA", '3');
  std::string body;
  body.reserve(message.size() + 64);
  size_t start = 0;
  while (start < message.size()) {
    size_t end = message.find("\r\n", start);
    if (end == std::string::npos) end = message.size();
    if (message[start] == '.') body += '.';
    body.append(message, start, end - start);
    body += "\r\n";
    start = end + 2;
  }
  smtp.send(body);
  smtp.reply(".", '2');
  smtp.reply("QUIT", '2');
}

}  // namespace orq::bench
