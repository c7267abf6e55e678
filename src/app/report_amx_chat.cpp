/*
 * Fills the AMX chat list from a scan of the log run under a progress hook, appends the scans of
 * lines the log gains, and opens a line's detail over this window on a double click.
 */
#include "app/report_amx_chat.h"

#include <QItemSelectionModel>
#include <QListView>

#include "app/report_detail.h"
#include "chat/chat.h"

namespace quillet::app {

AmxChatWindow::AmxChatWindow()
    : LinesReportWindow("amxChatWindow", 8910, 8145, QStringLiteral("<  AMX  CHAT  >"), 8550, 6840, 7500) {
  connect(list(), &QListView::doubleClicked, this, &AmxChatWindow::OnDoubleClick);
}

void AmxChatWindow::Run(const LogView& buf, Progress& progress) {
  setEnabled(false);
  ShowLines(ScanAmxChat(buf, progress));
  setEnabled(true);
}

void AmxChatWindow::AddScanOf(std::string_view lines) { AddLines(ScanAmxChat(LogView(lines))); }

void AmxChatWindow::OnDoubleClick() {
  const QModelIndex current = list()->currentIndex();
  // Only a current row that is also selected opens a detail; an empty list or a row the click left
  // unselected opens nothing.
  if (!current.isValid() || !list()->selectionModel()->isSelected(current)) return;
  DetailWindow::OpenForAmxLine(lines()[static_cast<std::size_t>(current.row())], this);
}

}  // namespace quillet::app
