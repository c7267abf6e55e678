// The reports as JSON: one document per call on standard output, named
// fields in place of the captions. Text taken from the log is written as the
// windows show it (UTF-8 when it is valid UTF-8, else Windows-1252).
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "chat/chat.h"
#include "logio/header.h"
#include "logio/summary.h"
#include "preview/preview.h"
#include "reports/cvars.h"
#include "reports/player_info.h"
#include "reports/scores.h"

namespace quillet::cli {

using Json = nlohmann::ordered_json;

// Bytes of the log (or of an argument) as a JSON string.
Json TextJson(std::string_view bytes);
// A list of such texts.
Json TextsJson(const std::vector<std::string>& texts);

// kind, team, speaker, target, message.
Json ChatLineJson(const ChatLine& line);
// speaker, message.
Json AmxChatLineJson(const AmxChatLine& line);
// name, value.
Json ServerVarJson(const ServerVar& var);
// teams: team, score, players (name, frags, deaths).
Json ScoresJson(const ScoresCount& count);
// names, ids, address, frags, deaths, efficiency, weapons, victims, last_action.
Json DossierJson(const PlayerEvents& events);
// size, name, date, init_time.
Json SummaryJson(long long size, const LogSummary& summary);
// The counters; word_exists when a word was looked for.
Json PreviewJson(const PreviewResult& result, bool word);
// A word search's answer: true, false, or null when no word was searched for.
Json WordExistsJson(std::string_view answer);

// An item as one JSON text, for a scan whose lines are texts; ArrayOfDumped
// gathers the lines into one array.
std::string Dumped(const Json& item);
Json ArrayOfDumped(const std::vector<std::string>& items);

// Writes the document and a line feed.
void WriteJson(std::ostream& out, const Json& document);

}  // namespace quillet::cli
