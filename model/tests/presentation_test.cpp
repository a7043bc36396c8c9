// Presentations and their lists: notices gathered in updates, loading,
// revisions, the theme chain, delete locks, freeing while on air, lookups.
#include <gtest/gtest.h>

#include <algorithm>

#include "model_fixture.h"

namespace zv::test {
namespace {

using PresentationTest = ModelTest;

// BeginUpdate holds notices back until the matching EndUpdate, so three Changed calls end in one
// ShowChanged, not three. The count is checked inside the update as well as after it, because a
// notice sent early would otherwise pass unseen.
TEST_F(PresentationTest, ChangesInOneUpdateActOnceWithOneNewRevision) {
  GoCurrent(Slide);
  ThxSlideElement* e = Slide->CreateElement(etText, -1);
  const int64_t before = Presentation->LayoutRev();
  // Drops what the setup lines recorded, so the counts below cover the update alone.
  Controller.TakeNotices();
  Presentation->BeginUpdate();
  for (int i = 0; i < 3; ++i) e->Changed();
  EXPECT_EQ(Controller.Count("ShowChanged"), 0);
  Presentation->EndUpdate();
  EXPECT_EQ(Controller.Count("ShowChanged"), 1);
  EXPECT_TRUE(Presentation->Modified());
  const int64_t after = Presentation->LayoutRev();
  EXPECT_GT(after, before);
  // Reading is stable: once a change has drawn a new number, further reads return that number
  // until the next change.
  EXPECT_EQ(Presentation->LayoutRev(), after);
  // A further change draws a further, greater number.
  Presentation->Changed();
  EXPECT_GT(Presentation->LayoutRev(), after);
}

// A change between BeginLoad and EndLoad still refreshes the show once, at EndLoad, but it is not
// an edit: the modified flag and the stored revisions stay as they were. A loader that spoiled
// them would make every freshly opened presentation look changed.
TEST_F(PresentationTest, ChangeWhileLoadingRefreshesWithoutModifying) {
  // The three numbers are read before the load begins. A spoiled revision hands out a greater
  // number on its next read, so equality afterwards shows that nothing was spoiled.
  const int64_t layout = Presentation->LayoutRev();
  const int64_t thumb = Presentation->ThumbDesiredRev();
  const int64_t slideLayout = Slide->LayoutRev();
  Presentation->BeginLoad();
  Slide->CreateElement(etText, -1)->Changed();
  EXPECT_EQ(Controller.Count("ShowChanged"), 0);
  Presentation->EndLoad();
  EXPECT_EQ(Controller.Count("ShowChanged"), 1);
  EXPECT_FALSE(Presentation->Modified());
  EXPECT_FALSE(Presentation->LayoutRevSpoiled());
  EXPECT_EQ(Presentation->LayoutRev(), layout);
  EXPECT_EQ(Presentation->ThumbDesiredRev(), thumb);
  EXPECT_EQ(Slide->LayoutRev(), slideLayout);
  EXPECT_FALSE(Presentation->Loading());
}

// The themes are nested two deep: inner lies in theme, which lies in Presentation. One change on a
// slide of the innermost must mark all three modified, since a theme is part of the presentation
// that owns it.
TEST_F(PresentationTest, ThemeChangeMarksItsOwnerModified) {
  ThxPresentation* theme = Presentation->Themes().CreatePresentation(ptSongTheme);
  ThxPresentation* inner = theme->Themes().CreatePresentation(ptTheme);
  EXPECT_TRUE(inner->IsTheme());
  EXPECT_EQ(inner->TopPresentation(), Presentation);
  // A theme reaches its owner's controller, through every level.
  EXPECT_EQ(inner->ShowController(), &Controller);
  EXPECT_EQ(inner->Themes().ShowController(), &Controller);
  ThxSlide* slide = AddSlide(*inner);
  // No CreateElement call is needed first: the slide from AddSlide already has an element at index
  // 0.
  slide->Elements(0)->Changed();
  EXPECT_TRUE(inner->Modified());
  EXPECT_TRUE(theme->Modified());
  EXPECT_TRUE(Presentation->Modified());
}

// Loading is seen in both directions: a theme's load counts for its owner, and the owner's load
// counts for its themes. Each BeginLoad is closed by EndLoad on the same object.
TEST_F(PresentationTest, ThemeLoadsWithItsOwner) {
  ThxPresentation* theme = Presentation->Themes().CreatePresentation(ptTheme);
  theme->BeginLoad();
  EXPECT_TRUE(Presentation->Loading());
  theme->EndLoad();
  EXPECT_FALSE(Presentation->Loading());
  Presentation->BeginLoad();
  EXPECT_TRUE(theme->Loading());
  Presentation->EndLoad();
}

// The layout revision is read after Changed, so that change has already drawn its number, and the
// greater number seen later can only come from UpdateRevision. The call clears the modified flag,
// yet still gives a new revision uid and spoils the layout and thumbnail revisions.
TEST_F(PresentationTest, UpdateRevisionClearsModifiedAndSpoilsBoth) {
  Presentation->Changed();
  const std::u16string rev = Presentation->RevUID();
  const int64_t layout = Presentation->LayoutRev();
  Presentation->UpdateRevision();
  EXPECT_FALSE(Presentation->Modified());
  EXPECT_NE(Presentation->RevUID(), rev);
  EXPECT_EQ(Presentation->RevUID().size(), 38u);
  EXPECT_GT(Presentation->LayoutRev(), layout);
  EXPECT_TRUE(Presentation->ThumbRevSpoiled());
}

// A new object starts with its thumbnail revision equal to the desired one and its layout revision
// below both. The three uids of a presentation start out the same; RevUID parts from the others at
// the first UpdateRevision.
TEST_F(PresentationTest, NewPresentationAndSlideRevisions) {
  ThxPresentation loose(ptSong);
  EXPECT_EQ(loose.ThumbRev(), loose.ThumbDesiredRev());
  EXPECT_LT(loose.LayoutRev(), loose.ThumbRev());
  EXPECT_EQ(Slide->ThumbRev(), Slide->ThumbDesiredRev());
  EXPECT_LT(Slide->LayoutRev(), Slide->ThumbRev());
  EXPECT_EQ(loose.UID(), loose.GlobalUID());
  EXPECT_EQ(loose.UID(), loose.RevUID());
}

// The stored number is read before Changed, because a read after it would draw a new one. With 40
// stored, setting 40 again leaves the spoil mark in place, while setting 41 clears it and is then
// read back as 41.
TEST_F(PresentationTest, SettingTheSameRevisionKeepsTheSpoilMark) {
  const int64_t stored = Slide->LayoutRev();
  Slide->Changed();
  Slide->SetLayoutRev(stored);
  EXPECT_TRUE(Slide->LayoutRevSpoiled());
  Slide->SetLayoutRev(stored + 1);
  EXPECT_FALSE(Slide->LayoutRevSpoiled());
  EXPECT_EQ(Slide->LayoutRev(), stored + 1);
}

// The numbers rise in slide order with the presentation's own last: old number, first slide,
// second slide, presentation. Handing them out in another order breaks one of these comparisons.
TEST_F(PresentationTest, ForceThumbnailUpdatesGivesEverySlideAFreshNumberInOrder) {
  ThxSlide* second = AddSlide(*Presentation);
  const int64_t before = Presentation->ThumbDesiredRev();
  Presentation->ForceThumbnailUpdates();
  EXPECT_LT(Slide->ThumbDesiredRev(), second->ThumbDesiredRev());
  EXPECT_LT(second->ThumbDesiredRev(), Presentation->ThumbDesiredRev());
  EXPECT_GT(Slide->ThumbDesiredRev(), before);
}

// Without a controller, changes and Invalidate must still work and only skip the notices. TryLock
// fails on the presentation, which has no controller to lock, while a theme list without an owner
// grants it. Level is 1 here although the type is a theme's, because no list holds it.
TEST_F(PresentationTest, FreeStandingPresentationSkipsEveryControllerStep) {
  auto loose = std::make_unique<ThxPresentation>(ptSongTheme);
  ThxSlide* slide = AddSlide(*loose);
  slide->CreateElement(etText, -1)->Changed();
  loose->Invalidate();
  EXPECT_TRUE(loose->Modified());
  EXPECT_EQ(loose->ShowController(), nullptr);
  EXPECT_FALSE(loose->TryLock());
  EXPECT_EQ(loose->Level(), 1);
  EXPECT_FALSE(loose->IsCurrentPresentation());
  ThxPresentationList themes(nullptr);
  EXPECT_TRUE(themes.TryLock());
  // Freed before the last check, so that the destructor too is shown to send nothing.
  loose.reset();
  EXPECT_TRUE(Controller.TakeNotices().empty());
}

// Level depends on place and mode, not on type alone: a top presentation has 1, a theme 4, and the
// theme with the uid GLOBAL 8. Once the controller edits themes, the top presentation is itself
// treated as a theme and moves from 1 to 4.
TEST_F(PresentationTest, LevelFollowsThemeEditing) {
  ThxPresentation* global = Presentation->Themes().CreatePresentation(ptTheme);
  global->SetUID(u"GLOBAL");
  ThxPresentation* other = Presentation->Themes().CreatePresentation(ptTheme);
  EXPECT_EQ(Presentation->Level(), 1);
  EXPECT_EQ(global->Level(), 8);
  EXPECT_EQ(other->Level(), 4);
  EXPECT_EQ(Presentation->Themes().FindGlobal(), global);
  Controller.SetThemeEditor(true);
  EXPECT_EQ(Presentation->Level(), 4);
}

// States are set on slides of the presentation, of its theme and of an unrelated presentation, so
// the removal has to reach into the themes without touching its neighbours.
TEST_F(PresentationTest, FreeingClearsEveryRenderStateOfItsSlidesUnderTheLock) {
  ThxSlide* second = AddSlide(*Presentation);
  ThxPresentation* theme = Presentation->Themes().CreatePresentation(ptTheme);
  ThxSlide* themeSlide = AddSlide(*theme);
  ThxPresentation* other = Controller.PresentationList().CreatePresentation(ptSong);
  ThxSlide* otherSlide = AddSlide(*other);
  Controller.SetRenderStateSlide(rskPaint, Slide);
  Controller.SetRenderStateSlide(rskLastActive, second);
  Controller.SetRenderStateSlide(rskBookmark, themeSlide);
  Controller.SetRenderStateSlide(rskPrepare, Slide);
  Controller.SetRenderStateSlide(rskActive, otherSlide);
  Controller.SetBookmarkOptionsPresentation(Presentation);
  // Five registrations concern this presentation: paint, prepare, last-active, the theme slide's
  // bookmark and the bookmark options. Only three of them count as its delete locks.
  EXPECT_EQ(Presentation->DeleteLockCount(), 3);
  Controller.TakeNotices();

  // RemoveByUID does not wait for delete locks as FreeDeleted does, so it has to clear each state
  // before the slides go.
  Controller.PresentationList().RemoveByUID(Presentation->UID(), u"");
  const auto notices = Controller.TakeNotices();
  for (const char* cleared : {"clear prepare", "clear paint", "clear last-active", "clear bookmark"})
    EXPECT_NE(std::find(notices.begin(), notices.end(), cleared), notices.end()) << cleared;
  EXPECT_NE(std::find(notices.begin(), notices.end(), "clear bookmark-options"), notices.end());
  for (const auto& n : notices) EXPECT_EQ(n.find("unlocked"), std::string::npos) << n;
  for (ThxRenderStateKind k : {rskPaint, rskLastActive, rskBookmark, rskPrepare})
    EXPECT_EQ(Controller.RenderStateSlide(k), nullptr);
  // Another presentation's state stays.
  EXPECT_EQ(Controller.RenderStateSlide(rskActive), otherSlide);
  EXPECT_EQ(Controller.PresentationList().Count(), 1);
  // The list has freed the object, so the fixture's pointer is cleared to keep it from being used
  // again.
  Presentation = nullptr;
}

// FreeDeleted frees a presentation only when it is marked deleted, holds no delete lock and has no
// slide on air. Each condition is tried by itself before the last call succeeds.
TEST_F(PresentationTest, FreeDeletedWaitsForTheDeleteLocks) {
  Presentation->SetDeleted(true);
  Controller.SetRenderStateSlide(rskPrepare, Slide);
  Controller.PresentationList().FreeDeleted();
  ASSERT_EQ(Controller.PresentationList().Count(), 1);
  Controller.ClearRenderState(rskPrepare);
  Controller.SetRenderStateSlide(rskActive, Slide);
  // Setting rskActive took a lock. Dropping it by hand leaves the slide on air with a count of
  // zero, which shows that the on-air check stands apart from the count.
  Presentation->ReleaseDeleteLock();  // on air but no longer locked
  Controller.PresentationList().FreeDeleted();
  ASSERT_EQ(Controller.PresentationList().Count(), 1);
  // Clearing the state releases a lock, so the one dropped by hand is put back first to keep the
  // count balanced.
  Presentation->AquireDeleteLock();
  Controller.ClearRenderState(rskActive);
  Controller.PresentationList().FreeDeleted();
  EXPECT_EQ(Controller.PresentationList().Count(), 0);
  Presentation = nullptr;
}

// The fixture's presentation is at index 0, a at 1 and b at 2, so Items(3) is one past the end and
// throws. An empty revision matches the first presentation with the uid, while an unknown revision
// finds nothing and does not fall back to the uid.
TEST_F(PresentationTest, LookupsByUidRevisionAndRowId) {
  ThxPresentationList& list = Controller.PresentationList();
  ThxPresentation* a = list.CreatePresentation(ptSong);
  ThxPresentation* b = list.CreatePresentation(ptSong);
  a->SetUID(u"S");
  a->SetRevUID(u"r1");
  b->SetUID(u"S");
  b->SetRevUID(u"r2");
  b->Setdbid(42);
  EXPECT_EQ(list.FindPresentationByUID(u"S", u""), a);
  EXPECT_EQ(list.FindPresentationByUID(u"S", u"r2"), b);
  EXPECT_EQ(list.FindPresentationByUID(u"S", u"r3"), nullptr);
  EXPECT_EQ(list.IndexOfPresentationByDBID(42), 2);
  EXPECT_EQ(list.FindPresentationByDBID(7), nullptr);
  EXPECT_THROW(list.Items(3), EArgumentOutOfRangeException);
}

// Extract passes ownership to the caller, so the states pointing at its slides must be cleared, or
// the controller would keep pointers it no longer controls. A second Extract of the same pointer
// returns null, as the list does not hold it.
TEST_F(PresentationTest, ExtractClearsTheStatesOfItsSlidesAndHandsOwnership) {
  GoCurrent(Slide);
  Controller.SetRenderStateSlide(rskPaint, Slide);
  std::unique_ptr<ThxPresentation> taken = Controller.PresentationList().Extract(Presentation);
  ASSERT_EQ(taken.get(), Presentation);
  EXPECT_EQ(Controller.RenderStateSlide(rskCurrent), nullptr);
  EXPECT_EQ(Controller.RenderStateSlide(rskPaint), nullptr);
  EXPECT_EQ(taken->Owner(), nullptr);
  EXPECT_EQ(taken->DeleteLockCount(), 0);
  EXPECT_EQ(Controller.PresentationList().Extract(Presentation), nullptr);
  taken.reset();
  Presentation = nullptr;
}

// The abort must be the very first notice: a worker thread still running could be reading a
// presentation while it is freed.
TEST_F(PresentationTest, ClearAllStopsTheThreadsFirst) {
  Controller.SetRenderStateSlide(rskDelayed, Slide);
  Controller.PresentationList().ClearAll();
  const auto notices = Controller.TakeNotices();
  ASSERT_FALSE(notices.empty());
  EXPECT_EQ(notices.front(), "AbortThreads");
  EXPECT_EQ(Controller.PresentationList().Count(), 0);
  Presentation = nullptr;
}

// Row ids 10, 11 and 12 sit at indexes 0, 1 and 2. With 11 hidden, its visible index is -1 and 12
// moves up to visible index 1.
TEST_F(PresentationTest, SlideListLookups) {
  ThxSlideList& slides = Presentation->SlideList();
  ThxSlide* hidden = AddSlide(*Presentation);
  ThxSlide* third = AddSlide(*Presentation);
  Slide->SetRowID(10);
  hidden->SetRowID(11);
  third->SetRowID(12);
  hidden->SetHidden(true);
  EXPECT_EQ(slides.IndexOfSlideByID(11), 1);
  EXPECT_EQ(slides.VisibleIndexOfSlideByID(11), -1);
  EXPECT_EQ(slides.VisibleIndexOfSlideByID(12), 1);
  EXPECT_EQ(slides.VisibleCount(), 2);
  EXPECT_EQ(Presentation->VisibleSlideCount(), 2);
  EXPECT_EQ(slides.FindSlideByUID(third->UID()), third);
  third->SetSelectedMark(true);
  hidden->SetSelectedMark(true);
  // Only the third slide counts, since a hidden slide is left out even when marked. The current
  // slide counts without a mark, which makes two after GoCurrent.
  EXPECT_EQ(slides.SelectedCount(), 1);
  GoCurrent(Slide);
  EXPECT_EQ(slides.SelectedCount(), 2);
}

// The search goes from the presentation into its slides, their element lists and its themes. An
// unknown id returns false.
TEST_F(PresentationTest, UndoObjectsAreFoundThroughSlidesAndThemes) {
  ThxPresentation* theme = Presentation->Themes().CreatePresentation(ptTheme);
  ThxSlide* themeSlide = AddSlide(*theme);
  IhxUndoAwareObject* found = nullptr;
  ASSERT_TRUE(Presentation->FindUndoObject(themeSlide->ElementList().UndoObjectID(), found));
  EXPECT_EQ(found, &themeSlide->ElementList());
  ASSERT_TRUE(Presentation->FindUndoObject(Slide->UndoObjectID(), found));
  EXPECT_EQ(found, static_cast<IhxUndoAwareObject*>(Slide));
  EXPECT_FALSE(Presentation->FindUndoObject(NewGUID(), found));
}

// While the presentation is not current its notices are dropped, not kept for later. Inside an
// update they are gathered, and EndUpdate sends them in an order that differs from the order of
// the calls, so callers can't rely on call order.
TEST_F(PresentationTest, NoticesReachTheControllerOnlyWhenCurrent) {
  Presentation->SelectionChanged();
  Presentation->Invalidate();
  EXPECT_TRUE(Controller.TakeNotices().empty());
  GoCurrent(Slide);
  Presentation->BeginUpdate();
  Presentation->Invalidate();
  Presentation->SelectionChanged();
  Presentation->CurrentSlideChanged();
  Presentation->SlideMinMaxChanged();
  Presentation->EndUpdate();
  EXPECT_EQ(Controller.TakeNotices(), (std::vector<std::string>{"SlideMinMaxChanged", "SlideChanged",
                                                                "SelectionChanged", "Invalidate"}));
}

}  // namespace
}  // namespace zv::test
