/*
 * Keeps the log buffer and the places of its searched phrases in step: every hand-out of the
 * buffer for writing forgets the places and the tried phrases, and ViewFor scans only the phrases
 * not tried yet for this buffer, in one pass, before handing back a view that answers from the
 * places.
 */
#include "shell/app_state.h"

#include <algorithm>

#include "shell/parallel.h"

namespace quillet {

std::string& AppState::BufferToFill() {
  // The places describe the old bytes, so they must go before any caller can change the buffer.
  places_.clear();
  tried_.clear();
  return buffer_;
}

void AppState::DropBuffer() {
  std::string& buffer = BufferToFill();
  buffer.clear();
  buffer.shrink_to_fit();
}

LogView AppState::ViewFor(std::span<const std::string_view> phrases) {
  // The phrases not looked for yet, all in one pass over the buffer.
  PhraseScans scans;
  for (const std::string_view phrase : phrases) {
    std::string folded = FoldedText(phrase);
    // Skipped when it folds to nothing, when the kept lists would pass kMostPhrases, or when
    // already tried, so each phrase is scanned at most once per buffer.
    if (folded.empty() || places_.size() + scans.size() >= kMostPhrases ||
        std::find(tried_.begin(), tried_.end(), folded) != tried_.end()) {
      continue;
    }
    tried_.push_back(std::move(folded));
    scans.Add(phrase);
  }
  if (scans.size() > 0) RunScans(LogView(buffer_), scans.Scans());
  scans.TakeInto(places_);
  return View();
}

void AppState::ResetForOpen() {
  DropBuffer();
  results.clear();
  players.Clear();
  filters = ChatFilters{};
  dateCaption = "Date:";
  timeCaption = "Time:";
  playersCaption = "Players:";
}

}  // namespace quillet
