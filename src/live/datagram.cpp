#include "live/datagram.h"

#include "logio/header.h"
#include "text/log_view.h"

namespace quillet::live {

namespace {

constexpr std::string_view kMarker("\xFF\xFF\xFF\xFF", 4);
constexpr std::string_view kGoldSrcTag = "log ";
constexpr char kSourceTag = 'R';
constexpr char kSecretTag = 'S';

// The line as sent: one line feed and one NUL end it, and either may be
// missing (senders differ). Inside, a line feed would make it two lines in
// the file and a NUL is never part of a log line: such a datagram is dropped.
DatagramLine LineOf(std::string_view rest) {
  if (!rest.empty() && rest.back() == '\0') rest.remove_suffix(1);
  if (!rest.empty() && rest.back() == '\n') rest.remove_suffix(1);
  if (rest.find_first_of(std::string_view("\n\0", 2)) != std::string_view::npos || !HasLinePrefix(rest)) {
    return {false, Drop::OtherForm, {}};
  }
  return {true, Drop::OtherForm, rest};
}

}  // namespace

bool HasLinePrefix(std::string_view line) {
  // "L 10/18/2026 - 00:00:00: "; D stands for a digit.
  constexpr std::string_view kShape = "L DD/DD/DDDD - DD:DD:DD: ";
  static_assert(kShape.size() == kLinePrefixSize);
  if (line.size() < kLinePrefixSize) return false;
  for (std::size_t i = 0; i < kLinePrefixSize; ++i) {
    if (kShape[i] == 'D' ? !IsDigit(line[i]) : line[i] != kShape[i]) return false;
  }
  return true;
}

DatagramLine ReadDatagram(std::string_view datagram, std::string_view secret) {
  if (datagram.size() > kMaxDatagram) return {false, Drop::TooLong, {}};
  if (!datagram.starts_with(kMarker)) return {false, Drop::OtherForm, {}};
  std::string_view rest = datagram.substr(kMarker.size());
  if (rest.starts_with(kGoldSrcTag) || rest.starts_with(kSourceTag)) {
    rest.remove_prefix(rest.starts_with(kGoldSrcTag) ? kGoldSrcTag.size() : 1);
    DatagramLine read = LineOf(rest);
    // With a secret given, every datagram must carry it.
    if (read.ok && !secret.empty()) return {false, Drop::Secret, {}};
    return read;
  }
  if (rest.starts_with(kSecretTag)) {
    rest.remove_prefix(1);
    // The secret runs up to the line's prefix; a bad line is a bad form
    // whatever the secret.
    if (secret.empty() || !rest.starts_with(secret)) {
      const std::size_t line = rest.find("L ");
      const bool wellFormed = line != std::string_view::npos && LineOf(rest.substr(line)).ok;
      return {false, wellFormed ? Drop::Secret : Drop::OtherForm, {}};
    }
    DatagramLine read = LineOf(rest.substr(secret.size()));
    if (!read.ok) {
      // The secret may be the start of a longer one ("12" of "123"): that is
      // a wrong secret, not a bad line.
      const std::size_t line = rest.find("L ", secret.size());
      if (line != std::string_view::npos && LineOf(rest.substr(line)).ok) read.drop = Drop::Secret;
    }
    return read;
  }
  return {false, Drop::OtherForm, {}};
}

bool StartsLogFile(std::string_view line) {
  const std::string_view text = line.substr(kLinePrefixSize);
  return text.size() >= kLogStartedPhrase.size() &&
         EqualNoCase(text.substr(0, kLogStartedPhrase.size()), kLogStartedPhrase);
}

std::string FileStemOf(std::string_view line) {
  // From "L MM/DD/YYYY - HH:MM:SS: ": digits only, so the name is safe.
  std::string stem;
  stem.reserve(19);
  stem.append(line.substr(8, 4)).append("-").append(line.substr(2, 2)).append("-").append(line.substr(5, 2));
  stem.append("_")
      .append(line.substr(15, 2))
      .append("-")
      .append(line.substr(18, 2))
      .append("-")
      .append(line.substr(21, 2));
  return stem;
}

std::string GoldSrcDatagram(std::string_view line) {
  std::string d(kMarker);
  d.append(kGoldSrcTag).append(line).append("\n").push_back('\0');
  return d;
}

std::string SourceDatagram(std::string_view line) {
  std::string d(kMarker);
  d.append(1, kSourceTag).append(line).append("\n").push_back('\0');
  return d;
}

std::string SecretDatagram(std::string_view secret, std::string_view line) {
  std::string d(kMarker);
  d.append(1, kSecretTag).append(secret).append(line).append("\n").push_back('\0');
  return d;
}

}  // namespace quillet::live
