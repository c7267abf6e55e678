#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "cli/progress_line.h"

namespace quillet::cli {
namespace {

using std::chrono::milliseconds;
using Time = std::chrono::steady_clock::time_point;

// What the line writes, step by step, on a clock the test moves: the line
// shows after a second, only on a terminal, follows the stage and the scan's
// steps, and is wiped for good when the command writes.
TEST(ProgressLine, ShowsOnATerminalAfterASecondAndIsWipedForGood) {
  struct Step {
    int atMs;
    std::function<void(ProgressLine&)> act;
    std::string terminal;  // what a terminal gets at this step
  };
  const auto stage = [](std::string text) { return [text](ProgressLine& l) { l.Stage(text); }; };
  const auto tick = [](ProgressLine& l) { l.Tick(); };
  const std::string scanning = "quillet-cli: scanning a.log: Analizing info.50 (25%)";
  const std::string stageOnly = "quillet-cli: scanning a.log";
  const std::vector<Step> steps = {
      {0, tick, ""},  // nothing to tell yet
      {500, stage("reading a.log"), ""},
      {900, tick, ""},  // not a second yet
      {1000, tick, "\rquillet-cli: reading a.log"},
      {1200, stage("scanning a.log"), ""},
      {1200,
       [](ProgressLine& l) {
         l.Begin(200);
         l.Show("Analizing info.", 50);
         l.Yield();
       },
       ""},
      {1400, tick, "\r" + scanning},
      {1500, [](ProgressLine& l) { l.End(); }, ""},
      // Blanks over what is left of the longer line.
      {1600, tick, "\r" + stageOnly + std::string(scanning.size() - stageOnly.size(), ' ')},
      {1700, [](ProgressLine& l) { l.Stop(); }, "\r" + std::string(scanning.size(), ' ') + "\r"},
      {5000, tick, ""},  // never again
      {5000, [](ProgressLine& l) { l.Stop(); }, ""},
  };
  for (const bool terminal : {true, false}) {
    Time now{};
    std::ostringstream err;
    ProgressLine line(err, terminal, [&] { return now; });
    for (const Step& s : steps) {
      now = Time{} + milliseconds(s.atMs);
      const std::size_t before = err.str().size();
      s.act(line);
      EXPECT_EQ(err.str().substr(before), terminal ? s.terminal : "") << "at " << s.atMs << " ms";
    }
  }
}

TEST(ProgressLine, TheFirstWriteOfTheReportWipesTheLine) {
  Time now{};
  std::ostringstream err, out;
  ProgressLine line(err, true, [&] { return now; });
  StopLineOnWrite through(out.rdbuf(), line);
  std::ostream report(&through);
  line.Stage("reading a.log");
  now += milliseconds(2000);
  line.Tick();
  const std::string shown = "\rquillet-cli: reading a.log";
  ASSERT_EQ(err.str(), shown);
  report << "Date: x\n" << std::flush;
  line.Tick();
  report << "Time: y\n";
  EXPECT_EQ(out.str(), "Date: x\nTime: y\n");
  EXPECT_EQ(err.str(), shown + "\r" + std::string(shown.size() - 1, ' ') + "\r");
}

}  // namespace
}  // namespace quillet::cli
