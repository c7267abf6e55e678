// A received datagram on any bytes: a line is written only when it is one
// whole line with the log prefix, and the file it opens is named by digits.
#include "fuzz_util.h"
#include "live/datagram.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > quillet::fuzz::kMaxInput + 2) return 0;
  // The first byte picks a form to put in front and the secret the receiver holds.
  static const std::string_view kFronts[] = {"", "\xFF\xFF\xFF\xFFlog ", "\xFF\xFF\xFF\xFFR", "\xFF\xFF\xFF\xFFS42"};
  const std::string datagram =
      std::string(kFronts[data[0] % 4]) + std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string_view secret = (data[0] / 4) % 2 ? "42" : "";
  const quillet::live::DatagramLine read = quillet::live::ReadDatagram(datagram, secret);
  if (!read.ok) return 0;
  QUILLET_FUZZ_CHECK(quillet::live::HasLinePrefix(read.line));
  QUILLET_FUZZ_CHECK(read.line.find('\n') == std::string_view::npos);
  QUILLET_FUZZ_CHECK(read.line.find('\0') == std::string_view::npos);
  QUILLET_FUZZ_CHECK(read.line.data() >= datagram.data() &&
                     read.line.data() + read.line.size() <= datagram.data() + datagram.size());
  const std::string stem = quillet::live::FileStemOf(read.line);
  QUILLET_FUZZ_CHECK(stem.size() == 19 && stem.find_first_not_of("0123456789-_") == std::string::npos);
  return 0;
}
