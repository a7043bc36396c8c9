// Locking any number of show controllers together, for code that changes
// several outputs' models at once (the options dialog's working and
// on-screen themes). The lock order in ZV.ShowController.h allows two or
// more controllers only together, never one after another.
#pragma once

#include <vector>

namespace zv {

class ThxShowController;

// Locks every controller of the list (null entries and repeats allowed)
// without deadlock: as LockShowControllers does for two, the locks are only
// tried, inside the two-lock section, and all are let go again when one is
// busy, the caller backing off before the next round. Taken receives the
// controllers whose own locks were taken (the tops of the master chains),
// one entry per lock; UnlockShowControllerSet releases them in reverse
// order and empties it. Needs the model start-up (ThxModelStartup).
void LockShowControllerSet(const std::vector<ThxShowController*>& Controllers,
                           std::vector<ThxShowController*>& Taken);
void UnlockShowControllerSet(std::vector<ThxShowController*>& Taken);

}  // namespace zv
