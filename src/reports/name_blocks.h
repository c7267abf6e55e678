// Where a buffer may hold a double quote followed by one of a set of names,
// ASCII letter case ignored: one bit per name and block of the buffer. A
// search for such a name reads only the blocks whose bit is set, so a name
// that a player wore for an hour of a month's log costs that hour, not the
// month.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "exec/parallel.h"
#include "text/log_view.h"
#include "text/player_list.h"

namespace quillet {

class QuotedNameBlocks {
 public:
  static constexpr Pos kBlockBytes = Pos{1} << 16;
  // The marks may take this much memory; a set of names that needs more is
  // not marked at all (every search then reads the buffer).
  static constexpr std::size_t kMaxMarkBytes = std::size_t{16} << 20;

  // Marks, for each name (empty names are left out), every block in which a
  // double quote followed by that name starts. One walk over the buffer's
  // double quotes, its blocks cut among `threads` threads.
  QuotedNameBlocks(const LogView& buf, const std::vector<std::string>& names, Pos blockBytes = kBlockBytes,
                   std::size_t threads = ProcessorsToUse());

  // The most names whose marks fit kMaxMarkBytes for a buffer of `length` bytes.
  static std::size_t MostNames(Pos length, Pos blockBytes = kBlockBytes);

  // The marks of `name` (any letter case), null when it was not marked.
  const std::uint64_t* MarksOf(std::string_view name) const;

  // The same answer as buf.FindNoCase(quoted, from, before), where `quoted`
  // is a double quote followed by a name whose marks are `marks` (as
  // MarksOf gave them): only its marked blocks are read, the whole buffer
  // when `marks` is null.
  Pos FindNoCase(const LogView& buf, const NoCaseNeedle& quoted, const std::uint64_t* marks, Pos from,
                 Pos before) const;
  // The same, the marks looked up from the needle.
  Pos FindNoCase(const LogView& buf, const NoCaseNeedle& quoted, Pos from, Pos before) const;

 private:
  Pos blockBytes_ = kBlockBytes;
  std::size_t words_ = 0;                                                         // 64-bit words of marks per name
  std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>> rows_;  // folded name -> row
  std::vector<std::uint64_t> marks_;                                              // row after row, a bit per block
};

}  // namespace quillet
