// The detail window's split of a result line and of an AMX chat line, on any
// bytes: a found split's heading is framed by "<  " and "  >", and both parts
// come from the line.
#include "chat/chat.h"
#include "fuzz_util.h"

namespace {

void Check(std::string_view line, const quillet::LineDetail& d) {
  if (!d.found) {
    QUILLET_FUZZ_CHECK(d.heading.empty() && d.text.empty());
    return;
  }
  QUILLET_FUZZ_CHECK(d.heading.size() >= 6);
  QUILLET_FUZZ_CHECK(d.heading.compare(0, 3, "<  ") == 0);
  QUILLET_FUZZ_CHECK(d.heading.compare(d.heading.size() - 3, 3, "  >") == 0);
  const std::string_view inner = std::string_view(d.heading).substr(3, d.heading.size() - 6);
  QUILLET_FUZZ_CHECK(line.find(inner) != std::string_view::npos);
  QUILLET_FUZZ_CHECK(d.text.empty() || line.find(d.text) != std::string_view::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > quillet::fuzz::kMaxInput) return 0;
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  Check(line, quillet::SplitResultLine(line));
  Check(line, quillet::SplitAmxLine(line));
  return 0;
}
