// The player finder against a plain one-line-at-a-time version of the same
// rules, on random logs full of names that begin one another, short lines,
// blank names and lines cut short: the same names in the same order, and the
// same progress calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "exec/progress.h"
#include "reports/player_finder.h"
#include "scan_as_read.h"
#include "test_util.h"
#include "text/log_view.h"
#include "text/player_list.h"

namespace quillet {
namespace {

// Every progress call, in order.
class CallLog : public Progress {
 public:
  void Begin(double maximum) override { calls += "B" + std::to_string(static_cast<long long>(maximum)) + ";"; }
  void OnYield() override { calls += "Y"; }
  void OnShow(std::string_view prefix, std::int64_t number, std::string_view suffix) override {
    calls += "S" + CaptionText(prefix, number, suffix) + ";";
  }
  bool Cancelled() override { return false; }
  void End() override { calls += "E"; }
  std::string calls;
};

// The rules read straight: every line feed, the window of 80 characters from
// it, the quote at 27, the previous name, then every listed item tried in turn.
void PlainFindPlayers(const LogView& buf, PlayerList& players, Progress& progress) {
  std::string previous = "oadjio4321";
  std::size_t compareLength = 0;
  progress.Begin(static_cast<double>(buf.Length()));
  Pos s = 1;
  for (;;) {
    progress.Yield();
    const Pos p = buf.FindChar('\n', s);
    if (p == 0) break;
    const LogView window(buf.Mid(p, 80));
    const std::string_view text = window.Length() >= 28 ? window.text().substr(27) : std::string_view();
    bool listed = false;
    for (const std::string& item : players.items()) listed = listed || text.substr(0, item.size()) == item;
    if (window.At(27) == '"' && window.Mid(28, static_cast<Pos>(compareLength)) != previous && !listed) {
      const Pos lineEnd = window.FindChar('\n', 28);
      const LogView line(window.Mid(1, lineEnd == 0 ? 80 : lineEnd - 1));
      Pos end = 0;
      for (Pos i = 28; i < line.Length() && end == 0; ++i) {
        if (line.At(i) == '<' && IsDigit(line.At(i + 1))) end = i;
      }
      if (end != 0) {
        std::string name(window.Range(28, end - 1));
        if (TrimBlanks(name).empty()) {
          previous = players.empty() ? std::string("uauiweuo1122") : players.at(0);
        } else {
          players.Add(name);
          previous = std::move(name);
        }
        compareLength = previous.size();
      }
    }
    progress.Show("Finding Players ", p);
    s = p + 1;
  }
  progress.End();
}

std::string RandomLog(std::mt19937& rng) {
  static const std::vector<std::string> names = {
      "Bob",
      "Bobby",
      "bob",
      "Bo",
      "B",
      "Bob<",
      "a<b",
      "x<5y",
      "  ",
      " ",
      "",
      "Zoë",
      "Zo",
      "Ünter",
      "Ü",
      "Player",
      "Player 2",
      "(1)Player",
      "uauiweuo1122",
      "oadjio4321",
      "oadjio",
      "Console",
      "a\"b",
      "a very long name that runs past the end of the window of eighty",
  };
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  std::string log = "L 12/13/2024 - 00:00:00: Log file started";
  const std::size_t lines = 1 + pick(3000);
  for (std::size_t i = 0; i < lines; ++i) {
    log += pick(20) == 0 ? "\r\n" : "\n";
    switch (pick(8)) {
      case 0:  // not a player line
        log += "L 12/13/2024 - 00:00:00: World triggered \"Round_Start\"";
        break;
      case 1: {  // the quote one place off, or a short line
        log += std::string(pick(40), 'L');
        break;
      }
      default: {
        log += "L 12/13/2024 - 00:00:0" + std::to_string(pick(10)) + ": \"";
        log += names[pick(names.size())];
        if (pick(4) == 0) log += names[pick(names.size())];
        if (pick(10) != 0)
          log += "<" + std::to_string(pick(100)) + "><STEAM_0:1:" + std::to_string(pick(99999)) + "><CT>\"";
        log += " say \"hi\"";
      }
    }
  }
  if (pick(3) == 0) log.resize(log.size() - pick(std::min<std::size_t>(log.size(), 120)));  // cut short
  return log;
}

TEST(FindPlayersAgreement, SameNamesAndProgressAsThePlainRulesOnRandomLogs) {
  std::mt19937 rng(20241213);
  for (int round = 0; round < 300; ++round) {
    const std::string log = RandomLog(rng);
    PlayerList fast, plain;
    if (round % 5 == 0) {  // a list that already holds names
      for (const char* name : {"Bo", "Zoë again", "Player"}) {
        fast.Add(name);
        plain.Add(name);
      }
    }
    CallLog fastCalls, plainCalls;
    FindPlayers(LogView(log), fast, fastCalls);
    PlainFindPlayers(LogView(log), plain, plainCalls);
    ASSERT_EQ(fast.items(), plain.items()) << "round " << round;
    ASSERT_EQ(fastCalls.calls, plainCalls.calls) << "round " << round;
  }
}

// A random log; with `blankFirst`, after `padding` bytes without a line and a
// line whose name is blank, so that the first ranges hold no name at all.
std::string RandomLogOpeningBlank(std::mt19937& rng, bool blankFirst, std::size_t padding) {
  std::string log = RandomLog(rng);
  if (blankFirst) log = std::string(padding, 'x') + "\nL 12/13/2024 - 00:00:00: \"  <1>\" blank" + log;
  return log;
}

// The log cut into ranges read side by side: the same list as the finder's,
// wherever the cuts fall, also when the first ranges hold no name at all (the
// finder's own state then goes on into the next range).
TEST(FindPlayersAgreement, RangesReadSideBySideGiveTheFindersList) {
  std::mt19937 rng(20261213);
  for (int round = 0; round < 300; ++round) {
    const std::string log = RandomLogOpeningBlank(rng, round % 4 == 0, 5000);
    PlayerList whole;
    FindPlayers(LogView(log), whole);
    for (const std::size_t threads : {2, 3, 7}) {
      PlayerList split;
      split = test::PlayersInParts(LogView(log), threads);
      ASSERT_EQ(split.items(), whole.items()) << "round " << round << ", " << threads << " threads";
    }
  }
}

// Random part starts for a buffer of `size` bytes: 1 to 4 parts, the first
// at 1, some of them empty.
std::vector<Pos> RandomStarts(std::mt19937& rng, std::size_t size) {
  std::vector<Pos> starts = {1};
  for (std::size_t n = rng() % 4; n > 0; --n) starts.push_back(1 + static_cast<Pos>(rng() % (size + 1)));
  std::sort(starts.begin(), starts.end());
  return starts;
}

// The finder cut into the parts of a read, each part's lines visited as its
// bytes come in: the finder's list wherever the parts start and the steps
// end, also when the file grew after its size was taken.
TEST(FindPlayersAgreement, ScanWhileReadGivesTheFindersList) {
  std::mt19937 rng(20261214);
  for (int round = 0; round < 300; ++round) {
    const std::string log = RandomLogOpeningBlank(rng, round % 4 == 0, 300);
    PlayerList whole;
    FindPlayers(LogView(log), whole);
    const std::size_t size = round % 3 == 0 ? rng() % (log.size() + 1) : log.size();
    PlayerFinderScan scan;
    test::ScanAsRead(scan, log, size, RandomStarts(rng, size), [&](std::size_t n) { return rng() % n; });
    ASSERT_EQ(scan.TakePlayers().items(), whole.items()) << "round " << round << ", size " << size;
  }
}

// Names that begin one another, in either order, on either side of a cut at
// every place: bytes before the first line feed (never examined) or after the
// last line slide the cut between two ranges over the whole log.
TEST(FindPlayersAgreement, EveryCutOfNamesThatBeginOneAnother) {
  const std::vector<std::vector<std::string>> orders = {{"Bob<", "Bobby", "Bob"},
                                                        {"Bobby", "Bob<", "Bob"},
                                                        {"Bob", "Bobby", "Bob<"},
                                                        {"  ", "uauiweuo1122x", "Ann"},
                                                        {"uauiweuo1122", "  ", "uauiweuo1122y", "Al", "uauiweuo1122z"}};
  for (const auto& names : orders) {
    std::string body;
    for (const std::string& name : names) {
      body += "\nL 12/13/2024 - 00:00:00: \"" + name + "<2><STEAM_0:1:5><CT>\" say \"hi\"";
    }
    for (std::size_t pad = 0; pad <= 2 * body.size(); ++pad) {
      const std::size_t front = pad <= body.size() ? pad : 0;
      const std::size_t back = pad <= body.size() ? 0 : pad - body.size();
      const std::string log = std::string(front, 'L') + body + "\n" + std::string(back, 'x');
      PlayerList whole;
      FindPlayers(LogView(log), whole);
      PlayerList split;
      split = test::PlayersInParts(LogView(log), 2);
      ASSERT_EQ(split.items(), whole.items()) << names[0] << ", " << front << " before, " << back << " after";
    }
  }
}

TEST(PlayerListAgreement, ShortestItemBeginningMatchesATryOfEveryItem) {
  std::mt19937 rng(7);
  const std::string alphabet = "Bbo<1 \xC3\x9C";
  for (int round = 0; round < 200; ++round) {
    PlayerList list;
    std::vector<std::string> added;
    const int n = static_cast<int>(rng() % 12);
    for (int i = 0; i < n; ++i) {
      std::string item;
      for (std::size_t k = rng() % 5; k > 0; --k) item += alphabet[rng() % alphabet.size()];
      list.Add(item);
      added.push_back(item);
    }
    for (int t = 0; t < 50; ++t) {
      std::string text;
      for (std::size_t k = rng() % 7; k > 0; --k) text += alphabet[rng() % alphabet.size()];
      std::size_t want = std::string_view::npos;
      for (const std::string& item : added) {
        if (text.compare(0, item.size(), item) == 0 && item.size() <= text.size()) want = std::min(want, item.size());
      }
      ASSERT_EQ(list.ShortestItemBeginning(text), want) << "text '" << text << "'";
      ASSERT_EQ(list.AnyItemBegins(text), want != std::string_view::npos);
    }
  }
}

}  // namespace
}  // namespace quillet
