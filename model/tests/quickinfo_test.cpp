// Presentation quick info: items made from a presentation and its slides,
// refreshed rather than duplicated, found by kind, row id and revision,
// copied between lists and renamed with their PowerPoint files.
#include <gtest/gtest.h>

#include <thread>

#include "ZV.PresentationsQuickInfo.h"
#include "ZV.SlideElementImage.h"
#include "model_fixture.h"

namespace zv::test {
namespace {

// Fills quick info lists from a presentation with two slides and checks what the items hold
// afterwards. AddPresentation reads the titles, row ids and revisions, and asks a registered
// lookup for the PowerPoint resource. That lookup is shared by the whole process, so the fixture
// registers its own and takes it away again at the end. Tests change the presentation or the
// resource and add it again to see which fields follow.
class QuickInfoTest : public ModelTest {
 protected:
  QuickInfoTest() {
    // The lambda reads the PowerPoint field at each call, so a test changes the answer by setting
    // the field, without registering again.
    RegisterPowerPointResourceLookup(
        [this](ThxPresentation* P) { return P == Presentation ? PowerPoint : nullptr; });
    Presentation->Setdbid(7);
    Presentation->SetTitle(u"Sunday");
    Slide->SetRowID(70);
    Slide->SetTitle(u"First");
    Second = AddSlide(*Presentation);
    Second->SetRowID(71);
  }
  // The registered lambda holds this fixture's address, so it must not stay registered once the
  // fixture is gone.
  ~QuickInfoTest() override { RegisterPowerPointResourceLookup(nullptr); }

  ThxSlide* Second = nullptr;
  // Not owned: tests point it at a resource held by a local unique_ptr, which has to live through
  // the AddPresentation calls that use it.
  ThxImageResource* PowerPoint = nullptr;
};

TEST_F(QuickInfoTest, AddingThePresentationTwiceRefreshesItsItems) {
  ThxPresentationsQuickInfoList list;
  list.AddPresentation(Presentation);
  // One item for the presentation, then one for each of its two slides in order. The indexes 0, 1
  // and 2 below rely on this.
  ASSERT_EQ(list.Count(), 3);
  Presentation->SetTitle(u"Evening");
  Slide->SetTitle(u"Renamed");
  list.AddPresentation(Presentation);
  ASSERT_EQ(list.Count(), 3);
  const ThxPresentationsQuickInfo pres = list.Items(0);
  EXPECT_TRUE(pres.IsPres);
  EXPECT_EQ(pres.RowID, 7);
  EXPECT_EQ(pres.Title, u"Evening");
  EXPECT_EQ(pres.TextStyle, 300);
  EXPECT_TRUE(pres.Ready);
  const ThxPresentationsQuickInfo first = list.Items(1);
  EXPECT_FALSE(first.IsPres);
  EXPECT_EQ(first.RowID, 70);
  EXPECT_EQ(first.SlideTitle, u"Renamed");
  EXPECT_EQ(first.Revision, Slide->ThumbDesiredRev());
  EXPECT_EQ(list.Items(2).RowID, 71);
}

TEST_F(QuickInfoTest, ItemsOfSlidesThatAreGoneStayUntilRemovedByRowID) {
  ThxPresentationsQuickInfoList list;
  list.AddPresentation(Presentation);
  // Removes the second slide, row id 71. Adding the presentation again refreshes what it finds but
  // does not drop the item of the lost slide; only RemoveRowID does.
  Presentation->DeleteSlide(1);
  list.AddPresentation(Presentation);
  EXPECT_EQ(list.Count(), 3);
  list.RemoveRowID(false, 71);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.IndexOf(false, 0, 71), -1);
}

TEST_F(QuickInfoTest, LookupsTellKindRowIDAndRevisionApart) {
  ThxPresentationsQuickInfoList list;
  // With row id 7 on both, only the kind flag can tell item 0 from item 1.
  Slide->SetRowID(7);  // the same row id as the presentation
  list.AddPresentation(Presentation);
  EXPECT_EQ(list.IndexOf(true, 0, 7), 0);
  EXPECT_EQ(list.IndexOf(false, 0, 7), 1);
  const int64_t revision = list.Items(1).Revision;
  EXPECT_NE(list.CreateInfo(false, revision, 7), nullptr);
  // An item is found under its own revision or under 0, but a revision one higher gives null.
  EXPECT_EQ(list.CreateInfo(false, revision + 1, 7), nullptr);
  // The caller owns the returned item, and it is a copy: a change to it must not reach the list.
  std::unique_ptr<ThxPresentationsQuickInfo> copy = list.CreateInfo(false, 0, 7);
  ASSERT_NE(copy, nullptr);
  copy->Title = u"changed in the copy";
  EXPECT_NE(list.Items(1).Title, u"changed in the copy");
  list.UpdateTitle(u"New title", true, 7);
  EXPECT_EQ(list.Items(0).Title, u"New title");
  // An unknown row id is ignored without an error and adds no item.
  list.UpdateTitle(u"nobody", true, 99);
  EXPECT_EQ(list.Count(), 3);
}

TEST_F(QuickInfoTest, PowerPointFieldsComeFromTheLoadersResourceAndFollowARename) {
  auto resource = std::make_unique<ThxImageResource>(u"PPT1");
  resource->SetFileName(u"/shows/a.pptx");
  resource->SetFileSize(1234);
  resource->SetModifiedDate(45000.5);
  PowerPoint = resource.get();
  ThxPresentationsQuickInfoList list;
  list.AddPresentation(Presentation);
  ThxPresentationsQuickInfo pres = list.Items(0);
  EXPECT_EQ(pres.PowerPointUID, u"PPT1");
  EXPECT_EQ(pres.PowerPointFileName, u"/shows/a.pptx");
  EXPECT_EQ(pres.PowerPointSize, 1234);
  EXPECT_DOUBLE_EQ(pres.PowerPointModifiedDate, 45000.5);
  // Only the presentation's item carries the file fields; those of its slides stay empty.
  EXPECT_EQ(list.Items(1).PowerPointFileName, u"");

  // Without a resource the file fields clear and the date stays.
  PowerPoint = nullptr;
  list.AddPresentation(Presentation);
  // The earlier value is a copy and does not follow the list, so it has to be read again after the
  // second add.
  pres = list.Items(0);
  EXPECT_EQ(pres.PowerPointUID, u"");
  EXPECT_EQ(pres.PowerPointSize, 0);
  EXPECT_DOUBLE_EQ(pres.PowerPointModifiedDate, 45000.5);
}

TEST_F(QuickInfoTest, RenamingAPowerPointFileUpdatesEveryItemThatNamedIt) {
  auto resource = std::make_unique<ThxImageResource>(u"PPT1");
  resource->SetFileName(u"/shows/a.pptx");
  PowerPoint = resource.get();
  ThxPresentationsQuickInfoList list;
  list.AddPresentation(Presentation);
  ThxPresentation* other = Controller.PresentationList().CreatePresentation(ptPowerPoint);
  other->Setdbid(8);
  // The fixture's lookup answers for one presentation only. This one gives both the same resource,
  // so two items name the same file.
  RegisterPowerPointResourceLookup([&](ThxPresentation* P) -> ThxShowResource* {
    return P == Presentation || P == other ? PowerPoint : nullptr;
  });
  list.AddPresentation(other);
  list.UpdatePowerPointInfo(u"/shows/a.pptx", u"/shows/b.pptx");
  EXPECT_EQ(list.Items(0).PowerPointFileName, u"/shows/b.pptx");
  EXPECT_EQ(list.Items(list.IndexOf(true, 0, 8)).PowerPointFileName, u"/shows/b.pptx");
  // The folder and file differ from the stored name only in upper case, which is enough for no
  // item to match.
  list.UpdatePowerPointInfo(u"/SHOWS/B.pptx", u"/c.pptx");  // exact comparison
  EXPECT_EQ(list.Items(0).PowerPointFileName, u"/shows/b.pptx");
}

TEST_F(QuickInfoTest, AssigningCopiesInOrderAndAssigningFromItselfKeepsTheList) {
  ThxPresentationsQuickInfoList list;
  list.AddPresentation(Presentation);
  // Assigning a list to itself would leave it empty if it were cleared before the copying.
  list.Assign(&list);
  EXPECT_EQ(list.Count(), 3);
  std::unique_ptr<ThxPresentationsQuickInfoList> clone = list.Clone();
  ASSERT_EQ(clone->Count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(clone->Items(i).RowID, list.Items(i).RowID);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(clone->Count(), 3);
  // Valid indexes are 0 to 2. The clone still holds its three items after the source was cleared,
  // so index 3 is the first one out of range.
  EXPECT_THROW(clone->Items(3), EArgumentOutOfRangeException);
}

// Another thread reads the list while the presentation is being read under
// its lock: the list lock is not held then, so the reader never waits for
// the presentation (the other order would hang here).
TEST_F(QuickInfoTest, TheListLockIsFreeWhileThePresentationIsRead) {
  ThxPresentationsQuickInfoList list;
  int seen = -1;
  RegisterPowerPointResourceLookup([&list, &seen](ThxPresentation*) -> ThxShowResource* {
    // Joining inside the lookup makes AddPresentation wait for the reader. If it held the list
    // lock here, Count would wait for it in turn and neither could go on.
    std::thread reader([&list, &seen] { seen = list.Count(); });
    reader.join();
    return nullptr;
  });
  list.AddPresentation(Presentation);
  // It starts at -1, so 0 proves that the lookup ran, and that the list was still empty while the
  // presentation was being read.
  EXPECT_EQ(seen, 0);
  EXPECT_EQ(list.Count(), 3);
}

// A plain TEST, because the QuickInfoTest fixture would register a lookup in its constructor.
TEST(QuickInfoWithoutLookup, FillingAPresentationNamesWhatToRegister) {
  RegisterPowerPointResourceLookup(nullptr);
  ThxPresentation presentation(ptPresentation);
  ThxPresentationsQuickInfoList list;
  try {
    list.AddPresentation(&presentation);
    FAIL() << "filled without a lookup";
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("RegisterPowerPointResourceLookup"), std::string::npos);
  }
  // The exception has to come before anything is stored, so no half-filled item is left behind.
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
}  // namespace zv::test
