// The log's encoding, for text the user types. The log and every result are
// bytes; a text typed by the user (a word to find, a name) is looked for in the
// loaded log's own encoding: UTF-8 when the whole log is valid UTF-8, else
// Windows-1252.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "exec/parallel.h"

namespace quillet {

enum class LogEncoding { Utf8, Windows1252 };

// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// The part of that check that belongs to the bytes text[from, to) (0-based):
// every sequence that starts there is whole and well formed, and no
// continuation byte follows it or an ASCII byte there. Continuation bytes at
// `from` belong to a sequence that starts before it (at the text's first byte
// they belong to none). A text is valid exactly when every piece of any cut of
// it passes; a piece reads up to 4 bytes past its end.
bool Utf8SequencesValid(std::string_view text, std::size_t from, std::size_t to);

// Whether a buffer is valid UTF-8, checked part by part (while the log is
// read, or side by side over a buffer).
class Utf8Scan : public PartScan {
 public:
  // After Finish: the buffer's encoding.
  LogEncoding Encoding() const { return invalid_ ? LogEncoding::Windows1252 : LogEncoding::Utf8; }
  Pos Reach() const override { return 5; }  // a lead byte, three continuation bytes and the byte after them

 protected:
  void Visit(std::size_t part, const LogView& view, HitRange range) override;
  void Started(std::size_t, Pos) override { invalid_ = false; }
  void Finished(const LogView&) override {}

 private:
  std::atomic<bool> invalid_{false};
};

// The encoding of a whole log.
LogEncoding EncodingOf(std::string_view log);

// The code point of a Windows-1252 byte (the five unassigned bytes keep their
// C1 code points).
char32_t Windows1252CodePoint(unsigned char byte);

// The Windows-1252 byte of a code point, if it has one.
std::optional<unsigned char> Windows1252Byte(char32_t codePoint);

// Typed text, given as UTF-8, as bytes of a log in `encoding`. std::nullopt
// when a character has no byte there (or the text is not UTF-8 at all): such a
// text occurs nowhere in the log.
std::optional<std::string> TypedTextAsLogBytes(std::string_view utf8, LogEncoding encoding);

// Whether a command-line argument is typed text: valid UTF-8 with a byte
// above ASCII. Such an argument is looked for in the log's encoding; any other
// is taken as the bytes it is, the same in either encoding.
bool IsTypedText(std::string_view argument);

// A command-line argument as bytes of the log: typed text converted for a
// Windows-1252 log; any other argument as it is. `logEncoding` is asked only
// for typed text.
std::optional<std::string> ArgumentAsLogBytes(std::string_view argument,
                                              const std::function<LogEncoding()>& logEncoding);

}  // namespace quillet
