// The shared thumbnail display control over a library song: the first
// request queues and answers nothing, the builder's thread paints the slide
// and tells of it, the next request answers the picture; requests for other
// presentations or unknown slides answer nothing and queue nothing; a render
// device that fails is reset and tried again, at most twice.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "HX.Bitmap.h"
#include "HX.Context.h"
#include "HX.ContextSoft.h"
#include "ZV.Presentations.h"
#include "ZV.ShowControllerPainting.h"
#include "ZV.SlideThumbnailBuilder.h"
#include "ZV.ProfileDB.h"
#include "ZV.ThumbnailProfile.h"
#include "ZVctrl.PresentationWinShared.VCL.h"
#include "support/shared_show_library.h"

namespace zv {
namespace {

// A software device whose scenes fail to begin a given number of times and
// that counts the resets it is asked for.
class TFailingContext : public ThxContextSoft {
 public:
  static inline std::atomic<int> Failures{0};
  static inline std::atomic<int> Resets{0};
  static IhxContextPtr Create() { return std::make_shared<TFailingContext>(); }
  bool ResetNow() override {
    ++Resets;
    return true;
  }

 protected:
  bool BeginSceneLow() override {
    if (Failures > 0) {
      --Failures;
      return false;
    }
    return ThxContextSoft::BeginSceneLow();
  }
};

class SharedWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Library = new test::TSharedShowLibrary;
    Services = new test::TShowServices(Library->Transitions());
  }
  static void TearDownTestSuite() {
    delete Services;
    Services = nullptr;
    delete Library;
    Library = nullptr;
  }

  void SetUp() override {
    TFailingContext::Failures = 0;
    TFailingContext::Resets = 0;
    ThxContext::RegisterDefaultCreateMethod(&TFailingContext::Create);
    Profile = std::make_unique<TzvThumbnailProfile>(TzvFolderLibraryFiles(Library->Library).GetDataPath(), Library->Folder("shared"),
                                                    Library->Folder("thumbs"));
    Builder = std::make_unique<ThxSlideThumbnailBuilder>();
    Builder->Init(*Profile);
    Window = std::make_unique<ThxPresentationWinShared>(nullptr, Builder.get());
    Window->SetBounds(-192, -192, 192, 192);
    Window->SetOutputSize(TRect(0, 0, 192, 192));
    Window->SetDisplayMode(dmThumbs);
    Window->Init(dtMain, nullptr);
    Window->OnThreadNewImage = [this](ThxPresentationWinShared*, ThxSlideThumbnailInfo& Info) {
      std::lock_guard<std::mutex> guard(Lock);
      ++NewImages;
      LastSize = Info.Image().Height();
      Arrived.notify_all();
    };
  }
  void TearDown() override {
    Window.reset();
    Builder.reset();
    ThxContext::RegisterDefaultCreateMethod(&ThxContextSoft::CreateContext);
  }

  // Waits (serving the main thread) until Count pictures were told of.
  bool WaitForNewImages(int Count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::unique_lock<std::mutex> guard(Lock);
    while (NewImages < Count) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      guard.unlock();
      ThxThread::CheckSynchronize(10);
      guard.lock();
      Arrived.wait_for(guard, std::chrono::milliseconds(10));
    }
    return true;
  }
  // Waits until the handle has nothing left to build.
  bool WaitIdle() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Window->ThumbnailBuilder()->WantedCount() > 0) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      ThxThread::CheckSynchronize(10);
    }
    return true;
  }
  // The song with the database id the main window's items carry.
  ThxPresentation* LoadSong(const std::u16string& Title) {
    ThxPresentation* song = Services->LoadSong(Library->Library, Title);
    song->Setdbid(Title == u"First" ? 1 : 2);
    return song;
  }

  static inline test::TSharedShowLibrary* Library = nullptr;
  static inline test::TShowServices* Services = nullptr;
  std::unique_ptr<TzvThumbnailProfile> Profile;
  std::unique_ptr<ThxSlideThumbnailBuilder> Builder;
  std::unique_ptr<ThxPresentationWinShared> Window;
  std::mutex Lock;
  std::condition_variable Arrived;
  int NewImages = 0;
  int LastSize = 0;
};

TEST_F(SharedWindowTest, FirstRequestQueuesTheSlideThenItsPictureIsAnswered) {
  ThxPresentation* song = LoadSong(u"Second");
  ThxPresentation* copy = Window->LoadFromPresentation(song);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Window->Presentation(), copy);
  ASSERT_GT(copy->SlideCount(), 1);
  const int64_t pres = copy->dbid();
  const int64_t slide = copy->Slides(1)->RowID();
  ASSERT_NE(slide, 0);

  EXPECT_EQ(Window->RequestRemoteThumbnail(pres, slide), nullptr);
  ASSERT_TRUE(WaitForNewImages(1));
  EXPECT_EQ(LastSize, 192);
  std::unique_ptr<ThxBitmap> picture = Window->RequestRemoteThumbnail(pres, slide);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Height(), 192);
  // The slide's text is painted, not a blank picture.
  EXPECT_LT(picture->GetLuminaceCoverage(), 100);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(NewImages, 1);
}

TEST_F(SharedWindowTest, EverySlideAskedForWhileOthersAreBuiltIsAnswered) {
  ThxPresentation* copy = Window->LoadFromPresentation(LoadSong(u"Second"));
  ASSERT_NE(copy, nullptr);
  const int count = copy->SlideCount();
  std::vector<int64_t> rows;
  for (int i = 0; i < count; ++i) rows.push_back(copy->Slides(i)->RowID());
  // The client keeps asking while the builder's thread paints: the main
  // thread's requests and the thread's painting take turns at the lock.
  std::vector<bool> answered(rows.size(), false);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  size_t done = 0;
  while (done < rows.size() && std::chrono::steady_clock::now() < deadline) {
    for (size_t i = 0; i < rows.size(); ++i) {
      if (answered[i]) continue;
      if (std::unique_ptr<ThxBitmap> picture = Window->RequestRemoteThumbnail(copy->dbid(), rows[i])) {
        EXPECT_EQ(picture->Height(), 192);
        answered[i] = true;
        ++done;
      }
    }
    ThxThread::CheckSynchronize(1);
  }
  EXPECT_EQ(done, rows.size());
  // A painted slide is answered from the copy's own picture at once; the
  // notice follows on the builder's thread.
  EXPECT_TRUE(WaitForNewImages(count));
  ASSERT_TRUE(WaitIdle());
  std::lock_guard<std::mutex> guard(Lock);
  EXPECT_EQ(NewImages, count);
}

TEST_F(SharedWindowTest, ThePresentationItselfIsPaintedFromItsFirstSlide) {
  ThxPresentation* copy = Window->LoadFromPresentation(LoadSong(u"Second"));
  ASSERT_NE(copy, nullptr);
  copy->SetCurrentSlideNumLow(2);
  EXPECT_EQ(Window->RequestRemoteThumbnail(copy->dbid(), 0), nullptr);
  ASSERT_TRUE(WaitForNewImages(1));
  std::unique_ptr<ThxBitmap> picture = Window->RequestRemoteThumbnail(copy->dbid(), 0);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Height(), 192);
  // The copy's own position is left as it was.
  EXPECT_EQ(copy->CurrentSlideNum(), 2);
}

TEST_F(SharedWindowTest, OtherPresentationsAndUnknownSlidesAnswerNothingAndQueueNothing) {
  ThxPresentation* first = LoadSong(u"Second");
  ThxPresentation* copy = Window->LoadFromPresentation(first);
  ASSERT_NE(copy, nullptr);
  const int64_t pres = copy->dbid();
  struct Case {
    const char* What;
    int64_t PresRowID, SlideRowID;
  } cases[] = {{"another presentation", pres + 1000, 0},
               {"a slide row id the copy does not hold", pres, 987654321}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(Window->RequestRemoteThumbnail(c.PresRowID, c.SlideRowID), nullptr);
    EXPECT_EQ(Window->ThumbnailBuilder()->WantedCount(), 0);
  }
  // Once another presentation is live, the old one is no longer answered.
  Window->LoadFromPresentation(LoadSong(u"First"));
  ASSERT_NE(Window->Presentation()->dbid(), pres);
  EXPECT_EQ(Window->RequestRemoteThumbnail(pres, 0), nullptr);
  EXPECT_EQ(Window->ThumbnailBuilder()->WantedCount(), 0);
}

TEST_F(SharedWindowTest, AFailedPaintIsTriedAgainAfterAReset) {
  ThxPresentation* copy = Window->LoadFromPresentation(LoadSong(u"Second"));
  ASSERT_NE(copy, nullptr);
  TFailingContext::Failures = 1;
  EXPECT_EQ(Window->RequestRemoteThumbnail(copy->dbid(), copy->Slides(0)->RowID()), nullptr);
  ASSERT_TRUE(WaitForNewImages(1));
  EXPECT_EQ(TFailingContext::Resets, 1);
  EXPECT_NE(Window->RequestRemoteThumbnail(copy->dbid(), copy->Slides(0)->RowID()), nullptr);
}

TEST_F(SharedWindowTest, ADeviceThatKeepsFailingIsResetTwiceOnly) {
  ThxPresentation* copy = Window->LoadFromPresentation(LoadSong(u"Second"));
  ASSERT_NE(copy, nullptr);
  TFailingContext::Failures = 1000;
  EXPECT_EQ(Window->RequestRemoteThumbnail(copy->dbid(), copy->Slides(0)->RowID()), nullptr);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(TFailingContext::Resets, ThxPresentationWinShared::BuildImageRetries);
  EXPECT_EQ(NewImages, 0);
}

TEST_F(SharedWindowTest, AnUpdatedCopyOfTheSamePresentationStaysTheHeldCopy) {
  ThxPresentation* song = LoadSong(u"Second");
  ThxPresentation* copy = Window->LoadFromPresentation(song);
  ASSERT_NE(copy, nullptr);
  song->SetCurrentSlideNumLow(2);
  Window->UpdatePresentation(song);
  EXPECT_EQ(Window->Presentation(), copy);
  EXPECT_EQ(copy->CurrentSlideNum(), 2);
  ThxPresentation* other = LoadSong(u"First");
  Window->UpdatePresentation(other);
  ASSERT_NE(Window->Presentation(), nullptr);
  EXPECT_EQ(Window->Presentation()->UID(), other->UID());
}

TEST_F(SharedWindowTest, ABuilderGoneFirstLeavesRequestsUnanswered) {
  ThxPresentation* copy = Window->LoadFromPresentation(LoadSong(u"Second"));
  ASSERT_NE(copy, nullptr);
  Builder.reset();
  EXPECT_EQ(Window->RequestRemoteThumbnail(copy->dbid(), 0), nullptr);
  Window.reset();
}

}  // namespace
}  // namespace zv
