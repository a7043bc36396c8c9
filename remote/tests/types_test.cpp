// Status differences, row tables with their hash chains and merges, slide
// images and the atomically swapped row data.
#include <gtest/gtest.h>

#include <thread>

#include "HX.Bitmap.h"
#include "HX.Digest.h"
#include "HX.Streams.h"
#include "HX.SysUtils.h"
#include "ZV.RemoteServerTypes.h"

namespace zv {
namespace {

std::string Sha(const std::string& Text) { return Utf16ToUtf8(HashText(hkSHA1, Utf8ToUtf16(Text))); }

TEST(RemoteStatus, ChangesAreFoundByNumbersWithoutRowIdsAndByIdsWithThem) {
  struct Case {
    const char* name;
    void (*edit)(ThxRSStatus& mine, ThxRSStatus& theirs);
    bool record;
  } cases[] = {
      {"same numbers, other ids (own ids 0)", [](ThxRSStatus& a, ThxRSStatus& b) { b.PresRowID = 9; }, false},
      {"other slide number, no own ids", [](ThxRSStatus& a, ThxRSStatus& b) { b.SlideNo = 3; }, true},
      {"ids equal, numbers differ", [](ThxRSStatus& a, ThxRSStatus& b) {
         a.PresRowID = b.PresRowID = 5; a.SlideRowID = b.SlideRowID = 6; b.SlideNo = 4; }, false},
      {"ids differ", [](ThxRSStatus& a, ThxRSStatus& b) {
         a.PresRowID = b.PresRowID = 5; a.SlideRowID = 6; b.SlideRowID = 7; }, true},
      {"record type differs", [](ThxRSStatus& a, ThxRSStatus& b) {
         a.PresRowID = b.PresRowID = 5; a.SlideRowID = b.SlideRowID = 6; b.RecType = rsrtLive; }, true},
  };
  for (const Case& c : cases) {
    ThxRSStatus mine, theirs;
    mine.PresNo = theirs.PresNo = 3;
    mine.SlideNo = theirs.SlideNo = 2;
    c.edit(mine, theirs);
    EXPECT_EQ(mine.Changes(theirs).Contains(rscRecord), c.record) << c.name;
  }
  ThxRSStatus a, b;
  b.BlackScreen = true;
  b.ImageHash = u"x";
  b.LiveRevision = 4;
  const ThxRSStatusChanges changes = a.Changes(b);
  EXPECT_TRUE(changes.Contains(rscLBC));
  EXPECT_TRUE(changes.Contains(rscImageHash));
  EXPECT_TRUE(changes.Contains(rscLiveRev));
  EXPECT_FALSE(changes.Contains(rscScheduleRev));
  a.Merge(b);  // only what a client cannot change
  EXPECT_EQ(a.ImageHash, u"x");
  EXPECT_EQ(a.LiveRevision, 4);
  EXPECT_FALSE(a.BlackScreen);
}

std::unique_ptr<ThxRSClientRowItems> Table(int64_t Revision, int64_t SlideRevision) {
  auto table = std::make_unique<ThxRSClientRowItems>(rsrtSchedule);
  table->SetRevision(Revision);
  ThxRSClientRowItem* item = table->Add(10, 5);
  item->SlideList().SetRevision(8);
  item->SlideList().Add(100, SlideRevision);
  table->Add(11, 3);
  return table;
}

TEST(RemoteTables, TheHashIsTheDocumentedSha1Chain) {
  std::unique_ptr<ThxRSClientRowItems> table = Table(7, 1);
  auto listHash = [](int64_t rev, const std::vector<std::string>& rows) {
    std::string h = Sha(Sha("0") + std::to_string(rev));
    for (const std::string& row : rows) h = Sha(h + row);
    return h;
  };
  auto rowHash = [](int64_t id, int64_t rev, const std::string& list) {
    return Sha(Sha(Sha(Sha("0") + std::to_string(id)) + std::to_string(rev)) + list);
  };
  const std::string slide = rowHash(100, 1, listHash(0, {}));
  const std::string expected =
      listHash(7, {rowHash(10, 5, listHash(8, {slide})), rowHash(11, 3, listHash(0, {}))});
  EXPECT_EQ(table->CalcHash(), expected);
}

TEST(RemoteTables, AMergeKeepsTheOlderRevisionOnlyWhenNothingChanged) {
  std::unique_ptr<ThxRSClientRowItems> older = Table(7, 1);
  older->RefreshHash();
  std::unique_ptr<ThxRSClientRowItems> same = Table(7, 1);
  EXPECT_FALSE(same->Merge(*older));
  EXPECT_EQ(same->Revision(), 7);

  std::unique_ptr<ThxRSClientRowItems> otherRevision = Table(9, 1);
  EXPECT_TRUE(otherRevision->Merge(*older));
  EXPECT_NE(otherRevision->Revision(), 7);
  EXPECT_NE(otherRevision->Revision(), 9);

  std::unique_ptr<ThxRSClientRowItems> changedSlide = Table(7, 2);
  EXPECT_TRUE(changedSlide->Merge(*older));
  EXPECT_NE(changedSlide->Revision(), 7);
  EXPECT_EQ(changedSlide->Hash(), Utf8ToUtf16(changedSlide->CalcHash()));
  EXPECT_EQ(changedSlide->GetRowItem(10)->SlideList().Hash(), Utf8ToUtf16(changedSlide->GetRowItem(10)->SlideList().CalcHash()));
}

TEST(RemoteTables, AMergeKeepsWhatTheOlderTableLearntOfSharedRows) {
  std::unique_ptr<ThxRSClientRowItems> older = Table(7, 1);
  auto learnt = std::make_shared<ThxRSClientRowItemData>(5);
  learnt->SetTexts(u"Amazing Grace", u"how sweet", 5);
  learnt->SetImageHash(u"abc", 5);
  older->GetRowItem(10)->SetRowItemData(learnt);
  older->RefreshHash();
  std::unique_ptr<ThxRSClientRowItems> newer = Table(7, 1);
  newer->Merge(*older);
  const std::shared_ptr<IhxRSClientRowItemData> data = newer->GetRowItem(10)->RowItemData();
  EXPECT_EQ(data->Title(), u"Amazing Grace");
  EXPECT_EQ(data->ImageHash(), u"abc");
  EXPECT_EQ(data->Revision(), 5);
  EXPECT_NE(data, learnt) << "the published record is replaced, never edited";
}

TEST(RemoteTables, RowLookupsAndIds) {
  std::unique_ptr<ThxRSClientRowItems> table = Table(7, 1);
  EXPECT_EQ(table->GetRowItem(10, 0), table->GetRowItem(10));
  EXPECT_EQ(table->GetRowItem(10, 999), nullptr) << "an unknown slide is not the item";
  ThxRSClientRowItem* slide = table->GetRowItem(10, 100);
  ASSERT_NE(slide, nullptr);
  EXPECT_EQ(slide->PresRowID(), 10);
  EXPECT_EQ(slide->SlideRowID(), 100);
  EXPECT_EQ(table->GetRowItem(11)->SlideRowID(), 0);
  auto live = std::make_unique<ThxRSClientRowItems>(rsrtLive);
  live->Add(1, 1)->SlideList().Add(2, 1);
  EXPECT_EQ(live->GetRowItem(1, 2)->RecType(), rsrtLive) << "a slide list answers its table's record type";
  ThxRSClientRowItems copy;
  copy.Assign(*table);
  EXPECT_EQ(copy.CalcHash(), table->CalcHash());
}

TEST(RemoteTables, ReadersNeverSeeATornRowRecord) {
  std::unique_ptr<ThxRSClientRowItems> table = Table(7, 1);
  ThxRSClientRowItem* row = table->GetRowItem(10);
  std::atomic<bool> stop{false};
  std::thread reader([&] {
    while (!stop.load()) {
      const std::shared_ptr<IhxRSClientRowItemData> data = row->RowItemData();
      ASSERT_EQ(data->Title(), data->Content());
    }
  });
  for (int i = 0; i < 2000; ++i) {
    auto next = std::make_shared<ThxRSClientRowItemData>(5);
    const std::u16string text(size_t(i % 50), u'x');
    next->SetTexts(text, text, i);
    row->SetRowItemData(next);
  }
  stop.store(true);
  reader.join();
}

TEST(RemoteImages, AGivenHashIsKeptAndABitmapBecomesAJpeg) {
  ThxBitmap picture(8, 6);
  ThxRSSlideImage image(rsrtSchedule, 1, 2, &picture, u"");
  ASSERT_NE(image.Stream(), nullptr);
  EXPECT_GT(image.Size, 0);
  const uint8_t* bytes = image.Stream()->Memory();
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xD8) << "a JPEG";
  EXPECT_EQ(image.ImageHash, HashBytes(hkSHA1, bytes, size_t(image.Size)));

  ThxRSSlideImage given(rsrtSchedule, 1, 2, &picture, u"given");
  EXPECT_EQ(given.ImageHash, u"given");
  ThxRSSlideImage none(rsrtSchedule, 1, 2, nullptr, u"h");
  EXPECT_EQ(none.Size, 0);
  EXPECT_EQ(none.ImageHash, u"h");

  auto stream = std::make_unique<ThxMemoryStream>();
  stream->Write("abc", 3);
  ThxRSImage shared(std::move(stream));
  EXPECT_EQ(shared.Hash(), u"a9993e364706816aba3e25717850c26c9cd0d89d");
}

}  // namespace
}  // namespace zv
