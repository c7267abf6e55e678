// The browser's summary of a picked file on any bytes (written to a file of
// this process, read back by the summary), and the size text of any size.
#include <unistd.h>

#include <fstream>
#include <string>

#include "fuzz_util.h"
#include "logio/file_io.h"
#include "logio/summary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > quillet::fuzz::kMaxInput) return 0;
  static const std::string path = "/tmp/quillet-fuzz-summary-" + std::to_string(::getpid()) + ".log";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const quillet::LogSummary s = quillet::ShowLogSummary(path);
  if (size < 42) {
    QUILLET_FUZZ_CHECK(s.message == "ERROR: Cant Find Log");
  } else {
    QUILLET_FUZZ_CHECK(s.message.empty() || s.message == "Not a Cs Log !");
    QUILLET_FUZZ_CHECK(s.message.empty() == (s.name != "Name: -"));
  }
  std::string head;
  QUILLET_FUZZ_CHECK(quillet::ReadFileHead(path, 42, head).ok);
  QUILLET_FUZZ_CHECK(head.size() == std::min<std::size_t>(size, 42));

  long long bytes = 0;
  for (std::size_t i = 0; i < std::min<std::size_t>(size, 8); ++i) bytes = (bytes << 8) | data[i];
  const std::string sizeText = quillet::FileSizeText(bytes);
  QUILLET_FUZZ_CHECK(!sizeText.empty() && sizeText.find('-') == std::string::npos);
  return 0;
}
