#include <optional>

#include "cli/cli.h"
#include "logio/encoding.h"
#include "logio/file_io.h"
#include "logio/summary.h"
#include "preview/preview.h"

namespace quillet::cli {

namespace {

// The options of preview and search: positional words, --word W, --mode M.
struct PreviewArgs {
  std::vector<std::string> positional;
  std::optional<std::string> word;
  SearchMode mode = SearchMode::Chat;
  // The word as typed: search's second positional word, preview's --word
  // (empty without one). Filled when the log is loaded.
  std::string typedWord;
};

// Returns "" when the words parse, else what is wrong.
std::string ParsePreviewArgs(const Args& args, bool wordOption, PreviewArgs& out) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--mode" || (wordOption && a == "--word")) {
      if (i + 1 >= args.size()) return a + " needs a value";
      const std::string& value = args[++i];
      if (a == "--word") {
        out.word = value;
      } else if (value == "chat") {
        out.mode = SearchMode::Chat;
      } else if (value == "player") {
        out.mode = SearchMode::Player;
      } else {
        return "--mode is chat or player, not " + value;
      }
    } else if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
      return "unknown option: " + a;
    } else {
      out.positional.push_back(a);
    }
  }
  return {};
}

// Parses the words of preview or search (`positionals` words: LOG first) and
// reads LOG; 0 when both worked, else the exit status.
int ParseAndLoad(const Args& args, bool wordOption, std::size_t positionals, const char* usage, PreviewArgs& a,
                 LoadedLog& log, Io io) {
  if (const std::string e = ParsePreviewArgs(args, wordOption, a); !e.empty()) return UsageError(io, e);
  if (a.positional.size() != positionals) return UsageError(io, usage);
  // The search's word is looked for while the log is read (as typed: in a
  // log of another encoding its bytes differ, and the search reads the log).
  ReadScans scans;
  if (positionals == 2) scans.phrases.push_back(TrimBlanks(a.positional[1]));
  // A typed word is looked for in the log's encoding, checked while reading.
  a.typedWord = positionals == 2 ? a.positional[1] : a.word.value_or("");
  scans.encoding = IsTypedText(a.typedWord);
  return LoadLog(a.positional[0], log, io, scans);
}

}  // namespace

int CmdSummary(const Args& args, Io io) {
  if (args.size() != 1) return UsageError(io, "summary takes LOG");
  const std::string& path = args[0];
  std::string head;
  if (const FileResult r = ReadFileHead(path, 1, head); !r.ok) {
    io.err << "quillet-cli: cannot read " << path << ": " << r.error << "\n";
    return 2;
  }
  const LogSummary s = ShowLogSummary(path);
  PrintLines(io.out, {"Size: " + FileSizeText(FileSizeOf(path)), s.name, s.date, s.initTime});
  if (!s.message.empty()) io.err << s.message << "\n";
  return 0;
}

int CmdPreview(const Args& args, Io io) {
  PreviewArgs a;
  LoadedLog log;
  if (const int rc = ParseAndLoad(args, true, 1, "preview takes LOG", a, log, io); rc != 0) return rc;
  const std::string& word = a.typedWord;
  // The word is typed text, looked for in the log's encoding; a character the
  // log cannot hold occurs nowhere.
  const auto bytes = log.ArgumentBytes(word);
  PreviewResult r = PreviewLog(LogView(log.Bytes()), bytes.value_or(std::string()), a.mode, NoProgress());
  if (!bytes) r.wordAnswer = "Word Exists?: NO";
  std::vector<std::string> lines;
  lines.push_back(r.characters);
  lines.insert(lines.end(), r.chat.begin(), r.chat.end());
  lines.insert(lines.end(), r.entities.begin(), r.entities.end());
  for (const std::string& command : r.adminCommands) lines.push_back("\t" + command);
  if (!word.empty()) lines.push_back(r.wordAnswer);
  PrintLines(io.out, lines);
  return 0;
}

int CmdSearch(const Args& args, Io io) {
  PreviewArgs a;
  LoadedLog log;
  if (const int rc = ParseAndLoad(args, false, 2, "search takes LOG and WORD", a, log, io); rc != 0) return rc;
  const std::string& word = a.typedWord;
  std::string answer(kWordAnswerDesign);
  if (!word.empty()) {
    const auto bytes = log.ArgumentBytes(word);
    // Each occurrence is tested on its own: the log is searched in ranges side by side.
    answer = bytes ? SearchWordSideBySide(log.View(), *bytes, static_cast<int>(a.mode))
                   : std::string("Word Exists?: NO");
  }
  PrintLines(io.out, {answer});
  return 0;
}

}  // namespace quillet::cli
