// The follower of a growing log: driven one step at a time while a test
// writes, truncates, replaces and rotates files, with inotify and without.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <random>

#include "live/log_follower.h"
#include "logio/log_set.h"
#include "test_util.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;
using live::FollowEvent;
using live::FollowOptions;
using live::LogFollower;
using live::WaitResult;

// Everything a step hands out, an event written as "{shrunk NAME}",
// "{replaced NAME}" or "{next NAME}" where it falls between the lines; and
// the lines alone.
struct Trace : live::FollowSink {
  std::string text;
  std::string lines;
  void Lines(std::string_view bytes) override {
    EXPECT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.back(), '\n');
    text += bytes;
    lines += bytes;
  }
  void Event(const FollowEvent& event) override {
    static constexpr const char* kNames[] = {"shrunk", "replaced", "next"};
    text +=
        "{" + std::string(kNames[static_cast<int>(event.kind)]) + " " + fs::path(event.path).filename().string() + "}";
  }
  std::string Take() { return std::exchange(text, {}); }
};

std::string Header(const std::string& time) {
  return test::Line("Log file started (file \"logs/L1018000.log\") (game \"cstrike\")", time) + "\n";
}

void Write(const std::string& path, const std::string& bytes, bool append) {
  std::ofstream(path, std::ios::binary | (append ? std::ios::app : std::ios::trunc))
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A folder not used before in this run of the tests.
std::string FreshFolder() {
  static int counter = 0;
  const std::string folder = test::TempPath("follow-" + std::to_string(counter++));
  fs::create_directories(folder);
  return folder;
}

FollowOptions Mode(bool inotify) {
  FollowOptions options;
  options.useInotify = inotify;
  return options;
}

// What a change does to a file of the folder (named relative to it).
struct Change {
  enum Op {
    kAppend,    // appends the bytes (creating the file)
    kTruncate,  // cuts the file to nothing and writes the bytes in it
    kReplace,   // writes the bytes to a new file and renames it over the name
    kMoveAway,  // renames the file to the bytes' name
    kNothing,
  } op;
  std::string file;
  std::string bytes;
  // What the step after the change hands out; no step when there is none.
  std::optional<std::string> handedOut;
};

void Apply(const std::string& folder, const Change& change) {
  const std::string path = folder + "/" + change.file;
  switch (change.op) {
    case Change::kAppend:
      Write(path, change.bytes, true);
      break;
    case Change::kTruncate:
      Write(path, change.bytes, false);
      break;
    case Change::kReplace:
      Write(path + ".new", change.bytes, false);
      fs::rename(path + ".new", path);
      break;
    case Change::kMoveAway:
      fs::rename(path, folder + "/" + change.bytes);
      break;
    case Change::kNothing:
      break;
  }
}

TEST(LogFollower, EachStepHandsOutTheNewCompleteLinesAndTheEvents) {
  const std::string h10 = Header("10:00:00"), h11 = Header("11:00:00"), h09 = Header("09:00:00");
  struct Case {
    std::string name;
    std::vector<Change> before;  // the files as they are when the follow begins
    std::string follow;          // a file of the folder, or "" for the folder itself
    std::string firstStep;
    std::vector<Change> changes;
  };
  using C = Change;
  const std::vector<Case> cases = {
      {"an empty file, then a line in pieces",
       {{C::kAppend, "a.log", "", std::nullopt}},
       "a.log",
       "",
       {{C::kAppend, "a.log", "abc", ""},
        {C::kAppend, "a.log", "de\nf", "abcde\n"},
        {C::kAppend, "a.log", "\n", "f\n"},
        {C::kNothing, "", "", ""}}},
      {"CR LF lines; a CR alone does not end a line",
       {{C::kAppend, "a.log", "", std::nullopt}},
       "a.log",
       "",
       {{C::kAppend, "a.log", "one\r\ntwo\r", "one\r\n"}, {C::kAppend, "a.log", "\nthree\r\n", "two\r\nthree\r\n"}}},
      {"a last line without a line feed is never handed out",
       {{C::kAppend, "a.log", "x\ny", std::nullopt}},
       "a.log",
       "x\n",
       {{C::kNothing, "", "", ""}, {C::kNothing, "", "", ""}}},
      {"a truncated file is read again from its start",
       {{C::kAppend, "a.log", "one\ntwo\nthr", std::nullopt}},
       "a.log",
       "one\ntwo\n",
       {{C::kTruncate, "a.log", "new\nn", "{shrunk a.log}new\n"}, {C::kAppend, "a.log", "ext\n", "next\n"}}},
      {"a file cut and written again past the point read is read again from its start",
       {{C::kAppend, "a.log", "one\ntwo", std::nullopt}},
       "a.log",
       "one\n",
       {{C::kTruncate, "a.log", "ONE\nTWO\nTHREE\n", "{shrunk a.log}ONE\nTWO\nTHREE\n"},
        {C::kAppend, "a.log", "4\n", "4\n"}}},
      {"a file replaced by a rename: the old file's last lines, then the new one from its start",
       {{C::kAppend, "a.log", "one\n", std::nullopt}},
       "a.log",
       "one\n",
       {{C::kAppend, "a.log", "two\npart", std::nullopt},
        {C::kReplace, "a.log", "fresh\n", "two\n{replaced a.log}fresh\n"},
        {C::kAppend, "a.log", "more\n", "more\n"}}},
      {"a file moved away is still read while its name is empty, then the new file",
       {{C::kAppend, "a.log", "one\n", std::nullopt}},
       "a.log",
       "one\n",
       {{C::kMoveAway, "a.log", "a.old", ""},
        {C::kAppend, "a.old", "late\n", "late\n"},
        {C::kAppend, "a.log", "new\n", "{replaced a.log}new\n"}}},
      {"a folder: its logs joined in header order first, then the newest grows",
       {{C::kAppend, "b.log", h10 + "b1\nb2", std::nullopt},
        {C::kAppend, "a.log", h11 + "a1\n", std::nullopt},
        {C::kAppend, "c.txt", h11 + "no log\n", std::nullopt}},
       "",
       h10 + "b1\nb2\n" + h11 + "a1\n",
       {{C::kAppend, "a.log", "a2\n", "a2\n"}}},
      {"a folder rotates to a newer log; the last line of the old one is ended",
       {{C::kAppend, "1.log", h10 + "one\npar", std::nullopt}},
       "",
       h10 + "one\n",
       {{C::kAppend, "1.log", "tial", ""},
        {C::kAppend, "2.log", h11 + "two\n", "partial\n{next 2.log}" + h11 + "two\n"},
        {C::kAppend, "1.log", "left behind\n", ""},
        {C::kAppend, "2.log", "three\n", "three\n"}}},
      {"a folder: a log with an older header is not followed",
       {{C::kAppend, "b.log", h10 + "b\n", std::nullopt}},
       "",
       h10 + "b\n",
       {{C::kAppend, "c.log", h09 + "old\n", ""}, {C::kAppend, "b.log", "b2\n", "b2\n"}}},
      {"a folder without a log yet; a file that gets its header later",
       {},
       "",
       "",
       {{C::kAppend, "x.log", "", ""},
        {C::kAppend, "x.log", h10, "{next x.log}" + h10},
        {C::kAppend, "x.log", "one\n", "one\n"}}},
      {"a folder whose newest log is replaced, then cut",
       {{C::kAppend, "a.log", h10 + "one\n", std::nullopt}},
       "",
       h10 + "one\n",
       {{C::kReplace, "a.log", h10 + "other\n", "{replaced a.log}" + h10 + "other\n"},
        {C::kTruncate, "a.log", h10, "{shrunk a.log}" + h10},
        {C::kAppend, "a.log", "two\n", "two\n"}}},
  };
  for (const bool inotify : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + (inotify ? " (inotify)" : " (looking)"));
      const std::string folder = FreshFolder();
      for (const Change& change : c.before) Apply(folder, change);
      std::string error;
      auto follower = LogFollower::Open(c.follow.empty() ? folder : folder + "/" + c.follow, Mode(inotify), error);
      ASSERT_NE(follower, nullptr) << error;
      EXPECT_EQ(follower->UsesInotify(), inotify);
      Trace trace;
      follower->Poll(trace);
      EXPECT_EQ(trace.Take(), c.firstStep);
      for (std::size_t i = 0; i < c.changes.size(); ++i) {
        Apply(folder, c.changes[i]);
        if (!c.changes[i].handedOut) continue;
        follower->Poll(trace);
        EXPECT_EQ(trace.Take(), *c.changes[i].handedOut) << "after change " << i;
      }
    }
  }
}

// The complete lines of `text`: all of it up to its last line feed.
std::string CompleteLines(const std::string& text) { return text.substr(0, text.rfind('\n') + 1); }

TEST(LogFollower, RandomPiecesHandOutExactlyTheCompleteLines) {
  // A writer appends a log in pieces of random size, cutting lines anywhere;
  // in a folder it moves on to a second log halfway. After every step what was
  // handed out is exactly what a reader of the whole (the log set) sees,
  // up to its last line feed.
  std::mt19937 random(20261213);
  std::string body;
  for (int i = 0; i < 400; ++i) {
    body += test::Line("\"P" + std::to_string(i) + "<2><STEAM_0:0:7><CT>\" say \"" + std::string(i % 37, 'x') + "\"");
    body += i % 5 == 0 ? "\r\n" : "\n";
  }
  body += "a partial last line";
  for (const bool inotify : {true, false}) {
    for (const bool inFolder : {false, true}) {
      SCOPED_TRACE(std::string(inFolder ? "folder" : "file") + (inotify ? " (inotify)" : " (looking)"));
      const std::string folder = FreshFolder();
      const std::vector<std::string> files = inFolder ? std::vector<std::string>{folder + "/1.log", folder + "/2.log"}
                                                      : std::vector<std::string>{folder + "/1.log"};
      Write(files[0], Header("10:00:00"), false);
      std::string error;
      auto follower = LogFollower::Open(inFolder ? folder : files[0], Mode(inotify), error);
      ASSERT_NE(follower, nullptr) << error;
      Trace trace;
      follower->Poll(trace);
      for (std::size_t f = 0; f < files.size(); ++f) {
        if (f > 0) Write(files[f], Header("11:00:00"), false);
        for (std::size_t at = 0; at < body.size();) {
          const std::size_t piece = std::uniform_int_distribution<std::size_t>(1, 300)(random);
          Write(files[f], body.substr(at, piece), true);
          at += piece;
          follower->Poll(trace);
          std::string whole;
          if (inFolder) {
            LogPaths paths;
            ASSERT_FALSE(ExpandLogArguments({folder}, paths));
            whole = ReadLogSet(paths).buffer;
          } else {
            whole = test::ReadFile(files[0]);
          }
          const std::string expected = CompleteLines(whole);
          ASSERT_EQ(trace.lines.size(), expected.size()) << "after byte " << at << " of file " << f;
          ASSERT_EQ(trace.lines, expected);
        }
      }
      EXPECT_EQ(trace.text.size() - trace.lines.size(), inFolder ? std::string("{next 2.log}").size() : 0);
    }
  }
}

TEST(LogFollower, OpenRefusesWhatItCannotFollow) {
  std::string error;
  EXPECT_EQ(LogFollower::Open(test::TempPath("follow-missing.log"), {}, error), nullptr);
  EXPECT_EQ(error, "No such file or directory");
  EXPECT_EQ(LogFollower::Open("/dev/null", {}, error), nullptr);
  EXPECT_EQ(error, "not a regular file or folder");
}

TEST(LogFollower, WaitWakesOnAnAppendAndOnAStop) {
  // The generous bounds only guard against a hang; nothing waits on time.
  constexpr auto kHangGuard = std::chrono::seconds(60);
  const std::string path = FreshFolder() + "/a.log";
  Write(path, "one\n", false);
  for (const bool inotify : {true, false}) {
    SCOPED_TRACE(inotify ? "inotify" : "looking");
    std::string error;
    auto follower = LogFollower::Open(path, Mode(inotify), error);
    ASSERT_NE(follower, nullptr) << error;
    Trace trace;
    follower->Poll(trace);
    if (inotify) {
      auto woken = std::async(std::launch::async, [&] { return follower->Wait(std::chrono::hours(1)); });
      Write(path, "two\n", true);
      ASSERT_EQ(woken.wait_for(kHangGuard), std::future_status::ready);
      EXPECT_EQ(woken.get(), WaitResult::kWoken);
      follower->Poll(trace);
      EXPECT_EQ(trace.Take(), "one\ntwo\n");
      // Nothing changed: a zero wait times out.
      EXPECT_EQ(follower->Wait(std::chrono::milliseconds(0)), WaitResult::kTimedOut);
    }
    EXPECT_FALSE(follower->StopRequested());
    // The caller's loop: without inotify Wait also returns at each interval.
    auto stopped = std::async(std::launch::async, [&] {
      WaitResult result;
      while ((result = follower->Wait(std::chrono::hours(1))) == WaitResult::kWoken) {
      }
      return result;
    });
    follower->RequestStop();
    ASSERT_EQ(stopped.wait_for(kHangGuard), std::future_status::ready);
    EXPECT_EQ(stopped.get(), WaitResult::kStopped);
    EXPECT_TRUE(follower->StopRequested());
    EXPECT_EQ(follower->Wait(std::chrono::hours(1)), WaitResult::kStopped);
  }
}

}  // namespace
}  // namespace quillet
