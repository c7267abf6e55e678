/*
 * Supplies the shared do-nothing progress hook and builds captions by joining a prefix, a number
 * and a suffix.
 */
#include "exec/progress.h"

namespace quillet {

namespace {
class NullProgress final : public Progress {
 public:
  // Being silent, Yield, Show and Passed return after one test, and QuietSteps grants every step.
  NullProgress() : Progress(true) {}
};
}  // namespace

Progress& NoProgress() {
  // A function-local static: every caller gets the same hook, built on first use.
  static NullProgress none;
  return none;
}

std::string CaptionText(std::string_view prefix, std::int64_t number, std::string_view suffix) {
  std::string s(prefix);
  s += std::to_string(number);
  s += suffix;
  return s;
}

}  // namespace quillet
