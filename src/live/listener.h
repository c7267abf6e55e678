// Receives a server's log datagrams on a UDP port and writes their lines into
// a folder. One thread reads the socket and never touches the disk; another
// writes; a bounded queue lies between them, and what does not fit is counted.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "live/datagram.h"

namespace quillet::live {

// A numeric IPv4 or IPv6 address; an IPv4 address mapped into IPv6 is the
// IPv4 address.
struct IpAddress {
  bool v6 = false;
  std::array<std::uint8_t, 16> bytes{};
  bool operator==(const IpAddress&) const = default;
};
// Parses a numeric address ("127.0.0.1", "::1"); names are not looked up.
std::optional<IpAddress> ParseIpAddress(const std::string& text);
std::string IpAddressText(const IpAddress& address);

struct ListenOptions {
  IpAddress bind = *ParseIpAddress("127.0.0.1");
  std::uint16_t port = 0;       // 0: any free port (see Listener::Port)
  std::vector<IpAddress> from;  // empty: any source
  std::string secret;           // empty: none
  std::string folder;
  std::size_t queueBytes = 64 << 20;  // the most line bytes waiting for the disk
  int receiveBuffer = 8 << 20;        // asked of the kernel for the socket
};

struct ListenCounts {
  std::uint64_t written = 0;  // lines handed to the files
  DropCounts dropped{};
};

class Listener {
 public:
  // Binds the socket, opens the folder and starts both threads; null (and
  // the reason in `error`) on failure.
  static std::unique_ptr<Listener> Start(const ListenOptions& options, std::string& error);
  ~Listener();

  std::uint16_t Port() const { return port_; }
  // The receive buffer the kernel granted, in bytes.
  int ReceiveBuffer() const { return receiveBuffer_; }
  // The counts so far. Lines in the queue are in neither `written` nor a drop.
  ListenCounts Counts() const;
  // Datagrams taken from the socket so far (good and dropped alike).
  std::uint64_t Received() const { return received_.load(); }
  // Reads what the kernel still holds, writes every queued line, closes the
  // files and ends both threads. Safe to call more than once.
  void Stop();
  // A disk error not yet told (empty when none); each error is told once.
  std::string TakeDiskError();

 private:
  struct State;
  Listener() = default;
  std::unique_ptr<State> state_;
  std::uint16_t port_ = 0;
  int receiveBuffer_ = 0;
  std::atomic<std::uint64_t> received_{0};
};

// "1200 lines written; dropped: 3 other form, ..." for standard error.
std::string CountsText(const ListenCounts& counts);

}  // namespace quillet::live
