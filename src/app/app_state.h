// The state of the main window that every command reads and writes: the log
// buffer, the log-valid flag with the log's date and time, the player list, the
// result list and the chat filters. The windows show it; the scans fill it.
// It also keeps where the phrases its reports search for stand in the buffer,
// found once per log, so that running a report again is a look-up.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "logio/encoding.h"
#include "chat/chat.h"
#include "text/player_list.h"
#include "text/log_view.h"

namespace quillet {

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
  // The buffer's encoding, checked the first time it is asked for and kept
  // with the places.
  LogEncoding Encoding();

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
  std::optional<LogEncoding> encoding_;
};

}  // namespace quillet
