// The progress line of quillet-cli: one line on standard error that tells
// what a long command is doing, shown only when standard error is a terminal
// and the command has run for a second, rewritten a few times a second, and
// wiped before anything else is written.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <thread>

#include "exec/progress.h"

namespace quillet::cli {

class ProgressLine final : public Progress {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  // How long a command runs before the line shows, and how often it is rewritten.
  static constexpr std::chrono::milliseconds kDelay{1000};
  static constexpr std::chrono::milliseconds kEvery{200};

  // `terminal`: `err` is a terminal; without it the line never shows. The
  // command's time counts from here.
  ProgressLine(std::ostream& err, bool terminal, Clock clock = &std::chrono::steady_clock::now);
  ~ProgressLine() override;
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Rewrites the line every kEvery on a thread of its own (on a terminal only).
  void StartTicking();
  // What the command does now ("reading server.log"); a scan's steps follow it.
  void Stage(std::string text);
  // Wipes the line for good; nothing shows after it. The ticking ends.
  void Stop();
  // Writes the line when it is due. The ticking calls it.
  void Tick();

  // The steps of a scan: its captions and how far it is.
  void Begin(double maximum) override;
  void End() override;

 protected:
  void OnYield() override;

 private:
  // Wipes the line; the lock is held.
  void Wipe();

  std::ostream& err_;
  const bool terminal_;
  const Clock clock_;
  const std::chrono::steady_clock::time_point start_;
  std::mutex mutex_;
  std::condition_variable stopping_;
  std::thread ticker_;
  bool stopped_ = false;
  std::string stage_;
  std::string caption_;  // the last caption of the running scan
  double maximum_ = 0;
  double value_ = 0;
  std::size_t width_ = 0;  // of the line on the screen, 0 when none is
};

// A stream buffer that wipes the progress line before its first write and
// hands every write on to `target`: the report and the messages never mix
// with the line.
class StopLineOnWrite final : public std::streambuf {
 public:
  StopLineOnWrite(std::streambuf* target, ProgressLine& line) : target_(target), line_(line) {}

 protected:
  int_type overflow(int_type ch) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  void First();
  std::streambuf* target_;
  ProgressLine& line_;
  bool written_ = false;
};

}  // namespace quillet::cli
