// The state of the main window that every command reads and writes: the log
// buffer, the log-valid flag with the log's date and time, the player list, the
// result list and the chat filters. The windows show it; the scans fill it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "shell/lists.h"
#include "shell/text.h"

namespace quillet {

// The six filter boxes, in the order of their controls Check1 to Check6.
enum class ChatFilter { Say = 0, SayTeam = 1, Tsay = 2, Csay = 3, Psay = 4, Server = 5 };

struct ChatFilters {
  std::array<bool, 6> hide{};  // a ticked box hides its kind
  std::string findWord;        // the Find Word box, as bytes of the log
  // The box holds a character the log cannot hold: no message contains it.
  bool findWordOccursNowhere = false;
  bool Hides(ChatFilter f) const { return hide[static_cast<std::size_t>(f)]; }
};

struct AppState {
  std::string buffer;           // the log, byte for byte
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

  LogView View() const { return LogView(buffer); }

  // "Open Log": empties the buffer, the result list, the player list and the
  // filters, and resets the Info captions. The flag, date and time stay.
  void ResetForOpen();
};

}  // namespace quillet
