// A PowerPoint item live on the main output, on an off-screen software
// output, with LibreOffice Impress as the program found (a stand-in soffice
// that answers its version): the slide data makes no player, the output
// keeps its own screen and paints the slide's picture, and the show's
// builds step its slides. Without a program the show's window would take
// the screen and the picture would not be prepared.
#include <gtest/gtest.h>

#include <filesystem>

#include "HX.DPIHelper.h"
#include "HX.Strings.h"
#include "HX.Sync.h"
#include "HX.LogList.h"
#include "ZV.SlideElementPowerPoint.h"
#include "../../model/tests/golive_fixture.h"

namespace zv::test {
namespace {

constexpr TColor kRed = 0x0000FF, kGreen = 0x00C000;

// The services a program's start-up makes, before the controller and after
// it is gone.
struct TStartedServices {
  struct TBase {
    TBase() {
      InitializeHXSync();
      InitializeHXLogList();
      RegisterSingleMonitorPPI(96);
    }
    ~TBase() {
      RegisterMonitorPPIFromRect(nullptr);
      FinalizeHXLogList();
      FinalizeHXSync();
    }
  } Base;
  ThxModelStartup Model;
  TStartedServices() { RegisterPowerPointResourceKind(); }
  ~TStartedServices() { ThxShowResource::RegisterClass(rtPowerPoint, nullptr); }
};

class PPLiveTest : public TStartedServices, public GoLiveFixture {
 protected:
  // An soffice that answers as LibreOffice 7.4 does, with its Impress module.
  void FakeImpress() {
    std::filesystem::create_directories(Dir.file("program"));
    WriteFile(Dir.file("program/soffice"), "#!/bin/sh\necho 'LibreOffice 7.4.7.2 40(Build:2)'\n");
    std::filesystem::permissions(Dir.file("program/soffice"), std::filesystem::perms::owner_all);
    WriteFile(Dir.file("program/libsdlo.so"), "");
    Soffice = std::make_unique<ScopedEnv>("ZV_SOFFICE", Dir.file("program/soffice"));
  }
  // A PowerPoint item as an import makes it: each slide the hidden show
  // element and its picture (here one colour each).
  ThxPresentation* AddShow(const std::vector<TColor>& Colors) {
    ThxPresentation* p = Controller->PresentationList().CreatePresentation(ptPowerPoint);
    for (size_t i = 0; i < Colors.size(); ++i) {
      ThxSlide* slide = p->SlideList().Add(std::make_unique<ThxSlide>(&p->SlideList()));
      slide->SetUID(Utf8ToUtf16("deck." + std::to_string(i + 1)));
      ThxSlideElement* show = slide->CreateElement(etPowerPoint, -1);
      show->SetUID(u"POWERPOINT");
      show->SetPositionLow(0, 0, 1, 1);
      show->SetHidden(true);
      std::unique_ptr<ThxShowResource> resource = ThxShowResource::CreateResource(rtPowerPoint, CreateUID());
      static_cast<ThxImageResource*>(resource.get())->SetFileName(Utf8ToUtf16(Dir.file("deck.pptx")));
      show->ForegroundPainter()->SetResource(resource.release());
      ThxSlideElement* picture = slide->CreateElement(etImage, -1);
      auto* color = new ThxColorResource(CreateUID());
      color->SetColor(Colors[i]);
      picture->ForegroundPainter()->SetResource(color);
      picture->SetPositionLow(0, 0, 1, 1);
    }
    p->SetCurrentSlideNumLow(1);
    return p;
  }
  void GoTo(ThxSlide* Slide) {
    Controller->PrepareSlide(Slide, false);
    Controller->GoLiveLow(lsSlide, Slide, true, true, true);
  }

  IsolatedHome Home;
  TempDir Dir;
  std::unique_ptr<ScopedEnv> Soffice;
  ThxPresentation* Show = nullptr;
};

TEST_F(PPLiveTest, WithImpressTheItemShowsItsPicturesAndItsBuildsStepTheSlides) {
  if (!std::filesystem::exists("/usr/bin/pdftocairo")) GTEST_SKIP() << "poppler's pdftocairo is not installed here";
  FakeImpress();
  Show = AddShow({kRed, kGreen});
  GoTo(Show->Slides(0));
  std::shared_ptr<IhxTexture> frame = Frame();
  ASSERT_EQ(Uid(rskActive), "deck.1");
  EXPECT_TRUE(Show->Slides(0)->LivePowerPointShownAsPictures());
  EXPECT_EQ(View.NewViewPort(), rvpDirectX) << "no show window takes the screen";
  EXPECT_EQ(TexturePixel(frame, 160, 90), 0xFFFF0000u) << "the first slide's picture";

  // A build of the show is its next slide.
  {
    ThxScopedModelLock<ThxShowController> lock(Controller.get());
    Show->NextBuild();
  }
  EXPECT_EQ(Show->CurrentSlideNum(), 2);
  GoTo(Show->Slides(1));
  frame = Frame();
  ASSERT_EQ(Uid(rskActive), "deck.2");
  EXPECT_EQ(TexturePixel(frame, 160, 90), 0xFF00C000u) << "the second slide's picture";
}

TEST_F(PPLiveTest, WithoutAProgramTheShowsWindowWouldTakeTheScreen) {
  Soffice = std::make_unique<ScopedEnv>("ZV_SOFFICE", "");
  Show = AddShow({kRed});
  GoTo(Show->Slides(0));
  const std::shared_ptr<IhxTexture> frame = Frame();
  ASSERT_EQ(Uid(rskActive), "deck.1");
  EXPECT_FALSE(Show->Slides(0)->LivePowerPointShownAsPictures());
  EXPECT_EQ(View.NewViewPort(), rvpPowerPoint);
  EXPECT_EQ(TexturePixel(frame, 160, 90), 0xFF000000u) << "the picture waits for the show it stands behind";
}

}  // namespace
}  // namespace zv::test
