// Helpers of the pane tests that use the global alert queues: every message
// of the three queues removed (queues shown again) and the nursery lists
// emptied, with the main thread's queued calls run, so each test starts and
// ends with nothing queued.
#pragma once

#include "Platform.MainThread.h"
#include "ZV.MessageAlerts.h"
#include "ZV.NurseryAlerts.h"

namespace zv::test {

inline void ClearAlertQueues() {
  for (ThxAlertType t : {ThxAlertType::atLive, ThxAlertType::atFoldBack, ThxAlertType::atAlt}) {
    ThxMessageAlertsPtr q = GetMessageAlerts(t);
    while (q->Count() > 0) q->RemoveMessageAlert(q->GetMessageAlertItem(0)->ID());
    q->SetVisible(true);
  }
  for (ThxNurseryAlerts* list : {&LiveNurseryAlerts(), &AltNurseryAlerts()})
    while (list->Count() > 0) list->RemoveNurseryAlert(list->Items(0).ID());
  platform::CheckSynchronize();
}

}  // namespace zv::test
