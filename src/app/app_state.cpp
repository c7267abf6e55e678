// The desktop state.
#include "app/app_state.h"

namespace quillet {

void AppState::ResetForOpen() {
  DropBuffer();
  results.clear();
  filters = ChatFilters{};
  dateCaption = "Date:";
  timeCaption = "Time:";
  playersCaption = "Players:";
}

}  // namespace quillet
