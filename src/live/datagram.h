// The log datagrams a server sends to `logaddress_add` listeners: their forms,
// the line each carries, and the name of the file a line opens.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillet::live {

// Why a datagram was not written. The order is the order of the report.
enum class Drop : std::uint8_t {
  OtherForm,    // not one of the three forms, or not one well-formed line
  Address,      // its source is not one of the --from addresses
  Secret,       // the secret is wrong or missing (or carried when none was given)
  TooLong,      // longer than kMaxDatagram
  QueueFull,    // the writer fell behind and the queue was full
  ReceiveFull,  // the kernel's receive buffer was full (counted by the kernel)
  Unwritten,    // the disk refused the line
};
inline constexpr std::size_t kDropKinds = 7;
using DropCounts = std::array<std::uint64_t, kDropKinds>;

// The longest datagram written; a longer one is dropped.
inline constexpr std::size_t kMaxDatagram = 64 * 1024;

// The prefix every log line starts with: `L MM/DD/YYYY - HH:MM:SS: `.
inline constexpr std::size_t kLinePrefixSize = 25;
bool HasLinePrefix(std::string_view line);

// A datagram read: the line it carries (a view into the datagram), or why it
// is dropped. `secret` empty: none was given, and a datagram carrying one is
// dropped (it cannot be checked).
struct DatagramLine {
  bool ok = false;
  Drop drop = Drop::OtherForm;
  std::string_view line;
};
DatagramLine ReadDatagram(std::string_view datagram, std::string_view secret);

// Does the line start a new log file ("Log file started" after its prefix)?
bool StartsLogFile(std::string_view line);
// The file name a line with a valid prefix opens: its date and time,
// `YYYY-MM-DD_HH-MM-SS` (without extension).
std::string FileStemOf(std::string_view line);

// The datagram a server sends for `line`, in each form (for senders and tests).
std::string GoldSrcDatagram(std::string_view line);
std::string SourceDatagram(std::string_view line);
std::string SecretDatagram(std::string_view secret, std::string_view line);

}  // namespace quillet::live
