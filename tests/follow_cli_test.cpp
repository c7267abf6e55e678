// --follow end to end: quillet-cli in a child process follows a folder while
// the test writes it in random pieces, truncates the log and starts a newer
// one; what it prints must be the plain command's report of the logs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "reports/player_finder.h"
#include "test_util.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;

// A log of `count` lines of every kind the three reports read, and some they
// skip (short lines, kills), players joining as it goes; the same for a seed.
std::string MakeLog(unsigned seed, int count, const std::string& startTime) {
  std::mt19937 random(seed);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  static const std::vector<std::string> kNames = {"Bob",    "Bobby", "Ann Lee", "Zed",       "J\xc3\xb6rg",
                                                  "(1)Bob", "Mia",   "Bo",      "Player<x>", "Kim"};
  static const std::vector<std::string> kTeams = {"CT", "TERRORIST", "SPECTATOR", ""};
  auto token = [&](int i) {
    return "\"" + kNames[static_cast<std::size_t>(i)] + "<" + std::to_string(i + 2) +
           "><STEAM_0:1:" + std::to_string(1000 + i) + "><" + kTeams[static_cast<std::size_t>(pick(4))] + ">\"";
  };
  std::string log = test::Line("Log file started (file \"logs/L1018000.log\") (game \"cstrike\")", startTime) + "\n";
  int joined = 1;
  for (int n = 0; n < count; ++n) {
    if (joined < static_cast<int>(kNames.size()) && pick(12) == 0) ++joined;
    const std::string who = token(pick(joined));
    const std::string words = "msg " + std::to_string(n) + (pick(3) == 0 ? " gg" : "");
    std::string event;
    switch (pick(10)) {
      case 0:
        event = who + " say \"" + words + "\"";
        break;
      case 1:
        event = who + " say_team \"" + words + "\"";
        break;
      case 2:
        event = who + " triggered \"amx_tsay\" (text \"" + words + "\")";
        break;
      case 3:
        event = who + " triggered \"amx_psay\" (target " + token(pick(joined)) + ") (text \"" + words + "\")";
        break;
      case 4:
        event = who + " triggered \"amx_chat\" (text \"" + words + "\")";
        break;
      case 5:
        event = "Server say \"" + words + "\"";
        break;
      case 6:
        event = "Server cvar \"mp_var" + std::to_string(pick(5)) + "\" = \"" + std::to_string(n) + "\"";
        break;
      case 7:
        event = who + " killed " + token(pick(joined)) + " with \"ak47\"";
        break;
      case 8:
        log += "short " + std::to_string(n) + "\n";
        continue;  // the finder looks past a short line
      default:
        event = who + " entered the game";
        break;
    }
    const int seconds = n % 60;
    log += test::Line(event, "16:4" + std::to_string(n / 60 % 10) + ":" + (seconds < 10 ? "0" : "") +
                                 std::to_string(seconds)) +
           "\n";
  }
  return log;
}

std::string CompleteLines(const std::string& bytes) { return bytes.substr(0, bytes.rfind('\n') + 1); }

void Write(const std::string& path, const std::string& bytes, bool append) {
  std::ofstream(path, std::ios::binary | (append ? std::ios::app : std::ios::trunc))
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// quillet-cli COMMAND ... --follow in the background, its standard output on
// a pipe the test reads, its standard error in a file.
class FollowProcess {
 public:
  explicit FollowProcess(const std::vector<std::string>& args) {
    static int counter = 0;
    errPath_ = test::TempPath("follow-err-" + std::to_string(counter++));
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(fds[1], STDOUT_FILENO);
      ::close(fds[0]);
      ::close(fds[1]);
      std::vector<char*> argv = {const_cast<char*>(QUILLET_CLI_PATH)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      if (!std::freopen(errPath_.c_str(), "wb", stderr)) _exit(127);
      ::execv(QUILLET_CLI_PATH, argv.data());
      _exit(127);
    }
    ::close(fds[1]);
    out_ = fds[0];
  }
  ~FollowProcess() {
    if (pid_ > 0) Terminate();
    ::close(out_);
  }
  // Reads standard output until it holds `expected`; false (with what came)
  // when it holds something else or nothing new comes for a long while.
  ::testing::AssertionResult WaitForOutput(const std::string& expected) {
    while (text_.size() < expected.size() && expected.compare(0, text_.size(), text_) == 0) {
      pollfd p{out_, POLLIN, 0};
      if (::poll(&p, 1, 30000) <= 0) break;  // the hang guard
      char chunk[65536];
      const ssize_t n = ::read(out_, chunk, sizeof chunk);
      if (n <= 0) break;
      text_.append(chunk, static_cast<std::size_t>(n));
    }
    if (text_ == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "printed:\n" << text_ << "\nexpected:\n" << expected;
  }
  // Waits (with the same guard) until standard error holds `count` lines.
  std::string WaitForErrLines(std::size_t count) const {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
      const std::string err = test::ReadFile(errPath_);
      if (static_cast<std::size_t>(std::count(err.begin(), err.end(), '\n')) >= count ||
          std::chrono::steady_clock::now() > limit) {
        return err;
      }
      ::poll(nullptr, 0, 1);
    }
  }
  // Sends SIGTERM and gives the exit status.
  int Terminate() {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  const std::string& text() const { return text_; }
  std::string Err() const { return test::ReadFile(errPath_); }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string errPath_;
  std::string text_;
};

// What the plain command prints for `bytes` as a log file.
std::string PlainReport(const std::vector<std::string>& command, const std::string& bytes) {
  static int counter = 0;
  std::vector<std::string> args = command;
  args.insert(args.begin() + 1, test::WriteTempFile("plain-" + std::to_string(counter++) + ".log", bytes));
  const test::CliResult r = test::RunCli(args);
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out;
}

TEST(FollowCli, PrintsThePlainReportOfTheLogsAsTheyGrow) {
  const std::vector<std::vector<std::string>> kCommands = {
      {"chat", "--select-all"},
      {"chat", "--select", "Mia", "--hide", "say_team"},
      {"chat", "--select", "Bob", "--find", "gg"},
      {"amx-chat"},
      {"cvars"},
  };
  const std::string first = MakeLog(1, 400, "16:40:00");
  const std::string again = MakeLog(2, 300, "16:50:00");
  const std::string nextBody = MakeLog(3, 300, "17:10:00");
  const std::string next = test::Line("Log file started (file \"logs/L1018001.log\")", "17:10:00") + "\n" +
                           nextBody.substr(nextBody.find('\n') + 1);
  for (const std::vector<std::string>& command : kCommands) {
    std::string shown;
    for (const std::string& word : command) shown += word + " ";
    static int folders = 0;
    const std::string folder = test::TempPath("follow-cli-" + std::to_string(folders++));
    fs::create_directories(folder);
    const std::string log = folder + "/L1018000.log";
    std::mt19937 random(7);
    // Appends `bytes` to `path` in random pieces; after each, the output must
    // become `before` and the report of `logSoFar` + the complete lines written.
    auto appendInPieces = [&](const std::string& path, const std::string& bytes, const std::string& before,
                              const std::string& logSoFar, FollowProcess& follow) {
      for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t piece = std::min<std::size_t>(bytes.size() - at, 1 + random() % 700);
        Write(path, bytes.substr(at, piece), true);
        at += piece;
        const std::string written = CompleteLines(logSoFar + bytes.substr(0, at));
        ASSERT_TRUE(follow.WaitForOutput(before + PlainReport(command, written))) << shown << " at " << at;
      }
    };

    // The log as it stands when the follow starts, its last line partial.
    const std::size_t startAt = first.size() / 3;
    Write(log, first.substr(0, startAt), false);
    std::vector<std::string> args = command;
    args.insert(args.begin() + 1, folder);
    args.push_back("--follow");
    FollowProcess follow(args);
    ASSERT_TRUE(follow.WaitForOutput(PlainReport(command, CompleteLines(first.substr(0, startAt))))) << shown;
    appendInPieces(log, first.substr(startAt), "", first.substr(0, startAt), follow);

    // Cut and written again: the report starts over, said once on standard error.
    const std::string beforeCut = follow.text();
    Write(log, again.substr(0, again.size() / 4), false);
    const std::string err = follow.WaitForErrLines(1);
    EXPECT_EQ(err, "quillet-cli: " + log + " shrank; reading it again from its start\n") << shown;
    // The last line stays partial when the newer log appears: the set ends it.
    const std::string cutLog = again + test::Line("\"Kim<11><STEAM_0:1:1011><CT>\" entered the ga", "16:59:00");
    appendInPieces(log, cutLog.substr(again.size() / 4), beforeCut, again.substr(0, again.size() / 4), follow);

    // A newer log in the folder: followed from its start, as one set with the first.
    const std::string newer = folder + "/L1018001.log";
    const std::size_t headerEnd = next.find('\n') + 1;
    Write(newer, next.substr(0, headerEnd), false);
    appendInPieces(newer, next.substr(headerEnd), beforeCut, cutLog + "\n" + next.substr(0, headerEnd), follow);

    const std::string report = PlainReport(command, cutLog + "\n" + next);
    EXPECT_NE(report, "") << shown;
    args.pop_back();  // the plain command on the folder reads the same set
    EXPECT_EQ(test::RunCli(args).out, report) << shown;
    EXPECT_EQ(follow.text(), beforeCut + report) << shown;
    EXPECT_EQ(follow.Terminate(), 0) << shown;
    EXPECT_EQ(follow.Err(), err) << shown;
  }
}

// The finder fed a log piece by piece lists what it lists for the whole log,
// whatever the pieces; short lines make it look into the lines after them.
TEST(GrowingLogFinder, ListsWhatTheWholeLogLists) {
  const std::string kShortLines = test::Log({"x", test::Line("\"Ann<2><STEAM_0:1:5><CT>\" say \"hi\""), "ab\"Cy<3>",
                                             test::Line("\"Bo<3><STEAM_0:1:6><TERRORIST>\" say \"yo\""), "",
                                             test::Line("\"Bob<4><STEAM_0:1:7><CT>\" entered the game"), "\"", "q"});
  const std::vector<std::string> logs = {kShortLines, MakeLog(4, 500, "16:40:00"), MakeLog(5, 300, "16:40:00")};
  for (const std::string& log : logs) {
    PlayerList whole;
    FindPlayers(LogView(log), whole);
    std::mt19937 random(11);
    for (int round = 0; round < 20; ++round) {
      GrowingLogFinder growing;
      for (std::size_t at = 0; at < log.size();) {
        // Whole lines only, as the follower hands them out.
        std::size_t end = std::min(log.size(), at + 1 + random() % 300);
        end = log.find('\n', end - 1) + 1;
        growing.Add(std::string_view(log).substr(at, end - at));
        at = end;
      }
      EXPECT_EQ(growing.players().items(), whole.items()) << log.substr(0, 200);
    }
  }
}

TEST(FollowCli, RefusesWhatItCannotFollow) {
  const std::string log = test::WriteTempFile("follow-refused.log", test::Log({}));
  const std::vector<std::pair<std::vector<std::string>, std::string>> kCases = {
      {{"cvars", test::TempPath("no-such.log"), "--follow"}, "quillet-cli: "},
      {{"amx-chat", log, log, "--follow"}, "quillet-cli: --follow takes one LOG"},
      {{"chat", log, "--select-all", "--since", "2007-10-18", "--follow"}, "quillet-cli: --follow takes one LOG"},
      {{"cvars", log, "--follow", "--json"}, "quillet-cli: "},
  };
  for (const auto& [args, message] : kCases) {
    const test::CliResult r = test::RunCli(args);
    EXPECT_EQ(r.status, 2) << args[1];
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind(message, 0), 0u) << r.err;
  }
}

}  // namespace
}  // namespace quillet
