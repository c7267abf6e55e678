// The browser's preview on any bytes, with the word, the mode and a cancel
// chosen by the fuzzer.
#include "fuzz_util.h"
#include "preview/preview.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > quillet::fuzz::kMaxInput) return 0;
  FuzzedDataProvider fdp(data, size);
  const long cancelAfter = quillet::fuzz::PickCancel(fdp);
  const auto mode = static_cast<quillet::SearchMode>(fdp.ConsumeIntegralInRange(-1, 1));
  const std::string word = fdp.ConsumeRandomLengthString(16);
  const std::string text = fdp.ConsumeRemainingBytesAsString();
  quillet::fuzz::CheckingProgress progress(cancelAfter);
  const quillet::PreviewResult r = quillet::PreviewLog(quillet::LogView(text), word, mode, progress);
  QUILLET_FUZZ_CHECK(progress.begins == 1 && progress.ends == 1);
  QUILLET_FUZZ_CHECK(r.stepsRun >= 0 && r.stepsRun <= 13);
  // The caption holds the byte count whether or not the run was cancelled, so a 5-byte text always
  // gives "Characters: 5".
  QUILLET_FUZZ_CHECK(r.characters == "Characters: " + std::to_string(text.size()));
  // Only these three answers may come out: no verdict, yes or no.
  QUILLET_FUZZ_CHECK(r.wordAnswer == "Word Exists?:" || r.wordAnswer == "Word Exists?: YES" ||
                     r.wordAnswer == "Word Exists?: NO");
  // Counted while the log is read, in parts: the same counts.
  if (r.stepsRun == 13) {
    quillet::PreviewScan scan;
    // A second provider reads the raw input again from its first byte, so the sizes of the parts
    // come from the same bytes as the rest of the case.
    FuzzedDataProvider steps(data, size);
    quillet::fuzz::ScanAsRead(steps, scan, text);
    const quillet::PreviewCounts& n = scan.Counts();
    QUILLET_FUZZ_CHECK(n.chat == r.counts.chat && n.players == r.counts.players &&
                       n.spectators == r.counts.spectators && n.kicks == r.counts.kicks && n.slain == r.counts.slain &&
                       n.bans == r.counts.bans && n.slaps == r.counts.slaps &&
                       n.characters == static_cast<std::int64_t>(text.size()));
  }
  return 0;
}
