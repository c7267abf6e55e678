#include "logio/encoding.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace quillet {

namespace {

// Code points of the bytes 0x80-0x9F; the rest of Windows-1252 equals Latin-1.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool IsAscii(std::string_view s) { return AsciiRunEnd(s, 0, s.size()) == s.size(); }

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

bool Utf8SequencesValid(std::string_view text, std::size_t from, std::size_t to) {
  const auto* b = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  to = std::min(to, size);
  std::size_t p = from;
  if (p == 0) {
    if (size > 0 && IsContinuation(b[0])) return false;  // no sequence before the first byte
  } else {
    while (p < to && IsContinuation(b[p])) ++p;  // the end of a sequence that starts before `from`
  }
  // Here, and after each run of ASCII and each sequence, b[p] is no
  // continuation byte.
  while (p < to) {
    const std::size_t q = AsciiRunEnd(text, p, to);
    if (q > p) {
      if (q < size && IsContinuation(b[q])) return false;  // follows an ASCII byte
      p = q;
      continue;
    }
    const unsigned char c = b[p];
    std::size_t extra;
    std::uint32_t cp;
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
      return false;  // 0xC0, 0xC1 or above 0xF4
    }
    if (size - p <= extra) return false;  // cut by the end of the text
    for (std::size_t i = 1; i <= extra; ++i) {
      if (!IsContinuation(b[p + i])) return false;
      cp = (cp << 6) | (b[p + i] & 0x3F);
    }
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;  // an overlong form, a surrogate or beyond U+10FFFF
    }
    p += extra + 1;
    if (p < size && IsContinuation(b[p])) return false;  // one continuation byte too many
  }
  return true;
}

bool IsValidUtf8(std::string_view bytes) { return Utf8SequencesValid(bytes, 0, bytes.size()); }

void Utf8Scan::Visit(std::size_t, const LogView& view, HitRange range) {
  if (invalid_.load(std::memory_order_relaxed)) return;
  const auto from = static_cast<std::size_t>(range.from - 1);
  const auto to = static_cast<std::size_t>(range.to - 1);
  if (!Utf8SequencesValid(view.text(), from, to)) invalid_.store(true, std::memory_order_relaxed);
}

LogEncoding EncodingOf(std::string_view log) {
  // A big log is checked in parts, side by side.
  Utf8Scan scan;
  scan.Run(LogView(log));
  return scan.Encoding();
}

char32_t Windows1252CodePoint(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? char32_t{kHigh[byte - 0x80]} : char32_t{byte};
}

std::optional<unsigned char> Windows1252Byte(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
  for (std::size_t i = 0; i < kHigh.size(); ++i) {
    if (kHigh[i] == c) return static_cast<unsigned char>(0x80 + i);
  }
  return std::nullopt;
}

std::optional<std::string> TypedTextAsLogBytes(std::string_view utf8, LogEncoding encoding) {
  if (!IsValidUtf8(utf8)) return std::nullopt;
  if (encoding == LogEncoding::Utf8 || IsAscii(utf8)) return std::string(utf8);
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    const int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += static_cast<std::size_t>(extra) + 1;
    const auto b = Windows1252Byte(cp);
    if (!b) return std::nullopt;
    out.push_back(static_cast<char>(*b));
  }
  return out;
}

bool IsTypedText(std::string_view argument) { return !IsAscii(argument) && IsValidUtf8(argument); }

std::optional<std::string> ArgumentAsLogBytes(std::string_view argument,
                                              const std::function<LogEncoding()>& logEncoding) {
  if (!IsTypedText(argument)) return std::string(argument);
  return TypedTextAsLogBytes(argument, logEncoding());
}

}  // namespace quillet
