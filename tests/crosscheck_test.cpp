// Reports checked against a second, plain reading of their rules on generated
// and damaged logs; each case here is one the two readings once disagreed on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/player_info.h"

namespace quillet {
namespace {

// The efficiency rounds the running sum after each damage to the nearest
// whole number, a half to the even one: decided on the damage's own digits,
// so texts with more digits than a double holds round as they read.
TEST(EfficiencyOfLongDamageTexts, RoundsOnTheDigitsAsWritten) {
  struct Case {
    std::vector<std::string> damages;
    std::string caption;
  };
  const Case cases[] = {
      {{"1.4999999999999999999999"}, "Efficiency: 1 %"},  // just under a half
      {{"2.5000000000000000001"}, "Efficiency: 3 %"},     // just over a half
      {{"-2.5000000000000000001"}, "Efficiency: -3 %"},
      {{"0.50000000000000000001"}, "Efficiency: 1 %"},
      {{"7.50000000000000000000"}, "Efficiency: 8 %"},    // exactly a half, to the even 8
      {{"9007199254740993"}, "Efficiency: 9007199254740993 %"},  // past 2^53
      {{"9007199254740993", "1"}, "Efficiency: 4503599627370497 %"},
      {{"-9007199254740993", "0"}, "Efficiency: -4503599627370497 %"},  // the floor, below zero
      {{"99999999999999999999"}, "Efficiency: 9223372036854775807 %"},  // held at the ends of the range
      {{"-99999999999999999999"}, "Efficiency: -9223372036854775808 %"},
  };
  for (const Case& c : cases) {
    PlayerEvents ev;
    ev.names = {"P"};
    ev.damages = c.damages;
    EXPECT_EQ(MakePlayerInfoCaptions(ev).efficiency, c.caption) << c.damages.front();
  }
}

}  // namespace
}  // namespace quillet
