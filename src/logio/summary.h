// What the log browser shows when a file is picked: its size and a summary of
// its first line (name, date, start time).
#pragma once

#include <optional>
#include <string>

#include "logio/file_io.h"

namespace quillet {

// The size text of the browser's size label (it is shown after "Size: "):
// below 1024 bytes "N Bytes"; from 1024 "N Kb" with N the whole kilobytes;
// from 1048576 "N Mb" with N the whole megabytes ("1 Kb" at exactly 1024, "1 Mb"
// at exactly 1048576, 1048575 gives "1023 Kb"). A negative size (no file) reads
// as "0 Bytes".
std::string FileSizeText(long long bytes);

// The three summary captions of the browser (name, date, start time) and the
// message box text of the last summary. A default LogSummary holds the design
// captions the browser opens with.
struct LogSummary {
  std::string name = "Name: log00034782.log";
  std::string date = "Date:";
  std::string initTime = "Init Time:";
  // "" when no message box is shown, else its text: "Not a Cs Log !" or
  // "ERROR: Cant Find Log".
  std::string message;
  // What this pick read into the three captions, after their labels ("-" for
  // a file that is no log); none when the pick left the captions as they were.
  struct Read {
    std::string name, date, initTime;
  };
  std::optional<Read> read = std::nullopt;
};

// The summary of a pick: gives `current` with the captions that the pick
// changes and `message` set for this pick.
// - No regular file at `path` (missing, a directory, a device or FIFO): all
//   three captions stay as in `current`, message "".
// - The file cannot be opened or read, or is shorter than 42 bytes: the
//   captions stay, message "ERROR: Cant Find Log".
// - Its first 42 bytes hold "Log file started" (letter case ignored):
//   "Name: " + the file name without folder, "Date: " + bytes 3 to 12,
//   "Init Time: " + bytes 16 to 23; message "".
// - Otherwise "Name: -", "Date: -", "Init Time: -" and message "Not a Cs Log !".
// Only the first 42 bytes are read, from a file opened for reading only.
LogSummary ShowLogSummary(const std::string& path, LogSummary current = {});

// Reads up to `count` bytes from the start of the regular file at `path` into
// `out` (fewer when the file is shorter). Fails for a missing path, a
// directory, anything that is not a regular file, or a file that cannot be
// opened or read; `out` is then empty.
FileResult ReadFileHead(const std::string& path, std::size_t count, std::string& out);

}  // namespace quillet
