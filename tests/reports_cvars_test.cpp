/*
 * Checks ScanServerVars, which finds each "Server cvar "" phrase in any letter case. It reads the
 * name and the value at fixed offsets from the phrase and gives "name = value" lines in log order.
 * Every occurrence is read, wherever the phrase stands, even inside chat. Missing quotes let the
 * reading run on into the following text. A StepLog records the progress calls of one scan, and a
 * RecordingProgress cancels one during a chosen step.
 */
#include <gtest/gtest.h>

#include "reports/cvars.h"
#include "reports_test_util.h"
#include "test_util.h"

namespace quillet {
namespace {

using test::Line;
using test::Log;

TEST(ServerVars, ExampleLineOffsetsAndCaptions) {
  const std::string line = Line("Server cvar \"mp_timelimit\" = \"30\"", "16:40:12");
  // Positions in the line: colon 24, name 39-50, closing quote 51, value 56-57.
  EXPECT_EQ(line.substr(23, 15), ": Server cvar \"");
  EXPECT_EQ(line.substr(38, 12), "mp_timelimit");
  EXPECT_EQ(line.substr(55, 2), "30");

  const std::string buffer = Log({line});
  // The line starts one past the header's line break, so adding the colon's place in the line, 24,
  // gives the colon's 1-based position in the buffer.
  const Pos colon = static_cast<Pos>(buffer.find('\n')) + 1 + 24;
  test::StepLog log;
  EXPECT_EQ(ScanServerVars(LogView(buffer), log), (std::vector<std::string>{"mp_timelimit = 30"}));
  // The progress maximum is the buffer size. Two rounds follow: the first shows the position one
  // past the first phrase's colon, and the second shows 0 once no phrase is left. Then the scan
  // ends.
  const std::vector<std::string> expected = {"B:" + std::to_string(buffer.size()),
                                             "Y",
                                             "C",
                                             "S:Scanning Vars." + std::to_string(colon + 1),
                                             "Y",
                                             "C",
                                             "S:Scanning Vars.0",
                                             "E"};
  EXPECT_EQ(log.steps, expected);
}

TEST(ServerVars, LinesByTheOffsetsOfEveryOccurrence) {
  struct Case {
    const char* what;
    std::string buffer;
    std::vector<std::string> lines;
  };
  // The name ends at the next quote, and the value starts at a fixed offset after it and ends at
  // the next quote. With quotes missing, either one runs on into later text, taking in the line
  // break or the next line's time stamp, until a quote or the buffer's end.
  const Case cases[] = {
      {"letter case of the phrase is ignored",
       Log({Line("SERVER CVAR \"sv_gravity\" = \"800\"")}),
       {"sv_gravity = 800"}},
      {"the start and end lines of a dump give nothing",
       Log({Line("Server cvars start"), Line("Server cvar \"a\" = \"1\""), Line("Server cvars end")}),
       {"a = 1"}},
      {"an empty value keeps its trailing blank, an empty name starts with the separator",
       Log({Line("Server cvar \"sv_password\" = \"\""), Line("Server cvar \"\" = \"x\"")}),
       {"sv_password = ", " = x"}},
      {"a value holding a quote is cut at it",
       Log({Line("Server cvar \"hostname\" = \"My \"Best\" Server\"")}),
       {"hostname = My "}},
      {"a cvar logged three times gives three lines in log order",
       Log({Line("Server cvar \"mp_timelimit\" = \"30\""), Line("Server cvar \"mp_timelimit\" = \"20\""),
            Line("Server cvar \"mp_timelimit\" = \"45\"")}),
       {"mp_timelimit = 30", "mp_timelimit = 20", "mp_timelimit = 45"}},
      {"the phrase inside chat is read with the same offsets",
       Log({Line("\"Bob<2><STEAM_0:1:5><CT>\" say \"x: Server cvar \"rcon\" = \"secret\"\"")}),
       {"rcon = secret"}},
      {"a value without its quotes runs into the next line",
       Log({Line("Server cvar \"broken = \"1"), Line("Server cvar \"next\" = \"2\"")}),
       {"broken =  = 10/18/2007 - 16:41:02: Server cvar ", "next = 2"}},
      {"a name without its closing quote takes in the line break",
       Log({Line("Server cvar \"sv_name"), Line("Server cvar \"next\" = \"2\"")}),
       {"sv_name\nL 10/18/2007 - 16:41:02: Server cvar  = ", "next = 2"}},
      {"no quote up to the buffer's end: name and value stop there",
       Log({}) + Line("Server cvar \"unfinished"),
       {"unfinished = "}},
      {"an empty buffer gives nothing", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ScanServerVars(LogView(c.buffer)), c.lines);
  }
}

// Cancelled during step 1, the scan still runs step 2, so "b = 2" is read but "c = 3" is not.
TEST(ServerVars, CancelKeepsTheLinesOfTheStepsDone) {
  const std::string buffer =
      Log({Line("Server cvar \"a\" = \"1\""), Line("Server cvar \"b\" = \"2\""), Line("Server cvar \"c\" = \"3\"")});
  // Pressed during the first step: the second step still does its work.
  test::RecordingProgress progress(1);
  EXPECT_EQ(ScanServerVars(LogView(buffer), progress), (std::vector<std::string>{"a = 1", "b = 2"}));
  // Only one caption is shown before the cancel takes effect, and the progress is still closed
  // once.
  EXPECT_EQ(progress.shows_, 1);
  EXPECT_EQ(progress.ends_, 1);
}

}  // namespace
}  // namespace quillet
