// The AMX admin chat scan.
#include "chat/chat.h"
#include "text/token.h"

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

HitScan AmxChatScan(std::function<std::string(const AmxChatLine&)> write) {
  return {[](const LogView& buf, Pos from, Pos before) { return FindPhrase(buf, from, before); },
          [write = std::move(write)](const LogView& buf, Pos p, Lines& lines) {
            const std::string_view message = UpToQuote(buf, p + kMessageOffset).text;
            if (buf.WindowIs(p - 7, kConsoleTail)) {
              lines.push_back(write(AmxChatLine{.console = true, .message = message}));
            } else {
              lines.push_back(write(AmxChatLine{.speaker = TokenAt(buf, p).name, .message = message}));
            }
          },
          // After a hit the caption shows the next search position; after the
          // last search it shows 0.
          "Decodif. amx_chat "};
}

Lines ScanAmxChat(const LogView& buf, Progress& progress) { return RunHitScan(buf, AmxChatScan(), progress); }

}  // namespace quillet
