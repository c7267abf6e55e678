#include "cli/cli.h"

#include <algorithm>
#include <map>

#include "cli/json_output.h"
#include "cli/progress_line.h"
#include "logio/file_io.h"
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
         "  header LOG [--json]        the log's date and time\n"
         "  players LOG [--json]       the player list\n"
         "  chat LOG [--select NAME]... [--select-all] [--hide KIND]... [--find TEXT] [--json]\n"
         "                             the decoded chat (KIND: say, say_team, tsay, csay, psay, server)\n"
         "  amx-chat LOG [--json]      the AMX admin chat\n"
         "  cvars LOG [--json]         the server variables\n"
         "  scores LOG [--json]        team scores, frags and deaths since the last restart\n"
         "  player-info LOG NAME [--json]\n"
         "                             the dossier of one player\n"
         "  summary LOG [--json]       what the log browser shows for a pick\n"
         "  preview LOG [--word WORD] [--mode chat|player] [--json]\n"
         "                             the preview statistics\n"
         "  search LOG WORD [--mode chat|player] [--json]\n"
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

std::optional<std::string> ParseCommandArgs(const Args& args, std::span<const OptionSpec> options,
                                            CommandArgs& out) {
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
    const auto spec = std::find_if(options.begin(), options.end(), [&](const OptionSpec& o) { return o.name == a; });
    if (spec == options.end()) return "unknown option: " + a + " (after -- it is an argument)";
    if (!spec->takesValue) {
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

int LoadLog(const std::string& path, LoadedLog& log, Io io, const ReadScans& scans) {
  io.Stage("reading " + path);
  // The scans look at each piece of the log as it is read, while it is in
  // the processor's cache.
  PlayerFinderScan finder;
  PhraseScans phraseScans;
  for (const std::string_view phrase : scans.phrases) phraseScans.Add(phrase);
  ReadOptions options;
  if (scans.players) options.scans.push_back(&finder);
  for (PartScan* scan : phraseScans.Scans()) options.scans.push_back(scan);
  for (PartScan* scan : scans.more) options.scans.push_back(scan);
  auto cannotRead = [&](const FileResult& r) {
    io.err << "quillet-cli: cannot read " << path << ": " << r.error << "\n";
    return 2;
  };
  // What the ended scans found; the players only in a valid log.
  auto takeFound = [&] {
    std::vector<KnownHits> places;
    phraseScans.TakeInto(places);
    for (KnownHits& found : places) log.log.AddPlaces(std::move(found));
    if (scans.players && log.header.valid) log.players = finder.TakePlayers();
  };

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
    if (!r.ok) return cannotRead(r);
    if (r.scanned) {
      LogHeader header = ReadLogHeader(LogView(head));
      const std::optional<KnownHits> anywhere = started.TakeHits();
      if (header.valid || (anywhere && anywhere->at.empty())) {
        log.header = std::move(header);
        takeFound();
        return 0;
      }
    }
  }

  const FileResult r = ReadWholeFile(path, log.log.BytesToFill(), false, options);
  if (!r.ok) return cannotRead(r);
  const LogView view(log.Bytes());
  log.header = ReadLogHeader(view);
  // A part cut short (the file changed meanwhile) leaves the scans to run again.
  auto finish = [&](PartScan& scan) {
    if (r.scanned) {
      scan.Finish(view);
    } else {
      scan.Run(view);
    }
  };
  for (PartScan* scan : phraseScans.Scans()) finish(*scan);
  for (PartScan* scan : scans.more) finish(*scan);
  if (scans.players && log.header.valid) finish(finder);
  takeFound();
  return 0;
}

int LoadCheckedLog(const std::string& path, LoadedLog& log, Io io, const ReadScans& scans) {
  if (const int rc = LoadLog(path, log, io, scans); rc != 0) return rc;
  if (!log.header.valid) {
    io.err << "Not a Cs Log !\n";
    return 1;
  }
  return 0;
}

int ScanLinesOfLog(const std::string& path, Io io, ReadScans scans, std::string_view phrase,
                   const std::function<std::optional<HitScan>(LoadedLog&)>& ready, Lines& lines) {
  auto scanWhole = [&](const LoadedLog& log, const HitScan& scan) {
    io.Stage("scanning " + path);
    return RunHitScan(log.View(), scan);
  };
  {
    PhraseLinesScan copies(phrase);
    ReadScans through = scans;
    through.more.push_back(&copies);
    through.keepLog = false;
    LoadedLog log;
    if (const int rc = LoadCheckedLog(path, log, io, through); rc != 0) return rc;
    const std::optional<HitScan> scan = ready(log);
    if (!scan) return 0;
    if (!log.Bytes().empty()) {
      lines = scanWhole(log, *scan);  // read whole after all
      return 0;
    }
    if (const std::optional<std::vector<CopiedLines>> stretches = copies.TakeLines()) {
      io.Stage("scanning " + path);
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
  if (const int rc = LoadCheckedLog(path, whole, io, scans); rc != 0) return rc;
  const std::optional<HitScan> scan = ready(whole);
  if (!scan) return 0;
  lines = scanWhole(whole, *scan);
  return 0;
}

int CmdLinesOfPhrase(const Args& args, Io io, const std::string& command, std::string_view phrase,
                     const HitScan& scan, std::string_view jsonKey, const HitScan& jsonScan) {
  static constexpr OptionSpec kOptions[] = {kJsonOption};
  CommandArgs a;
  if (const int rc = ParseCommand(args, kOptions, 1, command + " takes LOG", io, a); rc != 0) return rc;
  const bool json = a.Has(kJsonOption.name);
  Lines lines;
  if (const int rc = ScanLinesOfLog(a.positional[0], io, {}, phrase, [&](LoadedLog&) { return json ? jsonScan : scan; },
                                    lines);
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
  if (const int rc = ParseCommand(args, kOptions, 1, "header takes LOG", io, a); rc != 0) return rc;
  LoadedLog log;
  // The date and time come from the header alone: no player finder, and the
  // log is not kept.
  if (const int rc = LoadCheckedLog(a.positional[0], log, io, {.keepLog = false}); rc != 0) return rc;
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
  if (const int rc = ParseCommand(args, kOptions, 1, "players takes LOG", io, a); rc != 0) return rc;
  LoadedLog log;
  // The list is all: the log is not kept.
  if (const int rc = LoadCheckedLog(a.positional[0], log, io, {.players = true, .keepLog = false}); rc != 0) {
    return rc;
  }
  if (a.Has(kJsonOption.name)) {
    WriteJson(io.out, Json{{"players", TextsJson(log.players.items())}});
  } else {
    PrintLines(io.out, log.players.items());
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
      {"header", CmdHeader},   {"players", CmdPlayers},         {"chat", CmdChat},
      {"amx-chat", CmdAmxChat}, {"detail", CmdDetail},          {"scores", CmdScores},
      {"cvars", CmdCvars},     {"player-info", CmdPlayerInfo}, {"summary", CmdSummary},
      {"preview", CmdPreview}, {"search", CmdSearch},         {"listen", CmdListen},
  };
  const auto it = kCommands.find(command);
  if (it == kCommands.end()) return UsageError(io, "unknown command: " + command);
  return it->second(Args(argv.begin() + 1, argv.end()), io);
}

}  // namespace quillet::cli
