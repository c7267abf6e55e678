// Writes received log lines into a folder as log files: a new file at each
// "Log file started" line, named by the line's date and time; an existing file
// is never opened for writing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillet::live {

class LogFolder {
 public:
  LogFolder() = default;
  LogFolder(const LogFolder&) = delete;
  LogFolder& operator=(const LogFolder&) = delete;
  ~LogFolder();

  // Opens FOLDER, creating it (and its parents) when missing. On failure
  // returns false with the reason in `error`.
  bool Open(const std::string& folder, std::string& error);

  // Adds one line (a valid prefix, no line feed) and its line feed. The bytes
  // wait in memory until Flush. Returns false when the line could not be
  // written (the reason in LastError); the next line tries again.
  bool Add(std::string_view line);
  // Writes what waits to the file; false on a disk error.
  bool Flush();
  // Flushes and closes the file and the folder.
  void Close();

  // The name of the file being written ("" before the first line).
  const std::string& FileName() const { return fileName_; }
  // The last disk error ("" when none).
  const std::string& LastError() const { return lastError_; }
  // Lines added but not written: they were counted on a failed Add or Flush.
  std::uint64_t Unwritten() const { return unwritten_; }

 private:
  bool StartFile(std::string_view line);
  void CloseFile();

  int folderFd_ = -1;
  int fileFd_ = -1;
  std::string fileName_;
  std::string pending_;  // lines waiting for Flush
  std::uint64_t pendingLines_ = 0;
  std::uint64_t unwritten_ = 0;
  std::string lastError_;
};

}  // namespace quillet::live
