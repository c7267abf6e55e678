// The token split, given a token's text and given a closing quote in a buffer.
// The split at a closing quote (with its remembered walks, closing quotes in
// any order) must give what the split of the same text gives.
#include <algorithm>
#include <string>

#include "fuzz_util.h"
#include "text/token.h"

using quillet::LogView;
using quillet::Pos;

namespace {

void CheckSplitOfText(std::string_view token) {
  const quillet::TokenParts parts = quillet::SplitTokenText(token);
  // The name is the token's beginning; the user id field lies after it.
  QUILLET_FUZZ_CHECK(token.substr(0, parts.name.size()) == parts.name);
  QUILLET_FUZZ_CHECK(parts.hasFields || parts.userIdField.empty());
  QUILLET_FUZZ_CHECK(parts.userIdField.find('>') == std::string_view::npos);
  QUILLET_FUZZ_CHECK(quillet::PlayerNameOf(token) == parts.name);

  std::string name = "\x01name", userId = "\x01id", team = "\x01team";
  quillet::SplitPlayerToken(token, name, userId, team);
  if (quillet::TrimBlanks(token).empty()) {
    // A blank token leaves the outputs as they were.
    QUILLET_FUZZ_CHECK(name == "\x01name" && userId == "\x01id" && team == "\x01team");
    return;
  }
  QUILLET_FUZZ_CHECK(name == parts.name);
  QUILLET_FUZZ_CHECK(userId.size() < 10 && quillet::IsAllDigits(userId));
  QUILLET_FUZZ_CHECK(team.empty() || team == "CT" || team == "TERRORIST" || team == "SPECTATOR");
  QUILLET_FUZZ_CHECK(team == quillet::TeamOfToken(token));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > quillet::fuzz::kMaxInput) return 0;
  const std::string_view whole(reinterpret_cast<const char*>(data), size);
  CheckSplitOfText(whole);

  // The same bytes as a buffer, split at closing quotes chosen by the fuzzer:
  // the trailing bytes choose, the rest is the buffer.
  FuzzedDataProvider fdp(data, size);
  const std::string text = fdp.ConsumeRandomLengthString(quillet::fuzz::kMaxInput);
  const LogView buf(text);
  const Pos len = buf.Length();
  int steps = 0;
  while (fdp.remaining_bytes() > 0 && ++steps <= 64) {
    const Pos close = fdp.ConsumeIntegralInRange<Pos>(-2, len + 3);
    const quillet::TokenParts got = quillet::TokenAt(buf, close);
    Pos open = 0;
    for (Pos p = std::min<Pos>(close - 1, len); p >= 1; --p) {
      if (buf.At(p) == '"') {
        open = p;
        break;
      }
    }
    const std::string_view token = buf.Range(open + 1, close - 1);
    const quillet::TokenParts want = quillet::SplitTokenText(token);
    QUILLET_FUZZ_CHECK(got.hasFields == want.hasFields);
    QUILLET_FUZZ_CHECK(got.name == want.name);
    QUILLET_FUZZ_CHECK(got.userIdField == want.userIdField);
    CheckSplitOfText(token);
  }
  return 0;
}
