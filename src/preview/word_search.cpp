// The word search of the log browser: does a word stand in a chat message or
// in the token of a player on a team?
#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "preview/preview.h"
#include "text/encoding.h"

namespace quillet {

namespace {

// How far a walk from an occurrence looks for its anchor quote: the
// occurrence's own position and 150 more.
constexpr Pos kAnchorReach = 150;
// The furthest the tests read before an occurrence: the anchor quote 150
// back, and "amx_psay" ends 10 characters before it.
constexpr Pos kReadBefore = kAnchorReach + 19;

bool Passes(const LogView& buf, Pos p, int modeIndex) {
  return (modeIndex == 0 && InChatMessage(buf, p)) || (modeIndex == 1 && InTeamPlayerToken(buf, p));
}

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

HitSearch WordSearch(std::string_view word, int modeIndex, std::string_view caption) {
  auto forms = std::make_shared<const NoCaseNeedles>(ByteFormsOf(TrimBlanks(word)));
  // The occurrences of all forms in the order of their positions: each form
  // is searched only up to the nearest occurrence found so far, so the forms
  // together read the buffer once.
  auto next = [forms](const LogView& buf, Pos from, Pos before) {
    Pos nearest = 0;
    for (const NoCaseNeedle& form : forms->forms()) {
      const Pos to = nearest != 0 ? nearest : before;
      // An empty form occurs at every position of the buffer.
      const Pos p = form.size() != 0 ? buf.FindNoCase(form, from, to) : from <= buf.Length() && from < to ? from : 0;
      if (p != 0) nearest = p;
    }
    return nearest;
  };
  auto passes = [modeIndex](const LogView& buf, Pos p) { return Passes(buf, p, modeIndex); };
  return {std::move(next), std::move(passes), caption};
}

std::string SearchWordInLog(const LogView& buf, std::string_view word, int modeIndex, Progress& progress,
                            bool ownsDialog, std::string_view current, std::string_view modeText) {
  const std::string caption =
      "Searching " + std::string(TrimBlanks(modeText.empty() ? SearchModeText(modeIndex) : modeText)) + " ";
  const Pos found = ownsDialog || progress.Silent() ? RunHitSearch(buf, WordSearch(word, modeIndex, caption), progress)
                                                    : FindHit(buf, WordSearch(word, modeIndex), buf.Whole(), progress);
  return found > 0 ? std::string(kYes) : found == 0 ? std::string(kNo) : std::string(current);
}

WordSearchScan::WordSearchScan(std::string_view word, int modeIndex)
    : forms_(ByteFormsOf(TrimBlanks(word))), mode_(modeIndex) {
  for (const NoCaseNeedle& form : forms_.forms()) longest_ = std::max(longest_, static_cast<Pos>(form.size()));
}

Pos WordSearchScan::ReadAfter() const { return std::max(kAnchorReach, longest_); }

Pos WordSearchScan::Reach() const { return kReadBefore + ReadAfter() + 1; }

void WordSearchScan::Visit(std::size_t, const LogView& view, HitRange range) {
  if (found_.load(std::memory_order_relaxed)) return;
  const auto [from, to] = HitsReadingBack(range, kReadBefore, view.Length());
  // The tests see only the bytes they may read, from the range's first
  // position on: a walk that finds no quote there stops at their ends (where
  // its answer fails the test as the whole buffer's would) instead of running
  // into bytes that may be gone, and the walks remember from hit to hit.
  const Pos shift = range.from - 1;
  const Pos end = std::min(view.Length(), to - 1 + ReadAfter());
  const LogView near(view.text().substr(static_cast<std::size_t>(shift), static_cast<std::size_t>(end - shift)));
  for (const NoCaseNeedle& form : forms_.forms()) {
    for (Pos p = from - shift; p < to - shift; ++p) {
      // An empty form occurs at every position.
      if (form.size() != 0 && (p = near.FindNoCase(form, p, to - shift)) == 0) break;
      if (Passes(near, p, mode_)) {
        found_ = true;
        return;
      }
    }
  }
}

}  // namespace quillet
