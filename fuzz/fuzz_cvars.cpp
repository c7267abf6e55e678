// The server variables scan on any bytes, with a cancel at any step.
#include "fuzz_util.h"
#include "reports/cvars.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > quillet::fuzz::kMaxInput) return 0;
  FuzzedDataProvider fdp(data, size);
  const long cancelAfter = quillet::fuzz::PickCancel(fdp);
  const std::string text = fdp.ConsumeRemainingBytesAsString();
  quillet::fuzz::CheckingProgress progress(cancelAfter);
  const auto lines = quillet::ScanServerVars(quillet::LogView(text), progress);
  QUILLET_FUZZ_CHECK(progress.begins == 1 && progress.ends <= 1);
  for (const std::string& line : lines) QUILLET_FUZZ_CHECK(line.find(" = ") != std::string::npos);
  // Cut into ranges read side by side: the same lines.
  if (!progress.cancelled) {
    const quillet::RangeScan scan = [](const quillet::LogView& v, quillet::HitRange r,
                                       std::vector<std::string>& found) { quillet::ScanServerVarsIn(v, r, found); };
    const quillet::LogView view(text);
    QUILLET_FUZZ_CHECK(quillet::ScanSideBySide(view, scan, quillet::fuzz::PickParts(text), 1) == lines);
    // The lines that hold the phrase, copied as the log is read, each scanned
    // on its own: the same lines, unless a line's scan needs the lines around.
    FuzzedDataProvider steps(data, size);
    const auto copied = quillet::fuzz::ScanOfCopiedLines(steps, quillet::kServerVarPhrase, text, scan);
    if (copied) QUILLET_FUZZ_CHECK(*copied == lines);
  }
  return 0;
}
