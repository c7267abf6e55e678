// The player finder on any bytes: it ends, follows the progress protocol, and
// leaves a sorted list of distinct, non-blank names taken from the buffer.
#include <string>

#include "fuzz_util.h"
#include "reports/player_finder.h"

namespace {

class CheckingProgress : public quillet::Progress {
 public:
  void Begin(double maximum) override {
    QUILLET_FUZZ_CHECK(begins == 0);
    ++begins;
    max = maximum;
  }
  void OnYield() override { QUILLET_FUZZ_CHECK(begins == 1 && ends == 0); }
  void OnShow(std::string_view prefix, std::int64_t number, std::string_view suffix) override {
    QUILLET_FUZZ_CHECK(prefix == "Finding Players " && suffix.empty());
    // The caption is a line feed's position: rising, inside the buffer.
    QUILLET_FUZZ_CHECK(number > last && number >= 1 && static_cast<double>(number) <= max);
    last = number;
  }
  void End() override { ++ends; }
  int begins = 0, ends = 0;
  double max = 0;
  std::int64_t last = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > quillet::fuzz::kMaxInput) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const quillet::LogView buf(text);
  quillet::PlayerList players;
  CheckingProgress progress;
  quillet::FindPlayers(buf, players, progress);
  QUILLET_FUZZ_CHECK(progress.begins == 1 && progress.ends == 1);
  const auto& items = players.items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    QUILLET_FUZZ_CHECK(!quillet::TrimBlanks(items[i]).empty());
    QUILLET_FUZZ_CHECK(text.find(items[i]) != std::string_view::npos);
    QUILLET_FUZZ_CHECK(players.IndexOf(items[i]) == static_cast<quillet::Index>(i));
    if (i > 0) QUILLET_FUZZ_CHECK(quillet::PlayerOrderLess(items[i - 1], items[i]));
  }
  // Cut into ranges read side by side: the same list.
  quillet::PlayerList split;
  split = quillet::test::PlayersInParts(buf, quillet::fuzz::PickParts(text));
  QUILLET_FUZZ_CHECK(split.items() == items);
  // Found while the log is read, part by part: the same list.
  FuzzedDataProvider steps(data, size);
  quillet::PlayerFinderScan scan;
  quillet::fuzz::ScanAsRead(steps, scan, std::string(text));
  QUILLET_FUZZ_CHECK(scan.TakePlayers().items() == items);
  return 0;
}
