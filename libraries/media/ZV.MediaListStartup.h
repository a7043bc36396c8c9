// What the program's start-up registers for the media list, in one call:
// the collection rules' SQL builder of the smart collections (without it
// the first smart-collection load raises) and the feed kinds' icons of the
// presentation model (without them feed elements have no icon). The end of
// the program undoes both. Main thread, once each.
#pragma once

namespace zv {

void RegisterMediaListServices();
void UnregisterMediaListServices();

}  // namespace zv
