// The AMX chat window: the admin chat of the log, one line per amx_chat
// event. A double click on a line opens its detail over this window.
#pragma once

#include <string_view>

#include "app/report_window.h"
#include "exec/progress.h"
#include "text/log_view.h"

namespace quillet::app {

class AmxChatWindow : public LinesReportWindow {
  Q_OBJECT

 public:
  AmxChatWindow();

  // The scan over the buffer into the list; the window is disabled while it
  // runs and enabled at its end, also after a cancel.
  void Run(const LogView& buf, Progress& progress);
  // The scan over `lines`, complete lines the log gained, into the end of the list.
  void AddScanOf(std::string_view lines);

 private:
  void OnDoubleClick();
};

}  // namespace quillet::app
