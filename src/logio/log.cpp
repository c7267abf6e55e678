// The log in memory and what is found in it once.
#include "logio/log.h"

#include <algorithm>
#include <utility>

#include "exec/parallel.h"
#include "logio/file_io.h"

namespace quillet {

Log::~Log() { ReleaseSideBySide(bytes_); }

std::string& Log::BytesToFill() {
  // Places, tried phrases and players describe the old bytes, so all are forgotten before the
  // caller changes them.
  places_.clear();
  tried_.clear();
  players_.Clear();
  playersKnown_ = false;
  return bytes_;
}

void Log::Append(std::string_view more) {
  places_.clear();
  tried_.clear();
  bytes_.append(more);
}

void Log::CutTo(std::size_t size) {
  places_.clear();
  tried_.clear();
  bytes_.resize(std::min(size, bytes_.size()));
}

PlayerList& Log::SetPlayers(PlayerList players) {
  players_ = std::move(players);
  playersKnown_ = true;
  return players_;
}

void Log::Drop() {
  // Going through BytesToFill forgets the places and players along with the bytes.
  std::string& bytes = BytesToFill();
  bytes.clear();
  bytes.shrink_to_fit();
}

bool Log::Tried(std::string_view folded) const {
  return std::find(tried_.begin(), tried_.end(), folded) != tried_.end();
}

LogView Log::ViewFor(std::span<const std::string_view> phrases) {
  // The phrases not looked for yet, all in one pass over the bytes.
  PhraseScans scans;
  for (const std::string_view phrase : phrases) {
    std::string folded = FoldedText(phrase);
    // Kept places plus queued scans stay within kMostPhrases, the room reserved up front; repeats
    // are skipped, also within one call, since each phrase is marked tried at once.
    if (folded.empty() || places_.size() + scans.size() >= kMostPhrases || Tried(folded)) continue;
    tried_.push_back(std::move(folded));
    scans.Add(phrase);
  }
  // All new phrases share one pass over the bytes; TakeInto then adds their places.
  if (scans.size() > 0) RunScans(LogView(bytes_), scans.Scans());
  scans.TakeInto(places_);
  return View();
}

void Log::AddPlaces(KnownHits places) {
  // Same limits as ViewFor: empty, repeated or over-the-limit places are dropped.
  if (places.folded.empty() || places_.size() >= kMostPhrases || Tried(places.folded)) return;
  tried_.push_back(places.folded);
  places_.push_back(std::move(places));
}

}  // namespace quillet
