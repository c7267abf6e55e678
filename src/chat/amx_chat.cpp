#include "chat/chat.h"

#include "reports/token.h"

namespace quillet {

namespace {

// The phrase starts at the closing quote of the admin's token; the message's
// opening quote follows 8 characters after it (` (text "`).
constexpr std::string_view kPhrase = "\" triggered \"amx_chat\"";
constexpr Pos kMessageOffset = 30;

// The first phrase that starts at or after `from` and before `before` (letter
// case ignored), or 0. The search looks for the phrase's `"amx` and checks the
// rest around it: the underscore the whole phrase would be searched by stands
// in every Steam id of the log.
Pos FindPhrase(const LogView& buf, Pos from, Pos before) {
  static const NoCaseNeedle kKey(kAmxChatKey);
  constexpr Pos kKeyAt = 12;  // the key's place in the phrase
  for (Pos k = buf.FindNoCase(kKey, from + kKeyAt, before + kKeyAt); k != 0;
       k = buf.FindNoCase(kKey, k + 1, before + kKeyAt)) {
    const Pos start = k - kKeyAt;
    if (EqualNoCase(buf.Mid(start, static_cast<Pos>(kPhrase.size())), kPhrase)) return start;
  }
  return 0;
}

}  // namespace

std::vector<std::string> ScanAmxChat(const LogView& buf, Progress& progress) {
  progress.Begin(static_cast<double>(buf.Length()));
  std::vector<std::string> lines;
  ScanAmxChatIn(buf, buf.Whole(), lines, progress);
  progress.End();
  return lines;
}

void ScanAmxChatLinesIn(const LogView& buf, HitRange range, const std::function<void(const AmxChatLine&)>& emit,
                        Progress& progress) {
  constexpr std::string_view kConsoleTail = "<0><><>";

  Pos p = range.from;
  while (p > 0) {
    progress.Yield();
    p = FindPhrase(buf, p, range.to);
    if (p > 0) {
      const Pos start = p + kMessageOffset;
      const std::string_view message = buf.Range(start, buf.WalkForwardTo('"', start) - 1);
      if (buf.WindowIs(p - 7, kConsoleTail)) {
        emit(AmxChatLine{.console = true, .message = message});
      } else {
        emit(AmxChatLine{.speaker = TokenAt(buf, p).name, .message = message});
      }
      p += 1;
    }
    if (progress.Cancelled()) break;
    // After a hit the caption shows the next search position; after the last
    // search it shows 0.
    progress.Show("Decodif. amx_chat ", p);
  }
}

std::string AmxChatLineText(const AmxChatLine& line) {
  std::string text;
  if (line.console) {
    text.reserve(10 + line.message.size());
    text += "(SERVER): ";
  } else {
    text.reserve(11 + line.speaker.size() + line.message.size());
    text += "(PLAYER) ";
    text += line.speaker;
    text += ": ";
  }
  text += line.message;
  return text;
}

void ScanAmxChatIn(const LogView& buf, HitRange range, std::vector<std::string>& lines, Progress& progress) {
  ScanAmxChatLinesIn(
      buf, range, [&](const AmxChatLine& line) { lines.push_back(AmxChatLineText(line)); }, progress);
}

}  // namespace quillet
