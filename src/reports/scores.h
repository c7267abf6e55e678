// The scores table: each team's score and, for every player of the player
// list, the frags and deaths counted since the last restart of the game.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "exec/progress.h"
#include "text/log_view.h"
#include "text/player_list.h"

namespace quillet {

// What the scores window shows: the two frame captions and the two lists.
struct ScoresTable {
  std::string ctCaption = "TEAM CT scored ";                // the CT frame's caption
  std::string terroristCaption = "TEAM TERRORIST scored ";  // the terrorists' frame's caption
  std::vector<std::string> ct;                              // players whose last team was exactly "CT"
  std::vector<std::string> terrorist;                       // every other player
};

// The scores in their pieces: each team's score text as the log writes it
// (none without a score line) and its players with their counts.
struct PlayerScore {
  std::string name;
  std::int64_t frags = 0;
  std::int64_t deaths = 0;
};
struct TeamScores {
  std::optional<std::string> score;
  std::vector<PlayerScore> players;
};
struct ScoresCount {
  TeamScores ct;         // players whose last team was exactly "CT"
  TeamScores terrorist;  // every other player
};

// The scans of BuildScoresTable, with the same progress steps, in pieces.
ScoresCount CountScores(const LogView& buf, const PlayerList& players, Progress& progress = NoProgress());

// The scores of a log that grows by lines at its end. Where its last restart
// line and each team's last score line stand is kept and brought up to date
// from the bytes the log gains, and the frags are counted again from the last
// restart line on only. Each count equals CountScores of the log as it is.
class GrowingScores {
 public:
  // The count of the whole log as CountScores gives it, progress steps and all.
  ScoresCount Count(const LogView& buf, const PlayerList& players, Progress& progress = NoProgress());
  // The log has gained bytes at its end since the last count (a log that no
  // longer begins with the bytes it had is counted with Count): the count of
  // the whole of it for `players`, its list now.
  ScoresCount CountGrown(const LogView& buf, const PlayerList& players);

 private:
  // Score lines searched from `scoresFrom` on, frags counted from the last restart line on.
  ScoresCount CountFrom(const LogView& buf, const PlayerList& players, Pos scoresFrom, Progress& progress);

  Pos read_ = 0;                          // the bytes the places below are known for; 0 for none
  Pos restart_ = 0;                       // the line feed before the last restart line; 0 for none known
  Pos ctScore_ = 0, terroristScore_ = 0;  // where each team's last score text starts; 0 for none
};

// The window's captions and lines of the counts.
ScoresTable ScoresTableOf(const ScoresCount& count);

// Runs the whole "Scores Table" command over the buffer without a window:
// progress set-up (maximum = buffer length), the score-line scan (caption
// "Scanning Scores " + position), then, unless it was cancelled, the frag scan
// (caption "Analizing info." + position) and one list line per player,
// `name    frags/deaths`, in player-list order; then the progress end. A cancel
// in the frag scan still writes the lines with the counts reached. The tables
// are as long as the player list, however long it is.
ScoresTable BuildScoresTable(const LogView& buf, const PlayerList& players, Progress& progress = NoProgress());

// The phrases the scores table searches for (letter case ignored) besides the
// line starts: a team's score line, a kill, a suicide, and a restart (whose
// line starts 24 characters before it; the count begins at the last one).
inline constexpr std::string_view kTeamScorePhrase = ": Team \"";
inline constexpr std::string_view kKillPhrase = "\" killed \"";
inline constexpr std::string_view kSuicidePhrase = "\" committed suicide with \"";
inline constexpr std::string_view kRestartPhrase = ": World triggered \"Restart_Round_(";
inline constexpr std::string_view kScoresPhrases[] = {kTeamScorePhrase, kKillPhrase, kSuicidePhrase, kRestartPhrase};

// The line starts at or after a position: a line feed, then "L" (either
// case) and a blank. The same answers as buf.FindNoCase("\nL ", from), found
// from the line feeds a batch at a time: the frag scan asks at every line,
// and a search of its own for each costs more than the line.
class LineStarts {
 public:
  explicit LineStarts(const LogView& buf) : buf_(buf) {}
  Pos Next(Pos from);

 private:
  // The line feeds from `from` on, as many as one batch holds.
  void Fill(Pos from);

  const LogView& buf_;
  Pos feeds_[512];
  std::size_t n_ = 0;
  std::size_t at_ = 0;                           // no feed before this one is at or after the last `from`
  Pos start_ = std::numeric_limits<Pos>::max();  // the batch holds every line feed from start_ to its last one
};

// The first item of a list, from index 0, that contains a text with ASCII
// letter case ignored: the answer of FindInList(0, items, text, false),
// remembered per text and found through an index of the items' three-letter
// pieces instead of a walk of the whole list. The list must not change while
// the lookup lives.
class FirstContainingLookup {
 public:
  explicit FirstContainingLookup(const std::vector<std::string>& items);
  ~FirstContainingLookup();
  FirstContainingLookup(const FirstContainingLookup&) = delete;
  FirstContainingLookup& operator=(const FirstContainingLookup&) = delete;

  Index Find(std::string_view text);

 private:
  Index Compute(std::string_view text);
  void BuildIndex();

  const std::vector<std::string>& items_;
  std::unordered_map<std::string, Index, TextHash, std::equal_to<>> known_;
  struct PieceIndex;
  std::unique_ptr<PieceIndex> pieces_;  // built at the first look-up that needs it
};

}  // namespace quillet
