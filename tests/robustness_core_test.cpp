// Findings of the fuzz targets, kept as tests of the core.
#include <gtest/gtest.h>

#include <string>

#include "text/log_view.h"

namespace quillet {
namespace {

// The walk memory keeps one slot per character and lane. A walk to '\0' (a
// NUL byte in a damaged log) used to leave its stops in a slot that the next
// new character then took over, so that character's walk answered the NUL's
// position.
TEST(WalkMemory, NulWalkDoesNotLeakIntoOtherCharacters) {
  using namespace std::string_literals;
  const std::string text = "ab\0X\"c<d\0e<\""s;  // NUL at 3 and 9
  struct Step {
    bool forward;
    char c;
    Pos from;
    int lane;
    Pos want;
  };
  const Step steps[] = {
      {true, '\0', 1, 6, 3},  {true, 'X', 2, 0, 4},   {true, '"', 1, 1, 5},
      {false, '\0', 12, 3, 9}, {false, '<', 12, 2, 11}, {false, '"', 10, 5, 5},
      {true, '\0', 4, 6, 9},  {true, '<', 1, 6, 7},   {false, 'X', 12, 7, 4},
  };
  const LogView buf(text);
  for (const Step& s : steps) {
    const Pos got = s.forward ? buf.WalkForwardTo(s.c, s.from, s.lane) : buf.WalkBackTo(s.c, s.from, s.lane);
    EXPECT_EQ(got, s.want) << (s.forward ? "forward" : "back") << " to byte " << int(s.c) << " from " << s.from
                           << " lane " << s.lane;
  }
}

}  // namespace
}  // namespace quillet
