// The scores table on any bytes, over the player list the finder builds plus
// names the fuzzer adds, with a cancel at any step: one line per player,
// whatever the log holds. Its line starts answer as the search for "\nL "
// from every position.
#include "fuzz_util.h"
#include "reports/scores.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > quillet::fuzz::kMaxInput) return 0;
  FuzzedDataProvider fdp(data, size);
  const long cancelAfter = quillet::fuzz::PickCancel(fdp);
  const std::string names = fdp.ConsumeRandomLengthString(64);
  const std::string text = fdp.ConsumeRemainingBytesAsString();
  const quillet::LogView buf(text);
  quillet::PlayerList players;
  FuzzedDataProvider pick(reinterpret_cast<const std::uint8_t*>(names.data()), names.size());
  quillet::fuzz::PickPlayers(pick, buf, players, true);
  quillet::fuzz::CheckingProgress progress(cancelAfter);
  const quillet::ScoresTable t = quillet::BuildScoresTable(buf, players, progress);
  QUILLET_FUZZ_CHECK(progress.begins == 1 && progress.ends == 1);
  // The design captions say "TEAM", the scanned ones "Team".
  QUILLET_FUZZ_CHECK(quillet::EqualNoCase(t.ctCaption.substr(0, 15), "TEAM CT scored "));
  QUILLET_FUZZ_CHECK(quillet::EqualNoCase(t.terroristCaption.substr(0, 22), "TEAM TERRORIST scored "));
  if (!progress.cancelled) QUILLET_FUZZ_CHECK(t.ct.size() + t.terrorist.size() == players.size());

  static const quillet::NoCaseNeedle kLineStart("\nL ");
  quillet::LineStarts starts(buf);
  quillet::Pos next = -1;  // the search's answer from p, searched again once p passes it
  for (quillet::Pos p = 0; p <= buf.Length() + 2; ++p) {
    if (next < 0 || (next != 0 && p > next)) next = buf.FindNoCase(kLineStart, p);
    QUILLET_FUZZ_CHECK(starts.Next(p) == next);
  }
  return 0;
}
