// "Decode Chat" on any bytes, with the player list, the selection, the six
// filter boxes and the Find Word box chosen by the fuzzer, and a cancel at any
// step.
#include <optional>
#include <string>
#include <vector>

#include "chat/chat.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > quillet::fuzz::kMaxInput) return 0;
  FuzzedDataProvider fdp(data, size);
  const bool runFinder = fdp.ConsumeBool();
  quillet::ChatFilters filters;
  for (bool& hide : filters.hide) hide = fdp.ConsumeBool();
  filters.findWord = fdp.ConsumeRandomLengthString(16);
  const std::uint64_t selectMask = fdp.ConsumeIntegral<std::uint64_t>();
  const long cancelAfter = quillet::fuzz::PickCancel(fdp);
  std::string extraNames = fdp.ConsumeRandomLengthString(64);
  const std::string text = fdp.ConsumeRemainingBytesAsString();
  const quillet::LogView buf(text);

  quillet::PlayerList players;
  FuzzedDataProvider names(reinterpret_cast<const std::uint8_t*>(extraNames.data()), extraNames.size());
  quillet::fuzz::PickPlayers(names, buf, players, runFinder);
  for (std::size_t i = 0; i < players.size(); ++i) players.SetSelected(i, (selectMask >> (i % 64)) & 1);

  std::vector<std::string> results = {"\x01kept"};
  quillet::fuzz::CheckingProgress progress(cancelAfter);
  const bool ran = quillet::DecodeChat(buf, players, filters, results, progress);
  QUILLET_FUZZ_CHECK(ran == players.AnySelected());
  if (!ran) {
    // Nothing selected: the window does nothing at all.
    QUILLET_FUZZ_CHECK(results.size() == 1 && results[0] == "\x01kept");
    QUILLET_FUZZ_CHECK(progress.begins == 0 && progress.shows == 0);
    return 0;
  }
  QUILLET_FUZZ_CHECK(progress.begins == 1 && progress.ends == 1);
  for (const std::string& line : results) {
    QUILLET_FUZZ_CHECK(line != "\x01kept");
    quillet::SplitResultLine(line);
  }
  // Cut into ranges read side by side, and over copies of the lines that
  // hold a hit: the same lines.
  if (!progress.cancelled) {
    const quillet::HitScan chat = quillet::ChatScan(players, filters);
    quillet::fuzz::CheckHitScan(data, size, quillet::kChatHitPhrase, text, chat, results);
    // The places of "say" found while the log is read: every one, and the
    // chat decoded from them gives the same lines.
    quillet::PhraseScan say(quillet::kChatHitPhrase);
    FuzzedDataProvider steps(data, size);
    quillet::fuzz::ScanAsRead(steps, say, text);
    std::vector<quillet::KnownHits> known;
    if (std::optional<quillet::KnownHits> hits = say.TakeHits()) known.push_back(std::move(*hits));
    QUILLET_FUZZ_CHECK(known.size() == 1);
    std::vector<std::string> fromKnown;
    quillet::ScanHits(quillet::LogView(text, &known), chat, buf.Whole(), fromKnown, quillet::NoProgress());
    QUILLET_FUZZ_CHECK(fromKnown == results);
  }
  return 0;
}
