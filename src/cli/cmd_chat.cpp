#include <array>
#include <functional>
#include <iterator>
#include <optional>
#include <utility>

#include "chat/chat.h"
#include "cli/cli.h"
#include "cli/json_output.h"
#include "exec/parallel.h"
#include "reports/log_players.h"
#include "reports/player_finder.h"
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

// The chat of a growing log. The player list grows with it, a look at each
// new line; a say line's speaker joins the list with the line itself, so the
// list at hand when a line comes decides it as the whole log's list would.
// While the selection names no listed player the lines found are held back:
// the whole log's chat is empty unless someone is selected.
class ChatFollowed : public FollowedReport {
 public:
  ChatFollowed(const ChatFilters& filters, std::function<void(PlayerList&)> select)
      : filters_(filters), select_(std::move(select)) {}

  void Add(std::string_view lines, Lines& out) override {
    PlayerList& players = finder_.players();
    const std::size_t listed = players.size();
    finder_.Add(lines);
    if (players.size() != listed) select_(players);
    Lines found = RunHitScan(LogView(lines), ChatScan(players, filters_));
    if (!players.AnySelected()) {
      held_.insert(held_.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
      return;
    }
    out = std::exchange(held_, {});
    out.insert(out.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
  }
  void Restart() override {
    finder_.Restart();
    held_.clear();
  }

 private:
  ChatFilters filters_;
  std::function<void(PlayerList&)> select_;
  GrowingLogFinder finder_;
  Lines held_;
};

}  // namespace

int CmdChat(const Args& args, Io io) {
  static constexpr OptionSpec kOptions[] = {{"--select", true}, {"--select-all", false}, {"--hide", true},
                                            {"--find", true},   {"--follow", false},     kJsonOption};
  CommandArgs a;
  LogChoice logs;
  if (const int rc = ParseLogCommand(args, kOptions, 0, "chat takes LOG...", io, a, logs); rc != 0) return rc;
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
  auto select = [selectAll, selectNames](PlayerList& players) {
    if (selectAll) players.SelectAll();
    for (const std::string& name : selectNames) SelectByForms(players, name);
  };
  if (a.Has("--follow")) {
    if (a.Has(kJsonOption.name)) return UsageError(io, "--follow takes no --json");
    // Without a name to select the chat stays empty: nothing to follow for.
    if (!selectAll && selectNames.empty()) return 0;
    ChatFollowed report(filters, select);
    return FollowLog(logs, io, report);
  }
  // The selection in the log's list; the chat of the selected players, each
  // line as text or as a JSON object.
  const bool json = a.Has(kJsonOption.name);
  auto ready = [&](LoadedLog& log) -> std::optional<HitScan> {
    PlayerList& players = PlayersOf(log.log, io.Steps());
    select(players);
    if (!players.AnySelected()) return std::nullopt;
    if (json) return ChatScan(players, filters, [](const ChatLine& line) { return Dumped(ChatLineJson(line)); });
    return ChatScan(players, filters);
  };
  Lines chat;
  if (const int rc = ScanLinesOfLog(logs, io, {.players = true}, kChatHitPhrase, ready, chat); rc != 0) {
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
