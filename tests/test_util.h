// Helpers shared by the tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "exec/progress.h"
#include "text/log_view.h"
#include "text/player_list.h"

namespace quillet::test {

// The plain answers the faster look-ups must agree with: the index of the
// first item equal to `text` (never an empty text), or -1; whether `needle`
// occurs in `hay` with ASCII letter case ignored.
inline Index ListIndexOf(const std::vector<std::string>& items, std::string_view text) {
  if (text.empty()) return -1;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i] == text) return static_cast<Index>(i);
  }
  return -1;
}
inline bool ContainsNoCase(std::string_view hay, std::string_view needle) {
  return needle.empty() || NoCaseNeedle(needle).FindIn(hay, 0) != std::string_view::npos;
}

// A log line with the usual 25-character prefix.
std::string Line(const std::string& event, const std::string& time = "16:41:02");
// A header line followed by the given lines, each ended by "\n" (or "\r\n").
std::string Log(const std::vector<std::string>& events, bool crlf = false);

// The lines of `text` that hold `phrase` (ASCII letter case ignored), each
// with its line feed, one after another.
std::string LinesHolding(const std::string& text, std::string_view phrase);

// Every occurrence of `phrase` in `text` (ASCII letter case ignored), found
// by the plain search; none for an empty phrase.
std::vector<Pos> Occurrences(const std::string& text, std::string_view phrase);

// A file under a fresh temporary folder, removed with the folder at exit.
std::string TempPath(const std::string& name);
std::string WriteTempFile(const std::string& name, const std::string& bytes);
std::string ReadFile(const std::string& path);

// Runs quillet-cli with the arguments; gives its exit status and outputs.
struct CliResult {
  int status = -1;
  std::string out;
  std::string err;
};
CliResult RunCli(const std::vector<std::string>& args);

// Records every call of the progress protocol; can press "Cancelar" after a
// given number of Show calls.
class RecordingProgress : public Progress {
 public:
  explicit RecordingProgress(long cancelAfterShows = -1) : cancelAfter_(cancelAfterShows) {}
  void Begin(double maximum) override {
    maximum_ = maximum;
    ++begins_;
  }
  void OnYield() override { ++yields_; }
  void OnShow(std::string_view prefix, std::int64_t number, std::string_view suffix) override {
    last_ = CaptionText(prefix, number, suffix);
    lastValue_ = number;
    ++shows_;
    if (cancelAfter_ >= 0 && shows_ >= cancelAfter_) cancelled_ = true;
  }
  bool Cancelled() override { return cancelled_; }
  void End() override { ++ends_; }

  double maximum_ = -1;
  long begins_ = 0, yields_ = 0, shows_ = 0, ends_ = 0;
  std::string last_;
  std::int64_t lastValue_ = -1;
  bool cancelled_ = false;

 private:
  long cancelAfter_;
};

// A hook like the progress dialog: it keeps the captions without a call and
// looks at them only at every `stride`-th Yield. At each look, and at the
// end, it must find the caption of the step just before, as if every step
// had been told one by one.
class PacedProgress : public Progress {
 public:
  explicit PacedProgress(std::int64_t stride) : stride_(stride) { KeepShows(true); }
  void OnYield() override {
    looks.push_back(shown_.fresh ? shown_.number : -1);
    SkipYields(stride_ - 1);
  }
  void End() override { last = shown_.number; }
  std::vector<std::int64_t> looks;
  std::int64_t last = -1;

 private:
  std::int64_t stride_;
};

}  // namespace quillet::test
