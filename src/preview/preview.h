// The log browser's preview: counts of the chat kinds, which entities occur,
// the admin commands, the buffer's length, and the word search of the
// "Content:" frame.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exec/hit_scan.h"
#include "exec/parallel.h"
#include "exec/progress.h"
#include "text/log_view.h"

namespace quillet {

// The mode box of the word search: its chosen index. None is the box with no
// entry chosen (just opened, or text typed into it).
enum class SearchMode { Chat = 0, Player = 1, None = -1 };

// The entry text of a mode index: "Chat", "Player", or "" for no entry.
std::string_view SearchModeText(int modeIndex);

// The answer label's caption before any search.
inline constexpr std::string_view kWordAnswerDesign = "Word Exists?:";
// The word search's two answers.
inline constexpr std::string_view kWordAnswerYes = "Word Exists?: YES";
inline constexpr std::string_view kWordAnswerNo = "Word Exists?: NO";

// What the preview counts; its captions show these.
struct PreviewCounts {
  std::int64_t characters = 0;  // the buffer's length
  // say, say_team, tsay, csay, psay, amx_chat, server rcon messages
  std::array<std::int64_t, 7> chat{};
  bool players = false;  // someone attacked someone
  bool spectators = false;
  std::int64_t kicks = 0, slain = 0, bans = 0, slaps = 0;
  bool Admins() const { return chat[2] > 0 || chat[3] > 0 || chat[4] > 0 || chat[5] > 0; }
  bool RconUsers() const { return chat[6] > 0; }
};

// The captions the preview writes. A default PreviewResult holds the captions
// the browser opens with.
struct PreviewResult {
  // "Characters: " + the buffer's length (the design caption has no
  // trailing blank).
  std::string characters = "Characters:";
  // The chat counts: "say: n", "say_team: n", "Tsay: n", "Csay: n", "Psay: n",
  // "Amx_Chat: n", "Server Rcon Msg: n".
  std::array<std::string, 7> chat = {"say:", "say_team:", "Tsay:", "Csay:", "Psay:", "Amx_Chat:", "Server Rcon Msg:"};
  // Who is in the log: "Players: YES|NO", "Spectators: ...", "Admins: ...",
  // "Rcon Users: ...".
  std::array<std::string, 4> entities = {"Players:", "Spectators:", "Admins:", "Rcon Users:"};
  // The admin commands: "(n) Kicked", "(n) Slayed o Suicided", "(n) Banned", "(n) Slaps",
  // in this order, each only when its count is above zero.
  std::vector<std::string> adminCommands;
  // The word search's answer: written by step 13 when the word box is
  // not empty and the search was not cancelled; else as it was.
  std::string wordAnswer = std::string(kWordAnswerDesign);
  PreviewCounts counts;       // what the steps that ran counted
  bool wordSearched = false;  // step 13 started a word search
  int stepsRun = 0;           // how many of the 13 steps ran (fewer after a cancel)
};

// The captions of an unticked "Preview Data": the chat and entity captions
// and "Characters: " (with its blank) reset, the admin commands emptied; the
// answer label kept.
PreviewResult ResetPreviewCaptions(PreviewResult current);

// The preview over the buffer (the caller has loaded the picked file into it
// when it was empty). Writes "Characters: " + length, then runs 13 steps under
// the progress protocol: Begin(13); each step Yield, Show("Previewing ", step,
// "/13"), its work, then a cancel test that ends the run; End().
// Steps 1-7 count every case-insensitive occurrence of their phrase (chat
// counters), 8-11 set the entity flags, 12 the admin command lines, 13 runs
// the word search silently inside this progress when `word` (as typed, not
// trimmed) is not empty. Captions of the steps that did not run keep their
// values from `current`; the admin command list always starts empty.
PreviewResult PreviewLog(const LogView& buf, std::string_view word, SearchMode mode, Progress& progress,
                         PreviewResult current = {});
// The same steps over what was found while the log was read: its counts
// (PreviewScan) and the word search's answer (WordSearchScan; nothing keeps
// the answer shown).
PreviewResult PreviewLog(const PreviewCounts& counted, std::optional<bool> wordFound, std::string_view word,
                         Progress& progress, PreviewResult current = {});

// The preview's counts, found as the log is read (or side by side over a
// buffer, `Run`): each part counts the phrases at its own quotes, and the
// reader need not keep the log. Its positions stand for the quotes the
// phrases' reach backwards later (HitsReadingBack).
class PreviewScan : public PartScan {
 public:
  // After Finish: the counts, the spectator tag's and the buffer's length included.
  const PreviewCounts& Counts() const { return counts_; }

  Pos Reach() const override;
  Pos KeepFrom(std::size_t part) const override { return NextToVisit(part); }

 protected:
  void Visit(std::size_t part, const LogView& view, HitRange range) override;
  void Started(std::size_t parts, Pos length) override;
  void Finished(const LogView& buf) override;

 private:
  std::vector<PreviewCounts> parts_;
  std::atomic<bool> spectators_{false};
  PreviewCounts counts_;
};

// The word search: does the word (`word` as typed, with leading and trailing
// blanks removed) occur in one of its byte forms, in any letter case, inside a
// chat message (mode 0) or inside the token of a player on a team (mode 1)?
// Every occurrence of every form, overlapping ones too, is tested in the order
// of their positions; the first that passes answers
// "Word Exists?: YES", running out of occurrences "Word Exists?: NO". Any other
// mode index fails every occurrence, so the answer is NO.
// Each step: Yield; a cancel test that ends the search and returns `current`
// unchanged; the search for the next occurrence; with `ownsDialog` the caption
// "Searching " + mode text + " " + position (the bar's maximum, set by Begin,
// is the buffer's length; End closes it). Without `ownsDialog` (inside the
// preview) it never calls Begin, Show or End. With NoProgress() the buffer is
// searched in parts side by side.
// `modeText` is the text of the mode box; empty means the entry text of
// `modeIndex`. The callers start the search only when the untrimmed word is
// not empty; a word of blanks is then empty and occurs at every position.
std::string SearchWordInLog(const LogView& buf, std::string_view word, int modeIndex, Progress& progress,
                            bool ownsDialog = true, std::string_view current = kWordAnswerDesign,
                            std::string_view modeText = {});

// The word search as a search of hits: the occurrences of the word's forms,
// each step showing `caption` + position unless it is empty.
HitSearch WordSearch(std::string_view word, int modeIndex, std::string_view caption = {});

// The word search of SearchWordInLog without progress, run as the log is
// read: the answer is YES when any occurrence passes, whatever their order,
// so each part tests its own occurrences side by side and the reader need
// not keep the log. Its positions stand for the occurrences the tests' reach
// backwards later (HitsReadingBack).
class WordSearchScan : public PartScan {
 public:
  WordSearchScan(std::string_view word, int modeIndex);
  // After Finish: some occurrence passed.
  bool Found() const { return found_; }

  Pos Reach() const override;
  Pos KeepFrom(std::size_t part) const override { return NextToVisit(part); }

 protected:
  void Visit(std::size_t part, const LogView& view, HitRange range) override;
  void Started(std::size_t, Pos) override { found_ = false; }
  void Finished(const LogView&) override {}

 private:
  // The furthest the tests and the search read after an occurrence.
  Pos ReadAfter() const;

  NoCaseNeedles forms_;
  int mode_;
  Pos longest_ = 0;  // the longest form
  std::atomic<bool> found_{false};
};

// Does the occurrence of a word at `pos` stand in a chat message? Its anchor
// is the nearest double quote at or before `pos`, at most 150 positions back;
// it passes when the text before the anchor is a say, say_team, the four amx
// chat commands or a server say.
bool InChatMessage(const LogView& buf, Pos pos);
// Does the occurrence at `pos` stand in the token of a player on a team? Its
// anchor is the nearest double quote at or after `pos`, at most 150 positions
// on; it passes when "<TERRORIST>", "<CT>" or "<SPECTATOR>" ends right before it.
bool InTeamPlayerToken(const LogView& buf, Pos pos);

}  // namespace quillet
