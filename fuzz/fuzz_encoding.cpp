// The UTF-8 check on any bytes: whole, cut into pieces the fuzzer picks, and
// as a part scan while the file is read and side by side, against the
// standard's table of well-formed sequences.
#include <algorithm>
#include <vector>

#include "fuzz_util.h"
#include "logio/encoding.h"
#include "utf8_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > quillet::fuzz::kMaxInput) return 0;
  FuzzedDataProvider fdp(data, size);
  std::vector<std::size_t> cuts(fdp.ConsumeIntegralInRange<std::size_t>(0, 6));
  for (std::size_t& cut : cuts) cut = fdp.ConsumeIntegral<std::uint16_t>();
  const std::string text = fdp.ConsumeRemainingBytesAsString();
  const bool valid = quillet::test::ReferenceUtf8(text);
  QUILLET_FUZZ_CHECK(quillet::IsValidUtf8(text) == valid);
  for (std::size_t& cut : cuts) cut %= text.size() + 1;
  cuts.push_back(0);
  cuts.push_back(text.size());
  std::sort(cuts.begin(), cuts.end());
  bool all = true;
  for (std::size_t k = 0; k + 1 < cuts.size(); ++k) all = all && quillet::Utf8SequencesValid(text, cuts[k], cuts[k + 1]);
  QUILLET_FUZZ_CHECK(all == valid);
  const auto encoding = valid ? quillet::LogEncoding::Utf8 : quillet::LogEncoding::Windows1252;
  quillet::Utf8Scan scan;
  quillet::fuzz::ScanAsRead(fdp, scan, text);
  QUILLET_FUZZ_CHECK(scan.Encoding() == encoding);
  scan.Run(quillet::LogView(text), 3, 1);
  QUILLET_FUZZ_CHECK(scan.Encoding() == encoding);
  return 0;
}
