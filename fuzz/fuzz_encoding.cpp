// The UTF-8 check and the byte forms of typed text on any bytes: the check
// against the standard's table of well-formed sequences; the forms hold the
// text as given first, and a second form only for valid UTF-8 beyond ASCII,
// one Windows-1252 byte per character that reads back as the text.
#include <string>
#include <vector>

#include "fuzz_util.h"
#include "text/encoding.h"
#include "utf8_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > quillet::fuzz::kMaxInput) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const bool valid = quillet::test::ReferenceUtf8(text);
  QUILLET_FUZZ_CHECK(quillet::IsValidUtf8(text) == valid);
  const std::vector<std::string> forms = quillet::ByteFormsOf(text);
  QUILLET_FUZZ_CHECK(!forms.empty() && forms.size() <= 2 && forms[0] == text);
  if (forms.size() == 2) {
    QUILLET_FUZZ_CHECK(valid && forms[1] != text);
    std::string back;
    for (const char b : forms[1])
      quillet::test::AppendUtf8(back, quillet::Windows1252CodePoint(static_cast<unsigned char>(b)));
    QUILLET_FUZZ_CHECK(back == text);
  }
  return 0;
}
