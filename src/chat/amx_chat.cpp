#include "chat/chat.h"

#include "reports/token.h"

namespace quillet {

std::vector<std::string> ScanAmxChat(const LogView& buf, Progress& progress) {
  // The phrase starts at the closing quote of the admin's token; the message's
  // opening quote follows 8 characters after it (` (text "`).
  static const NoCaseNeedle kPhrase("\" triggered \"amx_chat\"");
  constexpr Pos kMessageOffset = 30;
  constexpr std::string_view kConsoleTail = "<0><><>";

  std::vector<std::string> lines;
  progress.Begin(static_cast<double>(buf.Length()));
  Pos p = 1;
  while (p > 0) {
    progress.Yield();
    p = buf.FindNoCase(kPhrase, p);
    if (p > 0) {
      const Pos start = p + kMessageOffset;
      const std::string_view message = buf.Range(start, buf.WalkForwardTo('"', start) - 1);
      std::string& line = lines.emplace_back();
      if (buf.WindowIs(p - 7, kConsoleTail)) {
        line.reserve(10 + message.size());
        line += "(SERVER): ";
      } else {
        const std::string_view name = TokenAt(buf, p).name;
        line.reserve(11 + name.size() + message.size());
        line += "(PLAYER) ";
        line += name;
        line += ": ";
      }
      line += message;
      p += 1;
    }
    if (progress.Cancelled()) break;
    // After a hit the caption shows the next search position; after the last
    // search it shows 0.
    progress.Show("Decodif. amx_chat ", p);
  }
  progress.End();
  return lines;
}

}  // namespace quillet
