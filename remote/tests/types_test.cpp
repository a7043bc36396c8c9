// Status differences, row tables with their hash chains and merges, slide
// images and the atomically swapped row data.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "HX.Bitmap.h"
#include "HX.Digest.h"
#include "HX.Streams.h"
#include "HX.SysUtils.h"
#include "ZV.RemoteServerTypes.h"

namespace zv {
namespace {

// Returns the digest as text, which lets the chains below append the next piece to it and hash
// again.
std::string Sha(const std::string& Text) { return Utf16ToUtf8(HashText(hkSHA1, Utf8ToUtf16(Text))); }

// Each case starts from equal numbers (3 and 2) and row ids of 0, then edits one or both sides.
// With own ids of 0 the numbers decide: a foreign id of 9 is no change, but slide 3 against 2 is.
// With own ids of 5 and 6 the ids decide: slide number 4 against 2 is ignored, while slide id 7
// against 6 counts. A different record type counts even when the ids agree.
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
    // Runs after the shared numbers are set, so a case's edit is not overwritten.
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
  // The image hash and live revision are taken over from b, while its black screen is not.
  a.Merge(b);  // only what a client cannot change
  EXPECT_EQ(a.ImageHash, u"x");
  EXPECT_EQ(a.LiveRevision, 4);
  EXPECT_FALSE(a.BlackScreen);
}

// Builds the smallest table that covers the different shapes: item 10 with one slide in a list of
// revision 8, and item 11 with an empty list. Only the table's revision and the slide's revision
// vary, so two calls with equal arguments must hash alike.
std::unique_ptr<ThxRSClientRowItems> Table(int64_t Revision, int64_t SlideRevision) {
  auto table = std::make_unique<ThxRSClientRowItems>(rsrtSchedule);
  table->SetRevision(Revision);
  ThxRSClientRowItem* item = table->Add(10, 5);
  item->SlideList().SetRevision(8);
  item->SlideList().Add(100, SlideRevision);
  table->Add(11, 3);
  return table;
}

// Rebuilds the hash by hand so that a change to the chain's order or content shows up. A list
// starts from Sha("0") followed by its revision and then folds in each row's hash in turn, which
// makes the order of rows count. A row folds in its id, its revision and the hash of its own list.
// Titles and image hashes play no part.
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
  // A slide is a row as well, with a list of its own; left empty at revision 0, that list still
  // contributes a hash.
  const std::string slide = rowHash(100, 1, listHash(0, {}));
  const std::string expected =
      listHash(7, {rowHash(10, 5, listHash(8, {slide})), rowHash(11, 3, listHash(0, {}))});
  EXPECT_EQ(table->CalcHash(), expected);
}

TEST(RemoteTables, AMergeKeepsTheOlderRevisionOnlyWhenNothingChanged) {
  std::unique_ptr<ThxRSClientRowItems> older = Table(7, 1);
  // Stores the hashes in the older table, so that the merges below have something to compare with.
  older->RefreshHash();
  std::unique_ptr<ThxRSClientRowItems> same = Table(7, 1);
  EXPECT_FALSE(same->Merge(*older));
  EXPECT_EQ(same->Revision(), 7);

  // The slides are identical here, yet revision 9 against 7 alone is a change, since the revision
  // is part of the hash. The merged table then gets a third number, neither 7 nor 9.
  std::unique_ptr<ThxRSClientRowItems> otherRevision = Table(9, 1);
  EXPECT_TRUE(otherRevision->Merge(*older));
  EXPECT_NE(otherRevision->Revision(), 7);
  EXPECT_NE(otherRevision->Revision(), 9);

  // Both tables claim revision 7 but differ in a slide. Keeping 7 would let one number stand for
  // two different contents.
  std::unique_ptr<ThxRSClientRowItems> changedSlide = Table(7, 2);
  EXPECT_TRUE(changedSlide->Merge(*older));
  EXPECT_NE(changedSlide->Revision(), 7);
  // A new revision alters the hash, so the stored hash must be brought up to date as part of the
  // merge, in the table and in the changed slide list.
  EXPECT_EQ(changedSlide->Hash(), Utf8ToUtf16(changedSlide->CalcHash()));
  EXPECT_EQ(changedSlide->GetRowItem(10)->SlideList().Hash(), Utf8ToUtf16(changedSlide->GetRowItem(10)->SlideList().CalcHash()));
}

// Texts and image hashes lie outside the hash, so the merge has to carry them over even when it
// finds the tables equal. Here item 10 has revision 5 on both sides, and the newer row starts
// without a title.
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
  // Of the same revision the published record itself is shared; it is
  // never edited: the older row keeps it as it was.
  EXPECT_EQ(older->GetRowItem(10)->RowItemData(), learnt);
  EXPECT_EQ(learnt->Title(), u"Amazing Grace");
  EXPECT_EQ(learnt->Revision(), 5);
}

// Items of three slides each (slide ids 100 * item + 1 to 3), a list
// revision of 8 and slide revisions of 1, then Change made to it.
std::unique_ptr<ThxRSClientRowItems> Items(const std::function<void(ThxRSClientRowItems&)>& Change = nullptr) {
  // Forty items leave plenty of unchanged neighbours around the one that a case edits. Item 9, for
  // example, holds slides 901, 902 and 903.
  auto table = std::make_unique<ThxRSClientRowItems>(rsrtSchedule);
  table->SetRevision(7);
  for (int64_t item = 1; item <= 40; ++item) {
    ThxRSClientRowItem* row = table->Add(item, 5);
    row->SlideList().SetRevision(8);
    for (int64_t slide = 1; slide <= 3; ++slide) row->SlideList().Add(100 * item + slide, 1);
  }
  // Applied before any merge, so the edit looks like part of the new table.
  if (Change) Change(*table);
  return table;
}

// Every list of the table holds the hash of what it holds.
void ExpectHashesOfWhatTheyHold(ThxRSClientRowItems& Table) {
  // Compares the stored hash with a fresh calculation on three levels: the table, each item's
  // slide list and each slide's own list. ASSERT leaves only this function, which must return void
  // for that to compile.
  EXPECT_EQ(Table.Hash(), Utf8ToUtf16(Table.CalcHash()));
  for (int i = 0; i < Table.Count(); ++i) {
    ThxRSClientRowItems& slides = Table.Items(i)->SlideList();
    ASSERT_EQ(slides.Hash(), Utf8ToUtf16(slides.CalcHash())) << "item " << i;
    for (int k = 0; k < slides.Count(); ++k)
      ASSERT_EQ(slides.Items(k)->SlideList().Hash(), Utf8ToUtf16(slides.Items(k)->SlideList().CalcHash()));
  }
}

// An item whose slides are unchanged takes the older item's stored hashes;
// any change of an item's slides is still found, and every list ends with
// the hash of what it holds.
TEST(RemoteTables, AMergeFindsEveryChangeOfAnItemsSlides) {
  // Changed is what Merge should return; SlidesChanged tells whether item 9's slide list should
  // get a new revision. They differ only in the last case, where the item's own revision moves
  // from 5 to 6 and its slide list must stay at 8.
  struct TCase {
    const char* Name;
    std::function<void(ThxRSClientRowItems&)> Change;
    bool Changed;
    bool SlidesChanged;
  };
  const TCase cases[] = {
      {"unchanged", nullptr, false, false},
      {"a slide's revision", [](ThxRSClientRowItems& T) { T.GetRowItem(9, 902)->SetRowItemData(std::make_shared<ThxRSClientRowItemData>(2)); }, true, true},
      {"a slide added", [](ThxRSClientRowItems& T) { T.GetRowItem(9)->SlideList().Add(904, 1); }, true, true},
      {"two slides swapped",
       [](ThxRSClientRowItems& T) {
         ThxRSClientRowItems& slides = T.GetRowItem(9)->SlideList();
         slides.Clear();
         // The same three ids and slide revisions in another order: only a comparison that
         // respects order finds this.
         for (int64_t id : {902, 901, 903}) slides.Add(id, 1);
       },
       true, true},
      {"the slide list's revision", [](ThxRSClientRowItems& T) { T.GetRowItem(9)->SlideList().SetRevision(3); }, true, true},
      {"a slide's own list", [](ThxRSClientRowItems& T) { T.GetRowItem(9, 902)->SlideList().SetRevision(4); }, true, true},
      {"an item's revision", [](ThxRSClientRowItems& T) { T.GetRowItem(9)->SetRowItemData(std::make_shared<ThxRSClientRowItemData>(6)); }, true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<ThxRSClientRowItems> older = Items();
    older->RefreshHash();
    std::unique_ptr<ThxRSClientRowItems> newer = Items(c.Change);
    EXPECT_EQ(newer->Merge(*older), c.Changed);
    // Compares two truth values: an unchanged table must still be at 7, and a changed one may have
    // any other number.
    EXPECT_EQ(newer->Revision() == 7, !c.Changed);
    EXPECT_EQ(newer->GetRowItem(9)->SlideList().Revision() == 8, !c.SlidesChanged);
    // Item 8 is untouched in each case, so this catches a merge that renews more lists than it has
    // to.
    EXPECT_EQ(newer->GetRowItem(8)->SlideList().Revision(), 8) << "an unchanged item keeps its list's revision";
    ExpectHashesOfWhatTheyHold(*newer);
    // The same table again merged onto the result: nothing has changed.
    auto again = std::make_unique<ThxRSClientRowItems>();
    again->Assign(*newer);
    // A copy of the merged result must count as equal to it. Otherwise each further merge would
    // hand out another revision for the same content.
    EXPECT_FALSE(again->Merge(*newer));
    EXPECT_EQ(again->Revision(), newer->Revision());
    ExpectHashesOfWhatTheyHold(*again);
  }
}

// Slides keep what the older table learnt of them, the first older slide of
// an id when a list holds an id twice.
TEST(RemoteTables, SlidesKeepWhatTheOlderTableLearntOfThem) {
  auto learnt = [](const char16_t* Title) {
    auto data = std::make_shared<ThxRSClientRowItemData>(1);
    data->SetTexts(Title, u"", 1);
    return data;
  };
  std::unique_ptr<ThxRSClientRowItems> older = Items([&](ThxRSClientRowItems& T) {
    T.GetRowItem(3, 302)->SetRowItemData(learnt(u"unchanged list"));
    // Item 4 holds slide 401 twice with different titles, so a lookup by id has two candidates.
    ThxRSClientRowItems& twice = T.GetRowItem(4)->SlideList();
    twice.Clear();
    twice.Add(401, 1)->SetRowItemData(learnt(u"first"));
    twice.Add(401, 1)->SetRowItemData(learnt(u"second"));
  });
  older->RefreshHash();
  std::unique_ptr<ThxRSClientRowItems> newer = Items([](ThxRSClientRowItems& T) {
    ThxRSClientRowItems& twice = T.GetRowItem(4)->SlideList();
    twice.Clear();
    twice.Add(401, 1);
    twice.Add(401, 1);
  });
  // The learnt titles exist only in the older table, but since they are not hashed the tables
  // still count as unchanged.
  EXPECT_FALSE(newer->Merge(*older));
  EXPECT_EQ(newer->GetRowItem(3, 302)->RowItemData()->Title(), u"unchanged list");
  ThxRSClientRowItems& twice = newer->GetRowItem(4)->SlideList();
  EXPECT_EQ(twice.Items(0)->RowItemData()->Title(), u"first");
  // The second copy gets "first" too: matching goes by id, not by position, so "second" is not
  // carried over.
  EXPECT_EQ(twice.Items(1)->RowItemData()->Title(), u"first");
  ExpectHashesOfWhatTheyHold(*newer);
}

// A slide id of 0 means the item itself, which is why item 11 reports 0 as its SlideRowID. An
// unknown slide id gives nullptr rather than falling back to the item, and a slide takes its
// PresRowID from the item that holds it.
TEST(RemoteTables, RowLookupsAndIds) {
  std::unique_ptr<ThxRSClientRowItems> table = Table(7, 1);
  EXPECT_EQ(table->GetRowItem(10, 0), table->GetRowItem(10));
  EXPECT_EQ(table->GetRowItem(10, 999), nullptr) << "an unknown slide is not the item";
  ThxRSClientRowItem* slide = table->GetRowItem(10, 100);
  // ASSERT rather than EXPECT, because the next lines dereference the pointer.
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

// Title and content get the same text in every record, so a reader that saw half of one record and
// half of another would find them unequal. Lengths run from 0 to 49 and change with each step,
// which makes such a mix visible.
TEST(RemoteTables, ReadersNeverSeeATornRowRecord) {
  std::unique_ptr<ThxRSClientRowItems> table = Table(7, 1);
  ThxRSClientRowItem* row = table->GetRowItem(10);
  std::atomic<bool> stop{false};
  std::thread reader([&] {
    while (!stop.load()) {
      // The shared pointer keeps this record alive while it is compared, even if the writer has
      // replaced it by then.
      const std::shared_ptr<IhxRSClientRowItemData> data = row->RowItemData();
      ASSERT_EQ(data->Title(), data->Content());
    }
  });
  for (int i = 0; i < 2000; ++i) {
    auto next = std::make_shared<ThxRSClientRowItemData>(5);
    const std::u16string text(size_t(i % 50), u'x');
    next->SetTexts(text, text, i);
    // Published only after its texts are set; a record must not be edited once readers can reach
    // it.
    row->SetRowItemData(next);
  }
  // Must come before join, as the reader otherwise loops until a comparison fails.
  stop.store(true);
  reader.join();
}

// Without a given hash the image's hash is the SHA-1 of the encoded JPEG bytes, not of the bitmap.
// A given hash is kept without being checked against the bytes, and a null bitmap yields a size of
// 0 while still keeping its hash.
TEST(RemoteImages, AGivenHashIsKeptAndABitmapBecomesAJpeg) {
  ThxBitmap picture(8, 6);
  ThxRSSlideImage image(rsrtSchedule, 1, 2, &picture, u"");
  ASSERT_NE(image.Stream(), nullptr);
  EXPECT_GT(image.Size, 0);
  const uint8_t* bytes = image.Stream()->Memory();
  // FF D8 is the marker that opens each JPEG stream.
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
  // This is the well-known SHA-1 of "abc", so the shared image hashes exactly the three bytes
  // written.
  EXPECT_EQ(shared.Hash(), u"a9993e364706816aba3e25717850c26c9cd0d89d");
}

}  // namespace
}  // namespace zv
