/*
 * Runs preview, search and summary. Preview and search share ParseAndLoad, which parses their
 * arguments and attaches scans to a read of the logs that does not keep the bytes. Their answers
 * therefore come only from what those scans gathered while LoadLogs ran. Summary takes one file,
 * checks that it can be read, and prints its size and summary.
 */
#include <optional>

#include "cli/cli.h"
#include "cli/json_output.h"
#include "logio/file_io.h"
#include "logio/summary.h"
#include "preview/preview.h"
#include "text/encoding.h"

namespace quillet::cli {

namespace {

// The word and mode of preview or search.
struct WordArgs {
  LogChoice logs;
  std::string word;  // as typed: search's WORD, preview's --word (empty without one)
  // Stays Chat unless a --mode is given.
  SearchMode mode = SearchMode::Chat;
  bool json = false;
};

// What preview and search find as the logs are read, which are not kept: the
// preview's counts, and whether the word occurs where its mode asks.
struct WordScans {
  PreviewScan counts;
  std::optional<WordSearchScan> word;
};

// Parses the arguments of preview (`wordOption`: LOG... and --word) or search
// (LOG... and WORD) and reads the logs through the scans; 0 when both worked,
// else the exit status.
int ParseAndLoad(const Args& args, bool wordOption, WordArgs& w, WordScans& found, Io io) {
  static constexpr OptionSpec kPreviewOptions[] = {{"--word", true}, {"--mode", true}, kJsonOption};
  static constexpr OptionSpec kSearchOptions[] = {{"--mode", true}, kJsonOption};
  CommandArgs a;
  const int rc = wordOption ? ParseLogCommand(args, kPreviewOptions, 0, "preview takes LOG...", io, a, w.logs)
                            : ParseLogCommand(args, kSearchOptions, 1, "search takes LOG... and WORD", io, a, w.logs);
  if (rc != 0) return rc;
  // Each --mode overwrites the last, so the final one wins. An unknown mode stops with the usage
  // error.
  for (const std::string& mode : a.Values("--mode")) {
    if (mode == "chat") {
      w.mode = SearchMode::Chat;
    } else if (mode == "player") {
      w.mode = SearchMode::Player;
    } else {
      return UsageError(io, "--mode is chat or player, not " + mode);
    }
  }
  w.json = a.Has(kJsonOption.name);
  if (wordOption) {
    if (const std::vector<std::string> words = a.Values("--word"); !words.empty()) w.word = words.back();
  } else {
    // ParseLogCommand was given `after` 1, so the last positional argument is WORD and not a LOG.
    w.word = a.positional.back();
  }
  // The scans point into `found`, which the caller owns, so they stay valid through LoadLogs. With
  // keepLog false, the bytes of the log are dropped as they are read.
  ReadScans scans{.keepLog = false};
  if (wordOption) scans.more.push_back(&found.counts);
  // With an empty word no word scan runs, and `found.word` stays empty.
  if (!w.word.empty()) {
    found.word.emplace(w.word, static_cast<int>(w.mode));
    scans.more.push_back(&*found.word);
  }
  LoadedLog log;
  return LoadLogs(w.logs, log, io, scans);
}

}  // namespace

int CmdSummary(const Args& args, Io io) {
  static constexpr OptionSpec kOptions[] = {kJsonOption};
  CommandArgs a;
  if (const int rc = ParseCommand(args, kOptions, 1, "summary takes LOG", io, a); rc != 0) return rc;
  const std::string& path = a.positional[0];
  std::string head;
  // A file that cannot be read yields status 2 before any summary is made.
  if (const FileResult r = ReadFileHead(path, 1, head); !r.ok) {
    io.err << "quillet-cli: cannot read " << path << ": " << r.error << "\n";
    return 2;
  }
  const LogSummary s = ShowLogSummary(path);
  if (a.Has(kJsonOption.name)) {
    WriteJson(io.out, SummaryJson(FileSizeOf(path), s));
  } else {
    PrintLines(io.out, {"Size: " + FileSizeText(FileSizeOf(path)), s.name, s.date, s.initTime});
  }
  // The summary's message goes to standard error after the output, and the status stays 0.
  if (!s.message.empty()) io.err << s.message << "\n";
  return 0;
}

int CmdPreview(const Args& args, Io io) {
  WordArgs w;
  WordScans found;
  if (const int rc = ParseAndLoad(args, true, w, found, io); rc != 0) return rc;
  io.Stage("previewing " + w.logs.Name());
  // Left empty when no word was searched, so PreviewLog can tell that case apart from a word not
  // found.
  std::optional<bool> wordFound;
  if (found.word) wordFound = found.word->Found();
  const PreviewResult r = PreviewLog(found.counts.Counts(), wordFound, w.word, io.Steps());
  if (w.json) {
    WriteJson(io.out, PreviewJson(r, !w.word.empty()));
    return 0;
  }
  std::vector<std::string> lines;
  lines.push_back(r.characters);
  lines.insert(lines.end(), r.chat.begin(), r.chat.end());
  lines.insert(lines.end(), r.entities.begin(), r.entities.end());
  for (const std::string& command : r.adminCommands) lines.push_back("\t" + command);
  if (!w.word.empty()) lines.push_back(r.wordAnswer);
  PrintLines(io.out, lines);
  return 0;
}

int CmdSearch(const Args& args, Io io) {
  WordArgs w;
  WordScans found;
  if (const int rc = ParseAndLoad(args, false, w, found, io); rc != 0) return rc;
  std::string answer(kWordAnswerDesign);
  // When WORD is empty no scan ran, so the kWordAnswerDesign answer stands.
  if (found.word) answer = found.word->Found() ? kWordAnswerYes : kWordAnswerNo;
  if (w.json) {
    WriteJson(io.out, WordExistsJson(answer));
  } else {
    PrintLines(io.out, {answer});
  }
  return 0;
}

}  // namespace quillet::cli
