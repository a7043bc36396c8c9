// What the model sees of the renderer's render lock: through the model's
// renderer view a controller takes the renderer's own lock (a child's is its
// master's), so detaching a controller under it holds the frames off.
#include <gtest/gtest.h>

#include <thread>

#include "ZV.PresentationsRenderer.h"

namespace zv {
namespace {

TEST(RendererViewLock, TheViewTakesTheRenderersLockAndAChildAnswersWithItsMasters) {
  ThxPresentationsRenderer master(dmLive, dtMain);
  ThxPresentationsRenderer child(dmFoldBack, dtFoldBack, &master);
  IhxRendererView& masterView = master;
  IhxRendererView& childView = child;
  EXPECT_EQ(childView.Lock(), 1);
  EXPECT_EQ(masterView.Lock(), 2) << "the child's lock is its master's";
  bool otherGot = true;
  std::thread other([&] {
    otherGot = master.TryLock();
    if (otherGot) master.UnLock();
  });
  other.join();
  EXPECT_FALSE(otherGot) << "no frame can begin meanwhile";
  EXPECT_EQ(masterView.UnLock(), 1);
  EXPECT_EQ(childView.UnLock(), 0);
}

}  // namespace
}  // namespace zv
