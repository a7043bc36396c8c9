// The registered finder of capture devices' sound sources.
#include "HX.FeedCaptureSound.h"

#include <mutex>

namespace zv {
namespace {

std::mutex gLock;
ThxFeedSoundSourceFinder gFinder;

}  // namespace

void RegisterFeedSoundSourceFinder(ThxFeedSoundSourceFinder Finder) {
  std::lock_guard guard(gLock);
  gFinder = std::move(Finder);
}

std::unique_ptr<IhxNDISoundSource> FindFeedSoundSource(const std::string& DeviceNode, std::string& Why) {
  ThxFeedSoundSourceFinder finder;
  {
    std::lock_guard guard(gLock);
    finder = gFinder;
  }
  if (!finder) {
    Why = "no sound finder is registered";
    return nullptr;
  }
  return finder(DeviceNode, Why);
}

}  // namespace zv
