// The scores window: each team's score in its frame's caption and, for
// every player of the player list, `name    frags/deaths` in the CT list or the
// TERRORIST list.
#pragma once

#include <string>
#include <vector>

#include "app/list_model.h"
#include "app/report_window.h"
#include "exec/progress.h"
#include "reports/scores.h"
#include "text/log_view.h"
#include "text/player_list.h"

class QGroupBox;
class QListView;

namespace quillet::app {

class ScoresWindow : public ReportWindow {
  Q_OBJECT

 public:
  ScoresWindow();

  // Both scans over the buffer for the players of `players`; the window is
  // disabled while they run and enabled at their end, also after a cancel.
  void Run(const LogView& buf, const PlayerList& players, Progress& progress);
  // The log of the last run has grown at its end, and `players` with it: the
  // window shows the scores of the whole of it, the frags counted again from
  // the last restart line on.
  void RunGrown(const LogView& buf, const PlayerList& players);

  QGroupBox* ctFrame() const { return ctFrame_; }
  QGroupBox* terroristFrame() const { return terroristFrame_; }
  const std::vector<std::string>& ctLines() const { return ct_; }
  const std::vector<std::string>& terroristLines() const { return terrorist_; }

 private:
  void Show(ScoresTable table);

  GrowingScores scores_;
  std::vector<std::string> ct_, terrorist_;
  LinesModel* ctModel_ = nullptr;
  LinesModel* terroristModel_ = nullptr;
  QGroupBox* ctFrame_ = nullptr;
  QGroupBox* terroristFrame_ = nullptr;
};

}  // namespace quillet::app
