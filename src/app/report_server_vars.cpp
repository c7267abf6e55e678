#include "app/report_server_vars.h"

#include <QListView>

#include "reports/cvars.h"

namespace quillet::app {

ServerVarsWindow::ServerVarsWindow() : ReportWindow("Form5", 8835, 8100) {
  AddHeading(QStringLiteral("<  SERVER  VARS >"), 120, 120, 8475, 300);
  model_ = new LinesModel(&lines_, this);
  list_ = AddReportList(this, "List1", model_);
  Place(list_, 120, 540, 8475, 6780);
  PlaceClose(7395, 7455, 1200, 315);
}

void ServerVarsWindow::Run(const LogView& buf, Progress& progress) {
  setEnabled(false);
  lines_ = ScanServerVars(buf, progress);
  model_->Reset();
  model_->Sync();
  setEnabled(true);
}

}  // namespace quillet::app
