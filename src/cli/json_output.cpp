/*
 * Turns report results into ordered JSON documents. Every builder maps a result's fields to named
 * keys and passes each log text through TextJson, so the display rule picks its encoding, and
 * values the log left out become null. Dumped and ArrayOfDumped let a line-by-line scan produce
 * one JSON text per line and gather those texts back into an array afterwards. WriteJson prints a
 * finished document indented by two and replaces any byte that is still not valid UTF-8 instead of
 * throwing.
 */
#include "cli/json_output.h"

#include <charconv>

#include "text/encoding.h"

namespace quillet::cli {

namespace {

// A text the log may leave out: null when it is empty.
Json TextOrNull(std::string_view bytes) { return bytes.empty() ? Json(nullptr) : TextJson(bytes); }

// A number written in the log: the number when the whole text is one, else the text.
Json NumberOrText(std::string_view text) {
  // from_chars stops at the first byte that is not part of the number. That is why the end must
  // reach the whole text: "15" gives 15, but "15 " or "12abc" stay text. A leading '+' or a value
  // outside int64 also leaves the text as it is.
  std::int64_t n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec == std::errc() && end == text.data() + text.size() && !text.empty()) return n;
  return TextJson(text);
}

// A word search's answer as a truth; null when no word was searched for.
Json Exists(std::string_view answer) {
  // Any answer other than the two known constants, including an empty one, gives null.
  return answer == kWordAnswerYes ? Json(true) : answer == kWordAnswerNo ? Json(false) : Json(nullptr);
}

}  // namespace

Json TextJson(std::string_view bytes) { return DisplayUtf8(bytes); }

Json TextsJson(const std::vector<std::string>& texts) {
  Json list = Json::array();
  for (const std::string& t : texts) list.push_back(TextJson(t));
  return list;
}

Json ChatLineJson(const ChatLine& line) {
  // Indexed by the numeric value of line.kind, so these six names must stay in the enum's order.
  static constexpr const char* kKinds[] = {"say", "say_team", "tsay", "csay", "psay", "server"};
  const bool playerSay = line.kind == ChatFilter::Say || line.kind == ChatFilter::SayTeam;
  Json team = nullptr;
  // Only say and say_team carry a team: kCt gives "CT", kSpectator gives "SPEC", and any other
  // side gives "T". Every other kind gets null.
  if (playerSay) team = line.side == ChatSide::kCt ? "CT" : line.side == ChatSide::kSpectator ? "SPEC" : "T";
  // A console speaker is null, and target is filled only for psay.
  return Json{{"kind", kKinds[static_cast<std::size_t>(line.kind)]},
              {"team", team},
              {"speaker", line.console ? Json(nullptr) : TextJson(line.speaker)},
              {"target", line.kind == ChatFilter::Psay ? TextJson(line.target) : Json(nullptr)},
              {"message", TextJson(line.message)}};
}

Json AmxChatLineJson(const AmxChatLine& line) {
  return Json{{"speaker", line.console ? Json(nullptr) : TextJson(line.speaker)}, {"message", TextJson(line.message)}};
}

Json ServerVarJson(const ServerVar& var) { return Json{{"name", TextJson(var.name)}, {"value", TextJson(var.value)}}; }

Json ScoresJson(const ScoresCount& count) {
  const auto team = [](std::string_view name, const TeamScores& t) {
    Json players = Json::array();
    for (const PlayerScore& p : t.players) {
      players.push_back(Json{{"name", TextJson(p.name)}, {"frags", p.frags}, {"deaths", p.deaths}});
    }
    // The team's score is optional; when present it becomes a number if the whole text is one,
    // else it stays text.
    return Json{{"team", name}, {"score", t.score ? NumberOrText(*t.score) : Json(nullptr)}, {"players", players}};
  };
  // The teams array always holds two entries, CT first and then TERRORIST.
  return Json{{"teams", Json::array({team("CT", count.ct), team("TERRORIST", count.terrorist)})}};
}

Json DossierJson(const PlayerEvents& ev) {
  // Efficiency is null whenever EfficiencyOf gives no value.
  const std::optional<std::int64_t> efficiency = EfficiencyOf(ev);
  return Json{{"names", TextsJson(ev.names)},
              {"ids", TextsJson(ev.userIds)},
              {"address", TextOrNull(ev.lastAddress)},
              {"frags", ev.kills},
              {"deaths", ev.deaths},
              {"efficiency", efficiency ? Json(*efficiency) : Json(nullptr)},
              {"weapons", TextsJson(ev.weapons)},
              {"victims", TextsJson(ev.victims)},
              {"last_action", TextJson(ev.lastAction)}};
}

Json SummaryJson(long long size, const LogSummary& summary) {
  // A pointer to member picks the field, so the three keys share one null test: without a read
  // header, name, date and init_time are all null.
  const auto read = [&](const std::string LogSummary::Read::*field) {
    return summary.read ? TextJson((*summary.read).*field) : Json(nullptr);
  };
  return Json{{"size", size},
              {"name", read(&LogSummary::Read::name)},
              {"date", read(&LogSummary::Read::date)},
              {"init_time", read(&LogSummary::Read::initTime)}};
}

Json PreviewJson(const PreviewResult& r, bool word) {
  const PreviewCounts& n = r.counts;
  // chat[0] to chat[6] map in order to the seven message kinds. ordered_json keeps the keys in
  // this order.
  Json doc{{"characters", n.characters}, {"say", n.chat[0]},
           {"say_team", n.chat[1]},      {"tsay", n.chat[2]},
           {"csay", n.chat[3]},          {"psay", n.chat[4]},
           {"amx_chat", n.chat[5]},      {"server_rcon_msg", n.chat[6]},
           {"players", n.players},       {"spectators", n.spectators},
           {"admins", n.Admins()},       {"rcon_users", n.RconUsers()},
           {"kicked", n.kicks},          {"slayed_or_suicided", n.slain},
           {"banned", n.bans},           {"slaps", n.slaps}};
  // Added last, and only when a word was searched for, so other documents have no word_exists key.
  if (word) doc["word_exists"] = Exists(r.wordAnswer);
  return doc;
}

Json WordExistsJson(std::string_view answer) { return Json{{"word_exists", Exists(answer)}}; }

// An indent of -1 gives one compact line, which suits a scan that yields one text per line.
// Invalid UTF-8 becomes U+FFFD.
std::string Dumped(const Json& item) { return item.dump(-1, ' ', false, Json::error_handler_t::replace); }

Json ArrayOfDumped(const std::vector<std::string>& items) {
  Json list = Json::array();
  // Each item must be a JSON text such as one made by Dumped; anything else makes parse throw.
  for (const std::string& item : items) list.push_back(Json::parse(item));
  return list;
}

void WriteJson(std::ostream& out, const Json& document) {
  // Every text went through the display rule; a byte that is still no UTF-8
  // is replaced rather than stopping the output.
  out << document.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

}  // namespace quillet::cli
