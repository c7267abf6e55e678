// Findings of the fuzz targets, kept as tests of the core.
#include <gtest/gtest.h>

#include <string>

#include "text/log_view.h"

namespace quillet {
namespace {

// The walk memory keeps walks to several characters. A walk to '\0' (a NUL
// byte in a damaged log) used to leave its stops in a slot that the next new
// character then took over, so that character's walk answered the NUL's
// position.
TEST(WalkMemory, NulWalkDoesNotLeakIntoOtherCharacters) {
  using namespace std::string_literals;
  const std::string text = "ab\0X\"c<d\0e<\""s;  // NUL at 3 and 9
  struct Step {
    bool forward;
    char c;
    Pos from;
    Pos want;
  };
  const Step steps[] = {
      {true, '\0', 1, 3},  {true, 'X', 2, 4},  {true, '"', 1, 5}, {false, '\0', 12, 9}, {false, '<', 12, 11},
      {false, '"', 10, 5}, {true, '\0', 4, 9}, {true, '<', 1, 7}, {false, 'X', 12, 4},
  };
  const LogView buf(text);
  for (const Step& s : steps) {
    const Pos got = s.forward ? buf.WalkForwardTo(s.c, s.from) : buf.WalkBackTo(s.c, s.from);
    EXPECT_EQ(got, s.want) << (s.forward ? "forward" : "back") << " to byte " << int(s.c) << " from " << s.from;
  }
}

}  // namespace
}  // namespace quillet
