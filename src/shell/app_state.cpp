#include "shell/app_state.h"

#include <algorithm>
#include <optional>

#include "shell/parallel.h"

namespace quillet {

std::string& AppState::BufferToFill() {
  places_.clear();
  tried_.clear();
  return buffer_;
}

void AppState::DropBuffer() {
  std::string& buffer = BufferToFill();
  buffer.clear();
  buffer.shrink_to_fit();
}

LogView AppState::ViewFor(std::string_view phrase) {
  const std::string folded = FoldedText(phrase);
  if (!folded.empty() && places_.size() < kMostPhrases &&
      std::find(tried_.begin(), tried_.end(), folded) == tried_.end()) {
    tried_.push_back(folded);
    PhraseScan scan(phrase);
    scan.Run(LogView(buffer_));
    if (std::optional<KnownHits> hits = scan.TakeHits()) places_.push_back(std::move(*hits));
  }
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
