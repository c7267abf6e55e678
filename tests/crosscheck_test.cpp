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
      {{"7.50000000000000000000"}, "Efficiency: 8 %"},           // exactly a half, to the even 8
      {{"9007199254740993"}, "Efficiency: 9007199254740993 %"},  // past 2^53
      {{"9007199254740993", "1"}, "Efficiency: 4503599627370497 %"},
      {{"-9007199254740993", "0"}, "Efficiency: -4503599627370497 %"},  // the floor, below zero
      // A value or running sum whose magnitude passes 2^63 - 1 shows no figure.
      {{"12345678901234567890"}, "Efficiency:"},
      {{"99999999999999999999", "1"}, "Efficiency:"},
      {{"-99999999999999999999"}, "Efficiency:"},
      {{"4611686018427387904", "4611686018427387904"}, "Efficiency:"},
      {{"4611686018427387904", "4611686018427387903"}, "Efficiency: 4611686018427387903 %"},
      {{"9223372036854775807"}, "Efficiency: 9223372036854775807 %"},
      {{"9223372036854775807", "-1"}, "Efficiency: 4611686018427387903 %"},
      {{"9223372036854775808", "-1"}, "Efficiency:"},  // a value out of range, whatever follows
      {{"9223372036854775807.4"}, "Efficiency:"},
      {{"9223372036854775806.5"}, "Efficiency: 9223372036854775806 %"},  // the half to the even neighbour
      {{"9223372036854775806.6"}, "Efficiency: 9223372036854775807 %"},
      {{"9223372036854775806", "0.5", "1"}, "Efficiency: 3074457345618258602 %"},
      {{"9223372036854775806", "1.5"}, "Efficiency:"},  // the rounded sum, 2^63, passes the range
      {{"-9223372036854775807"}, "Efficiency: -9223372036854775807 %"},
      {{"-9223372036854775807", "-1"}, "Efficiency:"},  // -2^63 passes the range too
      {{"-9223372036854775808"}, "Efficiency:"},
      {{"-9223372036854775806.6"}, "Efficiency: -9223372036854775807 %"},
      {{"-9223372036854775806", "-1.5"}, "Efficiency:"},
  };
  for (const Case& c : cases) {
    PlayerEvents ev;
    ev.names = {"P"};
    for (const std::string& d : c.damages) ev.damages.Add(d);
    EXPECT_EQ(MakePlayerInfoCaptions(ev).efficiency, c.caption) << c.damages.front();
  }
}

}  // namespace
}  // namespace quillet
