// Containment of an item that cannot be prepared: with no video backend
// registered, a slide with a video cannot make its live data; the output
// keeps the slide it showed and its frame, the controller's current state
// goes back to it, and the failure is told once on the main thread.
#include <gtest/gtest.h>

#include "HX.Thread.h"
#include "ZV.SlideElementVideo.h"
#include "golive_fixture.h"

namespace zv::test {
namespace {

class GoLiveContainment : public GoLiveFixture {
 protected:
  GoLiveContainment() {
    Show = AddPresentation("show", {0x0000FF, 0x00FF00});
    Controller->OnPrepareFailed = [this](const std::u16string& Title, const std::string& Message) {
      Failures.push_back(Utf16ToUtf8(Title) + ": " + Message);
    };
  }
  // A one-slide presentation titled Title whose slide shows a video.
  ThxPresentation* AddVideo(const std::u16string& Title) {
    ThxPresentation* p = Controller->PresentationList().CreatePresentation(ptPresentation);
    p->SetTitle(Title);
    ThxSlide* slide = p->SlideList().Add(std::make_unique<ThxSlide>(&p->SlideList()));
    slide->SetUID(u"video.1");
    WriteFile(Folder.file("river.mp4"), "no backend reads it");
    auto* video = new ThxVideoResource(CreateUID(), rtVideo);
    video->SetFileName(Utf8ToUtf16(Folder.file("river.mp4")));
    ThxSlideElement* element = slide->CreateElement(etVideo, -1);
    element->ForegroundPainter()->SetResource(video);
    element->SetPositionLow(0, 0, 1, 1);
    return p;
  }
  ThxPresentation* Show = nullptr;
  std::vector<std::string> Failures;
};

TEST_F(GoLiveContainment, AVideoWithoutABackendLeavesTheOutputOnItsLastGoodFrame) {
  Controller->SetCurrentSlide(Show->Slides(0));
  Frame();
  ASSERT_EQ(Uid(rskActive), "show.1");
  const uint32_t shown = TexturePixel(Frame(), kFrameWidth / 2, kFrameHeight / 2);

  const int presentations = Controller->PresentationCount();
  ThxPresentation* river = AddVideo(u"River");
  EXPECT_NO_THROW(Controller->GoLiveLow(lsNextPresentation, river->Slides(0), true, true, true));
  EXPECT_EQ(Uid(rskCurrent), "show.1") << "the current state goes back to what shows";
  EXPECT_EQ(Uid(rskPrepare), "-");
  EXPECT_EQ(Uid(rskPaint), "-");
  EXPECT_EQ(Uid(rskActive), "show.1");
  EXPECT_EQ(Controller->DeletePresentation(), river) << "the failed item goes, the shown one stays";
  EXPECT_EQ(TexturePixel(Frame(), kFrameWidth / 2, kFrameHeight / 2), shown);
  EXPECT_EQ(Controller->PresentationCount(), presentations) << "the next frame freed the failed item";

  EXPECT_TRUE(Failures.empty()) << "told on the main thread, not in the pass";
  ThxThread::CheckSynchronize(0);
  ASSERT_EQ(Failures.size(), 1u);
  EXPECT_NE(Failures[0].find("River: "), std::string::npos) << Failures[0];
  EXPECT_NE(Failures[0].find("RegisterVideoBackend"), std::string::npos) << Failures[0];

  // The next slide goes live as usual.
  Controller->SetCurrentSlide(Show->Slides(1));
  Frame();
  EXPECT_EQ(Uid(rskActive), "show.2");
}

}  // namespace
}  // namespace zv::test
