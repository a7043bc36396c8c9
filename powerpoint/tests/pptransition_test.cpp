// The still a PowerPoint element shows while a transition runs: over a live
// show controller whose off-screen renderer has a software context, the
// data's player is the recording one. With a picture in the player's
// surface bridge the still is a copy of that surface at the element's
// on-screen size; without one it is the player's snapshot of its show
// window. Play and the show start wait while the transition runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>

#include "HX.Bitmap.h"
#include "HX.Context.h"
#include "HX.DPIHelper.h"
#include "HX.ContextSurfaceBridge.h"
#include "HX.Strings.h"
#include "HX.Sync.h"
#include "ZV.OffscreenRendererView.h"
#include "ZV.PPFixtures.h"
#include "ZV.PPTestPlayer.h"
#include "ZV.PowerPointHelper.h"
#include "ZV.RecordingShowController.h"
#include "ZV.SlideElementPowerPoint.h"
#include "ZV.TestTexturePixel.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using test::TexturePixel;

constexpr int kOutputWidth = 320, kOutputHeight = 180;
constexpr TRect kOutput{0, 0, kOutputWidth, kOutputHeight};
constexpr ThxPPWindow kParent = 0x5000;

// The colour of a picture's pixel, from where it is: the picture tells the
// test which part of the window it holds.
uint32_t PixelAt(int X, int Y) { return 0xFF000000u | uint32_t(X & 0xFF) << 16 | uint32_t(Y & 0xFF) << 8 | 0x40; }

void Paint(ThxBitmap& Bitmap, int OriginX, int OriginY) {
  TBitmapData map;
  ASSERT_TRUE(Bitmap.Map(TMapAccess::Write, map));
  const ThxBitmapData data(map);
  for (int y = 0; y < Bitmap.Height(); ++y)
    for (int x = 0; x < Bitmap.Width(); ++x)
      reinterpret_cast<uint32_t*>(data.LineAddress(y))[x] = PixelAt(OriginX + x, OriginY + y);
  Bitmap.Unmap(map);
}

// A window table whose snapshots paint the window's pixels by position.
class PaintingPPWindows : public test::ThxRecordingPPWindows {
 public:
  bool Snapshot(ThxPPWindow Window, const TRect& Rect, ThxBitmap& Bitmap) override {
    ++Snapshots;
    Paint(Bitmap, Rect.Left, Rect.Top);
    return true;
  }
  std::atomic<int> Snapshots{0};
};

// The data with the recording player in place of the program's.
class RecordingPPData : public ThxPowerPointResourceData {
 public:
  using ThxPowerPointResourceData::ThxPowerPointResourceData;
  std::shared_ptr<test::ThxRecordingPPPlayer> LastPlayer;

 protected:
  std::shared_ptr<ThxPPPlayer> CreatePlayer(const ThxPowerPointVersion&) override {
    LastPlayer = std::make_shared<test::ThxRecordingPPPlayer>(getpid());
    LastPlayer->SetParentHandle(kParent);
    return LastPlayer;
  }
};

class PPTransitionTest : public ::testing::Test {
 protected:
  PPTransitionTest() : Live(dmLive), View(ThxRendererRequest{.OutputSize = kOutput}) {
    test::WriteFile(Dir.file("POWERPNT.EXE"), "test program");
    test::NameFullPowerPoint(Dir.file("POWERPNT.EXE"));
    RegisterPPWindows(Windows);
    IhxContextDims* dims = View.Context()->GetDims();
    dims->SetSimpleOutput(true);
    dims->SetOutputSize(ThxVectorRectF(kOutput));
    dims->SetScreenSize(float(kOutputWidth), float(kOutputHeight), 96);
    Live.SetTargetSize(kOutput);
    Live.SetRenderer(&View);
    Presentation = Live.PresentationList().CreatePresentation(ptPresentation);
    Slide = Presentation->SlideList().Add(std::make_unique<ThxSlide>(&Presentation->SlideList()));
    Element = Slide->CreateElement(etImage, -1);
    // The right half of the output, below its top quarter.
    Element->SetPositionLow(0.5f, 0.25f, 0.5f, 0.5f);
    Data = std::make_unique<RecordingPPData>(Live.ResourceDataList());
    Data->SetFileName(Utf8ToUtf16(Dir.file("show.pptx")));
  }
  ~PPTransitionTest() override {
    Data->UnPrepare();
    Data.reset();
    Live.SetRenderer(nullptr);
    Live.ClearPresentations();
    RegisterPPWindows(nullptr);
  }
  TRect ElementRect() {
    const ThxVectorRectF dims = Element->ScreenDims();
    return TRect(int32_t(dims.Left), int32_t(dims.Top), int32_t(dims.Left + dims.Width),
                 int32_t(dims.Top + dims.Height));
  }
  // A picture of the element's part of the show window in the player's bridge.
  void FillBridge(const TRect& Rect) {
    ThxBitmap picture(Rect.Width(), Rect.Height());
    Paint(picture, Rect.Left, Rect.Top);
    Data->LastPlayer->SurfaceBridge()->AddBitmap(picture);
    ASSERT_NE(Data->GetSurface(), nullptr);
  }

  // Before the controller: the services a program's start-up makes.
  struct Services {
    Services() {
      InitializeHXSync();
      RegisterSingleMonitorPPI(96);
    }
    ~Services() {
      RegisterMonitorPPIFromRect(nullptr);
      FinalizeHXSync();
    }
  } StartedServices;
  test::IsolatedHome Home;
  test::TempDir Dir;
  ThxModelStartup Model;
  std::shared_ptr<PaintingPPWindows> Windows = std::make_shared<PaintingPPWindows>();
  ThxRecordingShowController Live;
  ThxOffscreenRendererView View;
  ThxPresentation* Presentation = nullptr;
  ThxSlide* Slide = nullptr;
  ThxSlideElement* Element = nullptr;
  std::unique_ptr<RecordingPPData> Data;
};

TEST_F(PPTransitionTest, WithABridgeTheStillIsACopyOfTheSurfaceAtTheElementsSize) {
  const TRect rect = ElementRect();
  ASSERT_EQ(rect, TRect(160, 45, 320, 135));
  ASSERT_TRUE(Data->Prepare(false, Element, nullptr));
  ASSERT_NE(Data->LastPlayer, nullptr);
  FillBridge(rect);
  const std::shared_ptr<IhxTexture> surface = Data->GetSurface();

  Data->SetTransitioning(true);
  const std::shared_ptr<IhxTexture> still = Data->Texture();
  ASSERT_NE(still, nullptr);
  EXPECT_NE(still, surface) << "the still is a copy: the live surface changes under the transition";
  EXPECT_EQ(still->GetWidth(), 160u);
  EXPECT_EQ(still->GetHeight(), 90u);
  EXPECT_EQ(Data->GetWidth(), 160);
  EXPECT_EQ(Data->GetHeight(), 90);
  for (const TPoint& p : {TPoint(0, 0), TPoint(159, 0), TPoint(17, 42), TPoint(159, 89)})
    EXPECT_EQ(TexturePixel(still, p.X, p.Y), PixelAt(rect.Left + p.X, rect.Top + p.Y)) << p.X << "," << p.Y;
  EXPECT_EQ(Windows->Snapshots, 0) << "the bridge's picture serves; the window is not read";

  // A later picture in the bridge does not reach the still.
  ThxBitmap black(rect.Width(), rect.Height());
  black.ClearColor(0xFF000000);
  Data->LastPlayer->SurfaceBridge()->AddBitmap(black);
  EXPECT_EQ(TexturePixel(still, 17, 42), PixelAt(rect.Left + 17, rect.Top + 42));
}

// The bridge's picture is the whole show window: a picture of another size
// than the element is scaled into the still.
TEST_F(PPTransitionTest, ABridgePictureOfAnotherSizeIsScaledIntoTheStill) {
  ASSERT_TRUE(Data->Prepare(false, Element, nullptr));
  constexpr uint32_t kQuarters[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
  ThxBitmap picture(kOutputWidth, kOutputHeight);
  TBitmapData map;
  ASSERT_TRUE(picture.Map(TMapAccess::Write, map));
  const ThxBitmapData data(map);
  for (int y = 0; y < kOutputHeight; ++y)
    for (int x = 0; x < kOutputWidth; ++x)
      reinterpret_cast<uint32_t*>(data.LineAddress(y))[x] =
          kQuarters[(y < kOutputHeight / 2 ? 0 : 2) + (x < kOutputWidth / 2 ? 0 : 1)];
  picture.Unmap(map);
  Data->LastPlayer->SurfaceBridge()->AddBitmap(picture);

  Data->SetTransitioning(true);
  const std::shared_ptr<IhxTexture> still = Data->Texture();
  ASSERT_NE(still, nullptr);
  ASSERT_EQ(still->GetWidth(), 160u);
  ASSERT_EQ(still->GetHeight(), 90u);
  EXPECT_EQ(TexturePixel(still, 40, 22), kQuarters[0]);
  EXPECT_EQ(TexturePixel(still, 120, 22), kQuarters[1]);
  EXPECT_EQ(TexturePixel(still, 40, 67), kQuarters[2]);
  EXPECT_EQ(TexturePixel(still, 120, 67), kQuarters[3]);
}

TEST_F(PPTransitionTest, WithoutABridgePictureTheStillIsTheWindowSnapshotOfTheElementsPart) {
  const TRect rect = ElementRect();
  ASSERT_TRUE(Data->Prepare(false, Element, nullptr));
  ASSERT_EQ(Data->GetSurface(), nullptr);

  Data->SetTransitioning(true);
  EXPECT_EQ(Windows->Snapshots, 1);
  const std::shared_ptr<IhxTexture> still = Data->Texture();
  ASSERT_NE(still, nullptr);
  EXPECT_EQ(still->GetWidth(), 160u);
  EXPECT_EQ(still->GetHeight(), 90u);
  EXPECT_EQ(Data->GetWidth(), 160);
  EXPECT_EQ(Data->GetHeight(), 90);
  for (const TPoint& p : {TPoint(0, 0), TPoint(159, 89), TPoint(80, 3)})
    EXPECT_EQ(TexturePixel(still, p.X, p.Y), PixelAt(rect.Left + p.X, rect.Top + p.Y)) << p.X << "," << p.Y;

  // Setting the same value again takes no new snapshot.
  Data->SetTransitioning(true);
  EXPECT_EQ(Windows->Snapshots, 1);
  EXPECT_EQ(Data->Texture(), still);
}

TEST_F(PPTransitionTest, PlayAndTheShowStartWaitWhileTheTransitionRuns) {
  ASSERT_TRUE(Data->Prepare(false, Element, nullptr));
  // Preparing started the show and held it.
  EXPECT_EQ(Data->LastPlayer->PlayerState(), psStarting);
  EXPECT_TRUE(Data->Paused());

  Data->SetTransitioning(true);
  Data->Play(0);
  EXPECT_TRUE(Data->Paused()) << "no play while the transition runs";
  // A new player made during the transition is loaded but not started.
  ASSERT_TRUE(Data->Prepare(true, Element, nullptr));
  EXPECT_EQ(Data->LastPlayer->PlayerState(), psOpening);
  Data->Play(0);
  EXPECT_EQ(Data->LastPlayer->PlayerState(), psOpening);
  EXPECT_TRUE(Data->Paused());

  Data->SetTransitioning(false);
  EXPECT_FALSE(Data->Transitioning());
  Data->Play(0);
  EXPECT_EQ(Data->LastPlayer->PlayerState(), psStarting);
  EXPECT_FALSE(Data->Paused());
  Data->Pause(0);
  ASSERT_TRUE(Data->Prepare(true, Element, nullptr));
  EXPECT_EQ(Data->LastPlayer->PlayerState(), psStarting) << "out of the transition preparing starts the show";
}

TEST_F(PPTransitionTest, AZeroSizeElementMakesNoStill) {
  Element->SetPositionLow(0.5f, 0.25f, 0, 0);
  ASSERT_TRUE(Data->Prepare(false, Element, nullptr));
  Data->SetTransitioning(true);
  EXPECT_EQ(Data->Texture(), nullptr);
  EXPECT_EQ(Windows->Snapshots, 0);
  Data->SetTransitioning(false);

  FillBridge(TRect(0, 0, 16, 16));
  Data->SetTransitioning(true);
  EXPECT_EQ(Data->Texture(), nullptr);
}

TEST_F(PPTransitionTest, WithoutAContextThereIsNoStill) {
  Live.SetRenderer(nullptr);
  ASSERT_TRUE(Data->Prepare(false, Element, nullptr));
  ASSERT_EQ(Data->LastPlayer->SurfaceBridge()->GetContext(), nullptr);
  Data->SetTransitioning(true);
  EXPECT_EQ(Data->Texture(), nullptr);
  Data->SetTransitioning(false);
  // A bridge without a context holds no picture either.
  ThxBitmap picture(8, 8);
  Data->LastPlayer->SurfaceBridge()->AddBitmap(picture);
  EXPECT_EQ(Data->GetSurface(), nullptr);
  Data->SetTransitioning(true);
  EXPECT_EQ(Data->Texture(), nullptr);
}

}  // namespace
}  // namespace zv
