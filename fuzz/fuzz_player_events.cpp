// The player event scan on any bytes for a name the fuzzer chooses (a name of
// the player list or free text), then the player info captions. Renames that
// point back and forth must not keep the scan going for ever: the run's
// timeout reports such a hang. The scan's ways of searching for the name
// (hits remembered, names marked in blocks of the buffer) must give what
// searches of the whole buffer, every hit visited on every pass, give.
#include <set>
#include <string>

#include "fuzz_util.h"
#include "reports/name_search_tuning.h"
#include "reports/player_info.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > quillet::fuzz::kMaxInput) return 0;
  FuzzedDataProvider fdp(data, size);
  const long cancelAfter = quillet::fuzz::PickCancel(fdp);
  const bool fromList = fdp.ConsumeBool();
  const std::uint8_t which = fdp.ConsumeIntegral<std::uint8_t>();
  std::string name = fdp.ConsumeRandomLengthString(24);
  quillet::NameSearchTuning tuned;
  tuned.remember = fdp.ConsumeBool();
  tuned.maxRemembered = fdp.ConsumeIntegralInRange<std::size_t>(0, 4);
  tuned.marks = fdp.ConsumeBool() ? quillet::NameMarks::kAtOnce : quillet::NameMarks::kWhenGoingBack;
  tuned.blockBytes = fdp.ConsumeIntegralInRange<quillet::Pos>(1, 64);
  const std::string text = fdp.ConsumeRemainingBytesAsString();
  const quillet::LogView buf(text);
  quillet::PlayerList players;
  quillet::FindPlayers(buf, players);
  if (fromList && !players.empty()) name = players.at(which % players.size());
  const std::size_t before = players.size();

  quillet::fuzz::CheckingProgress progress(cancelAfter);
  const quillet::PlayerEvents ev = quillet::ScanPlayerEvents(buf, players, name, progress);
  QUILLET_FUZZ_CHECK(progress.begins == 1 && progress.ends == 1);
  QUILLET_FUZZ_CHECK(!ev.names.empty() && ev.names[0] == name);
  QUILLET_FUZZ_CHECK(ev.kills >= 0 && ev.deaths >= 0);
  QUILLET_FUZZ_CHECK(players.size() == before + ev.addedPlayers.size());
  // Every collection holds each text once.
  for (const auto* c : {&ev.names, &ev.userIds, &ev.weapons, &ev.victims, &ev.addedPlayers}) {
    QUILLET_FUZZ_CHECK(std::set<std::string>(c->begin(), c->end()).size() == c->size());
  }
  const quillet::PlayerInfoCaptions captions = quillet::MakePlayerInfoCaptions(ev);
  QUILLET_FUZZ_CHECK(captions.victims.size() == ev.victims.size());

  quillet::NameSearchTuning plain;
  plain.remember = false;
  plain.marks = quillet::NameMarks::kNever;
  plain.replayRuns = false;
  quillet::PlayerList plainPlayers = players, tunedPlayers = players;
  const quillet::PlayerEvents a = quillet::ScanPlayerEvents(buf, plainPlayers, name, quillet::NoProgress(), plain);
  const quillet::PlayerEvents b = quillet::ScanPlayerEvents(buf, tunedPlayers, name, quillet::NoProgress(), tuned);
  QUILLET_FUZZ_CHECK(a.names == b.names && a.userIds == b.userIds && a.damages == b.damages && a.weapons == b.weapons &&
                     a.victims == b.victims && a.lastAddress == b.lastAddress && a.lastAction == b.lastAction &&
                     a.kills == b.kills && a.deaths == b.deaths && a.addedPlayers == b.addedPlayers);
  QUILLET_FUZZ_CHECK(plainPlayers.items() == tunedPlayers.items());
  return 0;
}
