// Shared by the fuzz targets: the input bound and the check that stops the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <fuzzer/FuzzedDataProvider.h>

namespace quillet::fuzz {

// The largest buffer a target scans. Every scan is linear in the buffer, so
// this keeps each run fast enough for the fuzzer while leaving room for long
// lines, long names and long stretches without quotes.
constexpr std::size_t kMaxInput = 1 << 16;

// An invariant of the code under test; a failure is a finding like a crash.
#define QUILLET_FUZZ_CHECK(cond)                                                        \
  do {                                                                                  \
    if (!(cond)) {                                                                      \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);     \
      std::abort();                                                                     \
    }                                                                                   \
  } while (0)

// A character that matters to the scans, or any byte: the walks look for
// quotes, "<", ">" and line feeds, and a fuzzer that picked among all 256 bytes
// would hit them rarely.
inline char PickChar(FuzzedDataProvider& fdp) {
  static constexpr char kSpecial[] = {'"', '<', '>', '\n', '\r', ' ', '\0', 's'};
  const std::uint8_t k = fdp.ConsumeIntegral<std::uint8_t>();
  if (k < 2 * sizeof(kSpecial)) return kSpecial[k % sizeof(kSpecial)];
  return static_cast<char>(fdp.ConsumeIntegral<std::uint8_t>());
}

}  // namespace quillet::fuzz
