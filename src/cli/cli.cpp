#include "cli/cli.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "cli/json_output.h"
#include "cli/progress_line.h"
#include "logio/file_io.h"
#include "logio/log_set.h"
#include "reports/log_players.h"
#include "reports/player_finder.h"

#ifndef QUILLET_VERSION
#define QUILLET_VERSION "0"
#endif

namespace quillet::cli {

std::string UsageText() {
  return "usage: quillet-cli COMMAND LOG [OPTIONS]\n"
         "       quillet-cli detail [--amx] [--json] LINE\n"
         "       quillet-cli --help | --version\n"
         "\n"
         "commands:\n"
         "  header LOG...              the log's date and time (the first log's)\n"
         "         [--since TIME] [--until TIME] [--json]\n"
         "  players LOG...             the player list\n"
         "         [--since TIME] [--until TIME] [--json]\n"
         "  chat LOG... [--select NAME]... [--select-all] [--hide KIND]... [--find TEXT]\n"
         "         [--since TIME] [--until TIME] [--json] | chat LOG [...] --follow\n"
         "                             the decoded chat (KIND: say, say_team, tsay, csay, psay, server)\n"
         "  amx-chat LOG...            the AMX admin chat\n"
         "         [--since TIME] [--until TIME] [--json] | amx-chat LOG --follow\n"
         "  cvars LOG...               the server variables\n"
         "         [--since TIME] [--until TIME] [--json] | cvars LOG --follow\n"
         "  scores LOG...              team scores, frags and deaths since the last restart\n"
         "         [--since TIME] [--until TIME] [--json]\n"
         "  player-info LOG... NAME    the dossier of one player (NAME may be a Steam, Valve or [U:...] id)\n"
         "         [--since TIME] [--until TIME] [--json]\n"
         "  summary LOG [--json]       what the log browser shows for a pick (one file)\n"
         "  preview LOG... [--word WORD] [--mode chat|player]\n"
         "         [--since TIME] [--until TIME] [--json]\n"
         "                             the preview statistics\n"
         "  search LOG... WORD [--mode chat|player]\n"
         "         [--since TIME] [--until TIME] [--json]\n"
         "                             does WORD occur in chat (or in a player's token)?\n"
         "  detail [--amx] [--json] LINE\n"
         "                             a result line split into heading and text\n"
         "  listen PORT --write FOLDER [--bind ADDR] [--from ADDR]...\n"
         "         [--secret TEXT | --secret-file FILE]\n"
         "                             receive a server's log lines over UDP into log files in FOLDER\n"
         "\n"
         "listen: on the server, `logaddress_add ADDR PORT` sends every log line to ADDR\n"
         "(`logaddress_add ADDR:PORT` on newer Source servers). listen hears 127.0.0.1\n"
         "unless --bind names another address of this machine (0.0.0.0: all of them);\n"
         "--from keeps only those senders. The secret is the server's sv_logsecret; it\n"
         "can come from --secret-file or the QUILLET_LISTEN_SECRET variable, which ps\n"
         "does not show. FOLDER is made when missing; a file per \"Log file started\"\n"
         "line, named by its time. Dropped datagrams are counted on standard error each\n"
         "minute and at the end (Ctrl-C or SIGTERM).\n"
         "\n"
         "--json writes the report as one JSON document of named fields, the log's text\n"
         "as UTF-8 (read as Windows-1252 where it is not valid UTF-8); the field names\n"
         "are in the manual.\n"
         "\n"
         "LOG may be given more than once and may be a folder (its *.log files, not its\n"
         "subfolders): the logs are read as one, ordered by the date and time of their\n"
         "header line; a file that is no log is left out and named on standard error.\n"
         "For player-info and search the last argument is NAME or WORD, every one before\n"
         "it a LOG. --since and --until keep the lines whose time lies between them, both\n"
         "ends included (the header is still the whole logs'); TIME is as the log writes\n"
         "it (\"10/18/2007 - 16:40:12\"), 2007-10-18 16:40[:12] (or 2007-10-18T16:40:12),\n"
         "or a date alone (from 00:00:00, until 23:59:59).\n"
         "\n"
         "--follow (one LOG, no --since, --until or --json): the report of what LOG\n"
         "holds, then its new lines as lines are appended to LOG, until Ctrl-C or\n"
         "SIGTERM. LOG may be a folder: its newest log is followed, and a newer log that\n"
         "appears there after it. A log that shrinks or is replaced is read again from\n"
         "its start (said on standard error).\n"
         "\n"
         "Options may stand anywhere after COMMAND. \"--\" ends the options: every later\n"
         "argument is a LOG, NAME, WORD or LINE, so a name that starts with \"--\" is\n"
         "passed after it: quillet-cli player-info LOG -- --=[K]=--\n";
}

Progress& Io::Steps() const { return line ? static_cast<Progress&>(*line) : NoProgress(); }

void Io::Stage(std::string text) const {
  if (line) line->Stage(std::move(text));
}

int UsageError(Io io, const std::string& message) {
  io.err << "quillet-cli: " << message << "\n" << UsageText();
  return 2;
}

std::vector<std::string> CommandArgs::Values(std::string_view name) const {
  std::vector<std::string> values;
  for (const auto& [option, value] : options) {
    if (option == name) values.push_back(value);
  }
  return values;
}

bool CommandArgs::Has(std::string_view name) const {
  return std::any_of(options.begin(), options.end(), [&](const auto& o) { return o.first == name; });
}

std::optional<std::string> ParseCommandArgs(const Args& args, std::span<const OptionSpec> options, CommandArgs& out) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (optionsEnded || !a.starts_with("--")) {
      out.positional.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    const auto option = std::find_if(options.begin(), options.end(), [&](const OptionSpec& o) { return o.name == a; });
    if (option == options.end()) return "unknown option: " + a + " (after -- it is an argument)";
    if (!option->takesValue) {
      out.options.emplace_back(a, std::string());
    } else if (i + 1 < args.size()) {
      out.options.emplace_back(a, args[++i]);
    } else {
      return a + " needs a value";
    }
  }
  return std::nullopt;
}

int ParseCommand(const Args& args, std::span<const OptionSpec> options, std::size_t count, const std::string& usage,
                 Io io, CommandArgs& out) {
  if (const std::optional<std::string> wrong = ParseCommandArgs(args, options, out)) return UsageError(io, *wrong);
  if (out.positional.size() != count) return UsageError(io, usage);
  return 0;
}

int ParseLogCommand(const Args& args, std::span<const OptionSpec> options, std::size_t after, const std::string& usage,
                    Io io, CommandArgs& out, LogChoice& logs) {
  std::vector<OptionSpec> all(options.begin(), options.end());
  all.insert(all.end(), std::begin(kWindowOptions), std::end(kWindowOptions));
  if (const std::optional<std::string> wrong = ParseCommandArgs(args, all, out)) return UsageError(io, *wrong);
  if (out.positional.size() < after + 1) return UsageError(io, usage);
  logs.paths.assign(out.positional.begin(), out.positional.end() - static_cast<std::ptrdiff_t>(after));
  for (const auto& [option, end] : {std::pair{"--since", WindowEnd::kSince}, std::pair{"--until", WindowEnd::kUntil}}) {
    for (const std::string& text : out.Values(option)) {
      const std::optional<LogTime> time = ParseWindowTime(text, end);
      if (!time) {
        return UsageError(io, std::string(option) + " takes MM/DD/YYYY - HH:MM:SS, YYYY-MM-DD HH:MM[:SS] or " +
                                  "YYYY-MM-DD, not " + text);
      }
      if (!logs.window) logs.window.emplace();
      (end == WindowEnd::kSince ? logs.window->since : logs.window->until) = *time;
    }
  }
  return 0;
}

namespace {

int CannotRead(Io io, const std::string& path, const std::string& reason) {
  io.err << "quillet-cli: cannot read " << path << ": " << reason << "\n";
  return 2;
}

void PrintLeftOut(Io io, const std::vector<LeftOutFile>& leftOut) {
  for (const LeftOutFile& file : leftOut)
    io.err << "quillet-cli: left out " << file.path << ": " << file.reason << "\n";
}

// The scans a command asks for, made ready to run while its log is read or
// over a buffer already in memory.
class CommandScans {
 public:
  explicit CommandScans(const ReadScans& scans) : scans_(scans) {
    for (const std::string_view phrase : scans.phrases) phraseScans_.Add(phrase);
  }

  // The player finder, when it runs, also checks the order of the lines it
  // walks past (FinderTimeOrder after the read).
  bool CheckTimeOrder() {
    if (!scans_.players) return false;
    finder_.CheckTimeOrder();
    return true;
  }
  TimedSpan FinderTimeOrder() const { return finder_.TimeOrder(); }

  // The scans; the player finder only for a valid log.
  std::vector<PartScan*> All(bool valid = true) {
    std::vector<PartScan*> all;
    if (scans_.players && valid) all.push_back(&finder_);
    for (PartScan* scan : phraseScans_.Scans()) all.push_back(scan);
    for (PartScan* scan : scans_.more) all.push_back(scan);
    return all;
  }

  // What the ended scans found goes to `log`; the players of a log that is
  // not valid are none.
  void TakeInto(LoadedLog& log) {
    std::vector<KnownHits> places;
    phraseScans_.TakeInto(places);
    for (KnownHits& found : places) log.log.AddPlaces(std::move(found));
    if (scans_.players) log.log.SetPlayers(log.header.valid ? finder_.TakePlayers() : PlayerList());
  }

  // Ends the scans over the log read (`scanned`: they saw it as it was
  // read; else they run over it now) and keeps what they found. The player
  // finder runs in a valid log only.
  void Finish(LoadedLog& log, bool scanned) {
    const LogView view(log.Bytes());
    for (PartScan* scan : All()) {
      if (scan == &finder_ && !log.header.valid) continue;
      if (scanned) {
        scan->Finish(view);
      } else {
        scan->Run(view);
      }
    }
    TakeInto(log);
  }

 private:
  const ReadScans& scans_;
  PlayerFinderScan finder_;
  PhraseScans phraseScans_;
};

// The logs as one set, or one file with a window, read the slow way: the
// buffer is built whole, one file after another, and its header read, then
// cut to the window; the scans run over what is kept.
int LoadBuiltOneByOne(const LogChoice& logs, const LogPaths& paths, LoadedLog& log, Io io, const ReadScans& scans) {
  std::string& bytes = log.log.BytesToFill();
  std::optional<bool> inOrder;
  if (paths.singleFile) {
    // The order of the timed lines is found as the file is read.
    TimeOrderScan order;
    ReadOptions options;
    options.scans.push_back(&order);
    const FileResult r = ReadWholeFile(paths.files[0], bytes, false, options);
    if (!r.ok) return CannotRead(io, paths.files[0], r.error);
    if (r.scanned) {
      order.Finish(LogView(bytes));
      inOrder = order.Span().inOrder;
    }
    log.header = ReadLogHeader(LogView(bytes));
  } else {
    LogSet set = ReadLogSetOneByOne(paths);
    PrintLeftOut(io, set.leftOut);
    bytes = std::move(set.buffer);
    log.header = std::move(set.header);
  }
  if (logs.window) CutToTimeWindow(bytes, *logs.window, inOrder);
  CommandScans(scans).Finish(log, false);
  return 0;
}

// The logs as one set, or one file with a window. The files' places in the
// buffer and the set's header come from their first and last bytes; the
// window's ends are found by bisection over the files; then the files are
// read side by side into their places, the scans looking at each part of the
// window as it comes in, and the timed lines' order checked on the way. Where
// the plan does not hold (a file changed, a header further on, lines out of
// time order), the logs are read one file after another.
int LoadBuilt(const LogChoice& logs, const LogPaths& paths, LoadedLog& log, Io io, const ReadScans& scans) {
  io.Stage("reading " + logs.Name());
  const LogSetPlan plan = PlanLogSet(paths);
  if (!plan.known) return LoadBuiltOneByOne(logs, paths, log, io, scans);
  if (paths.singleFile && !plan.leftOut.empty()) return CannotRead(io, paths.files[0], plan.leftOut[0].reason);
  log.header = plan.header;
  if (!scans.keepLog && !scans.players && scans.phrases.empty() && scans.more.empty()) {
    // The header is all: no file needs reading whole.
    PrintLeftOut(io, plan.leftOut);
    return 0;
  }
  ReadOptions options;
  TimeOrderScan order;
  CommandScans commandScans(scans);
  // Where the player finder walks the window's lines anyway, it checks their
  // order on the way, and the order scan looks only at the lines around them.
  bool finderChecksOrder = false;
  if (logs.window) {
    const std::optional<ByteStretch> kept = PlannedWindowInOrder(plan, *logs.window);
    if (!kept) return LoadBuiltOneByOne(logs, paths, log, io, scans);
    options.keep = *kept;
    if (plan.header.valid && kept->from < kept->to && commandScans.CheckTimeOrder()) {
      order.PassOver(*kept);
      finderChecksOrder = true;
    }
    options.wholeScans.push_back(&order);
  }
  options.scans = commandScans.All(plan.header.valid);
  FileResult read;
  if (paths.singleFile && !scans.keepLog) {
    std::string head;
    read = ScanWholeFile(paths.files[0], options, 0, head);
  } else if (!scans.keepLog) {
    read = ScanFiles(plan.Places(), plan.length, options);
  } else {
    read = ReadFilesInto(plan.Places(), plan.length, log.log.BytesToFill(), options);
  }
  const bool windowHolds =
      !logs.window || (finderChecksOrder ? StretchHoldsWindow(order.Span(), commandScans.FinderTimeOrder(),
                                                              order.SpanAfter(), *logs.window)
                                         : order.Span().inOrder);
  if (!read.ok || !read.scanned || !windowHolds) {
    ReleaseSideBySide(log.log.BytesToFill());
    return LoadBuiltOneByOne(logs, paths, log, io, scans);
  }
  PrintLeftOut(io, plan.leftOut);
  commandScans.TakeInto(log);
  return 0;
}

}  // namespace

namespace {

// One log file read whole, as always: the scans look at it as it is read.
int LoadLog(const std::string& path, LoadedLog& log, Io io, const ReadScans& scans) {
  io.Stage("reading " + path);
  // The scans look at each piece of the log as it is read, while it is in
  // the processor's cache.
  CommandScans commandScans(scans);
  ReadOptions options;
  options.scans = commandScans.All();

  if (!scans.keepLog) {
    // Only the header and what the scans find are wanted: the log is read
    // through the scans and not kept. Its header is taken from its first
    // bytes; when the header's phrase stands only further on (or too often
    // to be listed), the log is read whole after all.
    PhraseScan started(kLogStartedPhrase);
    ReadOptions through = options;
    through.scans.push_back(&started);
    constexpr std::size_t kHeadBytes = 65536;
    std::string head;
    const FileResult r = ScanWholeFile(path, through, kHeadBytes, head);
    if (!r.ok) return CannotRead(io, path, r.error);
    if (r.scanned) {
      LogHeader header = ReadLogHeader(LogView(head));
      const std::optional<KnownHits> anywhere = started.TakeHits();
      if (header.valid || (anywhere && anywhere->at.empty())) {
        log.header = std::move(header);
        commandScans.TakeInto(log);
        return 0;
      }
    }
  }

  const FileResult r = ReadWholeFile(path, log.log.BytesToFill(), false, options);
  if (!r.ok) return CannotRead(io, path, r.error);
  log.header = ReadLogHeader(LogView(log.Bytes()));
  // A part cut short (the file changed meanwhile) leaves the scans to run again.
  commandScans.Finish(log, r.scanned);
  return 0;
}

// One LOG that is no folder: read as one log, and a path that is no regular
// file is refused by the read, with its reason.
bool IsOneLog(const LogChoice& logs) {
  std::error_code ec;
  return logs.paths.size() == 1 && !std::filesystem::is_directory(logs.paths[0], ec);
}

// One log, without a window: read as it always is.
bool IsOneFileRead(const LogChoice& logs) { return IsOneLog(logs) && !logs.window; }

}  // namespace

int LoadLogs(const LogChoice& logs, LoadedLog& log, Io io, const ReadScans& scans) {
  if (IsOneFileRead(logs)) return LoadLog(logs.paths[0], log, io, scans);
  LogPaths paths;
  if (IsOneLog(logs)) {
    paths = {logs.paths, true};
  } else if (const std::optional<LogPathError> error = ExpandLogArguments(logs.paths, paths)) {
    return CannotRead(io, error->path, error->reason);
  }
  return LoadBuilt(logs, paths, log, io, scans);
}

int LoadCheckedLogs(const LogChoice& logs, LoadedLog& log, Io io, const ReadScans& scans) {
  if (const int rc = LoadLogs(logs, log, io, scans); rc != 0) return rc;
  if (!log.header.valid) {
    io.err << "Not a Cs Log !\n";
    return 1;
  }
  return 0;
}

int ScanLinesOfLog(const LogChoice& logs, Io io, ReadScans scans, std::string_view phrase,
                   const std::function<std::optional<HitScan>(LoadedLog&)>& ready, Lines& lines) {
  auto scanWhole = [&](const LoadedLog& log, const HitScan& scan) {
    io.Stage("scanning " + logs.Name());
    return RunHitScan(log.View(), scan);
  };
  {
    PhraseLinesScan copies(phrase);
    ReadScans through = scans;
    through.more.push_back(&copies);
    through.keepLog = false;
    LoadedLog log;
    if (const int rc = LoadCheckedLogs(logs, log, io, through); rc != 0) return rc;
    const std::optional<HitScan> scan = ready(log);
    if (!scan) return 0;
    if (!log.Bytes().empty()) {
      lines = scanWhole(log, *scan);  // read whole after all
      return 0;
    }
    if (const std::optional<std::vector<CopiedLines>> stretches = copies.TakeLines()) {
      io.Stage("scanning " + logs.Name());
      std::optional<Lines> found = ScanCopiedLines(*stretches, [&](const LogView& view, HitRange line, Lines& out) {
        ScanHits(view, *scan, line, out, NoProgress());
      });
      if (found) {
        lines = std::move(*found);
        return 0;
      }
    }
  }
  LoadedLog whole;
  scans.phrases.push_back(phrase);
  if (const int rc = LoadCheckedLogs(logs, whole, io, scans); rc != 0) return rc;
  const std::optional<HitScan> scan = ready(whole);
  if (!scan) return 0;
  lines = scanWhole(whole, *scan);
  return 0;
}

int CmdLinesOfPhrase(const Args& args, Io io, const std::string& command, std::string_view phrase, const HitScan& scan,
                     std::string_view jsonKey, const HitScan& jsonScan) {
  static constexpr OptionSpec kOptions[] = {{"--follow", false}, kJsonOption};
  CommandArgs a;
  LogChoice logs;
  if (const int rc = ParseLogCommand(args, kOptions, 0, command + " takes LOG...", io, a, logs); rc != 0) return rc;
  if (a.Has("--follow")) {
    if (a.Has(kJsonOption.name)) return UsageError(io, "--follow takes no --json");
    ScanFollowed report(scan);
    return FollowLog(logs, io, report);
  }
  const bool json = a.Has(kJsonOption.name);
  Lines lines;
  if (const int rc = ScanLinesOfLog(
          logs, io, {}, phrase, [&](LoadedLog&) { return json ? jsonScan : scan; }, lines);
      rc != 0) {
    return rc;
  }
  if (json) {
    WriteJson(io.out, Json{{jsonKey, ArrayOfDumped(lines)}});
  } else {
    PrintLines(io.out, lines);
  }
  return 0;
}

void PrintLines(std::ostream& out, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    out.put('\n');
  }
}

int CmdHeader(const Args& args, Io io) {
  static constexpr OptionSpec kOptions[] = {kJsonOption};
  CommandArgs a;
  LogChoice logs;
  if (const int rc = ParseLogCommand(args, kOptions, 0, "header takes LOG...", io, a, logs); rc != 0) return rc;
  // The date and time come from the header alone (the first file's in a
  // set), which a window never changes: no player finder, no cut, and one
  // log is not kept.
  logs.window.reset();
  LoadedLog log;
  if (const int rc = LoadCheckedLogs(logs, log, io, {.keepLog = false}); rc != 0) return rc;
  if (a.Has(kJsonOption.name)) {
    WriteJson(io.out, Json{{"date", TextJson(log.header.date)}, {"time", TextJson(log.header.time)}});
  } else {
    PrintLines(io.out, {"Date: " + log.header.date, "Time: " + log.header.time});
  }
  return 0;
}

int CmdPlayers(const Args& args, Io io) {
  static constexpr OptionSpec kOptions[] = {kJsonOption};
  CommandArgs a;
  LogChoice logs;
  if (const int rc = ParseLogCommand(args, kOptions, 0, "players takes LOG...", io, a, logs); rc != 0) return rc;
  LoadedLog log;
  // The list is all: the log is not kept.
  if (const int rc = LoadCheckedLogs(logs, log, io, {.players = true, .keepLog = false}); rc != 0) {
    return rc;
  }
  const PlayerList& players = PlayersOf(log.log, io.Steps());
  if (a.Has(kJsonOption.name)) {
    WriteJson(io.out, Json{{"players", TextsJson(players.items())}});
  } else {
    PrintLines(io.out, players.items());
  }
  return 0;
}

int Run(const Args& argv, Io io) {
  if (argv.empty()) return UsageError(io, "missing command");
  const std::string& command = argv[0];
  if (command == "--help" || command == "-h") {
    io.out << UsageText();
    return 0;
  }
  if (command == "--version") {
    io.out << "quillet-cli " << QUILLET_VERSION << "\n";
    return 0;
  }
  static const std::map<std::string, int (*)(const Args&, Io)> kCommands = {
      {"header", CmdHeader},   {"players", CmdPlayers}, {"chat", CmdChat},     {"amx-chat", CmdAmxChat},
      {"detail", CmdDetail},   {"scores", CmdScores},   {"cvars", CmdCvars},   {"player-info", CmdPlayerInfo},
      {"summary", CmdSummary}, {"preview", CmdPreview}, {"search", CmdSearch}, {"listen", CmdListen},
  };
  // `--json` is an option of every report, so it may also come first, as a
  // whole-program switch: `quillet-cli --json scores LOG`.
  if (command == "--json" && argv.size() > 1) {
    Args moved(argv.begin() + 1, argv.end());
    moved.insert(moved.begin() + 1, "--json");
    return Run(moved, io);
  }
  const auto it = kCommands.find(command);
  if (it == kCommands.end()) return UsageError(io, "unknown command: " + command);
  return it->second(Args(argv.begin() + 1, argv.end()), io);
}

}  // namespace quillet::cli
