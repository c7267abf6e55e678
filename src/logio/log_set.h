// Several logs read as one buffer: the files of the LOG arguments, each
// checked on its own, ordered by the time their header gives, joined.
#pragma once

#include <compare>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exec/progress.h"
#include "logio/file_io.h"
#include "logio/header.h"
#include "logio/time_window.h"

namespace quillet {

// The files the LOG arguments stand for.
struct LogPaths {
  std::vector<std::string> files;  // in argument order; a folder's files by their paths' bytes
  // One argument that is a regular file: the log is read as it always is,
  // byte for byte, and the set's rules do not apply.
  bool singleFile = false;
};

// A LOG argument that names nothing usable: its path and the reason.
struct LogPathError {
  std::string path;
  std::string reason;  // "No such file or directory", "not a file or folder", ...
};

// Expands the LOG arguments: a regular file stands for itself, a folder for
// its regular files whose names end in ".log" in any letter case (not its
// subfolders). A path that does not exist, or is neither a regular file nor a
// folder, or a folder that cannot be listed, is an error: the first such
// argument is given back and `paths` is left empty.
std::optional<LogPathError> ExpandLogArguments(const std::vector<std::string>& arguments, LogPaths& paths);

// One file of the set as it lies in the buffer.
struct LogSetFile {
  std::string path;
  std::size_t offset = 0;  // 0-based start of its bytes in the buffer
  std::size_t size = 0;    // its bytes, without a line feed added after it
  LogHeader header;        // its own header (valid but for a single file)
};

// A file left out of the set: its path and why.
struct LeftOutFile {
  std::string path;
  std::string reason;  // the system's reason for a file not read, else "Not a Cs Log !"
};

struct LogSet {
  std::string buffer;
  LogHeader header;                  // the first file's; not valid when no file is left
  std::vector<LogSetFile> files;     // in buffer order
  std::vector<LeftOutFile> leftOut;  // in the order of `paths.files`
  bool cancelled = false;            // "Cancelar" stopped the read: nothing else is set
};

// Where a file stands in a set: ordered by its header's date and time (year,
// month, day, hour, minute, second as numbers; a header whose date or time is
// not all digits after every one that is), ties by the path's bytes. The key
// views `path`, which must outlive it.
struct LogSetPlace {
  bool noTime = true;
  LogTime time = 0;
  std::string_view path;
  auto operator<=>(const LogSetPlace&) const = default;
};
LogSetPlace LogSetPlaceOf(const LogHeader& header, std::string_view path);

// Where the files of a set will lie in its buffer, found from their first and
// last bytes alone: each file's header check, the order, the line feeds added.
struct LogSetPlan {
  std::vector<LogSetFile> files;     // in buffer order, at their offsets
  std::vector<LeftOutFile> leftOut;  // as ReadLogSet leaves them out
  LogHeader header;                  // as ReadLogSet gives it
  std::size_t length = 0;            // the buffer's bytes
  // False when a file's header check needs more than its first bytes: the
  // set is then read whole, one file after another.
  bool known = true;
  // The places the files' bytes go to (ReadFilesInto).
  std::vector<FilePlace> Places() const;
};
LogSetPlan PlanLogSet(const LogPaths& paths);

// The window's stretch of a planned set's buffer (TimeWindowStretchInOrder),
// its lines looked at in the files; nothing when a file could not be read.
std::optional<ByteStretch> PlannedWindowInOrder(const LogSetPlan& plan, const TimeWindow& window);

// Reads the files of `paths` into one buffer.
// - A single file: the buffer is its bytes and the header its header check,
//   valid or not, exactly as for one log; a file that cannot be read is the
//   one entry of `leftOut` (the caller's error for an unreadable log).
// - Otherwise each file is read and put to the header check on its own bytes;
//   one that cannot be read or fails the check is left out. The others are
//   ordered by their LogSetPlace and joined, with one line
//   feed after a file whose last byte is not a line feed (never after the last).
// Several files are planned (PlanLogSet) and read side by side into their
// places; a set whose files change meanwhile is read one file after another
// instead. Under a `progress` that is shown ("Reading log " and the bytes
// read so far), they are read one after another, and it may cancel between
// two files.
LogSet ReadLogSet(const LogPaths& paths, Progress& progress = NoProgress());
// The same, the files read one after another into one buffer (cancelled
// between two files): the way a set is read when its plan does not hold.
LogSet ReadLogSetOneByOne(const LogPaths& paths, Progress& progress = NoProgress());

}  // namespace quillet
