// The sockets the mail connections run on: VMime's POSIX socket, but naming the server as the
// settings name it. VMime 0.9.2's own socket answers "who is the peer" with a reverse DNS
// lookup, made from the wrong bytes (the socket address's family and port, never in the hosts
// file), and its TLS layer asks at every handshake: each TLS session waited on the DNS server,
// from tens of milliseconds to the resolver's time-out where the DNS server is slow or out of
// reach. The TLS layer then checks the server's certificate against the name given here.
#pragma once

#include <memory>
#include <vmime/net/socket.hpp>

namespace orq::exchange {

std::shared_ptr<vmime::net::socketFactory> PeerNamedSocketFactory();

}  // namespace orq::exchange
