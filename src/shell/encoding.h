// The log's encoding, for text the user types. The log and every result are
// bytes; a text typed by the user (a word to find, a name) is looked for in the
// loaded log's own encoding: UTF-8 when the whole log is valid UTF-8, else
// Windows-1252.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillet {

enum class LogEncoding { Utf8, Windows1252 };

// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF). Runs of ASCII are skipped eight bytes at a time.
bool IsValidUtf8(std::string_view bytes);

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

// A command-line argument as bytes of the log: a valid UTF-8 argument is typed
// text (converted for a Windows-1252 log); any other argument is taken as the
// bytes it is.
std::optional<std::string> ArgumentAsLogBytes(std::string_view argument, std::string_view log);

}  // namespace quillet
