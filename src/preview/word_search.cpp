#include <string>

#include "preview/preview.h"

namespace quillet {

namespace {

// How far a walk from an occurrence looks for its anchor quote: the
// occurrence's own position and 150 more.
constexpr Pos kAnchorReach = 150;

constexpr std::string_view kYes = "Word Exists?: YES";
constexpr std::string_view kNo = "Word Exists?: NO";

}  // namespace

std::string_view SearchModeText(int modeIndex) {
  switch (modeIndex) {
    case 0:
      return "Chat";
    case 1:
      return "Player";
    default:
      return "";
  }
}

bool InChatMessage(const LogView& buf, Pos pos) {
  const Pos q = buf.WalkBackTo('"', pos);
  if (q == 0 || q < pos - kAnchorReach) return false;
  // The anchor opens the message: what stands before it names the chat kind.
  // The amx commands end 8 (10 for amx_psay) characters before the anchor.
  if (buf.WindowIs(q - 6, "\" say \"")) return true;
  if (buf.WindowIs(q - 11, "\" say_team \"")) return true;
  if (buf.WindowIs(q - 17, "\"amx_tsay\"")) return true;
  if (buf.WindowIs(q - 17, "\"amx_csay\"")) return true;
  if (buf.WindowIs(q - 19, "\"amx_psay\"")) return true;
  if (buf.WindowIs(q - 17, "\"amx_chat\"")) return true;
  constexpr std::string_view kServerSay = ": Server say \"";
  const Pos start = q - static_cast<Pos>(kServerSay.size()) + 1;
  return start >= 1 && EqualNoCase(buf.Mid(start, static_cast<Pos>(kServerSay.size())), kServerSay);
}

bool InTeamPlayerToken(const LogView& buf, Pos pos) {
  const Pos q = buf.WalkForwardTo('"', pos);
  if (q > buf.Length() || q > pos + kAnchorReach) return false;
  // The anchor closes the token; its team tag ends right before it.
  return buf.WindowIs(q - 11, "<TERRORIST>\"") || buf.WindowIs(q - 4, "<CT>\"") ||
         buf.WindowIs(q - 11, "<SPECTATOR>\"");
}

std::string SearchWordInLog(const LogView& buf, std::string_view word, int modeIndex, Progress& progress,
                            bool ownsDialog, std::string_view current, std::string_view modeText) {
  const std::string_view trimmed = TrimBlanks(word);
  const NoCaseNeedle needle(trimmed);
  const std::string prefix =
      "Searching " + std::string(TrimBlanks(modeText.empty() ? SearchModeText(modeIndex) : modeText)) + " ";

  std::string answer(current);
  if (ownsDialog) progress.Begin(static_cast<double>(buf.Length()));
  Pos p = 1;
  while (p > 0) {
    progress.Yield();
    if (progress.Cancelled()) break;
    if (trimmed.empty()) {
      // An empty word occurs at every position of the buffer.
      p = p <= buf.Length() ? p : 0;
    } else {
      p = buf.FindNoCase(needle, p);
    }
    if (ownsDialog) progress.Show(prefix, p);
    if (p == 0) {
      answer = kNo;
      break;
    }
    const bool passes = (modeIndex == 0 && InChatMessage(buf, p)) || (modeIndex == 1 && InTeamPlayerToken(buf, p));
    if (passes) {
      answer = kYes;
      break;
    }
    ++p;
  }
  if (ownsDialog) progress.End();
  return answer;
}

}  // namespace quillet
