#include <atomic>
#include <string>

#include "preview/preview.h"
#include "text/encoding.h"

namespace quillet {

namespace {

// How far a walk from an occurrence looks for its anchor quote: the
// occurrence's own position and 150 more.
constexpr Pos kAnchorReach = 150;

constexpr std::string_view kYes = kWordAnswerYes;
constexpr std::string_view kNo = kWordAnswerNo;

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

Pos FindPassingWord(const LogView& buf, const NoCaseNeedles& word, int modeIndex, HitRange range,
                    Progress& progress, std::string_view caption) {
  const std::vector<NoCaseNeedle>& forms = word.forms();
  // The next occurrence of each form: 0 when it has none left, below the
  // current position when it is to be searched again.
  std::vector<Pos> next(forms.size(), -1);
  Pos p = range.from;
  for (;;) {
    progress.Yield();
    if (progress.Cancelled()) return -1;
    // The occurrences of all forms, in the order of their positions.
    Pos nearest = 0;
    for (std::size_t k = 0; k < forms.size(); ++k) {
      if (next[k] != 0 && next[k] < p) {
        // An empty form occurs at every position of the buffer.
        next[k] = forms[k].size() != 0 ? buf.FindNoCase(forms[k], p, range.to)
                  : p <= buf.Length() && p < range.to ? p
                                                      : 0;
      }
      if (next[k] != 0 && (nearest == 0 || next[k] < nearest)) nearest = next[k];
    }
    p = nearest;
    if (!caption.empty()) progress.Show(caption, p);
    if (p == 0) return 0;
    if ((modeIndex == 0 && InChatMessage(buf, p)) || (modeIndex == 1 && InTeamPlayerToken(buf, p))) return p;
    ++p;
  }
}

std::string SearchWordInLog(const LogView& buf, std::string_view word, int modeIndex, Progress& progress,
                            bool ownsDialog, std::string_view current, std::string_view modeText) {
  const NoCaseNeedles forms(ByteFormsOf(TrimBlanks(word)));
  const std::string prefix =
      "Searching " + std::string(TrimBlanks(modeText.empty() ? SearchModeText(modeIndex) : modeText)) + " ";
  if (ownsDialog) progress.Begin(static_cast<double>(buf.Length()));
  const Pos found = FindPassingWord(buf, forms, modeIndex, buf.Whole(), progress, ownsDialog ? prefix : "");
  if (ownsDialog) progress.End();
  return found > 0 ? std::string(kYes) : found == 0 ? std::string(kNo) : std::string(current);
}

namespace {

// Tells the other ranges' searches to stop once one of them has found the word.
class StopWhenFound : public Progress {
 public:
  explicit StopWhenFound(const std::atomic<bool>& found) : found_(found) {}
  bool Cancelled() override { return found_.load(std::memory_order_relaxed); }

 private:
  const std::atomic<bool>& found_;
};

}  // namespace

std::string SearchWordSideBySide(const LogView& buf, std::string_view word, int modeIndex, std::size_t parts,
                                 Pos minBytes) {
  const NoCaseNeedles forms(ByteFormsOf(TrimBlanks(word)));
  const std::vector<HitRange> ranges = CutIntoRanges(buf, parts * kRangesPerThread, minBytes);
  std::atomic<bool> found{false};
  RunSideBySide(
      ranges.size(),
      [&](std::size_t k) {
        StopWhenFound stop(found);
        if (FindPassingWord(buf.Anew(), forms, modeIndex, ranges[k], stop, {}) > 0) found = true;
      },
      parts);
  return std::string(found ? kYes : kNo);
}

}  // namespace quillet
