// The header check on any bytes: a log only when "Log file started" stands at
// position 24 or later, with the date and time read from before it.
#include "fuzz_util.h"
#include "logio/header.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > quillet::fuzz::kMaxInput) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const quillet::LogView buf(text);
  const quillet::LogHeader h = quillet::ReadLogHeader(buf);
  static const quillet::NoCaseNeedle kStarted("Log file started");
  const quillet::Pos p = buf.FindNoCase(kStarted, 1);
  QUILLET_FUZZ_CHECK(h.valid == (p >= 24));
  if (h.valid) {
    QUILLET_FUZZ_CHECK(h.date.size() == 10 && h.time.size() == 8);
    QUILLET_FUZZ_CHECK(h.date == text.substr(static_cast<std::size_t>(p - 24), 10));
    QUILLET_FUZZ_CHECK(h.time == text.substr(static_cast<std::size_t>(p - 11), 8));
  } else {
    QUILLET_FUZZ_CHECK(h.date.empty() && h.time.empty());
  }
  return 0;
}
