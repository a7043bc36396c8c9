// What the feed editor's status line says of a live input, for the probes
// that show feeds: the editor's own text over the program's live-input
// list as it is now.
#pragma once

#include <string>

#include "HX.FeedListBase.h"
#include "HX.SysUtils.h"
#include "ZVform.FeedEditor.VCL.h"

namespace zv::probe {

// Found and InUse as the player found its device; with no input listed the
// editor offers only its unassigned entry and says so. Empty when the
// editor shows no status.
inline std::string FeedStatus(bool Found, bool InUse) {
  ThxFeedListBase& list = GlobalFeedList();
  list.Lock();
  const bool none = list.FeedList().Count() == 0;
  list.UnLock();
  return Utf16ToUtf8(FeedStatusText(Found, InUse, none));
}

}  // namespace zv::probe
