#include <array>
#include <utility>

#include "chat/chat.h"
#include "cli/cli.h"
#include "logio/encoding.h"
#include "exec/parallel.h"

namespace quillet::cli {

namespace {

// The filter box each --hide KIND ticks.
bool FilterOfKind(const std::string& kind, ChatFilter& filter) {
  static const std::array<std::pair<const char*, ChatFilter>, 6> kKinds = {{
      {"say", ChatFilter::Say},
      {"say_team", ChatFilter::SayTeam},
      {"tsay", ChatFilter::Tsay},
      {"csay", ChatFilter::Csay},
      {"psay", ChatFilter::Psay},
      {"server", ChatFilter::Server},
  }};
  for (const auto& [name, f] : kKinds) {
    if (kind == name) {
      filter = f;
      return true;
    }
  }
  return false;
}

}  // namespace

int CmdChat(const Args& args, Io io) {
  std::string logPath;
  bool haveLog = false;
  std::vector<std::string> selectNames;
  bool selectAll = false;
  ChatFilters filters;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool takesValue = a == "--select" || a == "--hide" || a == "--find";
    if (takesValue && i + 1 >= args.size()) return UsageError(io, a + " needs a value");
    if (a == "--select") {
      selectNames.push_back(args[++i]);
    } else if (a == "--select-all") {
      selectAll = true;
    } else if (a == "--hide") {
      ChatFilter f;
      if (!FilterOfKind(args[++i], f)) {
        return UsageError(io, "unknown chat kind: " + args[i] + " (say, say_team, tsay, csay, psay, server)");
      }
      filters.hide[static_cast<std::size_t>(f)] = true;
    } else if (a == "--find") {
      filters.findWord = args[++i];
    } else if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
      return UsageError(io, "unknown option: " + a);
    } else if (haveLog) {
      return UsageError(io, "chat takes one LOG");
    } else {
      logPath = a;
      haveLog = true;
    }
  }
  if (!haveLog) return UsageError(io, "chat takes LOG");

  // Names and the word are typed text: looked for in the log's encoding,
  // which is checked while reading when one of them needs it.
  bool typedText = IsTypedText(filters.findWord);
  for (const std::string& name : selectNames) typedText = typedText || IsTypedText(name);
  const std::string typedWord = filters.findWord;
  // The selection and the word, as bytes of the log; the chat of the selected players.
  auto ready = [&](LoadedLog& log) -> std::optional<HitScan> {
    if (selectAll) log.players.SelectAll();
    if (!typedWord.empty()) {
      const auto word = log.ArgumentBytes(typedWord);
      filters.findWord = word.value_or(std::string());
      filters.findWordOccursNowhere = !word;
    }
    for (const std::string& typed : selectNames) {
      const std::string name = log.ArgumentBytes(typed).value_or(std::string());
      const Index i = log.players.IndexOf(name);
      if (i >= 0) log.players.SetSelected(static_cast<std::size_t>(i), true);
    }
    if (!log.players.AnySelected()) return std::nullopt;
    return ChatScan(log.players, filters);
  };
  Lines chat;
  if (const int rc = ScanLinesOfLog(logPath, io, {.players = true, .encoding = typedText}, kChatHitPhrase, ready, chat);
      rc != 0) {
    return rc;
  }
  PrintLines(io.out, chat);
  return 0;
}

int CmdAmxChat(const Args& args, Io io) {
  // The AMX chat does not look at the player list.
  return CmdLinesOfPhrase(args, io, "amx-chat", kAmxChatKey, AmxChatScan());
}

int CmdDetail(const Args& args, Io io) {
  bool amx = false;
  const std::string* line = nullptr;
  for (const std::string& a : args) {
    if (a == "--amx" && !amx) {
      amx = true;
    } else if (line == nullptr) {
      line = &a;
    } else {
      return UsageError(io, "detail takes one LINE");
    }
  }
  if (line == nullptr) return UsageError(io, "detail takes LINE");
  const LineDetail d = amx ? SplitAmxLine(*line) : SplitResultLine(*line);
  if (!d.found) return 1;
  PrintLines(io.out, {d.heading, d.text});
  return 0;
}

}  // namespace quillet::cli
