// The schedule list control over a schedule written by the package writer:
// the two views and their zoom sizing, item numbers among rows, the item
// themes, check boxes, the connected views, the delete permission around
// PowerPoint slides, the remote row table and desktop file drops.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "HX.MsgHandler.h"
#include "HX.SelectorTestControl.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HXctrl.SelectorLayout.h"
#include "ZV.Options.h"
#include "ZV.Presentations.h"
#include "ZV.ScheduleTestList.h"
#include "ZV.RecordingRemoteDelegate.h"
#include "test_app.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using RecordingDelegate = test::ThxRecordingRemoteDelegate;

// The services object is shared by the whole suite, while the directory, the schedule file and the
// control belong to one test. Tests call Make() themselves because the view and the open state
// differ between them.
class ScheduleSelectorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { FServices = new test::TScheduleServices(); }
  static void TearDownTestSuite() {
    delete FServices;
    FServices = nullptr;
  }
  // This only writes the schedule file and keeps the row IDs of its items. Nothing is opened until
  // Make() or the test does so.
  void SetUp() override {
    test::EnsureApp();
    FFile = FDir.file("schedule/main.db");
    FFixture = test::WriteScheduleFixture(FFile);
  }
  // The control goes first, while the services and any registered delegate still exist. Clearing
  // the registration then keeps a recording delegate from being carried into the next test.
  void TearDown() override {
    Selector.reset();
    RegisterRemoteDelegate(nullptr);
  }

  // Made, shown and, unless told otherwise, holding the fixture expanded.
  void Make(bool CheckView = false, bool Open = true) {
    Selector = std::make_unique<ThxScheduleSelector>(nullptr);
    Selector->SetBounds(0, 0, 400, 600);
    // The view is chosen before the handle is created and before any rows are loaded, so the first
    // load already happens in that view.
    if (CheckView) Selector->SetScheduleCheckView(true);
    Selector->HandleNeeded();
    test::DrainSelector(*Selector);
    if (!Open) return;
    ASSERT_TRUE(Selector->DataSourceSchedule());
    ASSERT_TRUE(Selector->DataSourceSchedule()->OpenDB(FFile, std::filesystem::path(FFile).parent_path().string()));
    Selector->RefreshData();
    test::DrainSelector(*Selector);
    // Slides get rows of their own only under an expanded item. The row numbers the tests expect,
    // such as the song's slides at 2 to 5, depend on this step.
    Selector->ExpandAllItems();
    test::DrainSelector(*Selector);
  }
  // The view is looked up in the active layout on every call, so no pointer is kept across a
  // change of layout.
  ThxSelectorView* View(int RecType) const { return Selector->ActiveLayout()->GetViewByRecType(RecType); }
  // The result is null when the view has no cell of that name, which is how the tests check that a
  // cell is absent. The view itself must exist.
  ThxSelectorContainer* Cell(int RecType, const char16_t* Name) const { return View(RecType)->GetItemByName(Name); }
  int IndexOf(int64_t RowID) const { return Selector->DataSourceSchedule()->GetIndex(RowID); }
  // A slide is found in two steps: the item's row ID and the slide number give the slide's own row
  // ID, and that gives its current row index.
  int SlideIndex(int64_t PresRowID, int SlideNum) const {
    return IndexOf(Selector->DataSourceSchedule()->GetSlideNodeRowID(PresRowID, SlideNum));
  }

  static test::TScheduleServices* FServices;
  test::TempDir FDir;
  std::string FFile;
  test::TScheduleFixture FFixture;
  std::unique_ptr<ThxScheduleSelector> Selector;
};

test::TScheduleServices* ScheduleSelectorTest::FServices = nullptr;

TEST_F(ScheduleSelectorTest, ThumbnailLayoutHasAnItemViewAndASlideView) {
  Make();
  ThxSelectorLayout* layout = Selector->ActiveLayout();
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->Name(), u"Thumbnail");
  EXPECT_EQ(layout->LayoutType(), sltOutline);
  // A fatal check, because the next lines index both views.
  ASSERT_EQ(layout->ViewCount(), 2);
  EXPECT_EQ(layout->Views(0)->Name(), u"Presentation");
  EXPECT_EQ(layout->Views(1)->Name(), u"Slide");
  EXPECT_TRUE(Cell(vtPresentation, u"notes"));
  EXPECT_TRUE(Cell(vtPresentation, u"icon"));
  EXPECT_TRUE(Cell(vtPresentation, u"error_icon"));
  EXPECT_FALSE(Cell(vtPresentation, u"content"));
  EXPECT_FALSE(Cell(vtPresentation, u"checkbox"));
  EXPECT_TRUE(Cell(vtSlide, u"content"));
  EXPECT_FALSE(Cell(vtSlide, u"notes"));
  EXPECT_FALSE(Cell(vtSlide, u"icon"));
  // Options() is a set of bits, so the mask picks out the editable flag alone. An item's title can
  // be edited in the list, a slide's title cannot.
  EXPECT_TRUE(Cell(vtPresentation, u"title")->Options() & scoEditable);
  EXPECT_FALSE(Cell(vtSlide, u"title")->Options() & scoEditable);
}

TEST_F(ScheduleSelectorTest, CheckViewHasCheckBoxAndActionButInNoNotes) {
  Make(true);
  EXPECT_TRUE(Cell(vtPresentation, u"checkbox"));
  EXPECT_TRUE(Cell(vtPresentation, u"action"));
  EXPECT_FALSE(Cell(vtPresentation, u"notes"));
  EXPECT_FALSE(Cell(vtSlide, u"checkbox"));
  // The check view has no outline indent, while the thumbnail view's indent grows with the zoom.
  EXPECT_EQ(Selector->OutlineWidth(), 0);
}

// The expected sizes are worked out again here from the scale and the default row height, so the
// test holds at any screen scale. With scale 1 and a default height of 21, the cell heights are 21
// at zoom -1, 42 at zoom 0 and 6 * 21 - 12 = 114 at zoom 100, which gives widths of 28, 56 and
// 152.
TEST_F(ScheduleSelectorTest, ZoomSizesTheThumbnailCellsButThumbnailsAreBuiltAtOneSize) {
  Make();
  const double scale = Selector->ScaledPercent();
  const int dh = Selector->DefaultHeight();
  const int build = int(Round(scale * 192));
  struct Case {
    int Zoom;
    bool DetailShown;
  };
  for (const Case c : {Case{-1, false}, Case{0, true}, Case{50, true}, Case{100, true}}) {
    SCOPED_TRACE(c.Zoom);
    Selector->SetUserZoom(c.Zoom);
    // The compact zoom of -1 counts as 0 here. The screen scale is multiplied in, so t can pass 1:
    // zoom 100 at scale 1.5 gives 1.5.
    const float t = float((c.Zoom == -1 ? 0.0f : c.Zoom / 100.0f) * scale);
    const int radius = InterpolateInt(0, 6, t);
    const int h2 = 2 * dh - 2 * radius, h6 = 6 * dh - 2 * radius;
    // The compact layout is one text row high. Otherwise the height runs from two rows to six as t
    // goes from 0 to 1, less the corner radius at top and bottom.
    const int cellHeight = c.Zoom == -1 ? dh - 2 * radius : h2 + int(Round((h6 - h2) * double(t)));
    EXPECT_EQ(Cell(vtPresentation, u"thumbnail")->MinHeight(), cellHeight);
    EXPECT_EQ(Cell(vtSlide, u"thumbnail")->MinHeight(), cellHeight);
    EXPECT_EQ(Cell(vtPresentation, u"thumbnail")->MinWidth(), int(Round(cellHeight * 640.0 / 480.0)));
    // The build size is the same on every pass of the loop: 192 high and 256 wide at scale 1,
    // however small the cell is.
    EXPECT_EQ(Selector->ThumbHeight(), build);
    EXPECT_EQ(Selector->ThumbWidth(), int(Round(build * 640.0 / 480.0)));
    EXPECT_EQ(Cell(vtPresentation, u"notes")->Visible(), c.DetailShown);
    EXPECT_EQ(Cell(vtSlide, u"content")->Visible(), c.DetailShown);
    // The notes take what the title row leaves of the cell, so 114 - 21 = 93 at zoom 100 in the
    // example above. At zoom 0 that is exactly one row.
    EXPECT_EQ(Cell(vtPresentation, u"notes")->MinHeight(), c.Zoom == 0 ? dh : cellHeight - dh);
    auto* itemTitle = static_cast<ThxSelectorTextCell*>(Cell(vtPresentation, u"title"));
    auto* slideTitle = static_cast<ThxSelectorTextCell*>(Cell(vtSlide, u"title"));
    EXPECT_TRUE(itemTitle->FontStyle() & fsBold);
    // The masked flag is turned into a bool first, since its raw bit value need not equal true.
    EXPECT_EQ(bool(slideTitle->FontStyle() & fsBold), c.Zoom != -1);
    // The indent is truncated, not rounded. At scale 1 it is 16 for zoom -1 and 0, 24 for zoom 50
    // and 32 for zoom 100.
    EXPECT_EQ(Selector->OutlineWidth(),
              c.Zoom == -1 ? int(std::trunc(scale * 16)) : int(std::trunc(scale * 16 * (t + 1))));
  }
}

// Only the width follows the output shape, as the height stays at the build height. At scale 1
// that gives 192 * 1920 / 1080 = 341.33, rounded to 341.
TEST_F(ScheduleSelectorTest, OutputSizeSetsTheAspectOfThumbnails) {
  Make();
  Selector->SetOutputSize(TRect(0, 0, 1920, 1080));
  const int build = int(Round(Selector->ScaledPercent() * 192));
  EXPECT_EQ(Selector->ThumbWidth(), int(Round(build * 1920.0 / 1080.0)));
}

TEST_F(ScheduleSelectorTest, ItemNumbersCountItemsNotRows) {
  Make();
  // The item whose slides all carry a modified theme is left out (the error
  // list).
  EXPECT_EQ(Selector->PresentationCount(), 4);
  // Item numbers start at 1 and skip slide rows, so the video is item 2 although the song's four
  // slides lie between the two. A number outside 1 to 4 gives row ID 0.
  EXPECT_EQ(Selector->GetPresentationRowID(1), FFixture.Song);
  EXPECT_EQ(Selector->GetPresentationRowID(2), FFixture.Video);
  EXPECT_EQ(Selector->GetPresentationRowID(0), 0);
  EXPECT_EQ(Selector->GetPresentationRowID(4), FFixture.Image);
  EXPECT_EQ(Selector->GetPresentationRowID(5), 0);
  // The song's slides follow it as rows 2 to 5.
  EXPECT_EQ(IndexOf(FFixture.Song), 1);
  EXPECT_EQ(SlideIndex(FFixture.Song, 4), 5);
  // These calls take a row index, not an item number. Row 3 is one of the song's slides, and
  // asking for its presentation type gives the type of the item that owns it.
  EXPECT_EQ(Selector->ViewTypeForIndex(3), vtSlide);
  EXPECT_EQ(Selector->ViewTypeForIndex(1), vtPresentation);
  EXPECT_EQ(Selector->GetPresentationType(3), ptSong);
}

// From a slide, Next() skips the remaining slides of the same item and lands on the following
// item. At the first and last items the selection stays where it is instead of wrapping round.
TEST_F(ScheduleSelectorTest, PrevAndNextMoveBetweenItemsFromASlide) {
  Make();
  Selector->SetSelectedIndex(SlideIndex(FFixture.Song, 2));
  Selector->Next();
  EXPECT_EQ(Selector->ItemIndex(), IndexOf(FFixture.Video));
  Selector->Prev();
  EXPECT_EQ(Selector->ItemIndex(), IndexOf(FFixture.Song));
  Selector->Prev();
  EXPECT_EQ(Selector->ItemIndex(), IndexOf(FFixture.Song));
  Selector->SetSelectedIndex(IndexOf(FFixture.Image));
  Selector->Next();
  EXPECT_EQ(Selector->ItemIndex(), IndexOf(FFixture.Image));
}

// No schedule is open here, so the default themes come from SetGlobals() alone. A null UID in the
// table means that the type has no default theme.
TEST_F(ScheduleSelectorTest, DefaultThemesByItemType) {
  Make(false, false);
  ThxPresentation global(ptTheme), presentation(ptPresentationTheme), song(ptSongTheme), scripture(ptScriptureTheme);
  global.SetUID(u"G");
  presentation.SetUID(u"P");
  song.SetUID(u"S");
  scripture.SetUID(u"B");
  Selector->SetGlobals(&global, &presentation, &song, &scripture);
  ASSERT_TRUE(Selector->GlobalTheme());
  EXPECT_NE(Selector->GlobalTheme(), &global);  // a copy
  EXPECT_EQ(Selector->GlobalTheme()->UID(), u"G");
  struct Case {
    ThxPresentationType Type;
    const char16_t* UID;
  };
  for (const Case c : {Case{ptSong, u"S"}, Case{ptScripture, u"B"}, Case{ptNone, u"P"}, Case{ptPresentation, u"P"},
                       Case{ptNursery, u"P"}, Case{ptMessage, u"P"}, Case{ptVideo, nullptr},
                       Case{ptAudio, nullptr}, Case{ptImage, nullptr}, Case{ptPowerPoint, nullptr},
                       Case{ptWeb, nullptr}, Case{ptTheme, nullptr}, Case{ptFoldBack, nullptr}}) {
    SCOPED_TRACE(int(c.Type));
    ThxPresentation* theme = Selector->GetDefaultTheme(c.Type);
    if (!c.UID) {
      EXPECT_FALSE(theme);
    } else {
      ASSERT_TRUE(theme);
      EXPECT_EQ(theme->UID(), c.UID);
    }
  }
}

TEST_F(ScheduleSelectorTest, ThemeReferenceOutlivesReplacement) {
  Make(false, false);
  ThxPresentation first(ptTheme), second(ptTheme);
  first.SetUID(u"first");
  second.SetUID(u"second");
  Selector->SetGlobals(&first, nullptr, nullptr, nullptr);
  // Replacing the theme must put a new object in place of the old one. If the held object were
  // overwritten instead, this reference would read "second".
  std::shared_ptr<ThxPresentation> held = Selector->GlobalThemeRef();
  Selector->SetGlobals(&second, nullptr, nullptr, nullptr);
  EXPECT_EQ(held->UID(), u"first");
  EXPECT_EQ(Selector->GlobalTheme()->UID(), u"second");
}

// The schedule's stored global theme against the program's: thumbnails are
// spoilt only when they differ and the program's theme is preferred.
TEST_F(ScheduleSelectorTest, ThumbnailsAreSpoiltWhenTheStoredGlobalThemeDiffers) {
  Make();
  ThxSQLDB& db = *Selector->DataSourceSchedule()->DB();
  // Joins the wanted thumbnail revisions of the group level 0 rows into one string, so a change in
  // any of them makes the strings differ.
  auto desired = [&] {
    return db.ExecSQLResultString(
        u"SELECT group_concat(thumbnail_desired_rev) FROM presentation WHERE group_level=0");
  };
  std::u16string before = desired();
  Selector->CheckGlobalThemeOfDB(db);  // neither has a global theme
  EXPECT_EQ(desired(), before);

  // The stored theme goes in at group level 2, which keeps it out of the string that desired()
  // builds.
  db.ExecSQL(u"INSERT INTO presentation (presentation_uid, presentation_rev_uid, presentation_type, group_level) "
             u"VALUES ('G', 'R1', 11, 2)");
  ThxPresentation global(ptTheme);
  global.SetUID(u"G");
  global.SetRevUID(u"R1");
  Selector->SetGlobals(&global, nullptr, nullptr, nullptr);
  // Read again after SetGlobals(), so that the comparison measures the check alone and not what
  // setting the themes may have done.
  before = desired();
  Selector->CheckGlobalThemeOfDB(db);  // the same theme
  EXPECT_EQ(desired(), before);

  global.SetRevUID(u"R2");
  Selector->SetPreferDBGlobal(true);
  // The control holds its own copy of the theme, so the new revision on the local object has no
  // effect until the themes are set again.
  Selector->SetGlobals(&global, nullptr, nullptr, nullptr);
  before = desired();
  Selector->CheckGlobalThemeOfDB(db);  // the schedule's own theme is used
  EXPECT_EQ(desired(), before);

  // The revisions still differ, R1 in the schedule and R2 in the program. Only the preference has
  // changed since the last check, so it alone decides the outcome.
  Selector->SetPreferDBGlobal(false);
  before = desired();
  Selector->CheckGlobalThemeOfDB(db);  // another revision
  EXPECT_NE(desired(), before);
}

// The status is 0 when nothing is checked, 1 when every item is and -1 when only some are.
// Unchecking the video after selecting all therefore gives -1.
TEST_F(ScheduleSelectorTest, CheckBoxStatusFollowsTheCheckedSet) {
  Make(true);
  int changes = 0;
  Selector->OnCheckChange = [&](ThxComponent*) { ++changes; };
  EXPECT_EQ(Selector->GetCheckBoxStatus(), 0);
  Selector->SelectAllCheckBoxes();
  EXPECT_EQ(Selector->GetCheckBoxStatus(), 1);
  Selector->SelectCheckBox(FFixture.Video, false);
  EXPECT_EQ(Selector->GetCheckBoxStatus(), -1);
  Selector->DeSelectAllCheckBoxes();
  EXPECT_EQ(Selector->GetCheckBoxStatus(), 0);
  // One event for each of the three calls, however many rows a call changes.
  EXPECT_EQ(changes, 3);
}

TEST_F(ScheduleSelectorTest, APressOnTheCheckBoxTogglesItsItem) {
  Make(true);
  int changes = 0;
  Selector->OnCheckChange = [&](ThxComponent*) { ++changes; };
  const int index = IndexOf(FFixture.Video);
  ASSERT_GT(index, 0);
  // The rectangle belongs to the cell in that one row and is in the control's client coordinates,
  // as the mouse messages are. An empty one would give no point to press, hence the check on its
  // width.
  const TRect r = Cell(vtPresentation, u"checkbox")->GetClientRect(index);
  ASSERT_GT(r.Width(), 0);
  const TPoint p((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  Selector->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParamPoint(p.X, p.Y));
  Selector->Perform(WM_LBUTTONUP, 0, MakeLParamPoint(p.X, p.Y));
  EXPECT_TRUE(Selector->ScheduleCheckList()->Exists(FFixture.Video));
  EXPECT_EQ(Selector->ScheduleCheckList()->Count(), 1);
  // The same point is pressed again to show that a press toggles the box and does not merely set
  // it.
  Selector->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParamPoint(p.X, p.Y));
  Selector->Perform(WM_LBUTTONUP, 0, MakeLParamPoint(p.X, p.Y));
  EXPECT_FALSE(Selector->ScheduleCheckList()->Exists(FFixture.Video));
  EXPECT_EQ(changes, 2);
  // A press on the title checks nothing.
  const TRect t = Cell(vtPresentation, u"title")->GetClientRect(index);
  // A point just inside the left edge of the title, level with the middle of the row.
  Selector->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParamPoint(t.Left + 2, (t.Top + t.Bottom) / 2));
  Selector->Perform(WM_LBUTTONUP, 0, MakeLParamPoint(t.Left + 2, (t.Top + t.Bottom) / 2));
  EXPECT_EQ(Selector->ScheduleCheckList()->Count(), 0);
}

TEST_F(ScheduleSelectorTest, APressOnTheActionButtonReportsItsItemAndScreenRectangle) {
  Make(true);
  std::vector<int64_t> toggled;
  TRect screen;
  // The rectangle is kept by value so that it can be compared after the mouse messages have been
  // handled.
  Selector->OnActionToggle = [&](ThxScheduleSelector*, int64_t RowID, const TRect& R) {
    toggled.push_back(RowID);
    screen = R;
  };
  const int index = IndexOf(FFixture.Song);
  const TRect r = Cell(vtPresentation, u"action")->GetClientRect(index);
  ASSERT_GT(r.Width(), 0);
  const TPoint p((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  Selector->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParamPoint(p.X, p.Y));
  Selector->Perform(WM_LBUTTONUP, 0, MakeLParamPoint(p.X, p.Y));
  // Comparing the whole list also proves that one press reports once, not on both button down and
  // button up.
  EXPECT_EQ(toggled, (std::vector<int64_t>{FFixture.Song}));
  // The handler gets screen coordinates, so the cell's client rectangle has to be moved by the
  // control's client origin before the two can match.
  const TPoint origin = Selector->ClientOrigin();
  EXPECT_EQ(screen, TRect(origin.X + r.Left, origin.Y + r.Top, origin.X + r.Right, origin.Y + r.Bottom));
}

// In the thumbnail view the calls are ignored altogether: nothing becomes checked and no change
// event fires.
TEST_F(ScheduleSelectorTest, CheckBoxesDoNothingOutsideTheCheckView) {
  Make();
  int changes = 0;
  Selector->OnCheckChange = [&](ThxComponent*) { ++changes; };
  Selector->SelectAllCheckBoxes();
  Selector->SelectCheckBox(FFixture.Song, true);
  EXPECT_EQ(Selector->GetCheckBoxStatus(), 0);
  EXPECT_EQ(changes, 0);
}

TEST_F(ScheduleSelectorTest, ARefreshDropsCheckedRowsThatAreGone) {
  Make(true);
  Selector->SelectAllCheckBoxes();
  ASSERT_TRUE(Selector->ScheduleCheckList()->Exists(FFixture.Image));
  // The row is deleted straight through the database, behind the control's back, so its row ID
  // stays in the checked set until the refresh compares the set with the rows.
  Selector->DataSourceSchedule()->DB()->ExecSQL(
      FormatSQL(u"DELETE FROM presentation WHERE rowid=%d", FFixture.Image));
  Selector->RefreshData();
  test::DrainSelector(*Selector);
  EXPECT_FALSE(Selector->ScheduleCheckList()->Exists(FFixture.Image));
  EXPECT_TRUE(Selector->ScheduleCheckList()->Exists(FFixture.Song));
}

// A view that unregisters itself while it is told must not keep the others
// from hearing it.
TEST_F(ScheduleSelectorTest, ConnectedViewsAreToldFromASnapshot) {
  Make(false, false);
  std::vector<int> heard;
  // Declared before the handlers because the first one names its own handle, which is assigned
  // only when CreateMsgHandle() returns.
  IhxMsgHandlePtr first, second;
  first = ThxMsgHandler::CreateMsgHandle([&](const IhxMsgHandleMsgPtr& Msg) {
    if (Msg->GetMsg() != WM_SELECTOR_SCHEDULE_CHANGED) return;
    heard.push_back(1);
    Selector->RemoveConnection(first);
  });
  second = ThxMsgHandler::CreateMsgHandle([&](const IhxMsgHandleMsgPtr& Msg) {
    if (Msg->GetMsg() == WM_SELECTOR_SCHEDULE_CHANGED) heard.push_back(2);
  });
  ASSERT_TRUE(first && second);
  Selector->AddConnection(first);
  Selector->AddConnection(second);
  // Adding the same handle twice keeps one connection, so the view is told once for each change.
  Selector->AddConnection(second);
  EXPECT_EQ(Selector->ConnectionCount(), 2);
  Selector->NotifyConnections();
  // The first view removes itself during this round and the second is still told. Walking the live
  // list could skip the second, since the removal would shift it into the place just visited.
  EXPECT_EQ(heard, (std::vector<int>{1, 2}));
  EXPECT_EQ(Selector->ConnectionCount(), 1);
  heard.clear();
  Selector->NotifyConnections();
  EXPECT_EQ(heard, (std::vector<int>{2}));
  // The handlers refer to locals of this test, so they are disconnected while those still exist.
  first->Disconnect();
  second->Disconnect();
}

// Closing through the data source, not the control, is enough: the connected view hears exactly
// one change and the control stops being active.
TEST_F(ScheduleSelectorTest, ClosingTheDatabaseTellsConnectedViews) {
  Make();
  int heard = 0;
  IhxMsgHandlePtr view = ThxMsgHandler::CreateMsgHandle([&](const IhxMsgHandleMsgPtr& Msg) {
    if (Msg->GetMsg() == WM_SELECTOR_SCHEDULE_CHANGED) ++heard;
  });
  Selector->AddConnection(view);
  Selector->DataSourceSchedule()->CloseDB();
  EXPECT_EQ(heard, 1);
  EXPECT_FALSE(Selector->Active());
  view->Disconnect();
}

TEST_F(ScheduleSelectorTest, APowerPointSlideAloneIsNeitherDeletedNorDragged) {
  Make();
  // Dragging is allowed first, so that a refusal below comes from the selected slide and not from
  // the control's general setting.
  Selector->SetCanDrag(true);
  const int item = IndexOf(FFixture.PowerPoint);
  const int slide = SlideIndex(FFixture.PowerPoint, 1);
  ASSERT_GT(slide, item);
  Selector->SetSelectedIndex(slide);
  EXPECT_TRUE(Selector->IsPowerPointSlideSelected());
  EXPECT_FALSE(Selector->CanDelete());
  EXPECT_FALSE(Selector->CanDragLow());
  // Adds the item's own row to the selection. The slide then goes along with its whole item, so
  // deleting and dragging are allowed again.
  Selector->SetSelected(item, true);
  EXPECT_FALSE(Selector->IsPowerPointSlideSelected());
  EXPECT_TRUE(Selector->CanDelete());
  EXPECT_TRUE(Selector->CanDragLow());
  // Slides of other items are not held back.
  Selector->ClearSelection();
  Selector->SetSelectedIndex(SlideIndex(FFixture.Song, 2));
  EXPECT_TRUE(Selector->CanDelete());
}

TEST_F(ScheduleSelectorTest, EachRefreshHandsTheRowTableToTheRemoteDelegate) {
  auto delegate = std::make_shared<RecordingDelegate>();
  // Registered before Make(), so that the refresh inside it is already recorded.
  RegisterRemoteDelegate(delegate);
  Make();
  ASSERT_GE(delegate->UpdateDataRowIDsCalls, 1);
  EXPECT_TRUE(delegate->LiveTables.empty()) << "the schedule's table is never the live one";
  ASSERT_TRUE(delegate->ScheduleTables.back());
  const ThxRSClientRowItems& table = *delegate->ScheduleTables.back();
  EXPECT_EQ(table.RecType(), rsrtSchedule);
  ASSERT_GT(table.Count(), 0);
  // The table counts items from 0 and nests the slides under them, whereas the song's row index in
  // the control is 1.
  EXPECT_EQ(table.Items(0)->RowID(), FFixture.Song);
  EXPECT_EQ(table.Items(0)->SlideList().Count(), 4);
}

// Make() loads and refreshes the same schedule as in the test above, so the view alone accounts
// for the missing calls.
TEST_F(ScheduleSelectorTest, TheCheckViewPublishesNoRowTable) {
  auto delegate = std::make_shared<RecordingDelegate>();
  RegisterRemoteDelegate(delegate);
  Make(true);
  EXPECT_EQ(delegate->UpdateDataRowIDsCalls, 0);
}

// A single schedule file is opened when no schedule is open and added when one is. Several files
// are always added, even two schedules, and one usable file is enough to accept a mixed drop. The
// upper-case name shows that the case of the extension does not matter.
TEST_F(ScheduleSelectorTest, DesktopFileDrops) {
  Make(false, false);
  using D = ThxScheduleFileDrop;
  struct Case {
    std::vector<std::u16string> Files;
    D WhenClosed;
    D WhenOpen;
  };
  const Case cases[] = {
      {{u"/m/service.zvsx"}, D::sfdOpenSchedule, D::sfdAddFiles},
      {{u"/m/OLD.ZVS"}, D::sfdOpenSchedule, D::sfdAddFiles},
      {{u"/m/talk.zvpx"}, D::sfdAddFiles, D::sfdAddFiles},
      {{u"/m/clip.mp4"}, D::sfdAddFiles, D::sfdAddFiles},
      {{u"/m/photo.jpg"}, D::sfdAddFiles, D::sfdAddFiles},
      {{u"/m/hymn.mp3"}, D::sfdAddFiles, D::sfdAddFiles},
      {{u"/m/sermon.pptx"}, D::sfdAddFiles, D::sfdAddFiles},
      {{u"/m/notes.txt"}, D::sfdNone, D::sfdNone},
      {{u"/m/a.zvsx", u"/m/b.zvsx"}, D::sfdAddFiles, D::sfdAddFiles},
      {{u"/m/notes.txt", u"/m/photo.jpg"}, D::sfdAddFiles, D::sfdAddFiles},
      {{}, D::sfdNone, D::sfdNone},
  };
  for (const Case& c : cases) {
    // The empty drop has no first file, so it gets a label of its own.
    SCOPED_TRACE(c.Files.empty() ? std::string("none") : Utf16ToUtf8(c.Files.front()));
    EXPECT_EQ(Selector->FileDropAction(c.Files), c.WhenClosed);
  }
  // Only the database is opened, with no refresh, as the answer depends on whether a schedule is
  // open and not on the rows shown.
  ASSERT_TRUE(Selector->DataSourceSchedule()->OpenDB(FFile, std::filesystem::path(FFile).parent_path().string()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Files.empty() ? std::string("none") : Utf16ToUtf8(c.Files.front()));
    EXPECT_EQ(Selector->FileDropAction(c.Files), c.WhenOpen);
  }
}

// A new control starts unmodified, so setting true, true, false makes two changes. Setting the
// same file name twice makes one.
TEST_F(ScheduleSelectorTest, ModifiedAndFileNameFireOnlyOnChange) {
  Make(false, false);
  int modified = 0, named = 0;
  Selector->OnModifiedChange = [&](ThxComponent*) { ++modified; };
  Selector->OnFileNameChanged = [&](ThxComponent*) { ++named; };
  Selector->SetModified(true);
  Selector->SetModified(true);
  Selector->SetModified(false);
  Selector->SetFileName("/s/a.zvsx");
  Selector->SetFileName("/s/a.zvsx");
  EXPECT_EQ(modified, 2);
  EXPECT_EQ(named, 1);
}

// The computer's settings file decides whether a new schedule packs its
// files; a store read again after the file changes gives the new answer.
TEST_F(ScheduleSelectorTest, PackingFilesFollowsTheComputerSetting) {
  const std::string file = GlobalOptions().ScopeFileName(u"C");
  for (const char* text : {"0", "1"}) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the settings are read again.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        << "[Computer_Settings]\r\nDefault_Pack_Files=" << text << "\r\n";
    // Drops the options already loaded, so that the control made next reads the file just written.
    FinalizeGlobalOptions();
    Make(false, false);
    // The text is wrapped in a string so that the characters are compared and not the pointers.
    EXPECT_EQ(Selector->PackFiles(), std::string(text) == "1") << text;
    Selector.reset();
  }
  // Leaves no loaded options behind for the tests that follow.
  FinalizeGlobalOptions();
}

}  // namespace
}  // namespace zv
