// quillet-cli: the reports of the desktop program, one per call.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "logio/header.h"
#include "shell/encoding.h"
#include "shell/lists.h"
#include "shell/parallel.h"
#include "shell/text.h"

namespace quillet::cli {

struct Io {
  std::ostream& out;
  std::ostream& err;
};

using Args = std::vector<std::string>;  // the words after the command's name

// Runs one call; returns the exit status.
int Run(const Args& argv, Io io);

// The usage text (`--help` prints it on standard output).
std::string UsageText();
// A usage error: the message and the usage on standard error; status 2.
int UsageError(Io io, const std::string& message);

// A log as read: its bytes (unless the command did not keep them), its
// header, and (when asked for) its player list and the places of the phrases
// its scans look for.
struct LoadedLog {
  LoadedLog() = default;
  LoadedLog(const LoadedLog&) = delete;
  LoadedLog& operator=(const LoadedLog&) = delete;
  ~LoadedLog();
  std::string buffer;
  LogHeader header;
  PlayerList players;
  std::vector<KnownHits> hits;
  std::optional<LogEncoding> encoding;  // found while reading when asked for, else when first needed
  // The buffer as the scans see it: their searches for the listed phrases are look-ups.
  LogView View() const { return LogView(buffer, &hits); }
  // A command-line argument as bytes of this log (typed text in the log's encoding).
  std::optional<std::string> ArgumentBytes(std::string_view argument);
};

// What is looked for while the log is read: the players (in a valid log),
// the places of phrases the command's scans search for, and the log's
// encoding when an argument is typed text.
struct ReadScans {
  bool players = false;
  std::vector<std::string_view> phrases = {};
  bool encoding = false;
  // Scans of the command's own, run over the log as it is read.
  std::vector<PartScan*> more = {};
  // False when the command needs nothing of the log but its header and what
  // these scans find: the log is then not kept (`buffer` stays empty).
  bool keepLog = true;
};

// Reads LOG and its header; on failure tells why on standard error and
// returns 2, else 0.
int LoadLog(const std::string& path, LoadedLog& log, Io io, const ReadScans& scans = {});
// LoadLog, and a log whose header is not valid is rejected ("Not a Cs Log !"
// and 1); 0 when the log is valid.
int LoadCheckedLog(const std::string& path, LoadedLog& log, Io io, const ReadScans& scans = {});
// LoadCheckedLog with the log's players found (and its encoding, when asked).
int LoadValidLog(const std::string& path, LoadedLog& log, Io io, std::vector<std::string_view> phrases = {},
                 bool encoding = false);

// Reads LOG as LoadCheckedLog does with `scans`, readies the scan for it with
// `ready` (false: nothing to scan) and runs the scan into `lines`. The scan's
// hits are the occurrences of `phrase`, and each reads its own line only (a
// walk may still run on where a quote is missing). The log is not kept: the
// scan runs over copies of the lines that hold `phrase`. Where a line is too
// long, the copies would take too much, or a hit reads beyond its line, the
// log is read again and kept whole, and readied again.
int ScanLinesOfLog(const std::string& path, Io io, ReadScans scans, std::string_view phrase,
                   const std::function<bool(LoadedLog&)>& ready, const RangeScan& scan,
                   std::vector<std::string>& lines);

// A command `command LOG` whose lines are those `scan` finds in the lines
// that hold `phrase`, with no player list (ScanLinesOfLog).
int CmdLinesOfPhrase(const Args& args, Io io, const std::string& command, std::string_view phrase,
                     const RangeScan& scan);

// Writes each line followed by a line feed, bytes unchanged.
void PrintLines(std::ostream& out, const std::vector<std::string>& lines);

// The commands. Each takes the words after its name.
int CmdHeader(const Args& args, Io io);
int CmdPlayers(const Args& args, Io io);
int CmdChat(const Args& args, Io io);
int CmdAmxChat(const Args& args, Io io);
int CmdDetail(const Args& args, Io io);
int CmdScores(const Args& args, Io io);
int CmdCvars(const Args& args, Io io);
int CmdPlayerInfo(const Args& args, Io io);
int CmdSummary(const Args& args, Io io);
int CmdPreview(const Args& args, Io io);
int CmdSearch(const Args& args, Io io);
int CmdListen(const Args& args, Io io);

}  // namespace quillet::cli
