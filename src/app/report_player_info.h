// The player info window: one player's names, user ids, last address,
// frags and deaths, efficiency, weapons, victims and last action, as the
// player event scan finds them.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "app/list_model.h"
#include "app/report_window.h"
#include "exec/progress.h"
#include "reports/player_info.h"
#include "text/log_view.h"
#include "text/player_list.h"

class QLabel;
class QListView;
class QPlainTextEdit;

namespace quillet::app {

class PlayerInfoWindow : public ReportWindow {
  Q_OBJECT

 public:
  PlayerInfoWindow();

  // The scan for `name`, the results written into the window (also after a
  // cancel). Names reached through renames are added to `players`. The window
  // is disabled while the scan runs and enabled at its end.
  void Run(const LogView& buf, PlayerList& players, std::string_view name, Progress& progress);

  // The captions in the order the scan builds them: names, user ids, address,
  // frags and deaths, efficiency, last action.
  const std::array<QLabel*, 6>& captions() const { return captionLabels_; }
  QPlainTextEdit* weapons() const { return weaponsText_; }
  QListView* victims() const { return victimsList_; }
  const PlayerEvents& events() const { return events_; }

 private:
  PlayerEvents events_;
  std::vector<std::string> victims_;
  std::array<QLabel*, 6> captionLabels_{};
  QPlainTextEdit* weaponsText_ = nullptr;
  QListView* victimsList_ = nullptr;
  LinesModel* victimsModel_ = nullptr;
};

}  // namespace quillet::app
