// The word search in both modes (and a mode index outside them) on any bytes,
// with the word and a cancel chosen by the fuzzer, and the two occurrence
// tests at any position.
#include "fuzz_util.h"
#include "preview/preview.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > quillet::fuzz::kMaxInput) return 0;
  FuzzedDataProvider fdp(data, size);
  const long cancelAfter = quillet::fuzz::PickCancel(fdp);
  const int mode = fdp.ConsumeIntegralInRange(-1, 2);
  const bool ownsDialog = fdp.ConsumeBool();
  const std::string word = fdp.ConsumeRandomLengthString(16);
  const quillet::Pos probe = fdp.ConsumeIntegral<std::int32_t>();
  const std::string text = fdp.ConsumeRemainingBytesAsString();
  const quillet::LogView buf(text);
  quillet::fuzz::CheckingProgress progress(cancelAfter);
  if (word.empty()) return 0;  // the callers never search for an empty box
  const std::string answer = quillet::SearchWordInLog(buf, word, mode, progress, ownsDialog);
  QUILLET_FUZZ_CHECK(answer == "Word Exists?:" || answer == "Word Exists?: YES" || answer == "Word Exists?: NO");
  if (!ownsDialog) QUILLET_FUZZ_CHECK(progress.begins == 0 && progress.shows == 0 && progress.ends == 0);
  if (mode != 0 && mode != 1 && !progress.cancelled) QUILLET_FUZZ_CHECK(answer == "Word Exists?: NO");
  // Cut into ranges searched side by side: the same answer.
  if (!progress.cancelled) {
    const bool found = answer == "Word Exists?: YES";
    QUILLET_FUZZ_CHECK((quillet::RunHitSearch(buf, quillet::WordSearch(word, mode), quillet::NoProgress(),
                                              quillet::fuzz::PickParts(text), 1) > 0) == found);
    // Searched while the log is read, each part testing its own occurrences:
    // the same answer.
    if (mode == 0 || mode == 1) {
      quillet::WordSearchScan scan(word, mode);
      FuzzedDataProvider steps(data, size);
      quillet::fuzz::ScanAsRead(steps, scan, text);
      QUILLET_FUZZ_CHECK(scan.Found() == found);
    }
  }
  quillet::InChatMessage(buf, probe);
  quillet::InTeamPlayerToken(buf, probe);
  return 0;
}
