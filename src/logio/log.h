// A log in memory: its bytes, and what the reports share, found once per log
// when first asked for: where a report's phrases stand, and the player list.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/encoding.h"
#include "text/log_view.h"
#include "text/player_list.h"

namespace quillet {

class Log {
 public:
  Log() { places_.reserve(kMostPhrases); }
  // A log of hundreds of megabytes is freed on every processor.
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  // The log, byte for byte.
  const std::string& Bytes() const { return bytes_; }
  // The bytes, to be filled or changed: everything found in them so far is
  // forgotten.
  std::string& BytesToFill();
  // Empties the bytes and gives their memory back.
  void Drop();
  // A followed log grows by `more`, or is cut to its first `size` bytes to be
  // read again from there: the places of phrases are found again when asked
  // for; the player list stays as it is, and the follower brings it up to date.
  void Append(std::string_view more);
  void CutTo(std::size_t size);

  // The bytes, their searches for the phrases whose places are known answered
  // by look-up.
  LogView View() const { return LogView(bytes_, &places_); }
  // The same, after finding every place of each of `phrases` (letter case
  // ignored), on every core and once per log: a report that searches for them
  // runs from then on by look-up. A phrase too common to list is searched as
  // before.
  LogView ViewFor(std::span<const std::string_view> phrases);
  LogView ViewFor(std::string_view phrase) { return ViewFor(std::span(&phrase, 1)); }
  // The places of a phrase found another way (while the log was read).
  void AddPlaces(KnownHits places);

  // The player list: PlayersOf (reports/log_players.h) finds it once per
  // log, a read that ran the finder sets it. Empty while it is not known, and
  // forgotten with the bytes; it stays at one address, so a list view may
  // hold it. Its selection is the caller's to change.
  bool PlayersKnown() const { return playersKnown_; }
  PlayerList& Players() { return players_; }
  const PlayerList& Players() const { return players_; }
  // The list is known from now on: `players`.
  PlayerList& SetPlayers(PlayerList players);

 private:
  // The most phrases whose places are kept (the reports search for eight).
  // Room for them is made at once, so that a list never moves while a view
  // points at it.
  static constexpr std::size_t kMostPhrases = 9;
  bool Tried(std::string_view folded) const;

  std::string bytes_;
  std::vector<KnownHits> places_;
  std::vector<std::string> tried_;  // the phrases looked for in these bytes (folded)
  PlayerList players_;
  bool playersKnown_ = false;
};

}  // namespace quillet
