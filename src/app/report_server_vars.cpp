/*
 * Run fills the server variables list from a full scan; AddScanOf appends the scan of added log
 * text.
 */
#include "app/report_server_vars.h"

#include "reports/cvars.h"

namespace quillet::app {

ServerVarsWindow::ServerVarsWindow()
    : LinesReportWindow("serverVarsWindow", 8835, 8100, QStringLiteral("<  SERVER  VARS >"), 8475, 6780, 7455) {}

void ServerVarsWindow::Run(const LogView& buf, Progress& progress) {
  setEnabled(false);
  ShowLines(ScanServerVars(buf, progress));
  setEnabled(true);
}

// The added text gets a LogView of its own and is scanned without a progress.
void ServerVarsWindow::AddScanOf(std::string_view lines) { AddLines(ScanServerVars(LogView(lines))); }

}  // namespace quillet::app
