// The state of the main window that every command reads and writes: the log
// buffer, the log-valid flag with the log's date and time, the player list, the
// result list and the chat filters. The windows show it; the scans fill it.
// It also keeps where the phrases its reports search for stand in the buffer,
// found once per log, so that running a report again is a look-up.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/lists.h"
#include "shell/text.h"

namespace quillet {

// The six filter boxes, in the order of their controls Check1 to Check6.
enum class ChatFilter { Say = 0, SayTeam = 1, Tsay = 2, Csay = 3, Psay = 4, Server = 5 };

struct ChatFilters {
  std::array<bool, 6> hide{};  // a ticked box hides its kind
  std::string findWord;        // the Find Word box as typed (UTF-8, or bytes as given)
  bool Hides(ChatFilter f) const { return hide[static_cast<std::size_t>(f)]; }
};

class AppState {
 public:
  AppState() { places_.reserve(kMostPhrases); }

  bool logValid = false;        // the log-valid flag ("1" / "0")
  std::string logDate;          // the header's date (10 characters)
  std::string logTime;          // the header's time (8 characters)
  std::string dateCaption = "Date:";
  std::string timeCaption = "Time:";
  std::string playersCaption = "Players:";
  PlayerList players;
  std::vector<std::string> results;  // the result list
  ChatFilters filters;
  std::string lastPickedPath;   // the browser's pick, outliving the browser

  // The log, byte for byte.
  const std::string& Buffer() const { return buffer_; }
  // The buffer, to be filled or changed: the places found in it so far are
  // forgotten.
  std::string& BufferToFill();
  // Empties the buffer and gives its memory back.
  void DropBuffer();

  // The buffer, its searches for the phrases whose places are known answered
  // by look-up.
  LogView View() const { return LogView(buffer_, &places_); }
  // The same, after finding every place of each of `phrases` (letter case
  // ignored) in the buffer, on every core and once per buffer: a report that
  // searches for them runs from then on by look-up. A phrase too common to
  // list is searched as before.
  LogView ViewFor(std::span<const std::string_view> phrases);
  LogView ViewFor(std::string_view phrase) { return ViewFor(std::span(&phrase, 1)); }

  // "Open Log": empties the buffer, the result list, the player list and the
  // filters, and resets the Info captions. The flag, date and time stay.
  void ResetForOpen();

 private:
  // The most phrases whose places are kept (the reports search for seven).
  // Room for them is made at once, so that a list never moves while a view
  // points at it.
  static constexpr std::size_t kMostPhrases = 8;

  std::string buffer_;
  std::vector<KnownHits> places_;
  std::vector<std::string> tried_;  // the phrases looked for in this buffer (folded)
};

}  // namespace quillet
