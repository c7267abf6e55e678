// Text the user types, in the byte forms it may take in a log. Real logs mix
// encodings, one client's name in Windows-1252 beside another's in UTF-8, so
// no rule depends on the whole log: a typed text is looked for in each of its
// forms, and a text of the log is shown as UTF-8 when it is valid UTF-8, else
// as Windows-1252.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// The code point of a Windows-1252 byte (the five unassigned bytes keep their
// C1 code points).
char32_t Windows1252CodePoint(unsigned char byte);

// The Windows-1252 byte of a code point, if it has one.
std::optional<unsigned char> Windows1252Byte(char32_t codePoint);

// A text of the log as UTF-8, as the windows show it: its bytes when they are
// valid UTF-8, else every byte read as Windows-1252.
std::string DisplayUtf8(std::string_view bytes);

// The byte forms of a typed text: its UTF-8 bytes, then, when it is not pure
// ASCII and every character has a Windows-1252 byte, its Windows-1252 bytes.
// Bytes that are not valid UTF-8 are the one form, as given. A place matches
// the text when it matches one of the forms.
std::vector<std::string> ByteFormsOf(std::string_view typed);

}  // namespace quillet
