/*
 * Receives datagrams on a UDP socket and writes their lines into a log folder through two threads
 * that share one State. Start binds the socket, opens the folder and launches a writer and a
 * receiver. The receiver waits on the socket and an eventfd, reads batches, filters each datagram
 * and pushes good lines into a byte-bounded queue under the mutex. The writer swaps the whole
 * queue out, hands it to LogFolder, flushes, and then publishes its counts and the last disk
 * error. Stop signals the eventfd so that the receiver drains the socket and sets closing, and the
 * writer empties the queue before closing the folder.
 */
#include "live/listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "live/log_folder.h"

namespace quillet::live {

namespace {

// Datagrams taken from the socket in one call.
constexpr unsigned kBatch = 64;
// A queued line costs its bytes and about this much besides.
constexpr std::size_t kLineOverhead = 32;

// An IPv4-mapped IPv6 source becomes the plain IPv4 address, so it compares equal to an entry
// parsed from dotted text. Any other family gives the default address: v6 false and all bytes
// zero.
IpAddress AddressOf(const sockaddr_storage& a) {
  IpAddress ip;
  if (a.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(a);
    std::memcpy(ip.bytes.data(), &v4.sin_addr, 4);
  } else if (a.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(a);
    if (IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr)) {
      // In ::ffff:a.b.c.d the IPv4 address is the last four of the sixteen bytes.
      std::memcpy(ip.bytes.data(), v6.sin6_addr.s6_addr + 12, 4);
    } else {
      ip.v6 = true;
      std::memcpy(ip.bytes.data(), &v6.sin6_addr, 16);
    }
  }
  return ip;
}

std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

std::optional<IpAddress> ParseIpAddress(const std::string& text) {
  sockaddr_storage a{};
  // IPv4 is tried first. Text that neither parser accepts gives nullopt.
  if (::inet_pton(AF_INET, text.c_str(), &reinterpret_cast<sockaddr_in&>(a).sin_addr) == 1) {
    a.ss_family = AF_INET;
    return AddressOf(a);
  }
  if (::inet_pton(AF_INET6, text.c_str(), &reinterpret_cast<sockaddr_in6&>(a).sin6_addr) == 1) {
    a.ss_family = AF_INET6;
    return AddressOf(a);
  }
  return std::nullopt;
}

std::string IpAddressText(const IpAddress& address) {
  char text[INET6_ADDRSTRLEN] = {};
  ::inet_ntop(address.v6 ? AF_INET6 : AF_INET, address.bytes.data(), text, sizeof text);
  return text;
}

std::string CountsText(const ListenCounts& counts) {
  static constexpr std::array<const char*, kDropKinds> kNames = {
      "other form",          "not from --from", "wrong or missing secret", "too long", "queue full",
      "receive buffer full", "disk error"};
  std::string text = std::to_string(counts.written) + " lines written; dropped:";
  for (std::size_t i = 0; i < kDropKinds; ++i) {
    // The first entry gets a leading space and later ones get ", ". This gives "... dropped: 3
    // other form, 0 not from --from, ...".
    text += (i ? ", " : " ") + std::to_string(counts.dropped[i]) + " " + kNames[i];
  }
  return text;
}

struct Listener::State {
  ListenOptions options;
  int socket = -1;
  int wake = -1;  // an eventfd: Stop writes to it
  LogFolder folder;

  std::mutex mutex;
  std::condition_variable ready;
  std::vector<std::string> queue;
  // The sum of each queued line's size plus kLineOverhead. The writer resets it to zero when it
  // takes the queue.
  std::size_t queueBytes = 0;
  // The receiver sets this after its last read. The writer ends only when closing is set and the
  // queue it took is empty.
  bool closing = false;

  std::array<std::atomic<std::uint64_t>, kDropKinds> dropped{};
  std::atomic<std::uint64_t> handled{0};  // lines the writer took, written or not
  // The value is stored rather than added to, because the kernel reports a running total.
  std::atomic<std::uint32_t> kernelDrops{0};

  std::mutex errorMutex;
  // toldError is the diskError that TakeDiskError last returned.
  std::string diskError, toldError;

  std::thread receiver, writer;
  std::once_flag stopped;

  ~State() {
    if (socket >= 0) ::close(socket);
    if (wake >= 0) ::close(wake);
  }

  void Count(Drop why) { dropped[static_cast<std::size_t>(why)].fetch_add(1, std::memory_order_relaxed); }

  // Queues the good lines of one batch; what does not fit is counted.
  void Push(std::vector<std::string>& lines) {
    if (lines.empty()) return;
    {
      const std::lock_guard lock(mutex);
      for (std::string& line : lines) {
        const std::size_t cost = line.size() + kLineOverhead;
        // For example, a 100-byte line costs 132 bytes. A line that does not fit is dropped, but
        // later, shorter lines of the same batch may still fit.
        if (queueBytes + cost > options.queueBytes) {
          Count(Drop::QueueFull);
          continue;
        }
        queueBytes += cost;
        queue.push_back(std::move(line));
      }
    }
    lines.clear();
    // Notifying after the lock is released lets the writer take the mutex at once.
    ready.notify_one();
  }

  void Receive(std::atomic<std::uint64_t>& received) {
    // A datagram longer than kMaxDatagram fills the whole room and sets MSG_TRUNC.
    const std::size_t room = kMaxDatagram + 1;  // one more: a longer datagram shows as cut
    std::vector<char> buffers(kBatch * room);
    std::array<mmsghdr, kBatch> messages{};
    std::array<iovec, kBatch> pieces{};
    std::array<sockaddr_storage, kBatch> sources{};
    constexpr std::size_t kControl = CMSG_SPACE(sizeof(std::uint32_t));
    std::vector<char> controls(kBatch * kControl);
    std::vector<std::string> good;
    good.reserve(kBatch);
    bool stopping = false;
    while (true) {
      pollfd waits[2] = {{socket, POLLIN, 0}, {wake, POLLIN, 0}};
      // A poll error other than EINTR ends the loop. closing is still set below, so the writer
      // finishes.
      if (::poll(waits, 2, -1) < 0 && errno != EINTR) break;
      // stopping is latched, and the inner loop still drains the socket before the outer loop
      // breaks.
      if (waits[1].revents) stopping = true;
      // Reads until the socket is empty: on Stop, what the kernel holds is
      // still written.
      while (true) {
        // The headers are rebuilt each round because recvmmsg overwrites their name and control
        // lengths and their flags.
        for (unsigned i = 0; i < kBatch; ++i) {
          pieces[i] = {buffers.data() + i * room, room};
          messages[i].msg_hdr = {};
          messages[i].msg_hdr.msg_name = &sources[i];
          messages[i].msg_hdr.msg_namelen = sizeof(sockaddr_storage);
          messages[i].msg_hdr.msg_iov = &pieces[i];
          messages[i].msg_hdr.msg_iovlen = 1;
          messages[i].msg_hdr.msg_control = controls.data() + i * kControl;
          messages[i].msg_hdr.msg_controllen = kControl;
        }
        const int n = ::recvmmsg(socket, messages.data(), kBatch, MSG_DONTWAIT, nullptr);
        if (n < 0 && errno == EINTR) continue;
        // With MSG_DONTWAIT, an empty socket gives -1 (EAGAIN) or 0, and the loop goes back to
        // poll.
        if (n <= 0) break;
        received.fetch_add(static_cast<std::uint64_t>(n), std::memory_order_relaxed);
        // Filtering happens without the lock. Push then takes the lock once per batch.
        for (int i = 0; i < n; ++i) Take(messages[i], sources[i], pieces[i], good);
        Push(good);
      }
      if (stopping) break;
    }
    {
      const std::lock_guard lock(mutex);
      closing = true;
    }
    ready.notify_one();
  }

  void Take(mmsghdr& message, const sockaddr_storage& source, const iovec& piece, std::vector<std::string>& good) {
    msghdr& h = message.msg_hdr;
    for (cmsghdr* c = CMSG_FIRSTHDR(&h); c; c = CMSG_NXTHDR(&h, c)) {
      // SO_RXQ_OVFL is enabled in Start.
      if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SO_RXQ_OVFL) {
        std::uint32_t drops = 0;
        std::memcpy(&drops, CMSG_DATA(c), sizeof drops);
        kernelDrops.store(drops, std::memory_order_relaxed);  // the kernel's running total
      }
    }
    if (!options.from.empty()) {
      const IpAddress ip = AddressOf(source);
      bool listed = false;
      for (const IpAddress& a : options.from) listed = listed || a == ip;
      if (!listed) return Count(Drop::Address);
    }
    // The checks run in this order: source address, then truncation, then ReadDatagram, and each
    // drop is counted under its own kind.
    if (h.msg_flags & MSG_TRUNC) return Count(Drop::TooLong);
    const DatagramLine read =
        ReadDatagram(std::string_view(static_cast<const char*>(piece.iov_base), message.msg_len), options.secret);
    if (!read.ok) return Count(read.drop);
    good.emplace_back(read.line);
  }

  void Write() {
    std::vector<std::string> lines;
    while (true) {
      bool last = false;
      {
        std::unique_lock lock(mutex);
        // The predicate covers a notify that arrives before the wait begins.
        ready.wait(lock, [this] { return !queue.empty() || closing; });
        lines.swap(queue);
        queueBytes = 0;
        // Lines pushed before closing was set are still written, because the loop ends only on an
        // empty take.
        last = closing && lines.empty();
      }
      if (last) break;
      for (const std::string& line : lines) folder.Add(line);
      folder.Flush();
      // handled counts every line taken. Counts subtracts the folder's unwritten total from it to
      // get the written lines.
      handled.fetch_add(lines.size(), std::memory_order_relaxed);
      // The value is stored rather than added to, because Unwritten is cumulative.
      dropped[static_cast<std::size_t>(Drop::Unwritten)].store(folder.Unwritten(), std::memory_order_relaxed);
      if (!folder.LastError().empty()) {
        const std::lock_guard lock(errorMutex);
        diskError = folder.LastError();
      }
      lines.clear();
    }
    folder.Close();
  }
};

std::unique_ptr<Listener> Listener::Start(const ListenOptions& options, std::string& error) {
  std::unique_ptr<Listener> listener(new Listener);
  listener->state_ = std::make_unique<State>();
  State& s = *listener->state_;
  s.options = options;
  const bool v6 = options.bind.v6;
  // The socket's family follows the bind address.
  s.socket = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s.socket < 0) {
    error = Errno("cannot open a UDP socket");
    return nullptr;
  }
  // A large receive buffer rides out the moments the thread is not reading.
  // Beyond the system's limit only a privileged process may go.
  if (::setsockopt(s.socket, SOL_SOCKET, SO_RCVBUFFORCE, &options.receiveBuffer, sizeof(int)) != 0) {
    ::setsockopt(s.socket, SOL_SOCKET, SO_RCVBUF, &options.receiveBuffer, sizeof(int));
  }
  // getsockopt reports the size the kernel granted, which can differ from the size asked for.
  socklen_t size = sizeof(int);
  ::getsockopt(s.socket, SOL_SOCKET, SO_RCVBUF, &listener->receiveBuffer_, &size);
  // The kernel tells how many datagrams it dropped for want of room.
  const int on = 1;
  ::setsockopt(s.socket, SOL_SOCKET, SO_RXQ_OVFL, &on, sizeof on);

  sockaddr_storage address{};
  socklen_t length = 0;
  if (v6) {
    // With IPV6_V6ONLY off, an IPv6 socket also receives IPv4 senders as mapped addresses, which
    // AddressOf unmaps.
    const int off = 0;
    ::setsockopt(s.socket, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
    auto& a = reinterpret_cast<sockaddr_in6&>(address);
    a.sin6_family = AF_INET6;
    a.sin6_port = htons(options.port);
    std::memcpy(&a.sin6_addr, options.bind.bytes.data(), 16);
    length = sizeof a;
  } else {
    auto& a = reinterpret_cast<sockaddr_in&>(address);
    a.sin_family = AF_INET;
    a.sin_port = htons(options.port);
    std::memcpy(&a.sin_addr, options.bind.bytes.data(), 4);
    length = sizeof a;
  }
  const std::string where = IpAddressText(options.bind) + " port " + std::to_string(options.port);
  if (::bind(s.socket, reinterpret_cast<sockaddr*>(&address), length) != 0) {
    error = Errno("cannot bind " + where);
    return nullptr;
  }
  // getsockname learns the port the kernel picked when options.port is 0.
  length = sizeof address;
  ::getsockname(s.socket, reinterpret_cast<sockaddr*>(&address), &length);
  listener->port_ =
      ntohs(v6 ? reinterpret_cast<sockaddr_in6&>(address).sin6_port : reinterpret_cast<sockaddr_in&>(address).sin_port);

  // On these early returns no thread has started yet, and the State destructor closes the
  // descriptors.
  if (!s.folder.Open(options.folder, error)) return nullptr;
  s.wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (s.wake < 0) {
    error = Errno("cannot make an event");
    return nullptr;
  }
  // Both threads hold State by reference. ~Listener joins them through Stop before state_ is
  // destroyed.
  s.writer = std::thread([&s] { s.Write(); });
  s.receiver = std::thread([&s, l = listener.get()] { s.Receive(l->received_); });
  return listener;
}

Listener::~Listener() { Stop(); }

void Listener::Stop() {
  if (!state_) return;
  State& s = *state_;
  // call_once makes a second Stop, including the one from the destructor, do nothing.
  std::call_once(s.stopped, [&s] {
    const std::uint64_t one = 1;
    if (::write(s.wake, &one, sizeof one) < 0) {
      // An eventfd write fails only when its counter is full: it is set already.
    }
    // The receiver is joined first, because it sets closing and the writer cannot end until it
    // does.
    if (s.receiver.joinable()) s.receiver.join();
    if (s.writer.joinable()) s.writer.join();
  });
}

ListenCounts Listener::Counts() const {
  const State& s = *state_;
  ListenCounts c;
  for (std::size_t i = 0; i < kDropKinds; ++i) c.dropped[i] = s.dropped[i].load(std::memory_order_relaxed);
  // The ReceiveFull slot takes the kernel's total rather than the local array's entry.
  c.dropped[static_cast<std::size_t>(Drop::ReceiveFull)] = s.kernelDrops.load(std::memory_order_relaxed);
  // Lines still in the queue are counted in neither written nor any drop.
  c.written = s.handled.load(std::memory_order_relaxed) - c.dropped[static_cast<std::size_t>(Drop::Unwritten)];
  return c;
}

std::string Listener::TakeDiskError() {
  State& s = *state_;
  const std::lock_guard lock(s.errorMutex);
  // When there is no new error, the result is empty. A repeated identical error text is returned
  // only once.
  if (s.diskError == s.toldError) return {};
  s.toldError = s.diskError;
  return s.diskError;
}

}  // namespace quillet::live
