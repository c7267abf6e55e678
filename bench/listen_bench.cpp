// The UDP log receiver under load: sends log datagrams at a steady rate to
// `quillet-cli listen` over loopback, ends it with SIGTERM, and compares the
// lines in its files with the datagrams sent.
//
//   listen_bench [--rate N] [--seconds S] [--cli PATH]   (defaults 100000, 10)
//
// Prints what was sent, what was written, the listener's own counts of what
// it dropped, its processor time and its peak memory.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "live/datagram.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A chat line of a usual length; the number makes each line its own.
std::string LineNumbered(long n) {
  return "L 10/18/2026 - 20:15:42: \"Player" + std::to_string(n % 32) + "<" + std::to_string(n % 32 + 2) +
         "><STEAM_0:1:" + std::to_string(1000000 + n % 32) + "><CT>\" say \"line " + std::to_string(n) +
         " of the load, as long as a usual chat line\"";
}

}  // namespace

int main(int argc, char** argv) {
  long rate = 100000;
  double seconds = 10;
  std::string cli = QUILLET_CLI_PATH;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--rate") rate = std::atol(argv[i + 1]);
    if (a == "--seconds") seconds = std::atof(argv[i + 1]);
    if (a == "--cli") cli = argv[i + 1];
  }
  char folderTemplate[] = "/tmp/quillet-listen-bench-XXXXXX";
  if (!::mkdtemp(folderTemplate)) return 2;
  const fs::path base = folderTemplate;
  const fs::path folder = base / "logs";
  const fs::path errPath = base / "err";

  const pid_t pid = ::fork();
  if (pid == 0) {
    if (!std::freopen(errPath.c_str(), "wb", stderr)) _exit(127);
    ::execl(cli.c_str(), cli.c_str(), "listen", "0", "--write", folder.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::uint16_t port = 0;
  for (int tries = 0; tries < 10000 && port == 0; ++tries) {
    const std::string err = ReadAll(errPath);
    const std::size_t at = err.find(" port ");
    if (at != std::string::npos && err.find(" into ") != std::string::npos) {
      port = static_cast<std::uint16_t>(std::stoi(err.substr(at + 6)));
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  if (port == 0) {
    std::cerr << "listen did not start: " << ReadAll(errPath);
    return 2;
  }

  // The datagrams, made before the clock starts: a "Log file started" line,
  // then chat lines in the GoldSrc form.
  const long total = static_cast<long>(rate * seconds);
  std::vector<std::string> datagrams;
  datagrams.reserve(static_cast<std::size_t>(total));
  datagrams.push_back(
      quillet::live::GoldSrcDatagram("L 10/18/2026 - 20:15:40: Log file started (file \"logs/L1018000.log\")"));
  for (long n = 1; n < total; ++n) datagrams.push_back(quillet::live::GoldSrcDatagram(LineNumbered(n)));

  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
  ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);

  // Paced by the millisecond: each tick sends what is due by then.
  long sent = 0, failed = 0;
  const Clock::time_point start = Clock::now();
  std::vector<mmsghdr> messages(1024);
  std::vector<iovec> pieces(1024);
  while (sent < total) {
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    long due = std::min(total, static_cast<long>(elapsed * static_cast<double>(rate)) + 1) - sent;
    while (due > 0) {
      const unsigned batch = static_cast<unsigned>(std::min<long>(due, static_cast<long>(messages.size())));
      for (unsigned i = 0; i < batch; ++i) {
        std::string& d = datagrams[static_cast<std::size_t>(sent + i)];
        pieces[i] = {d.data(), d.size()};
        messages[i] = {};
        messages[i].msg_hdr.msg_iov = &pieces[i];
        messages[i].msg_hdr.msg_iovlen = 1;
      }
      const int n = ::sendmmsg(fd, messages.data(), batch, 0);
      if (n <= 0) {
        ++failed;
        continue;
      }
      sent += n;
      due -= n;
    }
    std::this_thread::sleep_until(start + std::chrono::microseconds(static_cast<long>(static_cast<double>(sent) * 1e6 /
                                                                                      static_cast<double>(rate))));
  }
  const double sendSeconds = std::chrono::duration<double>(Clock::now() - start).count();

  ::kill(pid, SIGTERM);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;

  // One file (one "Log file started" line); its chat lines must be in the
  // order sent, some perhaps missing.
  long lines = 0, next = 1;
  bool inOrder = true;
  for (const auto& e : fs::directory_iterator(folder)) {
    std::ifstream in(e.path(), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      if (lines++ == 0) continue;
      while (next < total && line != LineNumbered(next)) ++next;
      inOrder = inOrder && next++ < total;
    }
  }
  const std::string err = ReadAll(errPath);
  const std::size_t last = err.rfind("quillet-cli listen: ");
  std::cout << "sent " << sent << " datagrams in " << sendSeconds << " s (" << static_cast<long>(sent / sendSeconds)
            << " a second), " << failed << " send calls refused\n"
            << "written " << lines << " lines, lost " << sent - lines << (inOrder ? ", in order" : ", NOT in order")
            << "\nlisten: " << (last == std::string::npos ? err : err.substr(last + 20)) << "listen exit status "
            << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << ", processor time " << cpu << " s, peak memory "
            << usage.ru_maxrss / 1024 << " MB\n";
  fs::remove_all(base);
  return sent == lines && inOrder ? 0 : 1;
}
