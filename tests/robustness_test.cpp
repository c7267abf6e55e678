// Bad input through quillet-cli and through the core: damaged logs, files that
// are not logs, paths that are not files. Every call ends with the documented
// output or a plain message and an exit status, never a signal or a hang, and
// no report writes to the log.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "logio/file_io.h"
#include "logio/header.h"
#include "reports/player_finder.h"
#include "test_util.h"
#include "text/log_view.h"

namespace quillet {
namespace {

using namespace std::string_literals;
using test::Line;
using test::RunCli;

const std::string kHeaderLine =
    Line("Log file started (file \"logs/L1018000.log\") (game \"cstrike\") (version \"48/1.1.2.5/2.0.0.0/3647\")",
         "16:40:12");
const std::string kHeaderOut = "Date: 10/18/2007\nTime: 16:40:12\n";
const std::string kBob = Line("\"Bob<2><STEAM_0:1:8889712><CT>\" entered the game");

// Every command that reads a log, with the arguments after LOG.
struct Command {
  const char* name;
  std::vector<std::string> extra;
};
const std::vector<Command>& AllCommands() {
  static const std::vector<Command> commands = {
      {"header", {}},
      {"players", {}},
      {"chat", {"--select-all"}},
      {"chat", {"--select-all", "--hide", "say", "--find", "g"}},
      {"amx-chat", {}},
      {"cvars", {}},
      {"scores", {}},
      {"player-info", {"Bob"}},
      {"summary", {}},
      {"preview", {"--word", "gg"}},
      {"preview", {"--word", "Bob", "--mode", "player"}},
      {"search", {"gg"}},
      {"search", {"Bob", "--mode", "player"}},
  };
  return commands;
}

std::vector<std::string> ArgsFor(const Command& c, const std::string& path) {
  std::vector<std::string> args = {c.name, path};
  args.insert(args.end(), c.extra.begin(), c.extra.end());
  return args;
}

// A command still being written answers "not built yet"; its rows wait.
bool NotBuiltYet(const test::CliResult& r) { return r.status == 2 && r.err.find("not built yet") != std::string::npos; }

// What every call must do, whatever the input: end by itself with a status
// of the contract, and explain a failure.
void ExpectOrderlyEnd(const test::CliResult& r, const std::string& what) {
  EXPECT_TRUE(r.status == 0 || r.status == 1 || r.status == 2) << what << ": status " << r.status << "\n" << r.err;
  EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << what << "\n" << r.err;
  EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << what << "\n" << r.err;
  if (r.status == 2) {
    EXPECT_FALSE(r.err.empty()) << what;
    EXPECT_TRUE(r.out.empty()) << what;
  }
}

struct BadLog {
  const char* name;
  std::string bytes;
  bool valid;                                       // the header check accepts it
  std::optional<std::vector<std::string>> players;  // the player list, when known
};

std::vector<BadLog> BadLogs() {
  const std::string longLine = Line(std::string(10 * 1024 * 1024, 'A'));
  std::string noise(65536, '\0');
  std::uint32_t x = 12345;
  for (char& c : noise) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  std::vector<BadLog> cases;
  auto add = [&cases](const char* name, std::string bytes, bool valid,
                      std::optional<std::vector<std::string>> players) {
    cases.push_back(BadLog{name, std::move(bytes), valid, std::move(players)});
  };
  add("empty file", "", false, std::vector<std::string>{});
  add("one byte", "L", false, std::vector<std::string>{});
  add("one line feed", "\n", false, std::vector<std::string>{});
  add("header without line feed", kHeaderLine, true, std::vector<std::string>{});
  add("player token at the very end, no line feed", kHeaderLine + "\n" + kBob, true, std::vector<std::string>{"Bob"});
  add("carriage returns only", kHeaderLine + "\r" + kBob + "\r", true, std::vector<std::string>{});
  add("CR LF line ends", kHeaderLine + "\r\n" + kBob + "\r\n", true, std::vector<std::string>{"Bob"});
  add("NUL bytes", "\0\0"s + kHeaderLine + "\n" + Line("\"Bo\0b<2><STEAM_0:1:1><CT>\" entered the game"s) + "\n\0"s,
      true, std::vector<std::string>{"Bo\0b"s});
  add("invalid UTF-8", kHeaderLine + "\n" + Line("\"\xff\xc3(\xe2\x82<3><STEAM_0:1:1><>\" say \"\xfe\xfe\"") + "\n",
      true, std::vector<std::string>{"\xff\xc3(\xe2\x82"});
  add("a line of 10 MB", kHeaderLine + "\n" + longLine + "\n" + kBob + "\n", true, std::vector<std::string>{"Bob"});
  add("a quote never closed", kHeaderLine + "\n" + Line("\"Bob<2><STEAM_0:1:1><CT>\" say \"never closed"), true,
      std::vector<std::string>{"Bob"});
  add("a \"<\" never closed",
      kHeaderLine + "\n" + Line("\"Ann<7") + "\n" + Line("\"Zed<") + "\n" + Line("\"Bob<2><STEAM_0:1:1><CT") + "\n",
      true, std::vector<std::string>{"Ann", "Bob"});
  add("a token at the very start", "\"Bob<2><STEAM_0:1:1><CT>\" say \"hi\"\n" + kHeaderLine + "\n", true,
      std::vector<std::string>{});
  add("quotes only", std::string(5000, '"'), false, std::vector<std::string>{});
  add("angle brackets only", std::string(3000, '<') + std::string(3000, '>'), false, std::vector<std::string>{});
  add("binary noise around a header", noise.substr(0, 30000) + "\n" + kHeaderLine + "\n" + noise.substr(30000), true,
      std::nullopt);
  add("a header cut short", kHeaderLine.substr(0, 40), false, std::vector<std::string>{});
  return cases;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// The core: header check and player finder on each bad buffer.
TEST(BadInput, CoreHeaderAndPlayers) {
  for (const BadLog& c : BadLogs()) {
    SCOPED_TRACE(c.name);
    const LogView buf(c.bytes);
    const LogHeader h = ReadLogHeader(buf);
    EXPECT_EQ(h.valid, c.valid);
    if (c.valid) {
      EXPECT_EQ(h.date, "10/18/2007");
      EXPECT_EQ(h.time, "16:40:12");
    }
    PlayerList players;
    FindPlayers(buf, players);
    if (c.players) {
      EXPECT_EQ(players.items(), *c.players);
    }
  }
}

// quillet-cli: every command over each bad log. header and players print
// exactly what the core found; the other commands end in order.
TEST(BadInput, CliCommandsOnBadLogs) {
  int file = 0;
  for (const BadLog& c : BadLogs()) {
    SCOPED_TRACE(c.name);
    const std::string path = test::WriteTempFile("bad-" + std::to_string(file++) + ".log", c.bytes);
    for (const Command& cmd : AllCommands()) {
      const test::CliResult r = RunCli(ArgsFor(cmd, path));
      if (NotBuiltYet(r)) continue;
      ExpectOrderlyEnd(r, std::string(cmd.name) + " on " + c.name);
      const std::string command = cmd.name;
      const bool needsValidLog = command == "header" || command == "players" || command == "chat" ||
                                 command == "amx-chat" || command == "cvars" || command == "player-info";
      if (needsValidLog && !c.valid) {
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_EQ(r.err, "Not a Cs Log !\n") << command;
        EXPECT_EQ(r.out, "") << command;
      }
      if (!needsValidLog) {
        EXPECT_EQ(r.status, 0) << command << "\n" << r.err;
      }
      if (command == "header" && c.valid) {
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, kHeaderOut);
      }
      if (command == "players" && c.valid && c.players) {
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, Joined(*c.players));
      }
    }
  }
}

// The detail split of lines no report writes: empty, markers cut short, bytes
// that are not text, a line far longer than any log line.
TEST(BadInput, CliDetailOfOddLines) {
  const std::vector<std::string> lines = {
      "",
      " ",
      "say: ",
      "say:",
      " amx_psay to ",
      " amx_psay to  : ",
      "\xff\xfe\xc3(",
      "(PLAYER) ",
      ": ",
      std::string(100000, 'x') + "say: " + std::string(1000, 'y'),
  };
  for (const bool amx : {false, true}) {
    for (const std::string& line : lines) {
      std::vector<std::string> args = {"detail"};
      if (amx) args.push_back("--amx");
      args.push_back(line);
      const test::CliResult r = RunCli(args);
      if (NotBuiltYet(r)) continue;
      ExpectOrderlyEnd(r, "detail of \"" + line.substr(0, 40) + "\"");
      EXPECT_TRUE(r.status == 0 || r.status == 1) << line.substr(0, 40);
      if (r.status == 1) {
        EXPECT_EQ(r.out, "");
      }
    }
  }
}

// Paths that are not a readable regular file: refused at once with the path
// and the reason, never read (a FIFO or a device would block or never end).
struct BadPath {
  const char* name;
  std::string path;
  const char* reason;  // the core's reason text
};

std::vector<BadPath> BadPaths() {
  std::vector<BadPath> paths;
  paths.push_back({"missing file", test::TempPath("no-such.log"), "No such file or directory"});
  const std::string dir = test::TempPath("a-folder.log");
  ::mkdir(dir.c_str(), 0755);
  paths.push_back({"directory", dir, "Is a directory"});
  const std::string fifo = test::TempPath("a-fifo.log");
  if (::mkfifo(fifo.c_str(), 0644) == 0) paths.push_back({"FIFO", fifo, "Not a regular file"});
  paths.push_back({"endless device", "/dev/zero", "Not a regular file"});
  paths.push_back({"empty device", "/dev/null", "Not a regular file"});
  // Picked, then gone before it is read.
  const std::string gone = test::WriteTempFile("vanished.log", test::Log({kBob}));
  ::unlink(gone.c_str());
  paths.push_back({"file that vanished", gone, "No such file or directory"});
  paths.push_back({"path under a file", test::WriteTempFile("plain.log", "x") + "/inner.log", "Not a directory"});
  return paths;
}

TEST(BadInput, CoreRefusesPathsThatAreNotFiles) {
  for (const BadPath& p : BadPaths()) {
    SCOPED_TRACE(p.name);
    std::string out = "kept";
    const FileResult r = ReadWholeFile(p.path, out);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, p.reason);
    EXPECT_EQ(out, "kept");
    EXPECT_FALSE(IsRegularFile(p.path));
    EXPECT_EQ(FileSizeOf(p.path), -1);
  }
}

TEST(BadInput, CliRefusesPathsThatAreNotFiles) {
  for (const BadPath& p : BadPaths()) {
    SCOPED_TRACE(p.name);
    for (const Command& cmd : AllCommands()) {
      const test::CliResult r = RunCli(ArgsFor(cmd, p.path));
      if (NotBuiltYet(r)) continue;
      const std::string command = cmd.name;
      ExpectOrderlyEnd(r, command + " on " + p.name);
      if (command == "summary") continue;                // the browser shows no summary for them
      if (p.name == std::string("directory")) continue;  // a folder stands for its *.log files
      EXPECT_EQ(r.status, 2) << command;
      EXPECT_NE(r.err.find(p.path), std::string::npos) << command << "\n" << r.err;
      EXPECT_NE(r.err.find(p.reason), std::string::npos) << command << "\n" << r.err;
      EXPECT_EQ(r.out, "") << command;
    }
  }
}

TEST(BadInput, UnreadableFileIsRefusedWithItsReason) {
  const std::string path = test::WriteTempFile("locked.log", test::Log({kBob}));
  ::chmod(path.c_str(), 0);
  if (::access(path.c_str(), R_OK) == 0) GTEST_SKIP() << "running with rights that read any file";
  std::string out = "kept";
  const FileResult r = ReadWholeFile(path, out);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "Permission denied");
  EXPECT_EQ(out, "kept");
  const test::CliResult cli = RunCli({"players", path});
  EXPECT_EQ(cli.status, 2);
  EXPECT_NE(cli.err.find("Permission denied"), std::string::npos);
}

// No report writes to the log: its bytes and its modification time are the
// same after every command, and a log without write permission reads as well.
TEST(ReadOnly, NoReportChangesTheLog) {
  const std::string bytes = test::Log({
      Line("Server cvar \"mp_timelimit\" = \"30\""),
      kBob,
      Line("\"Ann<3><STEAM_0:0:42><TERRORIST>\" entered the game"),
      Line("\"Bob<2><STEAM_0:1:8889712><CT>\" say \"gg\""),
      Line("\"Ann<3><STEAM_0:0:42><TERRORIST>\" say_team \"rush b\""),
      Line("\"Bob<2><STEAM_0:1:8889712><CT>\" killed \"Ann<3><STEAM_0:0:42><TERRORIST>\" with \"ak47\""),
      Line("\"Ann<3><STEAM_0:0:42><TERRORIST>\" changed name to \"Anna\""),
      Line("\"Console<0><><>\" triggered \"amx_chat\" (text \"hello admins\")"),
      Line("Team \"CT\" scored \"1\" with \"1\" players"),
  });
  const std::string path = test::WriteTempFile("read-only.log", bytes);
  ::chmod(path.c_str(), 0444);
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  for (const Command& cmd : AllCommands()) {
    const test::CliResult r = RunCli(ArgsFor(cmd, path));
    if (NotBuiltYet(r)) continue;
    EXPECT_EQ(r.status, 0) << cmd.name << "\n" << r.err;
  }
  std::string buffer;
  ASSERT_TRUE(ReadWholeFile(path, buffer).ok);
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(buffer, bytes);
  EXPECT_EQ(after.st_size, before.st_size);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(after.st_mode, before.st_mode);
}

// A log beyond 2 GB: a header, a hole of NUL bytes and a player at the end,
// read once. Positions past 2^31 find and read the last lines.
TEST(BadInput, LogBeyondTwoGigabytes) {
  constexpr std::int64_t kHole = (std::int64_t{1} << 31) + 4096;
  const std::string tail = "\n" + Line("\"Zed<9><STEAM_0:1:5><TERRORIST>\" entered the game") + "\n";
  const std::string path = test::TempPath("big.log");
  struct statvfs fs {};
  if (::statvfs(test::TempPath("").c_str(), &fs) != 0 ||
      static_cast<std::int64_t>(fs.f_bavail) * static_cast<std::int64_t>(fs.f_frsize) < (std::int64_t{1} << 30)) {
    GTEST_SKIP() << "too little free disk for the test's files";
  }
  {
    const std::string head = kHeaderLine + "\n" + kBob + "\n";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const bool ok = ::write(fd, head.data(), head.size()) == static_cast<ssize_t>(head.size()) &&
                    ::pwrite(fd, tail.data(), tail.size(), kHole) == static_cast<ssize_t>(tail.size());
    ::close(fd);
    struct stat st {};
    // A file system without holes would store the whole 2 GB: not here.
    if (!ok || ::stat(path.c_str(), &st) != 0 || st.st_blocks * 512 > (std::int64_t{64} << 20)) {
      ::unlink(path.c_str());
      GTEST_SKIP() << "the file system does not keep sparse files";
    }
  }
  const std::int64_t size = kHole + static_cast<std::int64_t>(tail.size());
  EXPECT_EQ(FileSizeOf(path), size);
  std::string buffer;
  const FileResult r = ReadWholeFile(path, buffer);
  ::unlink(path.c_str());
  ASSERT_TRUE(r.ok) << r.error;  // memory is short: the reason, not a crash
  ASSERT_EQ(static_cast<std::int64_t>(buffer.size()), size);
  const LogView buf(buffer);
  EXPECT_EQ(buf.Length(), size);
  const LogHeader h = ReadLogHeader(buf);
  EXPECT_TRUE(h.valid);
  EXPECT_EQ(h.date, "10/18/2007");
  const Pos zed = buf.Find("\"Zed<", 1);
  EXPECT_EQ(zed, kHole + 1 + 26);
  EXPECT_EQ(buf.At(zed + 1), 'Z');
  EXPECT_EQ(buf.WalkBackTo('\n', buf.Length() - 1), kHole + 1);
  EXPECT_EQ(buf.Mid(zed + 1, 3), "Zed");
  PlayerList players;
  test::RecordingProgress progress;
  FindPlayers(buf, players, progress);
  EXPECT_EQ(players.items(), (std::vector<std::string>{"Bob", "Zed"}));
  EXPECT_EQ(progress.lastValue_, size);  // the last line feed, past 2^31
}

}  // namespace
}  // namespace quillet
