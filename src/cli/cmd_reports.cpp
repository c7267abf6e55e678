#include "cli/cli.h"
#include "logio/encoding.h"
#include "exec/parallel.h"
#include "reports/cvars.h"
#include "reports/player_finder.h"
#include "reports/player_info.h"
#include "reports/scores.h"

namespace quillet::cli {

namespace {
void PrintIndented(std::ostream& out, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    out.put('\t');
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    out.put('\n');
  }
}
}  // namespace

int CmdScores(const Args& args, Io io) {
  if (args.size() != 1) return UsageError(io, "scores takes LOG");
  LoadedLog log;
  // The scores run on any buffer; the player list is there for a valid log only.
  if (const int rc = LoadLog(args[0], log, io, {true, {std::begin(kScoresPhrases), std::end(kScoresPhrases)}}); rc != 0) {
    return rc;
  }
  const ScoresTable table = BuildScoresTable(log.View(), log.players);
  PrintLines(io.out, {table.ctCaption});
  PrintIndented(io.out, table.ct);
  PrintLines(io.out, {table.terroristCaption});
  PrintIndented(io.out, table.terrorist);
  return 0;
}

int CmdCvars(const Args& args, Io io) {
  // The variables do not depend on the player list: no player finder.
  return CmdLinesOfPhrase(args, io, "cvars", kServerVarPhrase, ServerVarsScan());
}

int CmdPlayerInfo(const Args& args, Io io) {
  if (args.size() != 2) return UsageError(io, "player-info takes LOG NAME");
  LoadedLog log;
  // The rename lines are found while the log is read: the scan follows renames.
  // The name is typed text, looked for in the log's encoding (checked while reading).
  if (const int rc = LoadCheckedLog(args[0], log, io, {true, {kRenamePhrase}, IsTypedText(args[1])}); rc != 0) return rc;
  const std::string name = log.ArgumentBytes(args[1]).value_or(std::string());
  if (!log.players.Contains(name)) {
    io.err << "no such player: " << args[1] << "\n";
    return 1;
  }
  const PlayerEvents events = ScanPlayerEvents(log.View(), log.players, name);
  const PlayerInfoCaptions captions = MakePlayerInfoCaptions(events);
  const std::array<std::string, 6> lines = captions.InOrder();
  PrintLines(io.out, std::vector<std::string>(lines.begin(), lines.end()));
  PrintLines(io.out, {captions.weapons});
  PrintIndented(io.out, captions.victims);
  return 0;
}

}  // namespace quillet::cli
