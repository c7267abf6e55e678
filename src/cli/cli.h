// quillet-cli: the reports of the desktop program, one per call.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "logio/header.h"
#include "shell/lists.h"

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

// A log read whole; after LoadValidLog also its header and player list.
struct LoadedLog {
  std::string buffer;
  LogHeader header;
  PlayerList players;
};

// Reads LOG; on failure tells why on standard error and returns 2, else 0.
int LoadLog(const std::string& path, LoadedLog& log, Io io);
// Reads LOG and checks its header ("Not a Cs Log !" and 1 when rejected); 0
// when the log is valid. The player list stays empty: for the commands that
// do not use it.
int LoadCheckedLog(const std::string& path, LoadedLog& log, Io io);
// LoadCheckedLog, then finds the log's players.
int LoadValidLog(const std::string& path, LoadedLog& log, Io io);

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

}  // namespace quillet::cli
