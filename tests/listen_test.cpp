// The UDP log receiver: the datagram forms, the files it writes, and the whole
// receiver (in process and as `quillet-cli listen`) fed over loopback.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

#include "live/datagram.h"
#include "live/listener.h"
#include "live/log_folder.h"
#include "test_util.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;
using live::Drop;
using test::ReadFile;
using test::TempPath;

// Gives every test line the same fixed date, so only the time varies the file name. For example,
// At("01:00:00", x) is stored under the stem 2026-10-18_01-00-00, as the FileStemOf cases below
// show.
std::string At(const std::string& time, const std::string& text) { return "L 10/18/2026 - " + time + ": " + text; }
// The leading bytes that all accepted forms in the cases share. Three of these bytes alone are
// OtherForm, as is the marker followed by anything but "log ", "R" or "S".
const std::string kMarker = "\xFF\xFF\xFF\xFF";
// Takes its argument by value and returns the copy with a NUL appended. A NUL right after the line
// is accepted, but one inside the text is not.
std::string WithNul(std::string s) {
  s.push_back('\0');
  return s;
}

// Each file of a folder and its bytes.
std::map<std::string, std::string> FilesOf(const std::string& folder) {
  std::map<std::string, std::string> files;
  // A folder that was never created gives an empty map, so a receiver that wrote nothing compares
  // equal to an expectation with no files.
  if (!fs::exists(folder)) return files;
  for (const auto& e : fs::directory_iterator(folder))
    files[e.path().filename().string()] = ReadFile(e.path().string());
  return files;
}

// A folder path not used before in this run of the tests.
std::string FreshFolder(const std::string& name) {
  // The static counter makes each name unique within one test process, so cases in a loop never
  // share a folder.
  static int counter = 0;
  return TempPath(name + "-" + std::to_string(counter++));
}

// In each case, the receiver requires the given secret, or none when it is empty. A required
// secret rejects both forms without one, and a secret-form datagram is rejected when no secret is
// required.
TEST(LogDatagram, FormsLineEndsAndSecrets) {
  const std::string line = At("00:00:01", "\"Bob<2><STEAM_0:0:7><CT>\" say \"hi\"");
  // The first kMaxDatagram - 7 bytes of huge, wrapped by SourceDatagram, give the datagram of
  // exactly kMaxDatagram that the cases accept. The marker-less datagram of kMaxDatagram + 1 bytes
  // is TooLong rather than OtherForm, so length is judged before form.
  const std::string huge = At("00:00:01", std::string(live::kMaxDatagram, 'x'));
  struct Case {
    std::string datagram;
    std::string secret;
    bool ok;
    Drop drop;         // when not ok
    std::string line;  // when ok
  };
  // The secret must match whole: a shorter one, a longer one or an empty one is Secret. Text
  // without the line prefix is OtherForm even when the secret is wrong, so there the form outranks
  // the secret. A carriage return before the line feed is kept in the line.
  const std::vector<Case> cases = {
      // The three forms, with and without the secret.
      {live::GoldSrcDatagram(line), "", true, {}, line},
      {live::SourceDatagram(line), "", true, {}, line},
      {live::SecretDatagram("42", line), "42", true, {}, line},
      {live::GoldSrcDatagram(line), "42", false, Drop::Secret, ""},
      {live::SourceDatagram(line), "42", false, Drop::Secret, ""},
      {live::SecretDatagram("41", line), "42", false, Drop::Secret, ""},
      {live::SecretDatagram("4", line), "42", false, Drop::Secret, ""},
      {live::SecretDatagram("421", line), "42", false, Drop::Secret, ""},
      {live::SecretDatagram("", line), "42", false, Drop::Secret, ""},
      {live::SecretDatagram("42", line), "", false, Drop::Secret, ""},
      // The line feed and the NUL may be missing; a carriage return is the line's own.
      {kMarker + "log " + line + "\n", "", true, {}, line},
      {WithNul(kMarker + "R" + line), "", true, {}, line},
      {kMarker + "R" + line, "", true, {}, line},
      {WithNul(kMarker + "R" + line + "\r\n"), "", true, {}, line + "\r"},
      {kMarker + "S42" + line, "42", true, {}, line},
      // Never two lines, never a NUL, always the prefix.
      {WithNul(kMarker + "R" + line + "\n\n"), "", false, Drop::OtherForm, ""},
      {WithNul(kMarker + "R" + line + "\n" + line + "\n"), "", false, Drop::OtherForm, ""},
      {WithNul(kMarker + "R" + At("00:00:01", std::string("a\0b", 3)) + "\n"), "", false, Drop::OtherForm, ""},
      {WithNul(kMarker + "R" + line + std::string("\n\0\0", 3)), "", false, Drop::OtherForm, ""},
      {live::SourceDatagram("L 1O/18/2026 - 00:00:01: x"), "", false, Drop::OtherForm, ""},
      {live::SourceDatagram("L 10/18/2026 - 00:00:01:x"), "", false, Drop::OtherForm, ""},
      {live::SourceDatagram("L 10/18/2026 - 00:00:01"), "", false, Drop::OtherForm, ""},
      {live::SourceDatagram("say hi"), "", false, Drop::OtherForm, ""},
      {live::SecretDatagram("42", "say hi"), "42", false, Drop::OtherForm, ""},
      {live::SecretDatagram("41", "say hi"), "42", false, Drop::OtherForm, ""},
      // Other forms.
      {"", "", false, Drop::OtherForm, ""},
      {"\xFF\xFF\xFF", "", false, Drop::OtherForm, ""},
      {"\xFF\xFF\xFFlog " + line, "", false, Drop::OtherForm, ""},
      {kMarker + "log" + line, "", false, Drop::OtherForm, ""},
      {kMarker + "LOG " + line, "", false, Drop::OtherForm, ""},
      {kMarker + "X" + line, "", false, Drop::OtherForm, ""},
      {line + "\n", "", false, Drop::OtherForm, ""},
      // Longer than 64 KiB, whatever its form; 64 KiB exactly is a line.
      {live::SourceDatagram(huge), "", false, Drop::TooLong, ""},
      {live::SourceDatagram(huge.substr(0, live::kMaxDatagram - 7)),
       "",
       true,
       {},
       huge.substr(0, live::kMaxDatagram - 7)},
      {std::string(live::kMaxDatagram + 1, 'x'), "", false, Drop::TooLong, ""},
  };
  // Indexing lets a failure name its case number. The drop is compared only for rejected cases,
  // the only ones whose drop field is set.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const live::DatagramLine read = live::ReadDatagram(c.datagram, c.secret);
    EXPECT_EQ(read.ok, c.ok) << "case " << i;
    if (c.ok) {
      EXPECT_EQ(read.line, c.line) << "case " << i;
    } else {
      EXPECT_EQ(read.drop, c.drop) << "case " << i;
    }
  }
}

// StartsLogFile wants "Log file started", in any letter case, as the event right after the prefix.
// The same words inside a chat message do not count. FileStemOf takes only the prefix's digits, so
// it works even when the text after the prefix is empty.
TEST(LogDatagram, FileNamesComeFromTheDigitsOfThePrefix) {
  struct Case {
    std::string line;
    bool starts;
    std::string stem;
  };
  const std::vector<Case> cases = {
      {"L 10/18/2026 - 23:05:09: Log file started (file \"logs/L1018000.log\")", true, "2026-10-18_23-05-09"},
      {"L 01/02/2003 - 04:05:06: log FILE started", true, "2003-01-02_04-05-06"},
      {"L 01/02/2003 - 04:05:06: \"Bob<2><BOT><CT>\" say \"Log file started\"", false, "2003-01-02_04-05-06"},
      {"L 01/02/2003 - 04:05:06: Log file closed", false, "2003-01-02_04-05-06"},
      {"L 01/02/2003 - 04:05:06: ", false, "2003-01-02_04-05-06"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(live::HasLinePrefix(c.line)) << c.line;
    EXPECT_EQ(live::StartsLogFile(c.line), c.starts) << c.line;
    EXPECT_EQ(live::FileStemOf(c.line), c.stem) << c.line;
  }
}

// Lines before any start go to a file named after the first line. Each start opens a file named by
// its own time. A name that is already taken, whether by a file or a symlink, gets -2, -3 and so
// on, and the existing entry is left untouched. So the two starts at 02:00:00 land in -2 and -3.
TEST(LogFolder, OneFilePerStartAndNoFileIsEverOverwritten) {
  const std::string base = FreshFolder("log-folder");
  const std::string folder = base + "/made/here";
  // A file and a link that bear the names the lines ask for: both stay as they are.
  fs::create_directories(folder);
  std::ofstream(folder + "/2026-10-18_01-00-00.log") << "keep\n";
  const std::string target = base + "/target";
  std::ofstream(target) << "target\n";
  // The link points outside the folder, so reading target at the end proves that nothing was
  // written through the link.
  fs::create_symlink(target, folder + "/2026-10-18_02-00-00.log");

  const std::vector<std::string> lines = {
      At("00:00:07", "before any start"),
      At("00:00:08", "still before"),
      At("01:00:00", "Log file started (file \"logs/L1018000.log\")"),
      At("01:00:01", "in the second file"),
      At("02:00:00", "Log file started (file \"logs/L1018001.log\")"),
      At("02:00:00", "Log file started (file \"logs/L1018002.log\")"),
      At("02:00:05", "in the fourth"),
  };
  {
    live::LogFolder writer;
    std::string error;
    ASSERT_TRUE(writer.Open(folder, error)) << error;
    for (const std::string& l : lines) ASSERT_TRUE(writer.Add(l)) << writer.LastError();
    writer.Close();
    EXPECT_EQ(writer.Unwritten(), 0u);
  }
  const std::map<std::string, std::string> expected = {
      {"2026-10-18_00-00-07.log", lines[0] + "\n" + lines[1] + "\n"},
      {"2026-10-18_01-00-00.log", "keep\n"},
      {"2026-10-18_01-00-00-2.log", lines[2] + "\n" + lines[3] + "\n"},
      {"2026-10-18_02-00-00.log", "target\n"},
      {"2026-10-18_02-00-00-2.log", lines[4] + "\n"},
      {"2026-10-18_02-00-00-3.log", lines[5] + "\n" + lines[6] + "\n"},
  };
  EXPECT_EQ(FilesOf(folder), expected);
  EXPECT_EQ(ReadFile(target), "target\n");
}

// The limit stays in force while the fourth line is added. That line fits because it goes into a
// new, empty file named by its own time, not the file the error hit.
TEST(LogFolder, ADiskErrorCountsTheLinesNotWrittenWholeAndCutsNone) {
  const std::string folder = FreshFolder("log-folder-full");
  const std::vector<std::string> lines = {At("00:00:01", "first"), At("00:00:02", "second"),
                                          At("00:00:03", "third, cut short by the full disk"),
                                          At("00:00:04", "fourth, in a new file")};
  // The files may grow to two lines and a piece of the third.
  rlimit before{};
  ::getrlimit(RLIMIT_FSIZE, &before);
  rlimit small = before;
  // The first two lines are 30 and 31 bytes, so the limit is 30 + 31 + 2 line feeds + 5 = 68
  // bytes. That leaves 5 bytes for the 59-byte third line, while the 47-byte fourth fits alone.
  small.rlim_cur = lines[0].size() + lines[1].size() + 2 + 5;
  // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the test
  // process.
  const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  live::LogFolder writer;
  std::string error;
  bool opened = writer.Open(folder, error);
  // Add may still succeed while the lines are only buffered. The test expects the disk error to
  // appear at Flush, and the cut line to be counted as unwritten without any piece of it kept.
  bool firstThree = opened && writer.Add(lines[0]) && writer.Add(lines[1]) && writer.Add(lines[2]);
  bool flushed = writer.Flush();
  bool fourth = writer.Add(lines[3]) && writer.Flush();
  ::setrlimit(RLIMIT_FSIZE, &before);
  ::signal(SIGXFSZ, oldHandler);

  EXPECT_TRUE(opened && firstThree && fourth) << error;
  EXPECT_FALSE(flushed);
  EXPECT_EQ(writer.Unwritten(), 1u);
  // The failing file is named after the first line's time.
  EXPECT_NE(writer.LastError().find("cannot write 2026-10-18_00-00-01.log"), std::string::npos) << writer.LastError();
  writer.Close();
  const std::map<std::string, std::string> expected = {
      {"2026-10-18_00-00-01.log", lines[0] + "\n" + lines[1] + "\n"},
      {"2026-10-18_00-00-04.log", lines[3] + "\n"},
  };
  EXPECT_EQ(FilesOf(folder), expected);
}

// A UDP socket on a loopback address that sends datagrams to a port.
class Sender {
 public:
  Sender(const std::string& from, std::uint16_t port) : fd_(::socket(AF_INET, SOCK_DGRAM, 0)) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    ::inet_pton(AF_INET, from.c_str(), &a.sin_addr);
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    to_.sin_family = AF_INET;
    to_.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &to_.sin_addr);
  }
  ~Sender() { ::close(fd_); }
  // A datagram goes out whole or not at all, so the count sent must equal the size.
  void Send(const std::string& datagram) {
    EXPECT_EQ(::sendto(fd_, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to_), sizeof to_),
              static_cast<ssize_t>(datagram.size()));
  }

 private:
  int fd_;
  sockaddr_in to_{};
};

// Waits until `done` holds; a generous limit only guards against a hang.
void WaitFor(const std::function<bool()>& done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    // An ASSERT here returns only from this helper, so callers must check HasFatalFailure to stop.
    ASSERT_LT(std::chrono::steady_clock::now(), limit) << "gave up waiting";
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// A stream of datagrams of every form, good and bad, in a fixed shuffled
// order; what the receiver must make of each depends on its options.
struct Outcome {
  // When written is false, drop holds the reason the receiver must count.
  bool written;
  Drop drop;
};
struct StreamItem {
  bool fromOther;  // sent from 127.0.0.2
  std::string datagram;
  std::string line;  // the line as written, when written
  Outcome plain;     // no secret, no --from
  Outcome guarded;   // --secret kSecret --from 127.0.0.1
};
constexpr const char* kSecret = "73571";
// The loop draws one of ten kinds for each of kEachKind * 10 datagrams, which gives about
// kEachKind of each kind.
constexpr int kEachKind = 2000;

std::vector<StreamItem> MixedStream() {
  const Outcome write{true, {}};
  auto drop = [](Drop d) { return Outcome{false, d}; };
  std::vector<StreamItem> items;
  std::uint32_t seed = 12345;
  int starts = 0;
  for (int i = 0; i < kEachKind * 10; ++i) {
    // The fixed seed and multiply-add step give the same sequence, and so the same stream, on
    // every run. The kind comes from the bits above the lowest 16.
    seed = seed * 1103515245u + 12345u;
    const int kind = static_cast<int>((seed >> 16) % 10);
    // Every 1500th datagram starts a log file, in the form both kinds of receiver take.
    if (i % 1500 == 1499) {
      ++starts;
      // Pads one-digit counts to two digits so the time keeps its HH form; for example, start 3
      // gives 03:00:00.
      const std::string hour = (starts < 10 ? "0" : "") + std::to_string(starts);
      const std::string line = At(hour + ":00:00", "Log file started (file \"logs/L1018000.log\")");
      items.push_back({false, live::SourceDatagram(line), line, write, drop(Drop::Secret)});
      items.push_back({false, live::SecretDatagram(kSecret, line), line, drop(Drop::Secret), write});
      continue;
    }
    // Putting i in the player name makes every written line distinct, so comparing whole files
    // also checks their order.
    const std::string line =
        At("00:00:00", "\"P<" + std::to_string(i) + "><STEAM_0:0:1><CT>\" say \"" + std::to_string(kind) + "\"");
    switch (kind) {
      case 0:
        items.push_back({false, live::GoldSrcDatagram(line), line, write, drop(Drop::Secret)});
        break;
      case 1:
        items.push_back({false, live::SourceDatagram(line), line, write, drop(Drop::Secret)});
        break;
      case 2:
        items.push_back({false, live::SecretDatagram(kSecret, line), line, drop(Drop::Secret), write});
        break;
      case 3:
        // A secret that differs only in its last character is Secret for both receivers. The plain
        // receiver also rejects it, because it takes no secret form at all.
        items.push_back({false, live::SecretDatagram("73570", line), line, drop(Drop::Secret), drop(Drop::Secret)});
        break;
      case 4:
        items.push_back({false, line + "\n", line, drop(Drop::OtherForm), drop(Drop::OtherForm)});
        break;
      case 5:
        items.push_back({false, kMarker + "X" + line, line, drop(Drop::OtherForm), drop(Drop::OtherForm)});
        break;
      // Dropping the first character removes the line prefix.
      case 6:
        items.push_back(
            {false, live::SourceDatagram(line.substr(1)), line, drop(Drop::OtherForm), drop(Drop::OtherForm)});
        break;
      case 7:
        items.push_back(
            {false, live::SourceDatagram(line + "\n" + line), line, drop(Drop::OtherForm), drop(Drop::OtherForm)});
        break;
      case 8:
        // This datagram comes from 127.0.0.2. The plain receiver has no --from, so it writes it.
        // The guarded receiver reports Address, not the missing secret, and the next kind shows
        // Address winning even over a correct secret.
        items.push_back({true, live::GoldSrcDatagram(line), line, write, drop(Drop::Address)});
        break;
      default:
        items.push_back({true, live::SecretDatagram(kSecret, line), line, drop(Drop::Secret), drop(Drop::Address)});
        break;
    }
  }
  return items;
}

// What a receiver makes of the stream: the files by name and the counts.
struct Expected {
  std::map<std::string, std::string> files;
  live::ListenCounts counts;
};
// Replays the outcomes: each drop counts under its reason. With queueFull, every line that would
// be written counts as QueueFull instead. Otherwise the line is appended to the current file,
// which the first written line and each start name by their stem.
Expected ExpectedOf(const std::vector<StreamItem>& items, bool guarded, bool queueFull) {
  Expected e;
  std::string name;
  for (const StreamItem& item : items) {
    const Outcome o = guarded ? item.guarded : item.plain;
    if (!o.written) {
      ++e.counts.dropped[static_cast<std::size_t>(o.drop)];
    } else if (queueFull) {
      ++e.counts.dropped[static_cast<std::size_t>(Drop::QueueFull)];
    } else {
      if (name.empty() || live::StartsLogFile(item.line)) name = live::FileStemOf(item.line) + ".log";
      e.files[name] += item.line + "\n";
      ++e.counts.written;
    }
  }
  return e;
}

// Sends the stream in steps the receive buffer holds whole: after at least
// kStep datagrams, at the first whose arrival `taken` can tell, it waits until
// `taken` says every datagram so far arrived.
void SendStream(const std::vector<StreamItem>& items, std::uint16_t port,
                const std::function<bool(std::size_t sent)>& canTell,
                const std::function<bool(std::size_t sent)>& taken) {
  Sender local("127.0.0.1", port), other("127.0.0.2", port);
  // Between confirmations at most kStep datagrams, plus those sent before canTell holds, wait in
  // the socket buffer.
  constexpr std::size_t kStep = 64;
  std::size_t confirmed = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    (items[i].fromOther ? other : local).Send(items[i].datagram);
    const std::size_t sent = i + 1;
    // canTell lets a caller wait only where progress can be seen. In the CLI test, that is only
    // after a datagram that writes a line.
    if (sent - confirmed >= kStep && canTell(sent)) {
      WaitFor([&] { return taken(sent); });
      // A timeout in WaitFor ends only that helper, so the return here stops the sending.
      if (::testing::Test::HasFatalFailure()) return;
      confirmed = sent;
    }
  }
}

TEST(Listener, WritesTheGoodLinesInOrderAndCountsEveryDrop) {
  const std::vector<StreamItem> items = MixedStream();
  struct Case {
    std::string name;
    bool guarded;
    std::size_t queueBytes;  // 1: no line fits, every good line is counted as overflow
  };
  // 64 << 20 bytes (64 MiB) holds the whole stream, while 1 byte fits no line.
  const std::vector<Case> cases = {{"plain", false, 64 << 20}, {"guarded", true, 64 << 20}, {"overflow", false, 1}};
  for (const Case& c : cases) {
    live::ListenOptions options;
    options.folder = FreshFolder("listener-" + c.name);
    options.queueBytes = c.queueBytes;
    if (c.guarded) {
      options.secret = kSecret;
      options.from = {*live::ParseIpAddress("127.0.0.1")};
    }
    std::string error;
    const std::unique_ptr<live::Listener> listener = live::Listener::Start(options, error);
    // Stop is called only after Received equals the number sent, so every datagram was read before
    // the counts and files are compared.
    ASSERT_TRUE(listener) << error;
    SendStream(
        items, listener->Port(), [](std::size_t) { return true; },
        [&](std::size_t sent) { return listener->Received() == sent; });
    listener->Stop();

    const Expected e = ExpectedOf(items, c.guarded, c.queueBytes == 1);
    // About kEachKind of each kind: thousands of lines reach the writer.
    EXPECT_GT(e.counts.written + e.counts.dropped[static_cast<std::size_t>(Drop::QueueFull)], kEachKind / 2u);
    EXPECT_EQ(listener->Counts().written, e.counts.written) << c.name;
    EXPECT_EQ(listener->Counts().dropped, e.counts.dropped) << c.name << ": " << live::CountsText(listener->Counts());
    EXPECT_EQ(FilesOf(options.folder), e.files) << c.name;
  }
}

// `quillet-cli listen` run in the background, its standard error in a file.
class ListenProcess {
 public:
  // The child reopens stderr onto errPath_ before exec, so the parent can read the receiver's
  // messages. _exit(127) leaves the child without running the parent's destructors if the reopen
  // or the exec fails. The environment secret is set only when one is given.
  ListenProcess(const std::vector<std::string>& args, const std::string& secretVariable) {
    static int counter = 0;
    errPath_ = TempPath("listen-err-" + std::to_string(counter++));
    pid_ = ::fork();
    if (pid_ == 0) {
      std::vector<char*> argv = {const_cast<char*>(QUILLET_CLI_PATH), const_cast<char*>("listen")};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      if (!secretVariable.empty()) ::setenv("QUILLET_LISTEN_SECRET", secretVariable.c_str(), 1);
      if (!std::freopen(errPath_.c_str(), "wb", stderr)) _exit(127);
      ::execv(QUILLET_CLI_PATH, argv.data());
      _exit(127);
    }
  }
  // The port it announced on standard error.
  std::uint16_t Port() {
    const std::string mark = " port ";
    std::size_t at = std::string::npos;
    // Waits until both " port " and " into " are present, so a partly written announcement is
    // never parsed. stoi then reads the digits after " port " and stops at the first non-digit.
    WaitFor([&] { return (at = Err().find(mark)) != std::string::npos && Err().find(" into ") != std::string::npos; });
    return static_cast<std::uint16_t>(std::stoi(Err().substr(at + mark.size())));
  }
  // Sends SIGTERM and gives the exit status.
  int Terminate() {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // A death by signal maps to 128 plus the signal number, so it can never read as a clean exit
    // with status 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  std::string Err() const { return ReadFile(errPath_); }

 private:
  pid_t pid_ = -1;
  std::string errPath_;
};

std::size_t LineCount(const std::map<std::string, std::string>& files) {
  std::size_t n = 0;
  // Counts line feeds, and every written line ends in exactly one.
  for (const auto& [name, bytes] : files) n += static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
  return n;
}

// The CLI always runs guarded, so the guarded expectations apply. The three cases give the same
// secret by file, by environment variable and by argument. In the last case the argument must win
// over a different environment value.
TEST(ListenCli, WritesTheLinesAndEndsCleanlyOnSigterm) {
  const std::vector<StreamItem> items = MixedStream();
  const Expected e = ExpectedOf(items, true, false);
  const std::string secretFile = test::WriteTempFile("listen-secret", std::string(kSecret) + "\n");
  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::string secretVariable;
  };
  const std::vector<Case> cases = {
      {"file", {"--secret-file", secretFile}, ""},
      {"variable", {}, kSecret},
      {"argument", {"--secret", kSecret}, "not this one"},
  };
  for (const Case& c : cases) {
    const std::string folder = FreshFolder("listen-cli-" + c.name) + "/new";
    // Port 0 lets the system pick the port, which Port then reads back from the announcement.
    std::vector<std::string> args = {"0", "--write", folder, "--from", "127.0.0.1", "--bind", "127.0.0.1"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ListenProcess listen(args, c.secretVariable);
    const std::uint16_t port = listen.Port();
    // The lines written so far tell how far it has read, after a datagram it
    // writes (the stream's order is fixed). The last datagrams it reads on
    // SIGTERM, from the socket's buffer.
    std::vector<std::size_t> writtenBefore(items.size() + 1, 0);
    // writtenBefore[n] is the number of lines the first n datagrams produce. If only items 0 and 2
    // are written, it begins 0, 1, 1, 2.
    for (std::size_t i = 0; i < items.size(); ++i) writtenBefore[i + 1] = writtenBefore[i] + items[i].guarded.written;
    // A dropped datagram changes no file, so the wait is made only after a datagram that writes a
    // line. Then the count of lines on disk shows that the receiver has read that far.
    SendStream(
        items, port, [&](std::size_t sent) { return items[sent - 1].guarded.written; },
        [&](std::size_t sent) { return LineCount(FilesOf(folder)) == writtenBefore[sent]; });
    // Only a normal exit with status 0 passes, so being killed by the SIGTERM itself fails the
    // case.
    ASSERT_EQ(listen.Terminate(), 0) << c.name;
    EXPECT_EQ(FilesOf(folder), e.files) << c.name;
    const std::string err = listen.Err();
    const std::string counts = "quillet-cli listen: " + live::CountsText(e.counts) + "\n";
    EXPECT_TRUE(err.ends_with(counts)) << c.name << ": " << err;
    // Every stream line holds "say", so finding it in stderr would mean packet text was printed.
    EXPECT_EQ(err.find("say"), std::string::npos) << "packet text echoed: " << err;
  }
}

// Every bad call must end with status 2 and name its problem. Malformed arguments give the usage
// text. A --write path that is a file, and an address that cannot be bound, fail later with their
// own messages.
TEST(ListenCli, BadCalls) {
  const std::string folder = TempPath("listen-bad");
  const std::string empty = test::WriteTempFile("listen-empty-secret", "");
  const std::string file = test::WriteTempFile("listen-not-a-folder", "x");
  struct Case {
    std::vector<std::string> args;
    std::string errHas;
  };
  // --bind rejects a host name, and --from rejects an octet over 255. An empty --secret is a usage
  // error, as is a secret file that is empty or missing.
  const std::vector<Case> cases = {
      {{"listen"}, "usage:"},
      {{"listen", "27500"}, "usage:"},
      {{"listen", "--write", folder}, "usage:"},
      {{"listen", "27500", "--write"}, "usage:"},
      {{"listen", "27500", "27501", "--write", folder}, "usage:"},
      {{"listen", "65536", "--write", folder}, "usage:"},
      {{"listen", "-1", "--write", folder}, "usage:"},
      {{"listen", "27500", "--write", folder, "--bind", "localhost"}, "usage:"},
      {{"listen", "27500", "--write", folder, "--from", "10.0.0.300"}, "usage:"},
      {{"listen", "27500", "--write", folder, "--secret", ""}, "usage:"},
      {{"listen", "27500", "--write", folder, "--secret-file", empty}, "usage:"},
      {{"listen", "27500", "--write", folder, "--secret-file", folder + "/missing"}, "usage:"},
      {{"listen", "27500", "--write", folder, "--secret", "1", "--secret-file", empty}, "usage:"},
      {{"listen", "27500", "--write", folder, "--verbose"}, "usage:"},
      {{"listen", "0", "--write", file}, "cannot create " + file},
      {{"listen", "0", "--write", folder, "--bind", "192.0.2.1"}, "cannot bind 192.0.2.1"},
  };
  for (const Case& c : cases) {
    const test::CliResult r = test::RunCli(c.args);
    EXPECT_EQ(r.status, 2) << c.args.back();
    EXPECT_NE(r.err.find(c.errHas), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace quillet
