#include "chat/chat.h"

#include <memory>

#include "text/encoding.h"
#include "text/token.h"

namespace quillet {

namespace {

// The classification windows around the hit H.
constexpr std::string_view kSayWindow = "\" say \"";                   // at H - 2
constexpr std::string_view kSayTeamWindow = "\" say_team \"";          // at H - 2
constexpr std::string_view kTsayWindow = "\" triggered \"amx_tsay\"";  // at H - 18
constexpr std::string_view kCsayWindow = "\" triggered \"amx_csay\"";  // at H - 18
constexpr std::string_view kPsayWindow = "\" triggered \"amx_psay\"";  // at H - 18
constexpr std::string_view kServerSayWindow = ": Server say \"";       // at H - 9

// The speaker of a token that closes at `closeQuote`: its name, and the
// token's opening quote into the cursor.
void ReadSpeaker(const LogView& buf, Pos closeQuote, ChatScanState& state) {
  const TokenParts token = TokenAt(buf, closeQuote);
  state.SpeakerName.assign(token.name);
  // The same walk TokenAt just made: answered from the walk's memory.
  state.Cursor = buf.WalkBackTo('"', closeQuote - 1);
}

// The message from `start` up to the next double quote (the end of the buffer
// when there is none); the cursor stops on that quote.
void ReadMessage(const LogView& buf, Pos start, ChatScanState& state) {
  const QuotedText message = UpToQuote(buf, start);
  state.Cursor = message.quote;
  state.MessageText.assign(message.text);
}

// Where the decoding of a hit hands its line.
using ChatEmit = std::function<void(const ChatLine&)>;

// Public and team say: the side by the team tag in front of the hit, the
// selection test for CT and terrorist speakers, the message from
// H + `messageOffset`.
void DecodePlayerSay(const LogView& buf, const ChatContext& ctx, ChatScanState& state, const ChatEmit& emit,
                     ChatFilter kind, Pos messageOffset) {
  const Pos h = state.HitPos;
  ReadSpeaker(buf, h - 2, state);
  // The line opens with the speaker's side, as the team tag before the hit
  // gives it; every other tag, "<>" included, counts as the terrorist side.
  const bool ct = buf.WindowIs(h - 6, "<CT>");
  const bool spectator = !ct && buf.WindowIs(h - 13, "<SPECTATOR>");
  if (spectator) {
    // Spectators are shown whatever the selection.
    state.PlayerIndex = 1;
  } else {
    state.PlayerIndex = ctx.players().IndexOf(state.SpeakerName);
    if (state.PlayerIndex < 0 || !ctx.players().IsSelected(static_cast<std::size_t>(state.PlayerIndex))) return;
  }
  ReadMessage(buf, h + messageOffset, state);
  if (!ctx.MessagePasses(state.MessageText)) return;
  const ChatSide side = ct ? ChatSide::kCt : spectator ? ChatSide::kSpectator : ChatSide::kTerrorist;
  emit(ChatLine{.kind = kind, .side = side, .speaker = state.SpeakerName, .message = state.MessageText});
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

void DecodeAdminSayWith(const LogView& buf, const ChatContext& ctx, ChatScanState& state, const ChatEmit& emit) {
  const Pos h = state.HitPos;
  const bool console = ReadAdminSpeaker(buf, state);
  ReadMessage(buf, h + 12, state);
  if (!ctx.MessagePasses(state.MessageText)) return;
  if (console && ctx.filters().Hides(ChatFilter::Server)) return;
  // The "t" or "c" of the command word.
  const ChatFilter kind = buf.At(h - 1) == 't' ? ChatFilter::Tsay : ChatFilter::Csay;
  emit(ChatLine{.kind = kind, .console = console, .speaker = state.SpeakerName, .message = state.MessageText});
}

void DecodePrivateSayWith(const LogView& buf, const ChatContext& ctx, ChatScanState& state, const ChatEmit& emit) {
  const Pos h = state.HitPos;
  const bool console = ReadAdminSpeaker(buf, state);
  // The target token starts at H + 14, after `(target "`; E is its closing quote.
  state.Cursor = buf.WalkForwardTo('"', h + 14);
  const Pos e = state.Cursor;
  state.TargetName.assign(TokenAt(buf, e).name);
  // After the target token come `) (text ` and the message's opening quote,
  // which stands at E + 9; the message begins after it.
  state.MessageStart = buf.WalkForwardTo('"', e + 9) + 1;
  ReadMessage(buf, state.MessageStart, state);
  if (!ctx.MessagePasses(state.MessageText)) return;
  if (console && ctx.filters().Hides(ChatFilter::Server)) return;
  emit(ChatLine{.kind = ChatFilter::Psay,
                .console = console,
                .speaker = state.SpeakerName,
                .target = state.TargetName,
                .message = state.MessageText});
}

void DecodeServerSayWith(const LogView& buf, ChatScanState& state, const ChatEmit& emit) {
  ReadMessage(buf, state.HitPos + 5, state);
  emit(ChatLine{.kind = ChatFilter::Server, .console = true, .message = state.MessageText});
}

// Appends each line's text to `results`.
ChatEmit AppendText(std::vector<std::string>& results) {
  return [&results](const ChatLine& line) { results.push_back(ChatLineText(line)); };
}

}  // namespace

ChatContext::ChatContext(const PlayerList& players, const ChatFilters& filters)
    : players_(players), filters_(filters), findWord_(ByteFormsOf(filters.findWord)) {}

bool ChatContext::MessagePasses(std::string_view message) const { return findWord_.AnyIn(message); }

std::string ChatLineText(const ChatLine& line) {
  std::string text;
  text.reserve(32 + line.speaker.size() + line.target.size() + line.message.size());
  if (line.kind == ChatFilter::Say || line.kind == ChatFilter::SayTeam) {
    text += line.side == ChatSide::kCt ? "(CT) " : line.side == ChatSide::kSpectator ? "(SPEC) " : "(T) ";
    text += line.speaker;
    text += line.kind == ChatFilter::Say ? " say: " : " say_team: ";
  } else if (line.kind == ChatFilter::Server) {
    text += "(SERVER) say: ";
  } else {
    if (line.console) {
      text += "(SERVER)";
    } else {
      text += "(ADMIN) ";
      text += line.speaker;
    }
    if (line.kind == ChatFilter::Psay) {
      text += " amx_psay to ";
      text += line.target;
      text += " : ";
    } else {
      text += line.kind == ChatFilter::Tsay ? " amx_tsay: " : " amx_csay: ";
    }
  }
  text += line.message;
  return text;
}

void DecodeSay(const LogView& buf, const ChatContext& ctx, ChatScanState& state, std::vector<std::string>& results) {
  DecodePlayerSay(buf, ctx, state, AppendText(results), ChatFilter::Say, 5);
}

void DecodeSayTeam(const LogView& buf, const ChatContext& ctx, ChatScanState& state,
                   std::vector<std::string>& results) {
  DecodePlayerSay(buf, ctx, state, AppendText(results), ChatFilter::SayTeam, 10);
}

void DecodeAdminSay(const LogView& buf, const ChatContext& ctx, ChatScanState& state,
                    std::vector<std::string>& results) {
  DecodeAdminSayWith(buf, ctx, state, AppendText(results));
}

void DecodePrivateSay(const LogView& buf, const ChatContext& ctx, ChatScanState& state,
                      std::vector<std::string>& results) {
  DecodePrivateSayWith(buf, ctx, state, AppendText(results));
}

void DecodeServerSay(const LogView& buf, const ChatContext&, ChatScanState& state, std::vector<std::string>& results) {
  DecodeServerSayWith(buf, state, AppendText(results));
}

HitScan ChatScan(const PlayerList& players, const ChatFilters& filters,
                 std::function<std::string(const ChatLine&)> write) {
  auto ctx = std::make_shared<const ChatContext>(players, filters);
  return PhraseHitScan(
      kChatHitPhrase,
      [ctx, write = std::move(write)](const LogView& buf, Pos h, Lines& results) {
        // A state for each thread, its strings' room kept from hit to hit.
        thread_local ChatScanState state;
        const ChatFilters& filters = ctx->filters();
        state.HitPos = h;
        const ChatEmit emit = [&](const ChatLine& line) { results.push_back(write(line)); };
        // The kinds are tried in this order; a kind whose box is ticked lets the
        // hit fall through, and no later window can match the same text.
        if (buf.WindowIs(h - 2, kSayWindow) && !filters.Hides(ChatFilter::Say)) {
          DecodePlayerSay(buf, *ctx, state, emit, ChatFilter::Say, 5);
        } else if (buf.WindowIs(h - 2, kSayTeamWindow) && !filters.Hides(ChatFilter::SayTeam)) {
          DecodePlayerSay(buf, *ctx, state, emit, ChatFilter::SayTeam, 10);
        } else if (buf.WindowIs(h - 18, kTsayWindow) || buf.WindowIs(h - 18, kCsayWindow)) {
          // An admin say is decided by its window alone: its own box decides
          // whether it shows, and it is never tried as another kind.
          const char kind = buf.At(h - 1);
          if ((kind == 't' && !filters.Hides(ChatFilter::Tsay)) || (kind == 'c' && !filters.Hides(ChatFilter::Csay))) {
            DecodeAdminSayWith(buf, *ctx, state, emit);
          }
        } else if (buf.WindowIs(h - 18, kPsayWindow) && !filters.Hides(ChatFilter::Psay)) {
          DecodePrivateSayWith(buf, *ctx, state, emit);
        } else if (buf.WindowIs(h - 9, kServerSayWindow) && !filters.Hides(ChatFilter::Server)) {
          DecodeServerSayWith(buf, state, emit);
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
