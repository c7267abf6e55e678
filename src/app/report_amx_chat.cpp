#include "app/report_amx_chat.h"

#include <QItemSelectionModel>
#include <QListView>

#include "app/report_detail.h"
#include "chat/chat.h"

namespace quillet::app {

AmxChatWindow::AmxChatWindow() : ReportWindow("Form4", 8910, 8145) {
  AddHeading(QStringLiteral("<  AMX  CHAT  >"), 120, 120, 8550, 300);
  model_ = new LinesModel(&lines_, this);
  list_ = AddReportList(this, "List1", model_);
  Place(list_, 120, 540, 8550, 6840);
  PlaceClose(7470, 7500, 1200, 315);
  connect(list_, &QListView::doubleClicked, this, &AmxChatWindow::OnDoubleClick);
}

void AmxChatWindow::Run(const LogView& buf, Progress& progress) {
  setEnabled(false);
  lines_ = ScanAmxChat(buf, progress);
  model_->Reset();
  model_->Sync();
  setEnabled(true);
}

void AmxChatWindow::OnDoubleClick() {
  const QModelIndex current = list_->currentIndex();
  if (!current.isValid() || !list_->selectionModel()->isSelected(current)) return;
  DetailWindow::OpenForAmxLine(lines_[static_cast<std::size_t>(current.row())], this);
}

}  // namespace quillet::app
