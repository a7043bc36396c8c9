// A schedule item's slide list connected to the real schedule list, with a
// real thumbnail builder: when the schedule database closes, the list hears
// it (the schedule list's connection message), drops the thumbnails it
// still wanted and reloads its rows, which are none while no schedule is
// open; the list stays usable for the next schedule.
#include <gtest/gtest.h>

#include <QImage>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "../../controls/tests/test_app.h"
#include "HX.Canvas.h"
#include "HX.BitmapFieldImage.h"
#include "HX.SelectorTestControl.h"
#include "HX.Thread.h"
#include "HXctrl.BaseSelector.h"
#include "ZV.ScheduleTestList.h"
#include "ZV.SlideThumbnailBuilder.h"
#include "ZV.ThumbnailProfile.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVctrl.SlideSelectorSchedule.VCL.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// The schedule list whose thumbnail display the builder's thread asks for
// when it draws a picture. Armed, the first such ask off the main thread
// stops there: it tells the test, waits for the test to hold the builder
// lock and then for that lock or its thread's abort, and draws nothing.
class TGatedScheduleList : public ThxScheduleSelector {
 public:
  TGatedScheduleList() : ThxScheduleSelector(nullptr) {}
  ThxPaintedShowController* ThumbnailShowController() override {
    if (ThxThread::IsMainThread() || !Armed.exchange(false)) return ThxScheduleSelector::ThumbnailShowController();
    Inside = true;
    {
      std::unique_lock lock(FGate);
      FEntered = true;
      FChanged.notify_all();
      FChanged.wait(lock, [this] { return FHeld; });
    }
    if (Handle->TryLock()) Handle->UnLock();
    Inside = false;
    return nullptr;
  }
  void WaitEntered() {
    std::unique_lock lock(FGate);
    FChanged.wait(lock, [this] { return FEntered; });
  }
  void TellHeld() {
    std::lock_guard lock(FGate);
    FHeld = true;
    FChanged.notify_all();
  }

  ThxSlideThumbnailBuilderHandle* Handle = nullptr;
  std::atomic<bool> Armed{false};
  std::atomic<bool> Inside{false};

 private:
  std::mutex FGate;
  std::condition_variable FChanged;
  bool FEntered = false;
  bool FHeld = false;
};

struct TBuilderHeld {
  explicit TBuilderHeld(ThxSlideThumbnailBuilderHandle& Handle) : Handle(Handle) { Handle.Lock(); }
  ~TBuilderHeld() { Handle.UnLock(); }
  ThxSlideThumbnailBuilderHandle& Handle;
};

class ScheduleSlideListClosing : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The rows' pictures are bitmaps, as the program's start-up registers.
    RegisterPixelCodecs();
    FServices = new test::TScheduleServices();
  }
  static void TearDownTestSuite() {
    delete FServices;
    FServices = nullptr;
  }
  void SetUp() override {
    test::EnsureApp();
    for (const char* folder : {"schedule", "shared", "thumbs"}) std::filesystem::create_directories(FDir.file(folder));
    FFixture = test::WriteScheduleFixture(Db());
    FProfile = std::make_unique<TzvThumbnailProfile>(FDir.file("schedule") + "/", FDir.file("shared") + "/",
                                                     FDir.file("thumbs") + "/");
    FBuilder.Init(*FProfile);
    FSchedule = std::make_unique<TGatedScheduleList>();
    FSchedule->SetBounds(0, 0, 400, 600);
    FSchedule->HandleNeeded();
    test::DrainSelector(*FSchedule);
    FSchedule->SetThumbnailBuilderOwner(&FBuilder);
    Open();
    FList = std::make_unique<ThxSlideSelectorSchedule>(nullptr);
    FList->SetBounds(0, 0, 400, 200);
    FList->SetThumbnailBuilderOwner(&FBuilder);
    FList->HandleNeeded();
    FList->InitSelector();
    FList->SetScheduleSelector(FSchedule.get());
  }
  void TearDown() override {
    FList.reset();
    FSchedule.reset();
    FBuilder.DeInit();
  }
  std::string Db() const { return FDir.file("schedule/main.db"); }
  void Open() {
    ASSERT_TRUE(FSchedule->DataSourceSchedule()->OpenDB(Db(), FDir.file("schedule")));
    FSchedule->RefreshData();
    test::DrainSelector(*FSchedule);
    FSchedule->ExpandAllItems();
    test::DrainSelector(*FSchedule);
  }
  void Show(const std::u16string& Hash) {
    FList->Refresh(FFixture.Song, Hash);
    test::DrainSelector(*FList);
  }
  // Painting the rows asks for their thumbnails.
  void WantThumbnails() {
    QImage image(FList->ClientWidth(), FList->ClientHeight(), QImage::Format_ARGB32_Premultiplied);
    ThxCanvas canvas(image);
    FList->Paint(canvas);
  }

  static test::TScheduleServices* FServices;
  test::TempDir FDir;
  test::TScheduleFixture FFixture;
  std::unique_ptr<TzvThumbnailProfile> FProfile;
  ThxSlideThumbnailBuilder FBuilder;
  std::unique_ptr<TGatedScheduleList> FSchedule;
  std::unique_ptr<ThxSlideSelectorSchedule> FList;
};
test::TScheduleServices* ScheduleSlideListClosing::FServices = nullptr;

TEST_F(ScheduleSlideListClosing, TheScheduleClosingDropsTheWantedThumbnailsAndEmptiesTheRows) {
  Show(u"a");
  ASSERT_EQ(FList->Count(), 4);
  ThxSlideThumbnailBuilderHandle* handle = FList->ThumbnailBuilder();
  ASSERT_NE(handle, nullptr);
  {
    // The builder's lock held keeps the handle's thread from taking what is
    // wanted (its wait gives up when the reset stops it).
    TBuilderHeld held(*handle);
    WantThumbnails();
    ASSERT_GE(handle->WantedCount(), 1);
    FSchedule->DataSourceSchedule()->CloseDB();
    EXPECT_EQ(handle->WantedCount(), 0);
  }
  test::DrainSelector(*FList);
  EXPECT_EQ(FList->Count(), 0);
  EXPECT_EQ(FList->SlideNumToRowID(1), 0);
  // The next schedule's item shows again through the same handle.
  Open();
  Show(u"b");
  EXPECT_EQ(FList->Count(), 4);
  EXPECT_EQ(FList->ThumbnailBuilder(), handle);
  TBuilderHeld held(*handle);
  WantThumbnails();
  EXPECT_GE(handle->WantedCount(), 1);
}

// The message alone, as the schedule list sends it to each connected view,
// while the schedule is still open: the wanted thumbnails go, the rows the
// open schedule gives come back.
TEST_F(ScheduleSlideListClosing, TheMessageWhileTheScheduleIsOpenKeepsTheRows) {
  Show(u"a");
  ThxSlideThumbnailBuilderHandle* handle = FList->ThumbnailBuilder();
  ASSERT_NE(handle, nullptr);
  {
    TBuilderHeld held(*handle);
    WantThumbnails();
    ASSERT_GE(handle->WantedCount(), 1);
    FList->MsgHandle()->SendMessage(WM_SELECTOR_SCHEDULE_CHANGED, 0, 0);
    EXPECT_EQ(handle->WantedCount(), 0);
  }
  test::DrainSelector(*FList);
  EXPECT_EQ(FList->Count(), 4);
}

// The list is given another schedule list (here none) while its thumbnail
// thread draws a picture through the last one: the thread is done with it
// before the switch returns, as the last list may be freed right after.
TEST_F(ScheduleSlideListClosing, AnotherScheduleListWaitsForThePictureDrawnThroughTheLastOne) {
  Show(u"a");
  ThxSlideThumbnailBuilderHandle* handle = FList->ThumbnailBuilder();
  ASSERT_NE(handle, nullptr);
  FSchedule->Handle = handle;
  FSchedule->Armed = true;
  WantThumbnails();
  FSchedule->WaitEntered();
  {
    TBuilderHeld held(*handle);
    FSchedule->TellHeld();
    FList->SetScheduleSelector(nullptr);
    EXPECT_FALSE(FSchedule->Inside.load());
  }
  EXPECT_EQ(FList->ScheduleSelector(), nullptr);
  EXPECT_EQ(handle->WantedCount(), 0);
}

}  // namespace
}  // namespace zv
