#include "shell/app_state.h"

namespace quillet {

void AppState::ResetForOpen() {
  buffer.clear();
  buffer.shrink_to_fit();
  results.clear();
  players.Clear();
  filters = ChatFilters{};
  dateCaption = "Date:";
  timeCaption = "Time:";
  playersCaption = "Players:";
}

}  // namespace quillet
