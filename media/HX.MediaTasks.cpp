#include "HX.MediaTasks.h"

#include <exception>
#include <mutex>

#include "HX.LogList.h"
#include "HX.Strings.h"
#include "HX.ThreadServices.h"

namespace zv {

namespace {

std::mutex gTasksLock;
ThxThreadPtr<ThxThreadMsg> gWorker;

void RunGuarded(const std::function<void()>& Task) {
  try {
    Task();
  } catch (const std::exception& e) {
    if (ThxLogList* log = GlobalLogList()) log->AddList({u"Media task failed: " + Utf8ToUtf16(e.what())});
  }
}

}  // namespace

void StartMediaTasks() {
  std::lock_guard guard(gTasksLock);
  if (gWorker) return;
  gWorker = NewThread<ThxThreadMsg>();
  gWorker->SetName("MediaTasks");
}

void StopMediaTasks() {
  ThxThreadPtr<ThxThreadMsg> worker;
  {
    std::lock_guard guard(gTasksLock);
    worker = std::move(gWorker);
  }
  if (!worker) return;
  // The queue runs in order, so once this empty task has run every task
  // before it has too; later tasks find no worker and run on their caller.
  worker->RunWait(ThxProc([] {}));
  worker.reset();
}

void RunMediaTask(std::function<void()> Task) {
  if (!Task) return;
  {
    std::lock_guard guard(gTasksLock);
    if (gWorker) {
      gWorker->RunNoWait(ThxProc([Task = std::move(Task)] { RunGuarded(Task); }));
      return;
    }
  }
  RunGuarded(Task);
}

}  // namespace zv
