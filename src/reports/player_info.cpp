#include "reports/player_info.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "exec/hit_scan.h"
#include "exec/parallel.h"
#include "reports/name_search_tuning.h"
#include "text/token.h"

namespace quillet {

namespace {

constexpr std::string_view kConnected = "\" connected, address \"";
constexpr std::string_view kKilled = "\" killed \"";
constexpr std::string_view kAttacked = "\" attacked \"";
constexpr std::string_view kKickedByConsole = "\" was kicked by \"Console\"";
constexpr std::string_view kDisconnected = "\" disconnected\n";
constexpr std::string_view kDisconnectedCrLf = "\" disconnected\r\n";
constexpr std::string_view kFromAddress = "\" from \"";
constexpr std::string_view kKickedPrefix = "Last Action: Kicked";
constexpr std::string_view kCaption = "Analizing Info.";
constexpr const char* kDisconnectedAction = "Ultima Acci\xC3\xB3n: Disconnected (Se Fue)";

// A damage text read as a number: leading blanks skipped, an optional sign,
// digits and an optional "." with digits.
struct DamageNumber {
  std::size_t signAt = 0;  // where the sign or the first digit stands
  std::size_t end = 0;     // one past the number's last digit
  bool any = false;        // false when no digit begins the text: the value is 0
  bool negative = false;
  // The digits before the ".", signed; empty when their magnitude passes the
  // largest counter (2^63 - 1).
  std::optional<std::int64_t> whole = 0;
  int vsHalf = -1;        // the digits after the ".", against one half: -1 below, 0 equal, 1 above
  bool fraction = false;  // a digit after the "." is not 0
};

DamageNumber ReadDamage(std::string_view text) {
  DamageNumber n;
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  n.signAt = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) n.negative = text[i++] == '-';
  std::int64_t magnitude = 0;
  bool tooLarge = false;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    tooLarge = tooLarge || __builtin_mul_overflow(magnitude, 10, &magnitude) ||
               __builtin_add_overflow(magnitude, text[i] - '0', &magnitude);
    n.any = true;
  }
  n.whole = tooLarge ? std::nullopt : std::optional(n.negative ? -magnitude : magnitude);
  if (i + 1 < text.size() && text[i] == '.' && IsDigit(text[i + 1])) {
    const char first = text[++i];
    bool restNonZero = false;
    for (++i; i < text.size() && IsDigit(text[i]); ++i) restNonZero = restNonZero || text[i] != '0';
    n.vsHalf = first > '5' ? 1 : first < '5' ? -1 : (restNonZero ? 1 : 0);
    n.fraction = first != '0' || restNonZero;
    n.any = true;
  }
  n.end = i;
  return n;
}

// a + b, empty when the magnitude of the result passes 2^63 - 1.
std::optional<std::int64_t> AddInRange(std::int64_t a, std::int64_t b) {
  std::int64_t r = 0;
  if (__builtin_add_overflow(a, b, &r) || r == INT64_MIN) return std::nullopt;
  return r;
}

// sum + the damage's value, rounded to the nearest whole number, a half to the
// even one; empty when the value or the sum passes the range of a counter.
std::optional<std::int64_t> AddDamage(std::int64_t sum, const DamageNumber& n) {
  if (!n.any) return sum;
  if (!n.whole || (n.fraction && (*n.whole == INT64_MAX || *n.whole == -INT64_MAX))) return std::nullopt;
  std::optional<std::int64_t> base = AddInRange(sum, *n.whole);
  if (base && (n.vsHalf > 0 || (n.vsHalf == 0 && *base % 2 != 0))) base = AddInRange(*base, n.negative ? -1 : 1);
  return base;
}

void Tally(DamageTally& tally, const DamageNumber& n) {
  ++tally.count;
  if (tally.sum) tally.sum = AddDamage(*tally.sum, n);
}

// A collection that takes each text once, in the order met.
class OnceList {
 public:
  explicit OnceList(std::vector<std::string>& items) : items_(items) {
    for (const std::string& s : items_) seen_.insert(s);
  }
  void Add(std::string_view text) {
    if (seen_.find(text) != seen_.end()) return;
    seen_.emplace(text);
    items_.emplace_back(text);
  }

 private:
  std::vector<std::string>& items_;
  std::unordered_set<std::string, TextHash, std::equal_to<>> seen_;
};

// The search for the tracked name: a double quote and the name, letter case
// ignored. A rename line's new name sends the scan back to the start under
// the old name; from there it follows the renames forward again over names
// and stretches it has searched before, and a name worn for an hour of a
// month's log is searched over the whole month. So each name's hits are
// remembered with the stretch of starts they cover, and when the scan first
// goes back, the blocks where each name a rename line can hand on stands are
// marked, and from then on the searches read only those.
class NameSearch {
 public:
  NameSearch(const LogView& buf, const NameSearchTuning& tuning) : buf_(buf), tuning_(tuning) {
    maxRemembered_ = tuning.maxRemembered != 0
                         ? tuning.maxRemembered
                         : std::max<std::size_t>(std::size_t{1} << 20, static_cast<std::size_t>(buf.Length() / 1024));
    remember_ = tuning.remember;
  }

  void Track(std::string_view name) {
    std::string quoted(1, '"');
    quoted += name;
    needle_.emplace(quoted);
    marks_ = blocks_ ? blocks_->MarksOf(name) : nullptr;
    stretches_ = remember_ ? &remembered_[std::string(needle_->folded())] : nullptr;
  }

  // The scan goes back to the start: it will search again what it searched.
  void GoingBack() { wentBack_ = true; }

  // The first match at or after `from`, or 0: buf.FindNoCase(needle, from).
  Pos Next(Pos from) {
    from = std::max<Pos>(from, 1);
    if (stretches_ == nullptr) return Search(from, buf_.Length() + 1);
    std::vector<Stretch>& list = *stretches_;
    auto s = std::upper_bound(list.begin(), list.end(), from, [](Pos p, const Stretch& t) { return p < t.from; });
    if (s == list.begin() || std::prev(s)->to < from) {
      s = list.insert(s, Stretch{from, from, {}});
    } else {
      s = std::prev(s);
    }
    for (;;) {
      const auto hit = std::lower_bound(s->hits.begin(), s->hits.end(), from);
      if (hit != s->hits.end()) return *hit;
      const auto after = std::next(s);
      const Pos limit = after != list.end() ? after->from : buf_.Length() + 1;
      if (const Pos at = s->to < limit ? Search(s->to, limit) : 0; at > 0) {
        s->to = at + 1;
        s->hits.push_back(at);
        if (++rememberedHits_ > maxRemembered_) Forget();
        return at;
      }
      s->to = limit;
      if (after == list.end()) return 0;
      // The stretch now reaches the next one: they become one.
      s->hits.insert(s->hits.end(), after->hits.begin(), after->hits.end());
      s->to = after->to;
      list.erase(after);
    }
  }

 private:
  // The starts from..to - 1 are searched; `hits` are the matches among them.
  struct Stretch {
    Pos from = 0;
    Pos to = 0;
    std::vector<Pos> hits;
  };

  void Forget() {
    remember_ = false;
    remembered_.clear();
    stretches_ = nullptr;
  }

  Pos Search(Pos from, Pos before) {
    if (!blocks_ &&
        (tuning_.marks == NameMarks::kAtOnce || (tuning_.marks == NameMarks::kWhenGoingBack && wentBack_))) {
      blocks_ = std::make_unique<QuotedNameBlocks>(buf_, NamesRenameLinesHandOn(), tuning_.blockBytes);
      marks_ = blocks_->MarksOf(needle_->text().substr(1));
    }
    return blocks_ ? blocks_->FindNoCase(buf_, *needle_, marks_, from, before)
                   : buf_.FindNoCase(*needle_, from, before);
  }

  // The names the scan can come to track: the old and the new name of every
  // rename line, and the name tracked now (letter case ignored: a few names
  // too many cost nothing). None when there are more than can be marked.
  std::vector<std::string> NamesRenameLinesHandOn() const {
    const std::size_t most = QuotedNameBlocks::MostNames(buf_.Length(), tuning_.blockBytes);
    const NoCaseNeedle phrase(kRenamePhrase);
    const auto newNameAt = static_cast<Pos>(kRenamePhrase.size());
    const std::vector<HitRange> ranges = CutIntoRanges(buf_, ProcessorsToUse() * kRangesPerThread);
    std::vector<std::unordered_set<std::string>> found(ranges.size());
    RunSideBySide(ranges.size(), [&](std::size_t k) {
      const LogView view = buf_.Anew();
      for (Pos p = view.FindNoCase(phrase, ranges[k].from, ranges[k].to); p > 0 && found[k].size() <= most;
           p = view.FindNoCase(phrase, p + 1, ranges[k].to)) {
        found[k].insert(FoldedText(TokenAt(view, p).name));
        const Pos quote = view.FindChar('"', p + newNameAt);
        found[k].insert(FoldedText(view.Range(p + newNameAt, (quote > 0 ? quote : view.Length() + 1) - 1)));
      }
    });
    std::unordered_set<std::string> names{std::string(needle_->folded().substr(1))};
    for (auto& part : found) {
      names.merge(part);
      if (names.size() > most) return {};
    }
    return {names.begin(), names.end()};
  }

  const LogView& buf_;
  NameSearchTuning tuning_;
  std::optional<NoCaseNeedle> needle_;
  bool remember_ = true;
  std::size_t maxRemembered_ = 0;
  std::size_t rememberedHits_ = 0;
  std::unordered_map<std::string, std::vector<Stretch>> remembered_;  // by the folded needle
  std::vector<Stretch>* stretches_ = nullptr;                         // the tracked name's
  bool wentBack_ = false;
  std::unique_ptr<QuotedNameBlocks> blocks_;
  const std::uint64_t* marks_ = nullptr;  // the tracked name's, once the blocks are marked
};

class PlayerEventScan {
 public:
  PlayerEventScan(const LogView& buf, PlayerList& players, PlayerEvents& ev, const NameSearchTuning& tuning)
      : buf_(buf),
        players_(players),
        ev_(ev),
        names_(ev.names),
        userIds_(ev.userIds),
        weapons_(ev.weapons),
        victims_(ev.victims),
        search_(buf, tuning),
        replayRuns_(tuning.replayRuns) {}

  void Run(std::string_view name, Progress& progress) {
    names_.Add(name);  // the names start empty: the chosen name always goes first
    Track(name);
    ForEachHit(
        buf_, buf_.Whole(), [&](const LogView&, Pos from, Pos) { return NextHit(from, progress); },
        [&](const LogView&, Pos p) -> Pos {
          if (!buf_.WindowIs(p - 18, kRenamePhrase)) return ApplyTokenRule(p);
          EndRun(p);
          // A rename line's new name: its old name is followed from the
          // start, once per line.
          if (!followedRenames_.insert(p).second) return p;
          FollowBackTo(TokenAt(buf_, p - 18).name);
          search_.GoingBack();
          return 1;
        },
        kCaption, HitScan::Steps::kNextSearch, progress);
  }

 private:
  // What the tracked name's hits from one search start up to its next rename
  // line (or the end) did. Every pass that goes back to the start meets the
  // same hits under the same names again; a run met before is applied at
  // once: its once-only texts are all taken already, its counts add up, and
  // its last action and address are the last ones it set.
  struct HitRun {
    bool complete = false;
    Pos end = 0;             // the rename line's hit that ends it, 0: the end of the buffer
    std::int64_t steps = 0;  // its hits, a step each
    Pos lastShown = 0;       // the last step's caption number
    std::int64_t kills = 0, deaths = 0;
    std::vector<DamageNumber> damages;
    std::optional<std::string> action;  // the last action it set outright
    bool disconnected = false;          // a disconnect line after that action
    std::optional<std::string_view> address;
  };

  // The search's next hit. At the start of a run met before, when the
  // progress hook would see none of its steps, the run is applied at once
  // and the hit that ends it is the next.
  Pos NextHit(Pos from, Progress& progress) {
    if (replayRuns_ && atRunStart_) {
      atRunStart_ = false;
      auto [at, fresh] = runs_.try_emplace({tracked_, from});
      HitRun& run = at->second;
      if (fresh) {
        open_ = &run;
      } else if (run.complete && progress.QuietSteps(run.steps) >= run.steps) {
        Replay(run);
        if (run.steps > 0) progress.Passed(run.steps, kCaption, run.lastShown);
        atRunStart_ = true;
        return run.end;
      }
    }
    const Pos hit = search_.Next(from);
    if (hit == 0) EndRun(0);
    return hit;
  }

  // The open run ends before the hit at `end` (0: no hit is left); the next
  // search starts a run.
  void EndRun(Pos end) {
    atRunStart_ = true;
    if (open_ == nullptr) return;
    open_->end = end;
    open_->complete = true;
    open_ = nullptr;
  }

  void Replay(const HitRun& run) {
    ev_.kills += run.kills;
    ev_.deaths += run.deaths;
    for (const DamageNumber& n : run.damages) Tally(ev_.damages, n);
    if (run.address) ev_.lastAddress = *run.address;
    if (run.action) ev_.lastAction = *run.action;
    if (run.disconnected) Disconnect();
  }

  // The effects of a hit, on the scan and on the open run.
  void SetAction(std::string action) {
    if (open_ != nullptr) {
      open_->action = action;
      open_->disconnected = false;
    }
    ev_.lastAction = std::move(action);
  }
  void Disconnect() {
    if (open_ != nullptr) open_->disconnected = true;
    if (!std::string_view(ev_.lastAction).starts_with(kKickedPrefix)) ev_.lastAction = kDisconnectedAction;
  }
  void AddKill() {
    if (open_ != nullptr) ++open_->kills;
    ev_.kills += 1;
  }
  void AddDeath() {
    if (open_ != nullptr) ++open_->deaths;
    ev_.deaths += 1;
  }
  void AddDamage(std::string_view damage) {
    const DamageNumber n = ReadDamage(damage);
    if (open_ != nullptr) open_->damages.push_back(n);
    Tally(ev_.damages, n);
  }
  void SetAddress(std::string_view address) {
    if (open_ != nullptr) open_->address = address;
    ev_.lastAddress = address;
  }

  void Track(std::string_view name) {
    tracked_.assign(name);
    search_.Track(name);
  }

  void AddToPlayerList(const std::string& name) {
    const bool listed = name.empty() ? !IsNotInList(players_.items(), name) : players_.Contains(name);
    if (listed) return;
    players_.Add(name);
    ev_.addedPlayers.push_back(name);
  }

  void FollowBackTo(std::string_view oldNameView) {
    const std::string oldName(oldNameView);
    ev_.lastAction = "Last Action: Changed Name To " + oldName;
    AddToPlayerList(oldName);
    names_.Add(oldName);
    Track(oldName);
  }

  // The text from `start` up to the next double quote, and that quote's position.
  std::string_view TextToQuote(Pos start, Pos& quote) const {
    const QuotedText text = UpToQuote(buf_, start);
    quote = text.quote;
    return text.text;
  }

  // The match at `p` is a token of the tracked name. Returns the position the
  // next search starts one after.
  Pos ApplyTokenRule(Pos p) {
    const Pos shown = ApplyToken(p);
    if (open_ != nullptr) {
      ++open_->steps;
      open_->lastShown = shown + 1;
    }
    return shown;
  }

  Pos ApplyToken(Pos p) {
    const Pos idStart = p + static_cast<Pos>(tracked_.size()) + 2;
    const Pos idEnd = buf_.WalkForwardTo('>', idStart);
    if (idEnd - idStart > 20) return p;
    userIds_.Add(buf_.Range(idStart, idEnd - 1));

    const Pos f = buf_.WalkForwardTo('"', p + 1);
    Pos q = 0;
    if (buf_.WindowIs(f, kConnected)) {
      SetAddress(TextToQuote(f + 22, q));
      SetAction("Last Action: Connected");
    } else if (buf_.WindowIs(f, kRenamePhrase)) {
      EndRun(p);
      const std::string newName(TextToQuote(f + 19, q));
      AddToPlayerList(newName);
      Track(newName);
      names_.Add(newName);
      ev_.lastAction = "Last Action: Changed Name To " + newName;
      // Go on after the new name, so that this line's new name is not read
      // as a rename target right away.
      return q;
    } else if (buf_.WindowIs(f, kKilled)) {
      Pos v = 0;
      const std::string victim = PlayerNameOf(TextToQuote(f + 10, v));
      victims_.Add(victim);
      weapons_.Add(TextToQuote(v + 8, q));
      AddKill();
      SetAction("Last Action: Killed " + victim);
    } else if (buf_.WindowIs(f, kAttacked)) {
      Pos v = 0, w = 0;
      const std::string victim = PlayerNameOf(TextToQuote(f + 12, v));
      weapons_.Add(TextToQuote(v + 8, w));
      AddDamage(TextToQuote(w + 11, q));
      SetAction("Last Action: Attacked " + victim);
    } else if (buf_.WindowIs(f, kKickedByConsole)) {
      // The kick line's token opens 32 characters after the line feed; the
      // line before it ends just before (before its carriage return, if any).
      const Pos from = buf_.At(p - 33) == '\r' ? p - 35 : p - 34;
      const Pos quote = buf_.WalkBackTo('"', from);
      SetAction(buf_.WindowIs(quote - 7, kFromAddress) ? "Last Action: Kicked from RCON"
                                                       : "Last Action: Kicked by ADMIN");
    } else if (buf_.WindowIs(f, kDisconnected) || buf_.WindowIs(f, kDisconnectedCrLf)) {
      Disconnect();
    } else if (buf_.WindowIs(p - 9, kKilled)) {
      SetAction("Last Action: Killed by " + std::string(TokenAt(buf_, p - 9).name));
      AddDeath();
    } else if (buf_.WindowIs(p - 11, kAttacked)) {
      SetAction("Last Action: Attacked by " + std::string(TokenAt(buf_, p - 11).name));
    }
    return p;
  }

  const LogView& buf_;
  PlayerList& players_;
  PlayerEvents& ev_;
  OnceList names_, userIds_, weapons_, victims_;
  std::string tracked_;
  NameSearch search_;
  std::unordered_set<Pos> followedRenames_;
  bool replayRuns_ = true;
  bool atRunStart_ = true;
  std::map<std::pair<std::string, Pos>, HitRun> runs_;  // by tracked name and search start
  HitRun* open_ = nullptr;                              // the run being recorded
};

void AppendQuoted(std::string& out, std::string_view item) {
  out += " \" ";
  out += item;
  out += " \" , ";
}

}  // namespace

PlayerEvents ScanPlayerEvents(const LogView& buf, PlayerList& players, std::string_view name, Progress& progress,
                              const NameSearchTuning& tuning) {
  PlayerEvents ev;
  progress.Begin(static_cast<double>(buf.Length()));
  PlayerEventScan(buf, players, ev, tuning).Run(name, progress);
  progress.End();
  return ev;
}

PlayerEvents ScanPlayerEvents(const LogView& buf, PlayerList& players, std::string_view name, Progress& progress) {
  return ScanPlayerEvents(buf, players, name, progress, NameSearchTuning{});
}

double LeadingNumber(std::string_view text) {
  const DamageNumber n = ReadDamage(text);
  if (!n.any) return 0;
  // from_chars takes no "+" and reads the number the same in every locale.
  const std::size_t numberFrom = text[n.signAt] == '+' ? n.signAt + 1 : n.signAt;
  double value = 0;
  const auto result = std::from_chars(text.data() + numberFrom, text.data() + n.end, value);
  if (result.ec == std::errc::result_out_of_range) value = n.negative ? -HUGE_VAL : HUGE_VAL;
  return value;
}

void DamageTally::Add(std::string_view damage) { Tally(*this, ReadDamage(damage)); }

std::optional<std::int64_t> EfficiencyOf(const PlayerEvents& ev) {
  const std::optional<std::int64_t> sum = ev.damages.sum;
  // A sum beyond the range of a counter has no figure.
  if (ev.damages.count == 0 || !sum) return std::nullopt;
  // The floor of sum / count, below zero too.
  const std::int64_t count = ev.damages.count;
  std::int64_t efficiency = *sum / count;
  if (*sum % count != 0 && *sum < 0) --efficiency;
  return efficiency;
}

PlayerInfoCaptions MakePlayerInfoCaptions(const PlayerEvents& ev) {
  PlayerInfoCaptions c;
  c.address = ev.lastAddress.empty() ? std::string("IP: Not Found !") : "IP: " + ev.lastAddress;
  c.names = ev.names.size() == 1 ? "Name: " : "Names: ";
  c.ids = ev.userIds.size() == 1 ? "ID:" : "IDs:";
  for (const std::string& id : ev.userIds) {
    c.ids += " <";
    c.ids += id;
    c.ids += '>';
  }
  for (const std::string& name : ev.names) AppendQuoted(c.names, name);
  for (const std::string& weapon : ev.weapons) AppendQuoted(c.weapons, weapon);
  const std::optional<std::int64_t> efficiency = EfficiencyOf(ev);
  c.efficiency = efficiency ? "Efficiency: " + NumberText(*efficiency) + " %" : std::string("Efficiency:");
  c.frags = "Frags: " + NumberText(ev.kills) + "/" + NumberText(ev.deaths);
  c.lastAction = ev.lastAction;
  c.victims = ev.victims;
  return c;
}

}  // namespace quillet
