// The commands of the main window that open a report window, and the wiring
// that attaches them to its requests: "View Amx_Chat", "Server Vars", "Scores
// Table", a double click in the player list (player info) and a double click in
// the result list (line detail).
//
// Each report window is created anew, disabled and shown; its scan runs under
// the main window's progress dialog, which disables the main window at its
// set-up and, at its close end, enables the report window. The main window
// stays disabled until the report window's "Close".
//
// While the main window follows its log, the AMX chat and server variables
// windows grow with it, the scores window counts the grown log (the frags
// again from the last restart line on), the player info window reads it again
// at most once a second; line detail stays as computed.
#pragma once

namespace quillet::app {

class AmxChatWindow;
class DetailWindow;
class MainWindow;
class PlayerInfoWindow;
class ScoresWindow;
class ServerVarsWindow;

AmxChatWindow* ShowAmxChat(MainWindow& main);
ServerVarsWindow* ShowServerVars(MainWindow& main);
ScoresWindow* ShowScoresTable(MainWindow& main);
// The player at `row` of the player list; nothing (nullptr) for row -1.
PlayerInfoWindow* ShowPlayerInfo(MainWindow& main, int row);
// The line at `row` of the result list; nothing for row -1 or a line without
// any marker.
DetailWindow* ShowResultDetail(MainWindow& main, int row);

// Connects the main window's requests to the commands above.
void AttachReportWindows(MainWindow& main);

}  // namespace quillet::app
