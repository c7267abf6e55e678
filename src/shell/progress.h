// The progress protocol every scan follows. A scan calls Begin at its set-up,
// then at each step Yield (the moment "Cancelar" can be pressed), Show (the
// caption: a text, a number, an optional tail; the bar's value is the number)
// and Cancelled where its rules test the flag, and End when its loop is over.
// The desktop program implements it with the progress dialog; the command-line
// tool and the tests with the null or a recording hook.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillet {

class Progress {
 public:
  virtual ~Progress() = default;
  // Set-up: the bar's maximum; the cancel flag becomes "0".
  virtual void Begin(double maximum) { (void)maximum; }
  // Step 1 of every step: pending events are processed.
  virtual void Yield() {}
  // Caption `prefix` + `number` + `suffix`; bar value `number`. The texts
  // must stay as they are until the next Show or End: a hook may keep the
  // views and read them only when it paints (the scans pass fixed texts).
  virtual void Show(std::string_view prefix, std::int64_t number, std::string_view suffix = {}) {
    (void)prefix;
    (void)number;
    (void)suffix;
  }
  // Was "Cancelar" pressed since Begin?
  virtual bool Cancelled() { return false; }
  // The loop has ended (by itself or by the cancel flag).
  virtual void End() {}
};

// A hook that shows nothing and never cancels.
Progress& NoProgress();

// Composes the caption as the dialog shows it.
std::string CaptionText(std::string_view prefix, std::int64_t number, std::string_view suffix);

}  // namespace quillet
