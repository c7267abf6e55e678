#include "preview/preview.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>

namespace quillet {

namespace {

constexpr int kSteps = 13;

// The phrases of the preview. Every one but the spectator tag holds a double
// quote, so one walk over the buffer's quotes counts them all: an occurrence
// of a phrase is a quote with the phrase around it at the quote's place in the
// phrase. Each occurrence has its own quote, so every occurrence is counted
// once, back-to-back ones included, as a search that restarts one character
// after each find would count them.
//
// Starting at the quote after the speaker's token:
constexpr std::string_view kSay = ">\" say \"";
constexpr std::string_view kSayTeam = ">\" say_team \"";
constexpr std::string_view kAmx[4] = {
    ">\" triggered \"amx_tsay\"",
    ">\" triggered \"amx_csay\"",
    ">\" triggered \"amx_psay\"",
    ">\" triggered \"amx_chat\"",
};
constexpr std::string_view kAttacked = ">\" attacked \"";
constexpr std::string_view kSlain = ">\" committed suicide with \"world\"";
// The server's own token, whose closing quote is its 8th character.
constexpr std::string_view kServerToken = "<0><><>\"";
// A kick by the console: the quote before Console is the 15th character.
constexpr std::string_view kKicked = "was kicked by \"Console\"";
constexpr Pos kKickedQuote = 14;
// Remote console and admin commands, from the quote that opens the command.
constexpr std::string_view kAddip = "\" addip ";
constexpr std::string_view kAmxBan = "\" amx_ban ";
constexpr std::string_view kAmxSlap = "\" amx_slap ";
// A command counts when " from " lies wholly in the 100 characters that start
// at its quote.
constexpr Pos kFromWindow = 100;
// The furthest a phrase is read before its quote (the kick's) and after it
// (the window that holds " from ").
constexpr Pos kReadBefore = kKickedQuote;
constexpr Pos kReadAfter = kFromWindow - 1;

// Does `phrase` stand at `start`, letter case ignored?
inline bool PhraseAt(const LogView& buf, Pos start, std::string_view phrase) {
  return start >= 1 && EqualNoCase(buf.Mid(start, static_cast<Pos>(phrase.size())), phrase);
}

// Counts the phrases at the quotes in [from, to) into `n`. The phrase at a
// quote q is read from q - kReadBefore to q + kReadAfter.
void CountAtQuotes(const LogView& buf, Pos from, Pos to, PreviewCounts& n) {
  static const NoCaseNeedle kFrom(" from ");
  const auto sentFrom = [&](Pos quote) {
    return kFrom.FindIn(buf.Mid(quote, kFromWindow), 0) != std::string_view::npos;
  };
  // Most quotes open or close a name or value; the bytes around a quote tell
  // at once which phrase, if any, can hold it, so that only those few are
  // compared whole.
  const auto folded = [&](Pos pos) { return FoldByte(static_cast<unsigned char>(buf.At(pos))); };
  const auto countAtQuote = [&](Pos q) {
    const char before = buf.At(q - 1);
    const char after = buf.At(q + 1);
    if (before == '>') {
      if (after == ' ') {
        switch (folded(q + 2)) {
          case 's':  // say or say_team: the blank or "_" after the word
            if (buf.At(q + 5) == ' ') {
              n.chat[0] += PhraseAt(buf, q - 1, kSay);
            } else if (buf.At(q + 5) == '_') {
              n.chat[1] += PhraseAt(buf, q - 1, kSayTeam);
            }
            break;
          case 't':  // triggered "amx_?say" or "amx_chat": the letters after "amx_"
            if (buf.At(q + 12) == '"' && buf.At(q + 16) == '_') {
              const unsigned char c1 = folded(q + 17);
              const unsigned char c2 = folded(q + 18);
              const int i = c1 == 't'                  ? 0
                            : (c1 == 'c' && c2 == 's') ? 1
                            : c1 == 'p'                ? 2
                            : (c1 == 'c' && c2 == 'h') ? 3
                                                       : -1;
              if (i >= 0) n.chat[2 + i] += PhraseAt(buf, q - 1, kAmx[i]);
            }
            break;
          case 'a':
            if (!n.players) n.players = PhraseAt(buf, q - 1, kAttacked);
            break;
          case 'c':  // committed suicide with "world": the quote before world
            if (buf.At(q + 25) == '"' && folded(q + 26) == 'w') n.slain += PhraseAt(buf, q - 1, kSlain);
            break;
          default:
            break;
        }
      }
      if (buf.At(q - 2) == '<' && buf.At(q - 3) == '>') n.chat[6] += PhraseAt(buf, q - 7, kServerToken);
    }
    if (after == ' ') {
      if (folded(q + 2) == 'a') {
        if (PhraseAt(buf, q, kAddip) || PhraseAt(buf, q, kAmxBan)) n.bans += sentFrom(q);
        if (PhraseAt(buf, q, kAmxSlap)) n.slaps += sentFrom(q);
      }
    } else if (before == ' ' && folded(q - 2) == 'y') {
      n.kicks += PhraseAt(buf, q - kKickedQuote, kKicked);
    }
  };
  Pos quotes[1024];
  while (from < to) {
    const std::size_t found = buf.FindCharBatch('"', from, quotes, std::size(quotes));
    if (found == 0) break;
    from = quotes[found - 1] + 1;
    for (std::size_t k = 0; k < found && quotes[k] < to; ++k) countAtQuote(quotes[k]);
  }
}

void AddCounts(PreviewCounts& n, const PreviewCounts& more) {
  for (std::size_t i = 0; i < n.chat.size(); ++i) n.chat[i] += more.chat[i];
  n.players = n.players || more.players;
  n.spectators = n.spectators || more.spectators;
  n.kicks += more.kicks;
  n.slain += more.slain;
  n.bans += more.bans;
  n.slaps += more.slaps;
}

std::string Flag(std::string_view label, bool holds) { return std::string(label) + (holds ? ": YES" : ": NO"); }

std::string AdminLine(std::int64_t count, std::string_view what) {
  std::string line = "(";
  line += NumberText(count);
  line += ") ";
  line += what;
  return line;
}

}  // namespace

PreviewResult ResetPreviewCaptions(PreviewResult current) {
  const PreviewResult design;
  current.chat = design.chat;
  current.entities = design.entities;
  current.characters = "Characters: ";
  current.adminCommands.clear();
  return current;
}

namespace {

// The 13 steps: `count` gives the counts at the first, `search` the word
// search's answer (from the answer shown) at the last.
PreviewResult RunPreview(Pos length, const std::function<PreviewCounts()>& count,
                         const std::function<std::string(const std::string&)>& search, std::string_view word,
                         Progress& progress, PreviewResult current) {
  static constexpr std::string_view kChatLabel[7] = {"say",  "say_team", "Tsay",           "Csay",
                                                     "Psay", "Amx_Chat", "Server Rcon Msg"};
  current.characters = "Characters: " + NumberText(length);
  current.wordSearched = false;
  current.adminCommands.clear();

  // The phrases are counted at the first step; each step then writes its own
  // captions (and counts), so a cancel leaves the later ones as they were.
  PreviewCounts all;
  PreviewCounts& n = current.counts;
  n = PreviewCounts{};
  const auto runStep = [&](int step) {
    if (step <= 7) {
      const int i = step - 1;
      if (step == 1) {
        all = count();
        n = all;
        n.spectators = false;
      }
      current.chat[static_cast<std::size_t>(i)] = std::string(kChatLabel[i]) + ": " + NumberText(n.chat[i]);
    } else if (step == 8) {
      current.entities[0] = Flag("Players", n.players);
    } else if (step == 9) {
      n.spectators = all.spectators;
      current.entities[1] = Flag("Spectators", n.spectators);
    } else if (step == 10) {
      current.entities[2] = Flag("Admins", n.Admins());
    } else if (step == 11) {
      current.entities[3] = Flag("Rcon Users", n.RconUsers());
    } else if (step == 12) {
      if (n.kicks > 0) current.adminCommands.push_back(AdminLine(n.kicks, "Kicked"));
      if (n.slain > 0) current.adminCommands.push_back(AdminLine(n.slain, "Slayed o Suicided"));
      if (n.bans > 0) current.adminCommands.push_back(AdminLine(n.bans, "Banned"));
      if (n.slaps > 0) current.adminCommands.push_back(AdminLine(n.slaps, "Slaps"));
    } else if (!word.empty()) {
      current.wordSearched = true;
      current.wordAnswer = search(current.wordAnswer);
    }
  };
  current.stepsRun = RunSteps(kSteps, "Previewing ", "/13", runStep, progress);
  return current;
}

}  // namespace

void PreviewScan::Started(std::size_t parts, Pos) {
  parts_.assign(parts, {});
  spectators_ = false;
  counts_ = {};
}

Pos PreviewScan::Reach() const { return kReadBefore + kReadAfter + 1; }

void PreviewScan::Visit(std::size_t part, const LogView& view, HitRange range) {
  static const NoCaseNeedle kSpectator("<SPECTATOR>");
  const auto [from, to] = HitsReadingBack(range, kReadBefore, view.Length());
  // The quotes are searched no further than the last one's phrase reads:
  // beyond, a read that keeps nothing may have given the bytes up.
  const LogView near(view.text().substr(0, static_cast<std::size_t>(std::min(view.Length(), to - 1 + kReadAfter))));
  CountAtQuotes(near, from, to, parts_[part]);
  if (!spectators_.load(std::memory_order_relaxed) && near.FindNoCase(kSpectator, from, to) != 0) spectators_ = true;
}

void PreviewScan::Finished(const LogView& buf) {
  counts_ = {};
  for (const PreviewCounts& part : parts_) AddCounts(counts_, part);
  counts_.spectators = spectators_;
  counts_.characters = buf.Length();
  parts_.clear();
}

PreviewResult PreviewLog(const LogView& buf, std::string_view word, SearchMode mode, Progress& progress,
                         PreviewResult current) {
  const auto count = [&] {
    PreviewScan scan;
    scan.Run(buf);
    return scan.Counts();
  };
  const auto search = [&](const std::string& shown) {
    return SearchWordInLog(buf, word, static_cast<int>(mode), progress, false, shown);
  };
  return RunPreview(buf.Length(), count, search, word, progress, std::move(current));
}

PreviewResult PreviewLog(const PreviewCounts& counted, std::optional<bool> wordFound, std::string_view word,
                         Progress& progress, PreviewResult current) {
  const auto search = [&](const std::string& shown) {
    return wordFound ? std::string(*wordFound ? kWordAnswerYes : kWordAnswerNo) : shown;
  };
  return RunPreview(
      counted.characters, [&] { return counted; }, search, word, progress, std::move(current));
}

}  // namespace quillet
