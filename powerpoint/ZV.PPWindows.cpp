#include "ZV.PPWindows.h"

#include <atomic>
#include <mutex>

#include "HX.LogList.h"

namespace zv {
namespace {

// There are no PowerPoint windows here: nothing to post to, parent or copy.
class ThxNoPPWindows final : public IhxPPWindows {
 public:
  void PostMessage(ThxPPWindow, uint32_t, uint64_t, int64_t) override { Note(); }
  void SendMessageTimeout(ThxPPWindow, uint32_t, uint64_t, int64_t, uint32_t) override { Note(); }
  bool IsWindowVisible(ThxPPWindow) override { return Note(), false; }
  ThxPPWindow GetParent(ThxPPWindow) override { return Note(), 0; }
  ThxPPWindow SetParent(ThxPPWindow, ThxPPWindow) override { return Note(), 0; }
  ThxPPWindow FindChild(ThxPPWindow, const std::u16string&, const std::u16string&) override { return Note(), 0; }
  int64_t WindowProcess(ThxPPWindow) override { return Note(), 0; }
  bool Snapshot(ThxPPWindow, const TRect&, ThxBitmap&) override { return Note(), false; }

 private:
  void Note() {
    if (FNoted.exchange(true)) return;
    if (ThxLogList* log = GlobalLogList())
      log->AddList({u"PowerPoint: no PowerPoint show windows exist on this system; window calls have no effect"});
  }
  std::atomic<bool> FNoted{false};
};

std::mutex g_windows_lock;
IhxPPWindowsPtr g_windows;

}  // namespace

void RegisterPPWindows(IhxPPWindowsPtr Windows) {
  std::lock_guard lock(g_windows_lock);
  g_windows = std::move(Windows);
}

IhxPPWindowsPtr PPWindows() {
  std::lock_guard lock(g_windows_lock);
  if (!g_windows) g_windows = std::make_shared<ThxNoPPWindows>();
  return g_windows;
}

}  // namespace zv
