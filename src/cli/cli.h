// quillet-cli: the reports of the desktop program, one per call.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "exec/hit_scan.h"
#include "exec/parallel.h"
#include "exec/progress.h"
#include "logio/header.h"
#include "logio/log.h"
#include "logio/time_window.h"
#include "text/log_view.h"
#include "text/player_list.h"

namespace quillet::cli {

class ProgressLine;

struct Io {
  std::ostream& out;
  std::ostream& err;
  // The progress line on standard error when it is a terminal, else none.
  ProgressLine* line = nullptr;
  // The hook of a scan's steps: the line's, else one that shows nothing.
  Progress& Steps() const;
  // Tells the line what the command does now.
  void Stage(std::string text) const;
};

using Args = std::vector<std::string>;  // the words after the command's name

// Runs one call; returns the exit status.
int Run(const Args& argv, Io io);

// An option a command takes: its name ("--find") and whether the next
// argument is its value.
struct OptionSpec {
  std::string_view name;
  bool takesValue = false;
};

// The option of every report: its output as one JSON document.
inline constexpr OptionSpec kJsonOption{"--json", false};

// A command's arguments sorted by the usual conventions: options may stand
// anywhere; an option's value is the next argument whatever it is; `--` ends
// the options, and every argument after it is positional; a single "-" is an
// ordinary argument.
struct CommandArgs {
  std::vector<std::string> positional;
  std::vector<std::pair<std::string, std::string>> options;  // name and value ("" for a flag), in order

  // The values given to `name`, in order.
  std::vector<std::string> Values(std::string_view name) const;
  bool Has(std::string_view name) const;
};

// Sorts `args` by `options`; on wrong usage (an argument before `--` that
// starts with "--" and is no option of the command, an option without its
// value) returns the message that names it.
std::optional<std::string> ParseCommandArgs(const Args& args, std::span<const OptionSpec> options, CommandArgs& out);

// ParseCommandArgs for a command that takes exactly `count` positional
// arguments: 0 when the arguments fit, else the usage error's status after
// its message (`usage` when the count is wrong).
int ParseCommand(const Args& args, std::span<const OptionSpec> options, std::size_t count, const std::string& usage,
                 Io io, CommandArgs& out);

// The usage text (`--help` prints it on standard output).
std::string UsageText();
// A usage error: the message and the usage on standard error; status 2.
int UsageError(Io io, const std::string& message);

// A log as read: its bytes (unless the command did not keep them), its
// header, and (when asked for) its player list and the places of the phrases
// its scans look for.
struct LoadedLog {
  Log log;  // the places of phrases and the player list found while reading are kept there
  LogHeader header;
  const std::string& Bytes() const { return log.Bytes(); }
  // The bytes as the scans see them: their searches for the listed phrases are look-ups.
  LogView View() const { return log.View(); }
};

// What is looked for while the log is read, in each part as it comes in: the
// players (in a valid log) and the places of phrases the command's scans
// search for.
struct ReadScans {
  bool players = false;
  std::vector<std::string_view> phrases = {};
  // Scans of the command's own, run over the log as it is read.
  std::vector<PartScan*> more = {};
  // False when the command needs nothing of the log but its header and what
  // these scans find: the log is then not kept (`buffer` stays empty).
  bool keepLog = true;
};

// The logs a command reads: its LOG arguments (files or folders) and the
// time window it keeps, when one was given.
struct LogChoice {
  std::vector<std::string> paths;
  std::optional<TimeWindow> window;

  // The logs as the progress line names them: the first LOG, and how many more.
  std::string Name() const {
    if (paths.size() <= 1) return paths.empty() ? std::string() : paths[0];
    return paths[0] + " and " + std::to_string(paths.size() - 1) + " more";
  }
};

// The options that set a window: --since TIME and --until TIME.
inline constexpr OptionSpec kWindowOptions[] = {{"--since", true}, {"--until", true}};

// ParseCommandArgs for a command that reads logs: `options` and the window's
// options; at least one LOG and then `after` more positional arguments (the
// last ones). 0 when the arguments fit, else the usage error's status.
int ParseLogCommand(const Args& args, std::span<const OptionSpec> options, std::size_t after, const std::string& usage,
                    Io io, CommandArgs& out, LogChoice& logs);

// Reads the logs and their header: one LOG that is a regular file is read as
// it always is; several, or a folder, are read as one set (each file left out
// is named on standard error). The header is the whole files'; the window,
// when given, is cut after the buffer is built, and the scans run over what it
// keeps. A path that names nothing usable: a message and 2, else 0.
int LoadLogs(const LogChoice& logs, LoadedLog& log, Io io, const ReadScans& scans = {});
// LoadLogs, and a log whose header is not valid (in a set: no file left) is
// rejected ("Not a Cs Log !" and 1); 0 when the log is valid.
int LoadCheckedLogs(const LogChoice& logs, LoadedLog& log, Io io, const ReadScans& scans = {});

// Reads the logs as LoadCheckedLogs does with `scans`, has `ready` give the scan
// for it (nothing: nothing to scan) and runs the scan into `lines`. The
// scan's hits are the occurrences of `phrase`, and each reads its own line
// only (a walk may still run on where a quote is missing). The logs are not
// kept: the scan runs over copies of the lines (of the window) that hold
// `phrase`. Where a line is too long, the copies would take too much, or a
// hit reads beyond its line, the logs are read again and kept whole, and
// readied again.
int ScanLinesOfLog(const LogChoice& logs, Io io, ReadScans scans, std::string_view phrase,
                   const std::function<std::optional<HitScan>(LoadedLog&)>& ready, Lines& lines);

// A command `command LOG... [--json]` whose lines are those `scan` finds in the
// lines that hold `phrase`, with no player list (ScanLinesOfLog). With
// --json, `jsonScan` writes each line as one JSON text, and the document
// holds them as an array under `jsonKey`.
int CmdLinesOfPhrase(const Args& args, Io io, const std::string& command, std::string_view phrase, const HitScan& scan,
                     std::string_view jsonKey, const HitScan& jsonScan);

// A report printed as the log grows: fed the log's complete lines a stretch
// at a time, in order, it gives the report lines they add.
class FollowedReport {
 public:
  virtual ~FollowedReport() = default;
  // The report lines of the log's next `lines` (each ended by its line feed), into `out`.
  virtual void Add(std::string_view lines, Lines& out) = 0;
  // The log is read again from its start.
  virtual void Restart() = 0;
};

// A report whose lines are those `scan` finds in each new stretch of lines.
class ScanFollowed : public FollowedReport {
 public:
  explicit ScanFollowed(HitScan scan);
  void Add(std::string_view lines, Lines& out) override;
  void Restart() override {}

 private:
  HitScan scan_;
};

// --follow: follows the one LOG (a file, or the newest log of a folder) and
// prints `report`'s lines for what it holds, then for each complete line
// appended, flushed after each step, until SIGINT or SIGTERM (status 0). A log
// that shrinks or is replaced restarts the report, told on standard error.
// Several LOGs or a time window: a usage error.
int FollowLog(const LogChoice& logs, Io io, FollowedReport& report);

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
