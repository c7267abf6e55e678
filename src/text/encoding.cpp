/*
 * Converts between the log's bytes and Unicode. IsValidUtf8 decides whether bytes are UTF-8, the
 * Windows-1252 functions map single bytes to code points and back through one table for 0x80–0x9F,
 * DisplayUtf8 builds UTF-8 for display, and ByteFormsOf gives the byte forms a typed text can take
 * in a log.
 */
#include "text/encoding.h"

#include <array>

#include "text/log_view.h"

namespace quillet {

namespace {

// Code points of the bytes 0x80-0x9F; the rest of Windows-1252 equals Latin-1.
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool IsAscii(std::string_view s) { return AsciiRunEnd(s, 0, s.size()) == s.size(); }

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

bool IsValidUtf8(std::string_view text) {
  const auto* b = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t p = 0;
  while (p < size) {
    // ASCII bytes are checked in runs; only a non-ASCII byte reaches the decoding below.
    if (const std::size_t q = AsciiRunEnd(text, p, size); q > p) {
      p = q;
      continue;
    }
    const unsigned char c = b[p];
    std::size_t extra;
    std::uint32_t cp;
    // Leads 0xC0 and 0xC1 are left out because they could only encode values below 0x80, which are
    // overlong.
    if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;  // a continuation byte without its lead, 0xC0, 0xC1 or above 0xF4
    }
    // The lead needs `extra` bytes after it: with p = size - 2 and extra = 2 only one follows, and
    // 2 <= 2 rejects it.
    if (size - p <= extra) return false;  // cut by the end of the text
    for (std::size_t i = 1; i <= extra; ++i) {
      if (!IsContinuation(b[p + i])) return false;
      cp = (cp << 6) | (b[p + i] & 0x3F);
    }
    // Bytes E0 80 80 decode to 0, below 0x800, so overlong; ED A0 80 decode to 0xD800, a
    // surrogate; F4 90 80 80 decode to 0x110000, past the limit.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;  // an overlong form, a surrogate or beyond U+10FFFF
    }
    p += extra + 1;
  }
  return true;
}

char32_t Windows1252CodePoint(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? char32_t{kHigh[byte - 0x80]} : char32_t{byte};
}

std::optional<unsigned char> Windows1252Byte(char32_t c) {
  // Code points 0xA0 to 0xFF map to the byte of the same value, as do those below 0x80.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
  for (std::size_t i = 0; i < kHigh.size(); ++i) {
    if (kHigh[i] == c) return static_cast<unsigned char>(0x80 + i);
  }
  return std::nullopt;
}

std::string DisplayUtf8(std::string_view bytes) {
  if (IsValidUtf8(bytes)) return std::string(bytes);
  std::string text;
  // Most characters need at most two bytes; the string grows for the rest.
  text.reserve(bytes.size() * 2);
  for (const char ch : bytes) {
    const char32_t c = Windows1252CodePoint(static_cast<unsigned char>(ch));
    if (c < 0x80) {
      text.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      text.push_back(static_cast<char>(0xC0 | (c >> 6)));
      text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {  // every Windows-1252 character lies below U+10000
      text.push_back(static_cast<char>(0xE0 | (c >> 12)));
      text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return text;
}

std::vector<std::string> ByteFormsOf(std::string_view typed) {
  // The typed bytes as given always come first, for a UTF-8 log.
  std::vector<std::string> forms{std::string(typed)};
  // ASCII is the same in both encodings, and text that is not UTF-8 cannot be decoded, so either
  // keeps one form.
  if (IsAscii(typed) || !IsValidUtf8(typed)) return forms;
  std::string cp1252;
  cp1252.reserve(typed.size());
  for (std::size_t i = 0; i < typed.size();) {
    const auto c = static_cast<unsigned char>(typed[i]);
    // The lead byte alone gives the length, since the text was checked as valid UTF-8 above.
    const int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(typed[i + k]) & 0x3F);
    i += static_cast<std::size_t>(extra) + 1;
    const auto b = Windows1252Byte(cp);
    if (!b) return forms;  // a character with no Windows-1252 byte: the UTF-8 form alone
    cp1252.push_back(static_cast<char>(*b));
  }
  forms.push_back(std::move(cp1252));
  return forms;
}

}  // namespace quillet
