// Chat: the decoder that turns the chat of a log into readable lines, its five
// formatters, the AMX admin chat scan and the split of a finished line into
// heading and message for the detail window.
//
// Every chat hit is an occurrence of "say" (letter case ignored) at position H.
// The decoder tells the kind of the hit by fixed windows around H, compared
// exactly:
//
//   public say    H - 2:  Q " say " Q
//   team say      H - 2:  Q " say_team " Q
//   admin say     H - 18: Q " triggered " Q "amx_tsay" Q   (or "amx_csay")
//   private say   H - 18: Q " triggered " Q "amx_psay" Q
//   server say    H - 9:  ": Server say " Q
//
// (Q is a double quote.) The speaker's name is read from the player token that
// closes at H - 2 (public and team say) or H - 18 (admin and private say),
// counting its fields from the token's end, so names come out right for
// authentication ids of every length.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "exec/hit_scan.h"
#include "text/log_view.h"
#include "text/player_list.h"

namespace quillet {

// The six filter boxes, in the order the chat window shows them.
enum class ChatFilter { Say = 0, SayTeam = 1, Tsay = 2, Csay = 3, Psay = 4, Server = 5 };

struct ChatFilters {
  std::array<bool, 6> hide{};  // a ticked box hides its kind
  std::string findWord;        // the Find Word box as typed (UTF-8, or bytes as given)
  bool Hides(ChatFilter f) const { return hide[static_cast<std::size_t>(f)]; }
};

// The scan state the decoder hands to the formatter of each hit.
struct ChatScanState {
  std::string SpeakerName;       // the speaker's name as written in the log line
  std::string TargetName;        // private say: the player the message went to
  std::string MessageText;       // the message
  Pos HitPos = 0;                // H: the "s" of "say"; written by the decoder only
  Pos Cursor = 0;                // working position of the walks: the token's opening
                                 // quote, a private say's target token's closing
                                 // quote, then the message's closing quote
  Pos MessageStart = 0;          // private say: where the message begins
  std::int64_t PlayerIndex = 0;  // public and team say: the speaker's index in the
                                 // player list (-1 when not in it)
};

// What the formatters read besides the buffer: the player list with its
// selection and the filter boxes, with the Find Word text prepared once.
class ChatContext {
 public:
  ChatContext(const PlayerList& players, const ChatFilters& filters);
  const PlayerList& players() const { return players_; }
  const ChatFilters& filters() const { return filters_; }
  // The Find Word box: an empty box lets every message through; otherwise the
  // message must contain one of its text's byte forms, letter case ignored
  // (blanks count).
  bool MessagePasses(std::string_view message) const;

 private:
  const PlayerList& players_;
  const ChatFilters& filters_;
  NoCaseNeedles findWord_;
};

// The side a public or team say names: the team tag in front of the hit.
enum class ChatSide { kCt, kTerrorist, kSpectator };

// One line of the decoded chat in its pieces, the texts as the log holds them
// (views into the scan's state, valid while the line is handed on).
struct ChatLine {
  ChatFilter kind = ChatFilter::Say;     // the kind, as its filter box names it
  ChatSide side = ChatSide::kTerrorist;  // public and team say only
  bool console = false;                  // admin, private and server say from the server console
  std::string_view speaker = {};         // empty for the console
  std::string_view target = {};          // private say: the player the message went to
  std::string_view message = {};
};

// The line as the chat list shows it: "(CT) Bob say: hi", "(ADMIN) Al amx_tsay: hi",
// "(SERVER) amx_psay to Bob : hi", "(SERVER) say: hi".
std::string ChatLineText(const ChatLine& line);

// The formatters: each reads the hit at state.HitPos and appends at most one
// line to `results`.
void DecodeSay(const LogView& buf, const ChatContext& ctx, ChatScanState& state, std::vector<std::string>& results);
void DecodeSayTeam(const LogView& buf, const ChatContext& ctx, ChatScanState& state, std::vector<std::string>& results);
void DecodeAdminSay(const LogView& buf, const ChatContext& ctx, ChatScanState& state,
                    std::vector<std::string>& results);
void DecodePrivateSay(const LogView& buf, const ChatContext& ctx, ChatScanState& state,
                      std::vector<std::string>& results);
void DecodeServerSay(const LogView& buf, const ChatContext& ctx, ChatScanState& state,
                     std::vector<std::string>& results);

// "Decode Chat": every hit, one step each (Yield, the classification and
// formatter, the caption "decodificando chat " + H, then the cancel test).
// Each line is written by `write`: the chat list's text, or another form of
// the same pieces.
HitScan ChatScan(const PlayerList& players, const ChatFilters& filters,
                 std::function<std::string(const ChatLine&)> write = ChatLineText);
// The scan run whole (RunHitScan) into `results`, replaced. With no player
// selected it does nothing at all (no progress, `results` untouched) and
// returns false. A cancel keeps the lines found so far.
bool DecodeChat(const LogView& buf, const PlayerList& players, const ChatFilters& filters,
                std::vector<std::string>& results, Progress& progress);
// The phrase whose every occurrence is a hit of "Decode Chat" (letter case ignored).
inline constexpr std::string_view kChatHitPhrase = "say";

// One line of the AMX chat in its pieces (views into the log).
struct AmxChatLine {
  bool console = false;           // said at the server console
  std::string_view speaker = {};  // the player's name; empty for the console
  std::string_view message = {};
};
// The line as the AMX chat list shows it.
std::string AmxChatLineText(const AmxChatLine& line);

// "View Amx_Chat": one line per amx_chat event, "(PLAYER) " name ": " message,
// or "(SERVER): " message for the server console. Per step a Yield, the
// cancel test, then the caption "Decodif. amx_chat " + the next search
// position (0 after the last hit). Each line is written by `write`.
HitScan AmxChatScan(std::function<std::string(const AmxChatLine&)> write = AmxChatLineText);
// The scan run whole (RunHitScan); a cancel keeps the lines found so far.
Lines ScanAmxChat(const LogView& buf, Progress& progress = NoProgress());
// The phrase the AMX chat scan searches for (letter case ignored).
inline constexpr std::string_view kAmxChatKey = "\"amx";

// A finished line split for the detail window: the heading between "<  " and
// "  >", and the message. `found` is false for a line without any marker; the
// detail window then does not open.
struct LineDetail {
  bool found = false;
  std::string heading;
  std::string text;
};

// A line of the chat result list.
LineDetail SplitResultLine(std::string_view line);
// A line of the AMX chat list.
LineDetail SplitAmxLine(std::string_view line);

}  // namespace quillet
