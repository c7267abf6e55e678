#include <optional>
#include <string_view>

#include "cli/cli.h"
#include "cli/json_output.h"
#include "exec/parallel.h"
#include "reports/cvars.h"
#include "reports/log_players.h"
#include "reports/player_by_id.h"
#include "reports/player_finder.h"
#include "reports/player_info.h"
#include "reports/scores.h"
#include "text/encoding.h"

namespace quillet::cli {

namespace {
void PrintIndented(std::ostream& out, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    out.put('\t');
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    out.put('\n');
  }
}

// The player the typed text names: the first of its byte forms that the list
// holds (its UTF-8 form before the other), else the player an id stands for.
std::optional<std::string> ListedPlayer(const LoadedLog& log, const PlayerList& players, std::string_view typed) {
  for (std::string& form : ByteFormsOf(typed)) {
    if (players.Contains(form)) return std::move(form);
  }
  return PlayerById(log.Bytes(), players, typed);
}

}  // namespace

int CmdScores(const Args& args, Io io) {
  static constexpr OptionSpec kOptions[] = {kJsonOption};
  CommandArgs a;
  LogChoice logs;
  if (const int rc = ParseLogCommand(args, kOptions, 0, "scores takes LOG...", io, a, logs); rc != 0) return rc;
  LoadedLog log;
  // The scores run on any buffer; the player list is there for a valid log only.
  if (const int rc = LoadLogs(logs, log, io, {true, {std::begin(kScoresPhrases), std::end(kScoresPhrases)}}); rc != 0) {
    return rc;
  }
  io.Stage("scanning " + logs.Name());
  const ScoresCount count = CountScores(log.View(), PlayersOf(log.log, io.Steps()), io.Steps());
  if (a.Has(kJsonOption.name)) {
    WriteJson(io.out, ScoresJson(count));
    return 0;
  }
  const ScoresTable table = ScoresTableOf(count);
  PrintLines(io.out, {table.ctCaption});
  PrintIndented(io.out, table.ct);
  PrintLines(io.out, {table.terroristCaption});
  PrintIndented(io.out, table.terrorist);
  return 0;
}

int CmdCvars(const Args& args, Io io) {
  // The variables do not depend on the player list: no player finder.
  return CmdLinesOfPhrase(args, io, "cvars", kServerVarPhrase, ServerVarsScan(), "cvars",
                          ServerVarsScan([](const ServerVar& var) { return Dumped(ServerVarJson(var)); }));
}

int CmdPlayerInfo(const Args& args, Io io) {
  static constexpr OptionSpec kOptions[] = {kJsonOption};
  CommandArgs a;
  LogChoice logs;
  if (const int rc = ParseLogCommand(args, kOptions, 1, "player-info takes LOG... NAME", io, a, logs); rc != 0)
    return rc;
  const std::string& typed = a.positional.back();
  LoadedLog log;
  // The rename lines are found while the log is read: the scan follows renames.
  if (const int rc = LoadCheckedLogs(logs, log, io, {.players = true, .phrases = {kRenamePhrase}}); rc != 0) {
    return rc;
  }
  PlayerList& players = PlayersOf(log.log, io.Steps());
  const std::optional<std::string> name = ListedPlayer(log, players, typed);
  if (!name) {
    io.err << "no such player: " << typed << "\n";
    return 1;
  }
  io.Stage("scanning " + logs.Name());
  const PlayerEvents events = ScanPlayerEvents(log.View(), players, *name, io.Steps());
  if (a.Has(kJsonOption.name)) {
    WriteJson(io.out, DossierJson(events));
    return 0;
  }
  const PlayerInfoCaptions captions = MakePlayerInfoCaptions(events);
  const std::array<std::string, 6> lines = captions.InOrder();
  PrintLines(io.out, std::vector<std::string>(lines.begin(), lines.end()));
  PrintLines(io.out, {captions.weapons});
  PrintIndented(io.out, captions.victims);
  return 0;
}

}  // namespace quillet::cli
