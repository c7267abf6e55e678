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
  // Cut into ranges read side by side, and over copies of the lines that
  // hold the phrase: the same lines.
  if (!progress.cancelled) {
    quillet::fuzz::CheckHitScan(data, size, quillet::kServerVarPhrase, text, quillet::ServerVarsScan(), lines);
  }
  return 0;
}
