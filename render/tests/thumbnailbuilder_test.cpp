#include <gtest/gtest.h>

#include <filesystem>

#include "HX.Bitmap.h"
#include "HX.SQLiteDB.h"
#include "thumbnails_fixture.h"

namespace zv {
namespace {

using test::SongSlide;
using test::TRenderCounter;
using test::TThumbProfile;
using test::WaitIdle;

std::string Sqlite(const std::string& file, const std::string& sql) {
  // The builder's connections may hold the file a moment longer.
  const test::ProcessResult r = test::RunProcess({"/usr/bin/sqlite3", file, ".timeout 10000", sql});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return r.out;
}

class ThumbnailBuilder : public ::testing::Test {
 protected:
  void SetUp() override {
    builder.Init(profile);
    builder.SetFeatureFlag(1);
    handle = builder.CreateHandle();
    renders.Attach(*handle);
  }
  void TearDown() override {
    builder.CloseHandle(handle);
    builder.DeInit();
  }
  // Asks, and builds what was not valid, until the handle is idle again.
  bool Get(ThxSlideThumbnailBuilderHandle& h, const ThxSlideThumbnailInfoPtr& info, ThxBitmap& image) {
    const bool valid = h.GetThumbnail(*info, &image, false);
    if (!valid) h.BuildThumbnail(*info);
    EXPECT_TRUE(WaitIdle({&h}));
    return valid;
  }

  TThumbProfile profile;
  ThxSlideThumbnailBuilder builder;
  ThxSlideThumbnailBuilderHandle* handle = nullptr;
  TRenderCounter renders;
};

TEST_F(ThumbnailBuilder, CacheFilesHaveTheirSchemas) {
  for (const auto& [file, golden] : {std::pair{profile.SlideCache(), "slide.thumb.5.schema"},
                                     std::pair{profile.MediaCache(), "media.thumb.2.schema"}}) {
    const std::string schema = Sqlite(file, ".schema");
    if (std::getenv("ZV_UPDATE_GOLDEN")) test::WriteFile(test::TestData(golden), schema);
    EXPECT_EQ(schema, test::ReadFile(test::TestData(golden))) << golden;
  }
}

TEST_F(ThumbnailBuilder, TheNearestSizeIsAPlaceholderUntilItsOwnSizeIsBuilt) {
  profile.AddSong("S1", "a,b", 2);
  ThxBitmap image;
  for (int size : {96, 160}) {
    ThxBitmap built;
    EXPECT_FALSE(Get(*handle, SongSlide(*handle, u"S1", u"a", size), built));
  }
  EXPECT_EQ(renders.Calls, 2);
  builder.FlushAll();
  EXPECT_EQ(
      Sqlite(profile.SlideCache(), "SELECT item_type, slide_uid, thumbnail_size FROM thumbnails ORDER BY 3"),
      "2|a|96\n2|a|160\n");

  ThxSlideThumbnailInfoPtr info = SongSlide(*handle, u"S1", u"a", 100);
  EXPECT_FALSE(handle->GetThumbnail(*info, &image, false));
  EXPECT_EQ(image.Width(), 96) << "the 96 picture is the placeholder";
  handle->BuildThumbnail(*info);
  ASSERT_TRUE(WaitIdle({handle}));
  // The new picture may be on its way from the list to the cache: a flush
  // of our own waits for it (flushes are serialised).
  builder.FlushAll();
  EXPECT_EQ(renders.Calls, 3);
  EXPECT_TRUE(handle->GetThumbnail(*info, &image, false));
  EXPECT_EQ(image.Width(), 100);
  EXPECT_EQ(Sqlite(profile.SlideCache(), "SELECT count(*) FROM thumbnails"), "3\n");

  // A new feature flag makes every row out of date; placeholders still load.
  builder.SetFeatureFlag(2);
  for (int size : {96, 100, 160}) {
    ThxBitmap placeholder;
    EXPECT_FALSE(handle->GetThumbnail(*SongSlide(*handle, u"S1", u"a", size), &placeholder, false)) << size;
    EXPECT_FALSE(placeholder.IsEmpty());
  }
}

TEST_F(ThumbnailBuilder, ADeletedSongIsNeitherFoundNorWritten) {
  const int64_t id = profile.AddSong("S2", "x", 1);
  ThxBitmap image;
  Get(*handle, SongSlide(*handle, u"S2", u"x", 96), image);
  profile.Exec("DELETE FROM song WHERE rowid = " + std::to_string(id));
  EXPECT_FALSE(handle->GetThumbnail(*SongSlide(*handle, u"S2", u"x", 96), &image, false));
  handle->BuildThumbnail(*SongSlide(*handle, u"S2", u"x", 120));
  ASSERT_TRUE(WaitIdle({handle}));
  builder.FlushAll();
  EXPECT_EQ(Sqlite(profile.SlideCache(), "SELECT count(*) FROM thumbnails WHERE thumbnail_size = 120"),
            "0\n");
}

TEST_F(ThumbnailBuilder, TwoHandlesWantingOnePictureRenderItOnce) {
  profile.AddSong("S3", "a", 1);
  ThxSlideThumbnailBuilderHandle* other = builder.CreateHandle();
  TRenderCounter otherRenders;
  otherRenders.Attach(*other);
  // Hold the first handle's rendering until the other has asked too.
  std::atomic<bool> entered{false}, go{false};
  handle->OnThreadBuildImage = [&, paint = handle->OnThreadBuildImage](ThxSlideThumbnailBuilderHandle* h,
                                                                       ThxSlideThumbnailInfo* info) {
    entered = true;
    while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    paint(h, info);
  };
  handle->BuildThumbnail(*SongSlide(*handle, u"S3", u"a", 96, 11));
  // The other asks only once the first handle's thread is rendering.
  for (int i = 0; i < 5000 && !entered; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!entered) {
    go = true;
    FAIL() << "the first handle's thread never started rendering";
  }
  other->BuildThumbnail(*SongSlide(*other, u"S3", u"a", 96, 22));
  go = true;
  ASSERT_TRUE(WaitIdle({handle, other}));
  EXPECT_EQ(renders.Calls + otherRenders.Calls, 1);
  ThxBitmap image;
  EXPECT_TRUE(other->GetThumbnail(*SongSlide(*other, u"S3", u"a", 96, 22), &image, false));
  std::unique_ptr<ThxInt64List> changes = other->GetAndClearChangeList();
  EXPECT_GE(changes->IndexOf(22), 0);
  builder.CloseHandle(other);
}

TEST_F(ThumbnailBuilder, DeletionsAreAskedAsIdRangesOfOneType) {
  builder.DeleteThumbnails(sttSlide, ThxInt64List{5, 6, 7, 9});
  EXPECT_EQ(builder.LastDeleteSQL(),
            u"DELETE FROM thumbnails WHERE (item_id BETWEEN 5 AND 7 OR item_id IN (9)) AND item_type=1");
  // A deletion asked for while the lock is held runs at the outermost unlock.
  builder.Lock();
  builder.Lock();
  builder.DeleteThumbnail(sttMedia, 4);
  builder.UnLock();
  EXPECT_NE(builder.LastDeleteSQL(), u"DELETE FROM thumbnails WHERE item_id=4");
  builder.UnLock();
  EXPECT_EQ(builder.LastDeleteSQL(), u"DELETE FROM thumbnails WHERE item_id=4");
}

TEST_F(ThumbnailBuilder, AFailedFlushRollsBackAndTheNextOneWrites) {
  profile.AddSong("S4", "a,b", 2);
  // The cache refuses writes for a while.
  Sqlite(profile.SlideCache(),
         "CREATE TRIGGER refuse BEFORE INSERT ON thumbnails BEGIN SELECT RAISE(ABORT, 'refused'); END");
  handle->BuildThumbnail(*SongSlide(*handle, u"S4", u"a", 96));
  WaitIdle({handle});
  // A picture taken off the list for saving may still be on its way to the
  // cache: a flush of our own waits for it (flushes are serialised) and
  // saves whatever is left while the cache still refuses.
  builder.FlushAll();
  EXPECT_EQ(Sqlite(profile.SlideCache(), "SELECT count(*) FROM thumbnails"), "0\n");
  Sqlite(profile.SlideCache(), "DROP TRIGGER refuse");
  ThxBitmap image;
  Get(*handle, SongSlide(*handle, u"S4", u"b", 96), image);
  builder.FlushAll();
  EXPECT_EQ(Sqlite(profile.SlideCache(), "SELECT slide_uid FROM thumbnails"), "b\n")
      << "the failed flush left no transaction open";
}

TEST(ThumbnailCacheFiles, AnEmptyFileGetsTheSchemaAndInfoStoresKeepTheOtherValue) {
  TThumbProfile profile;
  test::WriteFile(profile.SlideCache(), "");
  ThxSlideThumbnailBuilder builder;
  builder.Init(profile);
  builder.SetFeatureFlag(7);
  builder.SetGlobalRevUID(u"G1");
  EXPECT_EQ(Sqlite(profile.SlideCache(), "SELECT last_global_rev_uid, last_feature_flag FROM info"),
            "G1|7\n");
  EXPECT_EQ(builder.FeatureFlag(), 7);
  EXPECT_EQ(builder.GlobalRevUID(), u"G1");
  builder.DeInit();
}

TEST(ThumbnailCacheFiles, InfoStoresUpdateTheOneRowInPlaceAndQuoteTheUid) {
  TThumbProfile profile;
  const std::string file = ThxSlideThumbnailBuilder::OpenSlideThumbDB(profile.SharedDataOptionsThumbnailPath() +
                                                                      "slide.thumb");
  ThxSlideThumbnailBuilder::StoreGlobalRevUID(u"G1", file);
  ThxSlideThumbnailBuilder::StoreFeatureFlag(file, 7);
  ThxSlideThumbnailBuilder::StoreGlobalRevUID(u"it's", file);
  ThxSlideThumbnailBuilder::StoreFeatureFlag(file, 8);
  ThxSlideThumbnailBuilder::StoreFeatureFlag(file, 8);
  EXPECT_EQ(Sqlite(file, "SELECT last_global_rev_uid, last_feature_flag FROM info"), "it's|8\n");
}

TEST(ThumbnailInfo, AssignCopiesIdentityAndContentButNotTheSaveMark) {
  ThxSlideThumbnailInfo a;
  a.PresentationType = ptPresentation;
  a.PresentationUID = u"P";
  a.SlideUID = u"S";
  a.Size = 96;
  a.WantSave = true;
  a.GlobalRevUID = u"G";
  a.Image().SetSize(3, 2);
  a.Image().ClearColor(0xFFFF0000);
  ThxSlideThumbnailInfoPtr b = a.Clone();
  EXPECT_EQ(b->PresentationUID, u"P");
  EXPECT_EQ(b->GlobalRevUID, u"G");
  EXPECT_FALSE(b->WantSave);
  EXPECT_EQ(b->Image().Width(), 3);
  EXPECT_GT(b->Stream().Size(), 0) << "the picture encodes as JPEG on first use";
  ThxSlideThumbnailInfo empty;
  b->AssignContent(empty);
  EXPECT_FALSE(b->HasImage());
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST_F(ThumbnailBuilder, PresentationSlidesAndMediaResolveByTheirOwnRevisions) {
  profile.Exec(
      "INSERT INTO presentation (rowid, presentation_uid, presentation_rev_uid, presentation_type, "
      "thumbnail_desired_rev) VALUES (3, 'P', 'R1', 8, 4)");
  profile.Exec(
      "INSERT INTO slide (rowid, presentation_id, slide_uid, thumbnail_desired_rev) VALUES (30, 3, 'S', 6)");
  profile.ExecMedia("INSERT INTO media (rowid, media_uid, title, revision) VALUES (9, 'M', 'm', 2)");
  auto lib = profile.OpenSongLibrary();
  ThxSlideThumbnailInfoPtr slide = handle->CreateThumbnailInfo(*lib, 30, 3, 30, 96);
  EXPECT_EQ(slide->PresentationRevUID, u"R1");
  EXPECT_EQ(slide->SlideUID, u"S");
  EXPECT_EQ(slide->Revision, 6);
  ThxSlideThumbnailType type;
  int64_t id = 0;
  builder.ResolveCacheItem(*slide, type, true, id);
  EXPECT_EQ(type, sttSlide);
  EXPECT_EQ(id, 30);
  slide->Revision = 5;
  builder.ResolveCacheItem(*slide, type, true, id);
  EXPECT_EQ(id, 0) << "a changed revision is not cached";
  builder.ResolveCacheItem(*slide, type, false, id);
  EXPECT_EQ(id, 30) << "but still looked up";

  ThxSlideThumbnailInfoPtr media = handle->CreateThumbnailInfoForFileSelector(9, 96, ptImage, u"M", 2);
  ThxBitmap image;
  EXPECT_FALSE(Get(*handle, media, image));
  builder.FlushAll();  // the picture may still be on its way to the cache
  EXPECT_EQ(
      Sqlite(profile.MediaCache(), "SELECT item_id, item_revision, thumbnail_size, valid FROM thumbnails"),
      "9|2|96|1\n");
  Sqlite(profile.MediaCache(), "UPDATE thumbnails SET valid = 0");
  EXPECT_FALSE(handle->GetThumbnail(*media, &image, false)) << "an invalid row is only a placeholder";
  EXPECT_FALSE(image.IsEmpty());
  EXPECT_FALSE(handle->GetExistsInResourceCache(*media, false));
}

TEST_F(ThumbnailBuilder, SavedPicturesArePublishedAndScrolledAwayRowsDropped) {
  profile.AddSong("S5", "a", 1);
  std::vector<std::u16string> saved;
  int batches = 0;
  std::mutex lock;
  // The end of the save batch is told on the builder's thread; the test
  // waits for that, however long the build takes.
  IhxEventObjPtr batchDone = ThxEventObj::Create(false);
  handle->OnThreadSaveImages = [&](ThxSlideThumbnailBuilderHandle*, ThxSlideThumbnailInfo* info) {
    std::lock_guard guard(lock);
    if (info) {
      saved.push_back(info->SlideUID);
      EXPECT_GT(info->Stream().Size(), 0);
    } else {
      ++batches;
      batchDone->SetEvent();
    }
  };
  ThxBitmap image;
  Get(*handle, SongSlide(*handle, u"S5", u"a", 96), image);
  ASSERT_TRUE(batchDone->WaitForSet(60000)) << "the saved batch is told";
  {
    std::lock_guard guard(lock);
    EXPECT_EQ(saved, (std::vector<std::u16string>{u"a"}));
    EXPECT_EQ(batches, 1);
  }
  handle->OnThreadSaveImages = nullptr;
  // Wanted rows no longer in view are dropped before they are rendered.
  handle->OnThreadBuildImage = nullptr;
  builder.Lock();
  handle->BuildThumbnail(*SongSlide(*handle, u"S5", u"a", 120, 7));
  handle->BuildThumbnail(*SongSlide(*handle, u"S5", u"a", 130, 8));
  handle->RemoveInvalidWantedThumbnails([](int64_t row) { return row == 8; });
  EXPECT_EQ(handle->WantedCount(), 1);
  builder.UnLock();
}

TEST_F(ThumbnailBuilder, AHandleClosedDuringAFindInItsPictureSourceWaitsForTheFind) {
  // The find asks every handle's own picture source after leaving the
  // builder lock; closing that handle meanwhile must wait until the source
  // has answered, or the find runs on in a freed handle.
  ThxSlideThumbnailBuilderHandle* other = builder.CreateHandle();
  IhxEventObjPtr entered = ThxEventObj::Create(true), go = ThxEventObj::Create(true);
  entered->ResetEvent();
  go->ResetEvent();
  std::atomic<int> wantedSeen{-1};
  other->OnFindImage = [&](ThxSlideThumbnailBuilderHandle* h, ThxSlideThumbnailInfo&, ThxBitmap*) {
    entered->SetEvent();
    go->WaitForSet(10000);
    wantedSeen = h->WantedCount();  // the handle is still there
    return false;
  };
  std::thread finder([&] {
    ThxBitmap image;
    handle->GetThumbnail(*SongSlide(*handle, u"S9", u"a", 96), &image, false);
  });
  ASSERT_TRUE(entered->WaitForSet(10000));
  std::atomic<bool> closed{false};
  std::thread closer([&] {
    builder.CloseHandle(other);
    closed = true;
  });
  // Only gives the close a chance to run ahead; the check below holds however
  // long it takes.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(closed) << "the handle went while its picture source was answering";
  go->SetEvent();
  finder.join();
  closer.join();
  EXPECT_TRUE(closed);
  EXPECT_EQ(wantedSeen, 0);
  EXPECT_EQ(builder.HandleCount(), 1);
}

}  // namespace
}  // namespace zv
