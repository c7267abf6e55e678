#include "chat/chat.h"

#include <memory>

#include "text/encoding.h"
#include "text/token.h"

namespace quillet {

namespace {

// The classification windows around the hit H.
constexpr std::string_view kSayWindow = "\" say \"";              // at H - 2
constexpr std::string_view kSayTeamWindow = "\" say_team \"";     // at H - 2
constexpr std::string_view kTsayWindow = "\" triggered \"amx_tsay\"";  // at H - 18
constexpr std::string_view kCsayWindow = "\" triggered \"amx_csay\"";  // at H - 18
constexpr std::string_view kPsayWindow = "\" triggered \"amx_psay\"";  // at H - 18
constexpr std::string_view kServerSayWindow = ": Server say \"";  // at H - 9

// Lanes of the remembered walks: the speaker's token and the private-say
// target's token are walked from two different sequences of positions.
constexpr int kSpeakerLane = 0;
constexpr int kTargetLane = 4;
constexpr int kForwardLane = 0;

// The speaker of a token that closes at `closeQuote`: its name, and the
// token's opening quote into the cursor.
void ReadSpeaker(const LogView& buf, Pos closeQuote, ChatScanState& state) {
  const TokenParts token = TokenAt(buf, closeQuote, kSpeakerLane);
  state.SpeakerName.assign(token.name);
  // The same walk TokenAt just made: answered from the walk's memory.
  state.Cursor = buf.WalkBackTo('"', closeQuote - 1, kSpeakerLane);
}

// The message from `start` up to the next double quote (the end of the buffer
// when there is none); the cursor stops on that quote.
void ReadMessage(const LogView& buf, Pos start, ChatScanState& state) {
  const QuotedText message = UpToQuote(buf, start, kForwardLane);
  state.Cursor = message.quote;
  state.MessageText.assign(message.text);
}

void AppendLine(std::vector<std::string>& results, std::initializer_list<std::string_view> parts) {
  std::size_t size = 0;
  for (const std::string_view p : parts) size += p.size();
  std::string& line = results.emplace_back();
  line.reserve(size);
  for (const std::string_view p : parts) line += p;
}

// Public and team say: the side by the team tag in front of the hit, the
// selection test for CT and terrorist speakers, the message from
// H + `messageOffset`.
void DecodePlayerSay(const LogView& buf, const ChatContext& ctx, ChatScanState& state,
                     std::vector<std::string>& results, Pos messageOffset, std::string_view word) {
  const Pos h = state.HitPos;
  ReadSpeaker(buf, h - 2, state);
  // The line opens with the speaker's side, as the team tag before the hit
  // gives it; every other tag, "<>" included, counts as the terrorist side.
  const bool ct = buf.WindowIs(h - 6, "<CT>");
  const bool spectator = !ct && buf.WindowIs(h - 13, "<SPECTATOR>");
  const std::string_view tag = ct ? "(CT) " : spectator ? "(SPEC) " : "(T) ";
  if (spectator) {
    // Spectators are shown whatever the selection.
    state.PlayerIndex = 1;
  } else {
    state.PlayerIndex = ctx.players().IndexOf(state.SpeakerName);
    if (state.PlayerIndex < 0 || !ctx.players().IsSelected(static_cast<std::size_t>(state.PlayerIndex))) return;
  }
  ReadMessage(buf, h + messageOffset, state);
  if (!ctx.MessagePasses(state.MessageText)) return;
  AppendLine(results, {tag, state.SpeakerName, word, state.MessageText});
}

// Admin and private say: a console line when the speaker's token (closing at
// H - 18) ends in the console's tail.
bool ReadAdminSpeaker(const LogView& buf, ChatScanState& state) {
  const Pos h = state.HitPos;
  const bool console = buf.WindowIs(h - 25, kConsoleTail);
  if (console) {
    state.SpeakerName.clear();
  } else {
    ReadSpeaker(buf, h - 18, state);
  }
  return console;
}

}  // namespace

ChatContext::ChatContext(const PlayerList& players, const ChatFilters& filters)
    : players_(players), filters_(filters), findWord_(ByteFormsOf(filters.findWord)) {}

bool ChatContext::MessagePasses(std::string_view message) const { return findWord_.AnyIn(message); }

void DecodeSay(const LogView& buf, const ChatContext& ctx, ChatScanState& state, std::vector<std::string>& results) {
  DecodePlayerSay(buf, ctx, state, results, 5, " say: ");
}

void DecodeSayTeam(const LogView& buf, const ChatContext& ctx, ChatScanState& state,
                   std::vector<std::string>& results) {
  DecodePlayerSay(buf, ctx, state, results, 10, " say_team: ");
}

void DecodeAdminSay(const LogView& buf, const ChatContext& ctx, ChatScanState& state,
                    std::vector<std::string>& results) {
  const Pos h = state.HitPos;
  const bool console = ReadAdminSpeaker(buf, state);
  ReadMessage(buf, h + 12, state);
  if (!ctx.MessagePasses(state.MessageText)) return;
  const char kind = buf.At(h - 1);  // "t" or "c" of the command word
  const std::string_view c(&kind, 1);
  if (!console) {
    AppendLine(results, {"(ADMIN) ", state.SpeakerName, " amx_", c, "say: ", state.MessageText});
  } else if (!ctx.filters().Hides(ChatFilter::Server)) {
    AppendLine(results, {"(SERVER) amx_", c, "say: ", state.MessageText});
  }
}

void DecodePrivateSay(const LogView& buf, const ChatContext& ctx, ChatScanState& state,
                      std::vector<std::string>& results) {
  const Pos h = state.HitPos;
  const bool console = ReadAdminSpeaker(buf, state);
  // The target token starts at H + 14, after `(target "`; E is its closing quote.
  state.Cursor = buf.WalkForwardTo('"', h + 14, kForwardLane);
  const Pos e = state.Cursor;
  state.TargetName.assign(TokenAt(buf, e, kTargetLane).name);
  // After the target token come `) (text ` and the message's opening quote,
  // which stands at E + 9; the message begins after it.
  state.MessageStart = buf.WalkForwardTo('"', e + 9, kForwardLane) + 1;
  ReadMessage(buf, state.MessageStart, state);
  if (!ctx.MessagePasses(state.MessageText)) return;
  if (!console) {
    AppendLine(results, {"(ADMIN) ", state.SpeakerName, " amx_psay to ", state.TargetName, " : ", state.MessageText});
  } else if (!ctx.filters().Hides(ChatFilter::Server)) {
    AppendLine(results, {"(SERVER) amx_psay to ", state.TargetName, " : ", state.MessageText});
  }
}

void DecodeServerSay(const LogView& buf, const ChatContext&, ChatScanState& state, std::vector<std::string>& results) {
  ReadMessage(buf, state.HitPos + 5, state);
  AppendLine(results, {"(SERVER) say: ", state.MessageText});
}

HitScan ChatScan(const PlayerList& players, const ChatFilters& filters) {
  auto ctx = std::make_shared<const ChatContext>(players, filters);
  return PhraseHitScan(
      kChatHitPhrase,
      [ctx](const LogView& buf, Pos h, Lines& results) {
        // A state for each thread, its strings' room kept from hit to hit.
        thread_local ChatScanState state;
        const ChatFilters& filters = ctx->filters();
        state.HitPos = h;
        // The kinds are tried in this order; a kind whose box is ticked lets the
        // hit fall through, and no later window can match the same text.
        if (buf.WindowIs(h - 2, kSayWindow) && !filters.Hides(ChatFilter::Say)) {
          DecodeSay(buf, *ctx, state, results);
        } else if (buf.WindowIs(h - 2, kSayTeamWindow) && !filters.Hides(ChatFilter::SayTeam)) {
          DecodeSayTeam(buf, *ctx, state, results);
        } else if (buf.WindowIs(h - 18, kTsayWindow) || buf.WindowIs(h - 18, kCsayWindow)) {
          // An admin say is decided by its window alone: its own box decides
          // whether it shows, and it is never tried as another kind.
          const char kind = buf.At(h - 1);
          if ((kind == 't' && !filters.Hides(ChatFilter::Tsay)) || (kind == 'c' && !filters.Hides(ChatFilter::Csay))) {
            DecodeAdminSay(buf, *ctx, state, results);
          }
        } else if (buf.WindowIs(h - 18, kPsayWindow) && !filters.Hides(ChatFilter::Psay)) {
          DecodePrivateSay(buf, *ctx, state, results);
        } else if (buf.WindowIs(h - 9, kServerSayWindow) && !filters.Hides(ChatFilter::Server)) {
          DecodeServerSay(buf, *ctx, state, results);
        }
      },
      "decodificando chat ", HitScan::Steps::kHit);
}

bool DecodeChat(const LogView& buf, const PlayerList& players, const ChatFilters& filters,
                std::vector<std::string>& results, Progress& progress) {
  if (!players.AnySelected()) return false;
  results = RunHitScan(buf, ChatScan(players, filters), progress);
  return true;
}

}  // namespace quillet
