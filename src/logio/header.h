// The header check: is the buffer a server log, and when did it start?
#pragma once

#include <string>
#include <string_view>

#include "text/log_view.h"

namespace quillet {

struct LogHeader {
  bool valid = false;  // the log-valid flag
  std::string date;    // 10 characters, month/day/year
  std::string time;    // 8 characters, hh:mm:ss
};

inline constexpr std::string_view kLogStartedPhrase = "Log file started";

// Finds the first "Log file started" (letter case ignored). The buffer is a log
// when it stands at position 24 or later; the date is read 23 and the time 10
// characters before it. The caller shows "Not a Cs Log !" when it is not.
LogHeader ReadLogHeader(const LogView& buf);

}  // namespace quillet
