// The progress protocol every scan follows. A scan calls Begin at its set-up,
// then at each step Yield (the moment "Cancelar" can be pressed), Show (the
// caption: a text, a number, an optional tail; the bar's value is the number)
// and Cancelled where its rules test the flag, and End when its loop is over.
// The desktop program implements it with the progress dialog; the command-line
// tool and the tests with the null or a recording hook.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillet {

class Progress {
 public:
  virtual ~Progress() = default;
  // Set-up: the bar's maximum; the cancel flag becomes "0".
  virtual void Begin(double maximum) { (void)maximum; }
  // Step 1 of every step: pending events are processed. A hook that looks at
  // its events only now and then has the steps between skipped here, without
  // a call (a scan makes millions of steps).
  void Yield() {
    if (silent_) return;
    if (yieldsToSkip_ > 0) {
      --yieldsToSkip_;
      return;
    }
    OnYield();
  }
  // Caption `prefix` + `number` + `suffix`; bar value `number`. The texts
  // must stay as they are until the next Show or End: a hook may keep the
  // views and read them only when it paints (the scans pass fixed texts).
  void Show(std::string_view prefix, std::int64_t number, std::string_view suffix = {}) {
    if (silent_) return;
    if (keepShows_) {
      shown_ = {prefix, number, suffix, true};
      return;
    }
    OnShow(prefix, number, suffix);
  }
  // How many of the next `steps` steps (at most) the hook would neither be
  // called in nor look at in between: their Yields are skipped and their
  // Shows only kept, each replacing the last. A scan may make that many steps
  // without the calls and then tell Passed, with the last one's caption; a
  // hook that sees every call gets every call.
  std::int64_t QuietSteps(std::int64_t steps) const {
    if (silent_) return steps;
    return keepShows_ ? std::min(steps, yieldsToSkip_) : 0;
  }
  void Passed(std::int64_t steps, std::string_view prefix, std::int64_t number, std::string_view suffix = {}) {
    if (silent_) return;
    yieldsToSkip_ -= steps;
    shown_ = {prefix, number, suffix, true};
  }
  // A hook that neither shows nor cancels: a scan may run in parts side by side.
  bool Silent() const { return silent_; }
  // Was "Cancelar" pressed since Begin?
  virtual bool Cancelled() { return false; }
  // The loop has ended (by itself or by the cancel flag).
  virtual void End() {}

 protected:
  Progress() = default;
  // A hook that wants neither Yield nor Show (the null hook): the steps cost
  // a test each, no call and no write.
  explicit Progress(bool silent) : silent_(silent) {}
  virtual void OnYield() {}
  virtual void OnShow(std::string_view prefix, std::int64_t number, std::string_view suffix) {
    (void)prefix;
    (void)number;
    (void)suffix;
  }
  // The next `count` Yields return at once.
  void SkipYields(std::int64_t count) { yieldsToSkip_ = count; }
  // With `keep`, Show only keeps its arguments in `shown_`, for the hook to
  // read when it paints; without, it calls OnShow.
  void KeepShows(bool keep) { keepShows_ = keep; }
  struct Shown {
    std::string_view prefix;
    std::int64_t number = 0;
    std::string_view suffix;
    bool fresh = false;  // set by Show; the hook clears it when it takes them
  };
  Shown shown_;

 private:
  bool silent_ = false;
  std::int64_t yieldsToSkip_ = 0;
  bool keepShows_ = false;
};

// A hook that shows nothing and never cancels.
Progress& NoProgress();

// Composes the caption as the dialog shows it.
std::string CaptionText(std::string_view prefix, std::int64_t number, std::string_view suffix);

}  // namespace quillet
