#include "preview/preview.h"

namespace quillet {

namespace {

constexpr int kSteps = 13;

// Every occurrence of the phrase, letter case ignored, overlapping ones too.
std::int64_t CountNoCase(const LogView& buf, const NoCaseNeedle& phrase) {
  std::int64_t n = 0;
  for (Pos p = buf.FindNoCase(phrase, 1); p != 0; p = buf.FindNoCase(phrase, p + 1)) ++n;
  return n;
}

// The occurrences of a remote console or admin command (the phrase starts
// with the double quote that opens the command) whose " from " lies wholly in
// the 100 characters that start at that quote.
std::int64_t CountCommandsFrom(const LogView& buf, const NoCaseNeedle& phrase) {
  static const NoCaseNeedle kFrom(" from ");
  std::int64_t n = 0;
  for (Pos p = buf.FindNoCase(phrase, 1); p != 0; p = buf.FindNoCase(phrase, p + 1)) {
    if (kFrom.FindIn(buf.Mid(p, 100), 0) != std::string_view::npos) ++n;
  }
  return n;
}

std::string Flag(std::string_view label, bool holds) {
  return std::string(label) + (holds ? ": YES" : ": NO");
}

std::string AdminLine(std::int64_t count, std::string_view what) {
  std::string line = "(";
  line += NumberText(count);
  line += ") ";
  line += what;
  return line;
}

}  // namespace

PreviewResult ResetPreviewCaptions(PreviewResult current) {
  const PreviewResult design;
  current.chat = design.chat;
  current.entities = design.entities;
  current.characters = "Characters: ";
  current.adminCommands.clear();
  return current;
}

PreviewResult PreviewLog(const LogView& buf, std::string_view word, SearchMode mode, Progress& progress,
                         PreviewResult current) {
  // The chat phrases: the end of the speaker's token, the chat command and the
  // quote that opens the message (or the command name).
  static const NoCaseNeedle kChat[7] = {
      NoCaseNeedle(">\" say \""),
      NoCaseNeedle(">\" say_team \""),
      NoCaseNeedle(">\" triggered \"amx_tsay\""),
      NoCaseNeedle(">\" triggered \"amx_csay\""),
      NoCaseNeedle(">\" triggered \"amx_psay\""),
      NoCaseNeedle(">\" triggered \"amx_chat\""),
      NoCaseNeedle("<0><><>\""),  // the server's own token
  };
  static constexpr std::string_view kChatLabel[7] = {"say", "say_team", "Tsay", "Csay",
                                                     "Psay", "Amx_Chat", "Server Rcon Msg"};
  static const NoCaseNeedle kAttacked(">\" attacked \"");
  static const NoCaseNeedle kSpectator("<SPECTATOR>");
  static const NoCaseNeedle kKicked("was kicked by \"Console\"");
  static const NoCaseNeedle kSlain(">\" committed suicide with \"world\"");
  static const NoCaseNeedle kAddip("\" addip ");
  static const NoCaseNeedle kAmxBan("\" amx_ban ");
  static const NoCaseNeedle kAmxSlap("\" amx_slap ");

  current.characters = "Characters: " + NumberText(buf.Length());
  current.wordSearched = false;
  current.stepsRun = 0;
  progress.Begin(kSteps);
  current.adminCommands.clear();

  std::int64_t counts[7] = {};
  for (int step = 1; step <= kSteps; ++step) {
    progress.Yield();
    progress.Show("Previewing ", step, "/13");
    if (step <= 7) {
      const int i = step - 1;
      counts[i] = CountNoCase(buf, kChat[i]);
      current.chat[static_cast<std::size_t>(i)] = std::string(kChatLabel[i]) + ": " + NumberText(counts[i]);
    } else if (step == 8) {
      current.entities[0] = Flag("Players", buf.FindNoCase(kAttacked, 1) != 0);
    } else if (step == 9) {
      current.entities[1] = Flag("Spectators", buf.FindNoCase(kSpectator, 1) != 0);
    } else if (step == 10) {
      current.entities[2] = Flag("Admins", counts[2] > 0 || counts[3] > 0 || counts[4] > 0 || counts[5] > 0);
    } else if (step == 11) {
      current.entities[3] = Flag("Rcon Users", counts[6] > 0);
    } else if (step == 12) {
      const std::int64_t kicks = CountNoCase(buf, kKicked);
      const std::int64_t slain = CountNoCase(buf, kSlain);
      const std::int64_t bans = CountCommandsFrom(buf, kAddip) + CountCommandsFrom(buf, kAmxBan);
      const std::int64_t slaps = CountCommandsFrom(buf, kAmxSlap);
      if (kicks > 0) current.adminCommands.push_back(AdminLine(kicks, "Kicked"));
      if (slain > 0) current.adminCommands.push_back(AdminLine(slain, "Slayed o Suicided"));
      if (bans > 0) current.adminCommands.push_back(AdminLine(bans, "Banned"));
      if (slaps > 0) current.adminCommands.push_back(AdminLine(slaps, "Slaps"));
    } else if (!word.empty()) {
      current.wordSearched = true;
      current.wordAnswer = SearchWordInLog(buf, word, static_cast<int>(mode), progress, false, current.wordAnswer);
    }
    current.stepsRun = step;
    if (progress.Cancelled()) break;
  }
  progress.End();
  return current;
}

}  // namespace quillet
