// The theme and layout pickers over theme lists held in memory: the global
// theme left out, the presentations' database ids untouched by the list's
// own row ids, the check mark, the layouts popup, the picked slide, and the
// group lock giving up when the list goes while the listed presentation
// stays locked elsewhere.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <optional>
#include <thread>

#include "../../controls/tests/test_app.h"
#include "../../storage/tests/loader_services.h"
#include "HX.DataSet.h"
#include "HX.SelectorTestControl.h"
#include "HXctrl.Panel.VCL.h"
#include "ZV.Presentations.h"
#include "ZV.ShowController.h"
#include "ZV.ShowControllerPainting.h"
#include "ZVctrl.PresentationListSelector.VCL.h"
#include "ZVframe.PopupSlideList.VCL.h"
#include "ZVframe.PopupThemeList.VCL.h"

namespace zv {
namespace {

// The list owns the slide from the Add call on, so the returned pointer is borrowed and lasts only
// as long as Owner keeps the slide. The uid doubles as the title.
ThxSlide* AddSlide(ThxPresentation& Owner, const std::u16string& UID, int64_t RowID) {
  ThxSlide* slide = Owner.SlideList().Add(std::make_unique<ThxSlide>(&Owner.SlideList()));
  slide->SetUID(UID);
  slide->SetTitle(UID);
  slide->SetRowID(RowID);
  return slide;
}

// Load shows the theme list of Presentation in a new Frame, and the tests then read its rows
// through Text or drive it with HoverRow and Click. Rows count from 1, and 0 stands for no row.
class Pickers : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    Services.emplace(ptPresentation, false);
    Presentation = std::make_unique<ThxPresentation>(ptPresentation);
  }
  void TearDown() override {
    // The frame was given a pointer to the presentation's theme list, so it goes before the
    // presentation; the services, made first, go last.
    Frame.reset();
    Presentation.reset();
    Services.reset();
  }
  // Themes "T1".."Tn" with database ids 101...; the first has two layouts
  // (no "CONTENT"), the others one "CONTENT" layout; a GLOBAL theme first.
  void MakeThemes(int Count) {
    // The global theme takes Items(0), so theme Tn sits at Items(n), the same number as its row
    // once the global one is left out. It is given no database id and stays at 0.
    ThxPresentation* global = Presentation->Themes().CreatePresentation(ptPresentationTheme);
    global->SetUID(u"GLOBAL");
    AddSlide(*global, u"CONTENT", 1);
    for (int i = 1; i <= Count; ++i) {
      ThxPresentation* theme = Presentation->Themes().CreatePresentation(ptPresentationTheme);
      theme->SetUID(u"T" + Utf8ToUtf16(std::to_string(i)));
      theme->SetTitle(theme->UID());
      // Ids from 101 up lie well clear of the small numbers a list gives its rows, so a row id
      // written over one of them would show.
      theme->Setdbid(100 + i);
      if (i == 1) {
        AddSlide(*theme, u"LAYOUT-A", 10);
        AddSlide(*theme, u"LAYOUT-B", 11);
      } else {
        AddSlide(*theme, u"CONTENT", 20 + i);
      }
    }
  }
  ThxPresentationListSelector& List() { return *Frame->PresentationListSelector(); }
  // Each call makes a new frame, so references into the old one, its lists included, end here.
  void Load(ThxPresentation* Current, bool Layouts, ThxSlide* CurrentSlide = nullptr) {
    Frame = std::make_unique<TFrame_PopupThemeList>(nullptr);
    Frame->SetBounds(0, 0, 320, 400);
    Frame->HandleNeeded();
    Frame->LoadFromPresentationList(&Presentation->Themes(), Current, Layouts, CurrentSlide);
    // The panel's height depends on the number of rows, so it is read only after the load. The
    // drain comes last, when the list has its final size.
    Frame->SetBounds(0, 0, 320, Frame->PanelMain()->Height());
    test::DrainSelector(List());
  }
  std::u16string Text(ThxBaseSelector& L, int Index, const char16_t* Name) {
    ThxField* field = L.RowField(Index, Name);
    return field ? field->AsString() : u"<none>";
  }
  // Moves the mouse to the middle of the row. A Frame->Click() afterwards acts on the row hovered
  // last.
  void HoverRow(int Index) {
    const TRect r = List().GetItemRect(Index);
    Frame->MouseMoveAt((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }

  std::optional<test::TLoaderServices> Services;
  std::unique_ptr<ThxPresentation> Presentation;
  std::unique_ptr<TFrame_PopupThemeList> Frame;
};

TEST_F(Pickers, TheGlobalThemeIsNeverListedAndTheDatabaseIdsStay) {
  MakeThemes(3);
  Load(nullptr, false);
  ASSERT_EQ(List().Count(), 3);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(Text(List(), i, u"title"), u"T" + Utf8ToUtf16(std::to_string(i)));
  EXPECT_EQ(Presentation->Themes().Items(0)->dbid(), 0);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(Presentation->Themes().Items(i)->dbid(), 100 + i);
  // A second load numbers its rows afresh; the ids still stay.
  Frame->LoadFromPresentationList(&Presentation->Themes(), nullptr, false, nullptr);
  // The theme list holds four themes, the global one included, so a numbering that began again at
  // 1 could give row 1 at most 4. A larger id shows that the second load really made new row ids.
  EXPECT_GT(List().DataSource()->GetRowID(1), 4);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(Presentation->Themes().Items(i)->dbid(), 100 + i);
}

TEST_F(Pickers, PopupHeightFitsThreeRowsOrSixOfEight) {
  struct Case {
    int Themes, Shown;
    bool ScrollBar;
  };
  for (const Case& c : {Case{3, 3, false}, Case{8, 6, true}}) {
    Presentation = std::make_unique<ThxPresentation>(ptPresentation);
    MakeThemes(c.Themes);
    Load(nullptr, false);
    ASSERT_EQ(List().Count(), c.Themes);
    const int row = List().RowHeight();
    ASSERT_GT(row, 0);
    // The "More Themes" bar would add its own height to the panel, so it is hidden before the rows
    // are measured.
    Frame->SetMoreThemesVisible(false);
    // Three themes give 3 rows and eight are cut to 6, each plus 6 pixels of padding and border.
    // With a row height of 30 that is 96 and 186.
    EXPECT_EQ(Frame->PanelMain()->Height(), c.Shown * row + 4 + 2) << c.Themes;
    Frame->SetBounds(0, 0, 320, Frame->PanelMain()->Height());
    test::DrainSelector(List());
    // A list may have no scroll bar object or only a hidden one; both count as no scroll bar.
    EXPECT_EQ(List().VertScrollBar() && List().VertScrollBar()->Visible(), c.ScrollBar) << c.Themes;
  }
}

TEST_F(Pickers, TheCurrentThemeIsCheckedAndLayoutsAreMarkedOnlyWhenWanted) {
  MakeThemes(3);
  ThxPresentation* second = Presentation->Themes().Items(2);
  Load(second, true);
  EXPECT_EQ(List().ActiveIndex(), 2);
  EXPECT_EQ(Text(List(), 2, u"active_icon"), kPickListActiveIcon);
  EXPECT_EQ(Text(List(), 1, u"active_icon"), u"");
  // T1 has two layouts and gets the arrow; T2 has only its "CONTENT" slide and gets none, although
  // it is the current theme.
  EXPECT_EQ(Text(List(), 1, u"more_icon"), kPickListMoreIcon);
  EXPECT_EQ(Text(List(), 2, u"more_icon"), u"");
  // The same themes loaded without layouts: T1 loses its arrow, so the flag decides and not the
  // slide count alone.
  Load(second, false);
  EXPECT_EQ(Text(List(), 1, u"more_icon"), u"");
}

TEST_F(Pickers, OnlyAThemeWithLayoutsLoadsThemAndTheCurrentSlideIsMarkedOnlyForTheActiveTheme) {
  MakeThemes(3);
  ThxPresentation* first = Presentation->Themes().Items(1);
  // Slides count from 0 and rows from 1, so Slides(1), which is LAYOUT-B, is expected as row 2 of
  // the layouts list.
  Load(first, true, first->Slides(1));
  ThxSlideListSelector& layouts = *Frame->FramePopupSlideList()->SlideListSelector();
  // T2 has a single layout, so hovering it must leave the layouts list without a presentation.
  // This goes first, while nothing has been loaded there yet.
  HoverRow(2);
  EXPECT_EQ(layouts.Presentation(), nullptr);
  HoverRow(1);
  ASSERT_EQ(layouts.Presentation(), first);
  test::DrainSelector(layouts);
  ASSERT_EQ(layouts.Count(), 2);
  EXPECT_EQ(layouts.ActiveIndex(), 2);
  EXPECT_EQ(Text(layouts, 2, u"active_icon"), kPickListActiveIcon);
  // Loaded for another theme, the current slide's uid marks nothing.
  Frame->FramePopupSlideList()->LoadFromPresentation(Presentation->Themes().Items(2), nullptr);
  EXPECT_EQ(layouts.ActiveIndex(), 0);
}

TEST_F(Pickers, AClickPassesTheContentSlideElseTheFirstAndWithoutAHandlerOnlyCloses) {
  MakeThemes(3);
  Load(nullptr, true);
  ThxSlide* picked = nullptr;
  HoverRow(1);
  // No handler is set yet, so this click has nobody to pass a slide to and must still go through.
  Frame->Click();
  EXPECT_EQ(picked, nullptr);
  Frame->OnSelect = [&picked](ThxComponent*, ThxSlide* Slide) { picked = Slide; };
  // The mouse has not moved since the first click, so this one acts on row 1 again. T1 has no
  // "CONTENT" slide and falls back to its first, LAYOUT-A.
  Frame->Click();
  ASSERT_NE(picked, nullptr);
  EXPECT_EQ(picked->UID(), u"LAYOUT-A");
  HoverRow(3);
  Frame->Click();
  ASSERT_NE(picked, nullptr);
  EXPECT_EQ(picked->UID(), u"CONTENT");
  // The uid alone proves little, as T2 and the global theme have a "CONTENT" slide too; the owner
  // shows that it came from T3.
  EXPECT_EQ(picked->Presentation(), Presentation->Themes().Items(3));
}

TEST_F(Pickers, TheLayoutsPopupPassesTheClickedSlide) {
  MakeThemes(2);
  TFrame_PopupSlideList popup(nullptr);
  popup.SetBounds(0, 0, 300, 300);
  popup.HandleNeeded();
  ThxPresentation* first = Presentation->Themes().Items(1);
  popup.LoadFromPresentation(first, nullptr);
  test::DrainSelector(*popup.SlideListSelector());
  ASSERT_EQ(popup.SlideListSelector()->Count(), 2);
  EXPECT_EQ(popup.PanelMain()->Height(), 2 * popup.SlideListSelector()->RowHeight() + 4 + 2);
  ThxSlide* picked = nullptr;
  popup.OnSelect = [&picked](ThxComponent*, ThxSlide* Slide) { picked = Slide; };
  // The row is selected directly here instead of being hovered; Click passes the slide of the
  // selected row, the second one.
  popup.SlideListSelector()->SetSelectedIndex(2);
  popup.Click();
  ASSERT_NE(picked, nullptr);
  EXPECT_EQ(picked->UID(), u"LAYOUT-B");
}

// The listed theme list belongs to a presentation of a show controller whose
// lock another thread holds: the list's refresh thread keeps backing off in
// the group lock, and destroying the list ends it instead of hanging.
TEST_F(Pickers, AGroupLockWaitingOnALockedListGivesUpWhenTheListGoes) {
  ThxPaintedShowController controller(dmThumbs);
  ThxPresentation* owner = controller.PresentationList().CreatePresentation(ptPresentation);
  ThxPresentation* theme = owner->Themes().CreatePresentation(ptPresentationTheme);
  theme->SetUID(u"T1");
  AddSlide(*theme, u"CONTENT", 1);
  auto list = std::make_unique<ThxPresentationListSelector>(nullptr);
  list->SetBounds(0, 0, 300, 300);
  list->HandleNeeded();
  list->LoadFromPresentationList(&owner->Themes(), nullptr, false);
  // Checked before the holder thread exists: a failed ASSERT returns from the test, and destroying
  // a std::thread that was not joined ends the program.
  ASSERT_EQ(list->Count(), 1);

  std::promise<void> locked, release;
  // The thread that takes the lock must also give it back, so the holder keeps it until release is
  // set and then unlocks it itself.
  std::thread holder([&] {
    controller.Lock();
    locked.set_value();
    release.get_future().wait();
    controller.UnLock();
  });
  // Without this wait the refresh could start before the lock is taken and find nothing to back
  // off from.
  locked.get_future().wait();
  std::promise<void> retried;
  std::atomic<bool> once{false};
  list->OnGroupLockRetry = [&] {
    // The retry hook can run many times, but a second set_value on a promise throws, so only the
    // first call gets through.
    if (!once.exchange(true)) retried.set_value();
  };
  list->RefreshData();
  // After this the refresh thread has backed off at least once, so the list is destroyed during
  // the wait for the lock and not before it.
  retried.get_future().wait();
  // The holder still has the lock here. A destructor that waited for the group lock to succeed
  // would never return, since release is set only on the next line.
  list.reset();
  release.set_value();
  holder.join();
}

}  // namespace
}  // namespace zv
