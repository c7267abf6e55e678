#include "reports/scores.h"

#include <algorithm>
#include <iterator>

#include "exec/hit_scan.h"
#include "text/token.h"

namespace quillet {

namespace {

// A forward search whose last answer is kept: a scan that asks again from a
// later start before that answer gets it without reading the text again.
class RememberedSearch {
 public:
  RememberedSearch(const LogView& buf, const NoCaseNeedle& needle) : buf_(buf), needle_(needle) {}
  Pos Next(Pos from) {
    if (from < 1) from = 1;
    if (from_ >= 1 && from_ <= from && (result_ == 0 || from <= result_)) return result_;
    from_ = from;
    result_ = buf_.FindNoCase(needle_, from);
    return result_;
  }

 private:
  const LogView& buf_;
  const NoCaseNeedle& needle_;
  Pos from_ = -1;
  Pos result_ = -1;
};

// The score lines from `from` on: the last team line of each side wins, its
// score text starting at `ctScore` or `terroristScore`.
void ScanScoreLines(const LogView& buf, Pos from, Pos& ctScore, Pos& terroristScore, Progress& progress) {
  static const NoCaseNeedle kTeamLine(kTeamScorePhrase);
  ForEachHit(
      buf, {from, buf.Length() + 1},
      [](const LogView& log, Pos at, Pos before) { return log.FindNoCase(kTeamLine, at, before); },
      [&](const LogView& log, Pos p) {
        if (log.WindowIs(p + 8, "CT\"")) {
          ctScore = p + 20;
        } else if (log.WindowIs(p + 8, "TERRORIST\"")) {
          terroristScore = p + 27;
        }
      },
      "Scanning Scores ", HitScan::Steps::kNextSearch, progress);
}

std::optional<std::string> ScoreText(const LogView& buf, Pos at) {
  if (at == 0) return std::nullopt;
  return std::string(UpToQuote(buf, at).text);
}

// Per-player counts since the last restart, indexed like the player list.
struct FragTables {
  std::vector<std::int64_t> frags, deaths;
  std::vector<std::string> team;
  explicit FragTables(std::size_t n) : frags(n, 0), deaths(n, 0), team(n, "0") {}
  void Reset() {
    std::fill(frags.begin(), frags.end(), 0);
    std::fill(deaths.begin(), deaths.end(), 0);
    std::fill(team.begin(), team.end(), std::string("0"));
  }
};

// Where a name counts: whether an item equals it, and the first item that
// contains it with letter case ignored.
struct NameSlot {
  bool listed = false;
  Index first = -1;
};

class NameSlots {
 public:
  explicit NameSlots(const PlayerList& players) : players_(players), lookup_(players.items()) {}
  NameSlot Of(const std::string& name) {
    const auto it = known_.find(name);
    if (it != known_.end()) return it->second;
    NameSlot slot;
    slot.listed = !IsNotInListOfPlayers(name);
    slot.first = lookup_.Find(name);
    known_.emplace(name, slot);
    return slot;
  }

 private:
  bool IsNotInListOfPlayers(std::string_view name) const {
    // The list's own exact look-up answers like IsNotInList, the empty text
    // aside, which never reaches here.
    return !players_.Contains(name);
  }
  const PlayerList& players_;
  FirstContainingLookup lookup_;
  std::unordered_map<std::string, NameSlot, TextHash, std::equal_to<>> known_;
};

// A restart line: its phrase stands, in this letter case, 24 characters after
// the line start ("\nL " and the line's time).
constexpr Pos kRestartAt = 24;

// The line start of the last restart line that starts at or after `from`, 0
// when there is none: the frag scan can begin there, as every count is reset
// at a restart line.
Pos LastRestartLine(const LogView& buf, Pos from) {
  static const NoCaseNeedle kRestart(kRestartPhrase);
  Pos last = 0;
  for (Pos h = buf.FindNoCase(kRestart, from + kRestartAt); h != 0; h = buf.FindNoCase(kRestart, h + 1)) {
    const Pos p = h - kRestartAt;
    if (buf.At(p) == '\n' && FoldByte(static_cast<unsigned char>(buf.At(p + 1))) == 'l' && buf.At(p + 2) == ' ' &&
        buf.WindowIs(h, kRestartPhrase)) {
      last = p;
    }
  }
  return last;
}

// The frags and deaths from the line start `from` on (a line feed, or 1 for
// the whole log); `restart` becomes the line start of the last restart line
// met. False when the scan was cancelled before the log's end.
bool ScanFrags(const LogView& buf, Pos from, const PlayerList& players, FragTables& tables, Pos& restart,
               Progress& progress) {
  static const NoCaseNeedle kKill(kKillPhrase);
  static const NoCaseNeedle kSuicide(kSuicidePhrase);
  const Pos killLength = static_cast<Pos>(kKill.size());
  const Pos suicideLength = static_cast<Pos>(kSuicide.size());

  LineStarts lines(buf);
  LineStarts lineEnds(buf);
  RememberedSearch kills(buf, kKill);
  RememberedSearch suicides(buf, kSuicide);
  NameSlots slots(players);
  std::string name, userId, team, victimName, victimUserId, victimTeam;
  bool ended = false;

  ForEachHit(
      buf, {from, buf.Length() + 1},
      [&](const LogView&, Pos at, Pos) {
        const Pos p = lines.Next(at);
        ended = p == 0;
        return p;
      },
      [&](const LogView&, Pos p) {
        if (buf.WindowIs(p + kRestartAt, kRestartPhrase)) {
          tables.Reset();
          restart = p;
        } else if (buf.At(p + 26) == '"') {
          // The line text runs from the token's first character to just before
          // the next line start (to the buffer's end on the last line).
          const Pos first = p + 27;
          Pos next = lines.Next(p + 1);
          if (next != 0 && next < first) next = lineEnds.Next(first);
          const Pos last = next == 0 ? buf.Length() : next - 1;

          const Pos k = kills.Next(first);
          if (k != 0 && k + killLength - 1 <= last) {
            const Pos victimStart = k + killLength;
            const Pos victimQuote = std::min(buf.WalkForwardTo('"', victimStart), last + 1);
            name.clear(), userId.clear(), team.clear();
            victimName.clear(), victimUserId.clear(), victimTeam.clear();
            SplitPlayerToken(buf.Range(first, k - 1), name, userId, team);
            SplitPlayerToken(buf.Range(victimStart, victimQuote - 1), victimName, victimUserId, victimTeam);
            if (!name.empty()) {
              const NameSlot killer = slots.Of(name);
              if (killer.listed && killer.first >= 0) {
                const auto g = static_cast<std::size_t>(killer.first);
                tables.frags[g] += (team == victimTeam) ? -1 : 1;
                tables.team[g] = team;
              }
            }
            if (!victimName.empty()) {
              const NameSlot victim = slots.Of(victimName);
              if (victim.listed && victim.first >= 0) {
                const auto g = static_cast<std::size_t>(victim.first);
                tables.deaths[g] += 1;
                tables.team[g] = victimTeam;
              }
            }
          } else {
            const Pos s = suicides.Next(first);
            if (s != 0 && s + suicideLength - 1 <= last) {
              name.clear(), userId.clear(), team.clear();
              SplitPlayerToken(buf.Range(first, s - 1), name, userId, team);
              if (!name.empty()) {
                const NameSlot self = slots.Of(name);
                if (self.first >= 0) {
                  const auto g = static_cast<std::size_t>(self.first);
                  tables.frags[g] -= 1;
                  tables.deaths[g] += 1;
                  tables.team[g] = team;
                }
              }
            }
          }
        }
      },
      "Analizing info.", HitScan::Steps::kNextSearch, progress);
  return ended;
}

}  // namespace

ScoresCount CountScores(const LogView& buf, const PlayerList& players, Progress& progress) {
  return GrowingScores().Count(buf, players, progress);
}

ScoresCount GrowingScores::Count(const LogView& buf, const PlayerList& players, Progress& progress) {
  *this = GrowingScores();
  return CountFrom(buf, players, 1, progress);
}

ScoresCount GrowingScores::CountGrown(const LogView& buf, const PlayerList& players) {
  if (read_ == 0 || read_ > buf.Length()) return Count(buf, players);
  // A score line or a restart line is known by its own line alone: the lines
  // before the last line feed read stand as they were read.
  const std::size_t feed = buf.text().rfind('\n', static_cast<std::size_t>(read_ - 1));
  const Pos resume = feed == std::string_view::npos ? 1 : static_cast<Pos>(feed) + 1;
  return CountFrom(buf, players, resume, NoProgress());
}

ScoresCount GrowingScores::CountFrom(const LogView& buf, const PlayerList& players, Pos scoresFrom,
                                     Progress& progress) {
  ScoresCount count;
  FragTables tables(players.size());
  RunStages(static_cast<double>(buf.Length()),
            {[&] { ScanScoreLines(buf, scoresFrom, ctScore_, terroristScore_, progress); },
             [&] {
               // Every count before the last restart line is reset there, so
               // the count begins at the last one. A cancelled count leaves
               // the places short: the next reads it all.
               restart_ = std::max(restart_, LastRestartLine(buf, scoresFrom));
               const bool ended = ScanFrags(buf, restart_ == 0 ? 1 : restart_, players, tables, restart_, progress);
               read_ = ended ? buf.Length() : 0;
               ForEachQuietStep(
                   players.size(),
                   [&](std::size_t i) {
                     (tables.team[i] == "CT" ? count.ct : count.terrorist)
                         .players.push_back({players.at(i), tables.frags[i], tables.deaths[i]});
                   },
                   progress);
             }},
            progress);
  count.ct.score = ScoreText(buf, ctScore_);
  count.terrorist.score = ScoreText(buf, terroristScore_);
  return count;
}

ScoresTable ScoresTableOf(const ScoresCount& count) {
  ScoresTable table;
  const auto caption = [](const TeamScores& team, std::string_view name, std::string& out) {
    if (!team.score) return;
    out = "Team ";
    out += name;
    out += " scored ";
    out += *team.score;
    out += ' ';
  };
  const auto lines = [](const TeamScores& team, std::vector<std::string>& out) {
    for (const PlayerScore& p : team.players) {
      std::string line = p.name;
      line += "    ";
      line += NumberText(p.frags);
      line += '/';
      line += NumberText(p.deaths);
      out.push_back(std::move(line));
    }
  };
  caption(count.ct, "CT", table.ctCaption);
  caption(count.terrorist, "TERRORIST", table.terroristCaption);
  lines(count.ct, table.ct);
  lines(count.terrorist, table.terrorist);
  return table;
}

ScoresTable BuildScoresTable(const LogView& buf, const PlayerList& players, Progress& progress) {
  return ScoresTableOf(CountScores(buf, players, progress));
}

Pos LineStarts::Next(Pos from) {
  from = std::max<Pos>(from, 1);
  if (from < start_ || (n_ > 0 && from > feeds_[n_ - 1])) Fill(from);
  // The scan asks from a little further on each time: the next feed is
  // found from the last answer's.
  if (at_ > 0 && feeds_[at_ - 1] >= from) at_ = 0;
  for (;;) {
    for (; at_ < n_; ++at_) {
      const Pos f = feeds_[at_];
      if (f >= from && FoldByte(static_cast<unsigned char>(buf_.At(f + 1))) == 'l' && buf_.At(f + 2) == ' ') return f;
    }
    if (n_ == 0) return 0;  // no line feed from start_ on
    Fill(feeds_[n_ - 1] + 1);
  }
}

void LineStarts::Fill(Pos from) {
  start_ = from;
  at_ = 0;
  n_ = buf_.FindCharBatch('\n', from, feeds_, std::size(feeds_));
}

// Every item's three-letter pieces, folded, with the indexes of the items
// that hold them in increasing order.
struct FirstContainingLookup::PieceIndex {
  std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> holders;
};

namespace {
std::uint32_t PieceAt(std::string_view s, std::size_t i) {
  return (static_cast<std::uint32_t>(FoldByte(static_cast<unsigned char>(s[i]))) << 16) |
         (static_cast<std::uint32_t>(FoldByte(static_cast<unsigned char>(s[i + 1]))) << 8) |
         static_cast<std::uint32_t>(FoldByte(static_cast<unsigned char>(s[i + 2])));
}
}  // namespace

FirstContainingLookup::FirstContainingLookup(const std::vector<std::string>& items) : items_(items) {}
FirstContainingLookup::~FirstContainingLookup() = default;

Index FirstContainingLookup::Find(std::string_view text) {
  const auto it = known_.find(text);
  if (it != known_.end()) return it->second;
  const Index found = Compute(text);
  known_.emplace(std::string(text), found);
  return found;
}

void FirstContainingLookup::BuildIndex() {
  pieces_ = std::make_unique<PieceIndex>();
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const std::string& item = items_[i];
    for (std::size_t j = 0; j + 3 <= item.size(); ++j) {
      std::vector<std::uint32_t>& holders = pieces_->holders[PieceAt(item, j)];
      if (holders.empty() || holders.back() != i) holders.push_back(static_cast<std::uint32_t>(i));
    }
  }
}

Index FirstContainingLookup::Compute(std::string_view text) {
  // Texts shorter than a piece are rare (a name of one or two letters); the
  // list is walked for them.
  if (text.size() < 3) return FindInList(0, items_, text, false);
  if (!pieces_) BuildIndex();
  // An item that contains the text holds every piece of it, so the holders of
  // the text's rarest piece, in order, are the only candidates.
  const std::vector<std::uint32_t>* fewest = nullptr;
  for (std::size_t j = 0; j + 3 <= text.size(); ++j) {
    const auto it = pieces_->holders.find(PieceAt(text, j));
    if (it == pieces_->holders.end()) return -1;
    if (fewest == nullptr || it->second.size() < fewest->size()) fewest = &it->second;
  }
  const NoCaseNeedle needle(text);
  for (const std::uint32_t i : *fewest) {
    if (needle.FindIn(items_[i], 0) != std::string_view::npos) return static_cast<Index>(i);
  }
  return -1;
}

}  // namespace quillet
