#include "shell/app_state.h"

#include <algorithm>
#include <deque>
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

LogView AppState::ViewFor(std::span<const std::string_view> phrases) {
  // The phrases not looked for yet, all in one pass over the buffer.
  std::deque<PhraseScan> scans;
  std::vector<PartScan*> run;
  for (const std::string_view phrase : phrases) {
    std::string folded = FoldedText(phrase);
    if (folded.empty() || places_.size() + scans.size() >= kMostPhrases ||
        std::find(tried_.begin(), tried_.end(), folded) != tried_.end()) {
      continue;
    }
    tried_.push_back(std::move(folded));
    run.push_back(&scans.emplace_back(phrase));
  }
  if (!run.empty()) RunScans(LogView(buffer_), run);
  for (PhraseScan& scan : scans) {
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
