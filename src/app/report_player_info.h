// The player info window Form6: one player's names, user ids, last address,
// frags and deaths, efficiency, weapons, victims and last action, as the
// player event scan finds them.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "app/list_model.h"
#include "app/report_window.h"
#include "reports/player_info.h"
#include "text/player_list.h"
#include "exec/progress.h"
#include "text/log_view.h"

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

  // Label2(0) to Label2(5).
  QLabel* label2(int index) const { return label2_[static_cast<std::size_t>(index)]; }
  QPlainTextEdit* weapons() const { return text1_; }
  QListView* victims() const { return list5_; }
  const PlayerEvents& events() const { return events_; }

 private:
  PlayerEvents events_;
  std::vector<std::string> victims_;
  std::array<QLabel*, 6> label2_{};
  QPlainTextEdit* text1_ = nullptr;
  QListView* list5_ = nullptr;
  std::array<LinesModel*, 5> models_{};
};

}  // namespace quillet::app
