// The state of the main window that every command reads and writes: the log
// buffer, the log-valid flag with the log's date and time, the player list, the
// result list and the chat filters. The windows show it; the scans fill it.
// Its log keeps where the phrases its reports search for stand, found once
// per log, so that running a report again is a look-up.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chat/chat.h"
#include "logio/log.h"
#include "reports/log_players.h"
#include "text/log_view.h"
#include "text/player_list.h"

namespace quillet {

class AppState {
 public:
  bool logValid = false;  // the log-valid flag ("1" / "0")
  std::string logDate;    // the header's date (10 characters)
  std::string logTime;    // the header's time (8 characters)
  std::string dateCaption = "Date:";
  std::string timeCaption = "Time:";
  std::string playersCaption = "Players:";
  std::vector<std::string> results;  // the result list
  ChatFilters filters;
  std::string lastPickedPath;  // the browser's pick, outliving the browser

  // The log, byte for byte, and what is found in it once (Log).
  const std::string& Buffer() const { return log_.Bytes(); }
  std::string& BufferToFill() { return log_.BytesToFill(); }
  void DropBuffer() { log_.Drop(); }
  // A followed log's new lines, or its cut to be read again from there; the
  // players are the follower's to bring up to date.
  void AppendToBuffer(std::string_view more) { log_.Append(more); }
  void CutBufferTo(std::size_t size) { log_.CutTo(size); }
  LogView View() const { return log_.View(); }
  LogView ViewFor(std::span<const std::string_view> phrases) { return log_.ViewFor(phrases); }
  LogView ViewFor(std::string_view phrase) { return log_.ViewFor(phrase); }
  // The log's player list: empty until FindPlayers has found it.
  PlayerList& Players() { return log_.Players(); }
  const PlayerList& Players() const { return log_.Players(); }
  // Finds the log's player list (PlayersOf), once per log.
  void FindPlayers(Progress& progress) { PlayersOf(log_, progress); }
  // The player list found another way (a follower that read the log anew).
  void SetPlayers(PlayerList players) { log_.SetPlayers(std::move(players)); }

  // "Open Log": empties the buffer, the result list, the player list and the
  // filters, and resets the Info captions. The flag, date and time stay.
  void ResetForOpen();

 private:
  Log log_;
};

}  // namespace quillet
