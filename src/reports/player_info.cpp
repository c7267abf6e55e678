#include "reports/player_info.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <unordered_set>

#include "reports/token.h"

namespace quillet {

namespace {

constexpr std::string_view kConnected = "\" connected, address \"";
constexpr std::string_view kChangedName = "\" changed name to \"";
constexpr std::string_view kKilled = "\" killed \"";
constexpr std::string_view kAttacked = "\" attacked \"";
constexpr std::string_view kKickedByConsole = "\" was kicked by \"Console\"";
constexpr std::string_view kDisconnected = "\" disconnected\n";
constexpr std::string_view kDisconnectedCrLf = "\" disconnected\r\n";
constexpr std::string_view kFromAddress = "\" from \"";
constexpr std::string_view kKickedPrefix = "Last Action: Kicked";
constexpr const char* kDisconnectedAction = "Ultima Acci\xC3\xB3n: Disconnected (Se Fue)";

// Walk memories: each sequence of walks has its own lane.
constexpr int kOldTokenLane = 0;   // the old token of a rename line (lanes 0-2)
constexpr int kKillerLane = 2;     // the killer before a match (lanes 2-4)
constexpr int kAttackerLane = 5;   // the attacker before a match (lanes 5-7)
constexpr int kKickLane = 1;       // the walk back from a kick line
constexpr int kForwardLane = 0;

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

class PlayerEventScan {
 public:
  PlayerEventScan(const LogView& buf, PlayerList& players, PlayerEvents& ev)
      : buf_(buf), players_(players), ev_(ev), names_(ev.names), userIds_(ev.userIds),
        weapons_(ev.weapons), victims_(ev.victims) {}

  void Run(std::string_view name, Progress& progress) {
    names_.Add(name);  // the names start empty: the chosen name always goes first
    Track(name);
    Pos p = 1;
    while (p > 0) {
      progress.Yield();
      p = buf_.FindNoCase(*needle_, p);
      if (p > 0) {
        if (buf_.WindowIs(p - 18, kChangedName)) {
          // A rename line's new name: its old name is followed from the
          // start, once per line.
          if (followedRenames_.insert(p).second) {
            FollowBackTo(TokenAt(buf_, p - 18, kOldTokenLane).name);
            p = 1;
          }
        } else {
          p = ApplyTokenRule(p);
        }
        p += 1;
      }
      if (progress.Cancelled()) break;
      progress.Show("Analizing Info.", p);
    }
  }

 private:
  void Track(std::string_view name) {
    tracked_.assign(name);
    needle_.emplace("\"" + tracked_);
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
  std::string_view UpToQuote(Pos start, Pos& quote) const {
    quote = buf_.WalkForwardTo('"', start, kForwardLane);
    return buf_.Range(start, quote - 1);
  }

  // The match at `p` is a token of the tracked name. Returns the position the
  // next search starts one after.
  Pos ApplyTokenRule(Pos p) {
    const Pos idStart = p + static_cast<Pos>(tracked_.size()) + 2;
    const Pos idEnd = buf_.WalkForwardTo('>', idStart, kForwardLane);
    if (idEnd - idStart > 20) return p;
    userIds_.Add(buf_.Range(idStart, idEnd - 1));

    const Pos f = buf_.WalkForwardTo('"', p + 1, kForwardLane);
    Pos q = 0;
    if (buf_.WindowIs(f, kConnected)) {
      ev_.lastAddress = UpToQuote(f + 22, q);
      ev_.lastAction = "Last Action: Connected";
    } else if (buf_.WindowIs(f, kChangedName)) {
      const std::string newName(UpToQuote(f + 19, q));
      AddToPlayerList(newName);
      Track(newName);
      names_.Add(newName);
      ev_.lastAction = "Last Action: Changed Name To " + newName;
      // Go on after the new name, so that this line's new name is not read
      // as a rename target right away.
      return q;
    } else if (buf_.WindowIs(f, kKilled)) {
      Pos v = 0;
      const std::string victim = PlayerNameOf(UpToQuote(f + 10, v));
      victims_.Add(victim);
      weapons_.Add(UpToQuote(v + 8, q));
      ev_.kills += 1;
      ev_.lastAction = "Last Action: Killed " + victim;
    } else if (buf_.WindowIs(f, kAttacked)) {
      Pos v = 0, w = 0;
      const std::string victim = PlayerNameOf(UpToQuote(f + 12, v));
      weapons_.Add(UpToQuote(v + 8, w));
      ev_.damages.emplace_back(UpToQuote(w + 11, q));
      ev_.lastAction = "Last Action: Attacked " + victim;
    } else if (buf_.WindowIs(f, kKickedByConsole)) {
      // The kick line's token opens 32 characters after the line feed; the
      // line before it ends just before (before its carriage return, if any).
      const Pos from = buf_.At(p - 33) == '\r' ? p - 35 : p - 34;
      const Pos quote = buf_.WalkBackTo('"', from, kKickLane);
      ev_.lastAction = buf_.WindowIs(quote - 7, kFromAddress) ? "Last Action: Kicked from RCON"
                                                              : "Last Action: Kicked by ADMIN";
    } else if (buf_.WindowIs(f, kDisconnected) || buf_.WindowIs(f, kDisconnectedCrLf)) {
      if (!std::string_view(ev_.lastAction).starts_with(kKickedPrefix)) ev_.lastAction = kDisconnectedAction;
    } else if (buf_.WindowIs(p - 9, kKilled)) {
      ev_.lastAction = "Last Action: Killed by ";
      ev_.lastAction += TokenAt(buf_, p - 9, kKillerLane).name;
      ev_.deaths += 1;
    } else if (buf_.WindowIs(p - 11, kAttacked)) {
      ev_.lastAction = "Last Action: Attacked by ";
      ev_.lastAction += TokenAt(buf_, p - 11, kAttackerLane).name;
    }
    return p;
  }

  const LogView& buf_;
  PlayerList& players_;
  PlayerEvents& ev_;
  OnceList names_, userIds_, weapons_, victims_;
  std::string tracked_;
  std::optional<NoCaseNeedle> needle_;
  std::unordered_set<Pos> followedRenames_;
};

void AppendQuoted(std::string& out, std::string_view item) {
  out += " \" ";
  out += item;
  out += " \" , ";
}

}  // namespace

PlayerEvents ScanPlayerEvents(const LogView& buf, PlayerList& players, std::string_view name, Progress& progress) {
  PlayerEvents ev;
  progress.Begin(static_cast<double>(buf.Length()));
  PlayerEventScan(buf, players, ev).Run(name, progress);
  progress.End();
  return ev;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A damage text read as a number: leading blanks skipped, an optional sign,
// digits and an optional "." with digits.
struct DamageNumber {
  std::size_t signAt = 0;  // where the sign or the first digit stands
  std::size_t end = 0;     // one past the number's last digit
  bool any = false;        // false when no digit begins the text: the value is 0
  bool negative = false;
  std::int64_t whole = 0;  // the digits before the ".", signed, held at the ends of the range
  int vsHalf = -1;         // the digits after the ".", against one half: -1 below, 0 equal, 1 above
};

DamageNumber ReadDamage(std::string_view text) {
  DamageNumber n;
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  n.signAt = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) n.negative = text[i++] == '-';
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    const int d = text[i] - '0';
    if (n.negative) {
      n.whole = n.whole < (INT64_MIN + d) / 10 ? INT64_MIN : n.whole * 10 - d;
    } else {
      n.whole = n.whole > (INT64_MAX - d) / 10 ? INT64_MAX : n.whole * 10 + d;
    }
    n.any = true;
  }
  if (i + 1 < text.size() && text[i] == '.' && IsDigit(text[i + 1])) {
    const char first = text[++i];
    bool restNonZero = false;
    for (++i; i < text.size() && IsDigit(text[i]); ++i) restNonZero = restNonZero || text[i] != '0';
    n.vsHalf = first > '5' ? 1 : first < '5' ? -1 : (restNonZero ? 1 : 0);
    n.any = true;
  }
  n.end = i;
  return n;
}

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
  if (b > 0 && a > INT64_MAX - b) return INT64_MAX;
  if (b < 0 && a < INT64_MIN - b) return INT64_MIN;
  return a + b;
}

// sum + the damage's value, rounded to the nearest whole number, a half to the
// even one; beyond the range of a counter the sum stays at its nearest end.
std::int64_t AddDamage(std::int64_t sum, std::string_view text) {
  const DamageNumber n = ReadDamage(text);
  if (!n.any) return sum;
  const std::int64_t step = n.negative ? -1 : 1;
  std::int64_t base = SaturatingAdd(sum, n.whole);
  if (n.vsHalf > 0 || (n.vsHalf == 0 && base % 2 != 0)) base = SaturatingAdd(base, step);
  return base;
}

}  // namespace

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

PlayerInfoCaptions MakePlayerInfoCaptions(const PlayerEvents& ev) {
  PlayerInfoCaptions c;
  c.label2[2] = ev.lastAddress.empty() ? std::string("IP: Not Found !") : "IP: " + ev.lastAddress;
  c.label2[0] = ev.names.size() == 1 ? "Name: " : "Names: ";
  c.label2[1] = ev.userIds.size() == 1 ? "ID:" : "IDs:";
  for (const std::string& id : ev.userIds) {
    c.label2[1] += " <";
    c.label2[1] += id;
    c.label2[1] += '>';
  }
  for (const std::string& name : ev.names) AppendQuoted(c.label2[0], name);
  for (const std::string& weapon : ev.weapons) AppendQuoted(c.weapons, weapon);
  c.label2[4] = "Efficiency:";
  if (!ev.damages.empty()) {
    std::int64_t sum = 0;
    for (const std::string& damage : ev.damages) sum = AddDamage(sum, damage);
    // The floor of sum / count, below zero too.
    const auto count = static_cast<std::int64_t>(ev.damages.size());
    std::int64_t shown = sum / count;
    if (sum % count != 0 && sum < 0) --shown;
    c.label2[4] = "Efficiency: " + NumberText(shown) + " %";
  }
  c.label2[3] = "Frags: " + NumberText(ev.kills) + "/" + NumberText(ev.deaths);
  c.label2[5] = ev.lastAction;
  c.victims = ev.victims;
  return c;
}

}  // namespace quillet
