// The desktop state.
#include "app/app_state.h"

namespace quillet {

void AppState::ResetForOpen() {
  DropBuffer();
  results.clear();
  players.Clear();
  filters = ChatFilters{};
  dateCaption = "Date:";
  timeCaption = "Time:";
  playersCaption = "Players:";
}

}  // namespace quillet
