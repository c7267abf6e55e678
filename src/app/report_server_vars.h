// The server variables window Form5: every logged cvar setting as
// `name = value`, in log order.
#pragma once

#include <string>
#include <vector>

#include "app/list_model.h"
#include "app/report_window.h"
#include "shell/progress.h"
#include "shell/text.h"

class QListView;

namespace quillet::app {

class ServerVarsWindow : public ReportWindow {
  Q_OBJECT

 public:
  ServerVarsWindow();

  // The scan over the buffer into the list; the window is disabled while it
  // runs and enabled at its end, also after a cancel.
  void Run(const LogView& buf, Progress& progress);

  QListView* list() const { return list_; }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
  LinesModel* model_ = nullptr;
  QListView* list_ = nullptr;
};

}  // namespace quillet::app
