// End to end in the model: with the media back end registered (the test
// environment's media start-up), a video resource on a live controller of
// the model test tree plays an ffmpeg-made clip through the player wrapper
// and the FFmpeg player; its texture changes, and the end of the clip is
// reported once.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "HX.FFmpeg.Convert.h"
#include "HX.MediaFixtures.h"
#include "HX.Thread.h"
#include "ZV.Presentations.GarbageCollector.h"
#include "ZV.SlideElementVideo.h"
#include "media_fixture.h"

namespace zv::test {
namespace {

// A cheap fingerprint of the texture's picture (0 without one).
uint64_t Fingerprint(const std::shared_ptr<IhxTexture>& Texture) {
  if (!Texture) return 0;
  ThxBitmap bitmap;
  if (!BitmapFromTexture(Texture, bitmap, acmAuto, false) || bitmap.IsEmpty()) return 0;
  TBitmapData data;
  if (!bitmap.Map(TMapAccess::Read, data)) return 0;
  uint64_t hash = 1469598103934665603ull;
  for (int y = 0; y < data.Height; y += 7) {
    const uint8_t* line = static_cast<const uint8_t*>(data.Data) + y * data.Pitch;
    for (int x = 0; x < data.Width * 4; x += 13) hash = (hash ^ line[x]) * 1099511628211ull;
  }
  bitmap.Unmap(data);
  return hash;
}

class LiveVideo : public MediaTest {
 protected:
  ~LiveVideo() override {
    Slide->ClearElements();
    ThxGarbageCollector::Global()->Flush(0xFFFFFFFF);
  }
};

TEST_F(LiveVideo, AClipPlaysThroughToOneGraphComplete) {
  const std::string clip = Temp.File("clip.mp4");
  RunFFmpegTool({"-f", "lavfi", "-i", "testsrc=s=160x120:r=25:d=1", "-c:v", "libx264", "-pix_fmt", "yuv420p", clip});
  auto* resource = new ThxVideoResource(CreateUID());
  resource->SetFileName(Utf8ToUtf16(clip));
  ThxSlideElement* element = Show(resource, etVideo);
  auto* data = dynamic_cast<ThxVideoResourceData*>(DataOf(element));
  ASSERT_NE(data, nullptr);
  ASSERT_TRUE(data->Prepare(false, element, resource));
  ASSERT_TRUE(data->Open());
  IhxVideoPlayer& player = data->Player();
  // The player reports its end on its decode thread; the handler is set
  // before it starts and stays (it owns what it counts in).
  auto completions = std::make_shared<std::atomic<int>>(0);
  auto modelHandler = player.OnGraphComplete;
  player.OnGraphComplete = [completions, modelHandler](void* Sender, bool& Complete, int64_t Position) {
    ++*completions;
    if (modelHandler) modelHandler(Sender, Complete, Position);
  };
  std::set<uint64_t> pictures;
  player.Play();
  // Pumps the main thread's queue (the model finishes the end there) and
  // looks at the texture between passes; the bound is for a broken player.
  for (int pass = 0; pass < 3000 && completions->load() == 0; ++pass) {
    ThxThread::CheckSynchronize(10);
    if (const uint64_t print = Fingerprint(player.Texture())) pictures.insert(print);
  }
  for (int pass = 0; pass < 20; ++pass) ThxThread::CheckSynchronize(10);
  EXPECT_EQ(completions->load(), 1);
  EXPECT_GE(pictures.size(), 2u);
  data->UnPrepare();
  std::promise<void> done;
  ThxVideoResourceDataDelayedFRD::Global().Add([&done] { done.set_value(); });
  done.get_future().wait();
}

}  // namespace
}  // namespace zv::test
