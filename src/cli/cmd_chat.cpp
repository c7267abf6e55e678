#include <array>
#include <optional>
#include <utility>

#include "chat/chat.h"
#include "cli/cli.h"
#include "cli/json_output.h"
#include "exec/parallel.h"
#include "text/encoding.h"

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

// Selects every item equal to one of the typed name's byte forms.
void SelectByForms(PlayerList& players, std::string_view typed) {
  for (const std::string& form : ByteFormsOf(typed)) players.SelectEqual(form);
}

}  // namespace

int CmdChat(const Args& args, Io io) {
  static constexpr OptionSpec kOptions[] = {
      {"--select", true}, {"--select-all", false}, {"--hide", true}, {"--find", true}, kJsonOption};
  CommandArgs a;
  if (const int rc = ParseCommand(args, kOptions, 1, "chat takes one LOG", io, a); rc != 0) return rc;
  ChatFilters filters;
  for (const std::string& kind : a.Values("--hide")) {
    ChatFilter f;
    if (!FilterOfKind(kind, f)) {
      return UsageError(io, "unknown chat kind: " + kind + " (say, say_team, tsay, csay, psay, server)");
    }
    filters.hide[static_cast<std::size_t>(f)] = true;
  }
  // The last --find is the box's text, as typed: messages are searched for its byte forms.
  if (const std::vector<std::string> finds = a.Values("--find"); !finds.empty()) filters.findWord = finds.back();
  const bool selectAll = a.Has("--select-all");
  const std::vector<std::string> selectNames = a.Values("--select");
  // The selection in the log's list; the chat of the selected players, each
  // line as text or as a JSON object.
  const bool json = a.Has(kJsonOption.name);
  auto ready = [&](LoadedLog& log) -> std::optional<HitScan> {
    if (selectAll) log.players.SelectAll();
    for (const std::string& name : selectNames) SelectByForms(log.players, name);
    if (!log.players.AnySelected()) return std::nullopt;
    if (json) return ChatScan(log.players, filters, [](const ChatLine& line) { return Dumped(ChatLineJson(line)); });
    return ChatScan(log.players, filters);
  };
  Lines chat;
  if (const int rc = ScanLinesOfLog(a.positional[0], io, {.players = true}, kChatHitPhrase, ready, chat); rc != 0) {
    return rc;
  }
  if (json) {
    WriteJson(io.out, Json{{"chat", ArrayOfDumped(chat)}});
  } else {
    PrintLines(io.out, chat);
  }
  return 0;
}

int CmdAmxChat(const Args& args, Io io) {
  // The AMX chat does not look at the player list.
  return CmdLinesOfPhrase(args, io, "amx-chat", kAmxChatKey, AmxChatScan(), "amx_chat",
                          AmxChatScan([](const AmxChatLine& line) { return Dumped(AmxChatLineJson(line)); }));
}

int CmdDetail(const Args& args, Io io) {
  static constexpr OptionSpec kOptions[] = {{"--amx", false}, kJsonOption};
  CommandArgs a;
  if (const int rc = ParseCommand(args, kOptions, 1, "detail takes one LINE", io, a); rc != 0) return rc;
  const bool amx = a.Has("--amx");
  const std::string& line = a.positional[0];
  const LineDetail d = amx ? SplitAmxLine(line) : SplitResultLine(line);
  if (!d.found) return 1;
  if (a.Has(kJsonOption.name)) {
    WriteJson(io.out, Json{{"heading", TextJson(d.heading)}, {"text", TextJson(d.text)}});
  } else {
    PrintLines(io.out, {d.heading, d.text});
  }
  return 0;
}

}  // namespace quillet::cli
