// Capture settings: change events, rows, the hash, and a feed resource of
// the model made with them across a save and load.
#include <gtest/gtest.h>

#include "HX.DataSet.h"
#include "HX.FeedBaseProps.h"
#include "HX.FeedFormats.h"
#include "HX.Hash.h"
#include "HX.SQLiteDB.h"
#include "ZV.PresentationsFile.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.SlideElementFeed.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Gives six settings values that differ from a fresh object's, so a value lost or swapped on the
// way through rows or a copy changes the hash. Field dominance stays at its default. The frame
// rate is a frame's duration in 100 ns units: 10,000,000 / 25 = 400000 for 25 frames a second.
ThxFeedBaseProps Sample() {
  ThxFeedBaseProps p;
  p.SetCaptureTVFormat(0x10);
  p.SetCaptureWidth(720);
  p.SetCaptureHeight(576);
  p.SetCaptureSubType(GUIDToText(FourCCSubType(MakeFourCC('U', 'Y', 'V', 'Y'))));
  p.SetCaptureInputIndex(2);
  p.SetCaptureFrameRate(400000);
  return p;
}

// UpdateHash folds the values into a running hash, so the seed has to be set first.
uint32_t HashOf(const IhxFeedProps& P) {
  uint32_t hash = FNV1aInit();
  P.UpdateHash(hash);
  return hash;
}

TEST(FeedBaseProps, SettersFireOnlyOnChange) {
  ThxFeedBaseProps p;
  int changes = 0;
  p.OnChange = [&] { ++changes; };
  // Zero is already the height of a fresh object, so no event fires.
  p.SetCaptureHeight(0);
  EXPECT_EQ(changes, 0);
  p.SetCaptureHeight(480);
  p.SetCaptureHeight(480);
  EXPECT_EQ(changes, 1);
  p.SetCaptureFieldDominance(ThxFeedFieldDominance::Upper);
  // The index starts at -1, so of these two setters only the dominance one counts, taking the
  // total from 1 to 2.
  p.SetCaptureInputIndex(-1);
  EXPECT_EQ(changes, 2);
  // Unlike the setters, ClearProps fires on each call, even with nothing left to clear: 2 + 2 = 4.
  // It leaves the field dominance as it was.
  p.ClearProps();
  p.ClearProps();
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(p.CaptureHeight(), 0);
  EXPECT_EQ(p.CaptureInputIndex(), -1);
  EXPECT_EQ(p.CaptureFieldDominance(), ThxFeedFieldDominance::Upper);
  ThxFeedBaseProps q;
  q.AssignNoChange(Sample());
  EXPECT_EQ(changes, 4);
  // A whole copy raises one event, however many values differ: 4 becomes 5.
  p.Assign(q);
  EXPECT_EQ(changes, 5);
  EXPECT_EQ(p.CaptureWidth(), 720);
}

TEST(FeedBaseProps, HashFeedsEveryValueInOrder) {
  ThxFeedBaseProps empty;
  uint32_t expected = FNV1aInit();
  const uint8_t zeros4[4] = {}, minus1[4] = {0xFF, 0xFF, 0xFF, 0xFF}, zeros8[8] = {};
  // The byte stream of an empty object is 28 bytes: three 4-byte zeros, the null marker for the
  // unset text, -1 for the input index and an 8-byte frame rate. Reordering or resizing any of
  // them changes the hash.
  for (int i = 0; i < 3; ++i) FNV1aUpdate(zeros4, 4, expected);
  FNV1aUpdate(FNV1aNullMarker, 4, expected);
  FNV1aUpdate(minus1, 4, expected);
  FNV1aUpdate(zeros8, 8, expected);
  EXPECT_EQ(HashOf(empty), expected);
  // The default dominance added no bytes above; a set one appends a single byte at the end, so the
  // expected hash simply continues.
  empty.SetCaptureFieldDominance(ThxFeedFieldDominance::Lower);
  const uint8_t lower = 1;
  FNV1aUpdate(&lower, 1, expected);
  EXPECT_EQ(HashOf(empty), expected);
  EXPECT_NE(HashOf(Sample()), HashOf(ThxFeedBaseProps()));
}

// The rows of a stand-alone presentation file keep the settings.
class FeedPropsRows : public ::testing::Test {
 protected:
  void SetUp() override { FDB = ThxPresentationFile::CreateDBLow(FDir.file("main.db"), true); }
  // Declared before FDB and so destroyed after it: the database closes before its directory goes.
  test::TempDir FDir;
  std::unique_ptr<ThxSQLDB> FDB;
};

// A library row set: the size in the media row, the rest in the feed row.
struct LibraryRows {
  LibraryRows() {
    Media.AddField(u"width", dtInt);
    Media.AddField(u"height", dtInt);
    Feed.AddField(u"video_standard", dtInt);
    Feed.AddField(u"color_compression", dtStr);
    Feed.AddField(u"input_port", dtInt);
    Feed.AddField(u"frame_rate", dtInt64);
    // Each set gets one record for AssignTo to fill, even Kind, which has no fields.
    for (ThxDataSet* d : List()) d->AddRecord();
  }
  // The order matters, as the sets are found by position. The pointers are valid only while this
  // object lives.
  std::vector<ThxDataSet*> List() { return {&Media, &Kind, &Feed}; }
  ThxDataSet Media, Kind, Feed;
};

TEST_F(FeedPropsRows, StoredAndReadBackHashTheSame) {
  ThxDataSetList file_rows = ThxPresentationsLoader::DBToResourceDataSetList(nullptr, *FDB, 0, rtFeed);
  LibraryRows library;
  // False takes the presentation file's rows, true the library's split layout.
  for (bool media : {false, true}) {
    const std::vector<ThxDataSet*> list = media ? library.List() : DataSetPointers(file_rows);
    ASSERT_EQ(list.size(), 3u);
    const ThxFeedBaseProps stored = Sample();
    stored.AssignTo(list, media);
    ThxFeedBaseProps back;
    int changes = 0;
    back.OnChange = [&] { ++changes; };
    back.Assign(list, media);
    // Reading from rows also raises one event for the whole set.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(HashOf(back), HashOf(stored)) << media;
    EXPECT_EQ(back.CaptureHeight(), 576);
  }
  EXPECT_EQ(library.Media.FindField(u"width")->AsInteger(), 720);
  // Without the third set, the feed row, both reading and writing must throw.
  const std::vector<ThxDataSet*> short_rows{&library.Media, &library.Kind};
  ThxFeedBaseProps p;
  EXPECT_ANY_THROW(p.Assign(short_rows, false));
  EXPECT_ANY_THROW(p.AssignTo(short_rows, false));
}

// The media layer's backend as the model sees it: props only; the players
// live elsewhere.
class PropsOnlyBackend : public IhxFeedBackend {
 public:
  std::unique_ptr<IhxFeedProps> CreateFeedProps() override { return std::make_unique<ThxFeedBaseProps>(); }
  std::unique_ptr<IhxFeedPlayer> CreateFeedPlayer(const std::u16string&,
                                                  const std::shared_ptr<IhxContext>&) override {
    return nullptr;
  }
};

TEST_F(FeedPropsRows, FeedResourceKeepsItsDataHashAcrossSaveAndLoad) {
  RegisterFeedBackend(std::make_shared<PropsOnlyBackend>());
  ThxFeedResource resource(u"{F}");
  resource.SetCaptureID(u"qvFN:cam");
  // The reference cast throws std::bad_cast unless the props are the type this backend creates.
  dynamic_cast<ThxFeedBaseProps&>(resource.FeedProps()).Assign(Sample());
  const uint32_t hash = resource.DataHash();
  const int64_t id = ThxPresentationsLoader::ResourceToDB(nullptr, *FDB, &resource, true);
  ASSERT_GT(id, 0);
  std::unique_ptr<ThxShowResource> back = ThxPresentationsLoader::DBToResource(nullptr, *FDB, id, u"", u"");
  ASSERT_NE(back, nullptr);
  auto* feed = dynamic_cast<ThxFeedResource*>(back.get());
  ASSERT_NE(feed, nullptr);
  EXPECT_EQ(feed->DataHash(), hash);
  EXPECT_EQ(dynamic_cast<ThxFeedBaseProps&>(feed->FeedProps()).CaptureFrameRate(), 400000);
  RegisterFeedBackend(nullptr);
}

}  // namespace
}  // namespace zv
