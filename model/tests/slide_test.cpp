// Slides and elements: notices gathered in their updates, the invalidation
// that must survive an update, and leaving a slide or presentation.
#include <gtest/gtest.h>

#include "model_fixture.h"

namespace zv::test {
namespace {

using SlideTest = ModelTest;

// The thumbnail notice is asked for before the two changes, yet it is delivered after them: the
// end of the update first acts on the gathered change and then on the notice.
TEST_F(SlideTest, ChangedInAnUpdateActsOnceThenTheThumbnailNotice) {
  GoCurrent(Slide);
  const int64_t layout = Slide->LayoutRev();
  Slide->BeginUpdate();
  Slide->ThumbnailChanged();
  Slide->Changed();
  Slide->Changed();
  // While the update is open, neither the layout revision nor the controller may see the pending
  // changes.
  EXPECT_EQ(Slide->LayoutRev(), layout);
  EXPECT_TRUE(Controller.TakeNotices().empty());
  Slide->EndUpdate();
  // The change refreshes the controller, and so does the thumbnail notice
  // that follows it.
  EXPECT_EQ(Controller.TakeNotices(), (std::vector<std::string>{"ShowChanged", "ShowChanged"}));
  const int64_t after = Slide->LayoutRev();
  EXPECT_GT(after, layout);
  // Reading the revision must not advance it, or a caller that compares a saved value would find a
  // change each time.
  EXPECT_EQ(Slide->LayoutRev(), after);
}

// A repaint asked for while a slide or element is updating runs once when
// the update ends; dropped, it would leave a stale frame on the output.
TEST_F(SlideTest, InvalidationDuringAnUpdateRunsOnceAtItsEnd) {
  GoCurrent(Slide);
  ThxSlideElement* e = Slide->CreateElement(etText, -1);
  for (ThxBeginEndObject* updating : {static_cast<ThxBeginEndObject*>(Slide), static_cast<ThxBeginEndObject*>(e)}) {
    // Drains the notices left by the setup or the previous round, so the counts below start from
    // nothing.
    Controller.TakeNotices();
    updating->BeginUpdate();
    e->Invalidate1();
    e->Invalidate1();
    // Only in the slide's own round: there three requests shrink to one notice. In the element's
    // round the slide is not updating, so this call would reach the controller at once.
    if (updating == Slide) Slide->Invalidate();
    EXPECT_EQ(Controller.Count("Invalidate"), 0);
    updating->EndUpdate();
    EXPECT_EQ(Controller.TakeNotices(), (std::vector<std::string>{"Invalidate"}));
  }
}

TEST_F(SlideTest, InvalidateReachesTheControllerOnlyForTheCurrentSlide) {
  ThxSlide* second = AddSlide(*Presentation);
  GoCurrent(Slide);
  second->Invalidate();
  EXPECT_EQ(Controller.Count("Invalidate"), 0);
  Slide->Invalidate();
  EXPECT_EQ(Controller.Count("Invalidate"), 1);
}

TEST_F(SlideTest, ElementChangeInAnElementUpdateActsOnce) {
  GoCurrent(Slide);
  ThxSlideElement* e = Slide->CreateElement(etImage, -1);
  // Set beforehand, so that Prepared turning false after EndUpdate can only come from the gathered
  // change.
  e->SetPreparedLow(true);
  const int64_t layout = Slide->LayoutRev();
  Controller.TakeNotices();
  e->BeginUpdate();
  for (int i = 0; i < 3; ++i) e->Changed();
  EXPECT_TRUE(e->Prepared());
  e->EndUpdate();
  EXPECT_FALSE(e->Prepared());
  EXPECT_EQ(Controller.TakeNotices(), (std::vector<std::string>{"ShowChanged"}));
  EXPECT_GT(Slide->LayoutRev(), layout);
}

TEST_F(SlideTest, FixChildrenChangesEveryElementWithOneRefresh) {
  GoCurrent(Slide);
  Slide->CreateElement(etText, -1);
  // With each element prepared at the start, AllPrepared can only turn false through FixChildren.
  for (int i = 0; i < Slide->ElementCount(); ++i) Slide->Elements(i)->SetPreparedLow(true);
  Controller.TakeNotices();
  Slide->FixChildren();
  EXPECT_EQ(Controller.TakeNotices(), (std::vector<std::string>{"ShowChanged"}));
  EXPECT_FALSE(Slide->ElementList().AllPrepared());
  EXPECT_TRUE(Presentation->Modified());
}

TEST_F(SlideTest, ElementsChangedInTheEditorAlsoReportsTheBounds) {
  // The same DimsChanged call runs on a dmLive controller and on the fixture's own: the first
  // reports one notice, the second adds SlideMinMaxChanged after it.
  ThxRecordingShowController live(dmLive);
  ThxPresentation* p = live.PresentationList().CreatePresentation(ptSong);
  ThxSlide* s = AddSlide(*p);
  live.SetRenderStateSlide(rskCurrent, s);
  p->SetCurrentSlideNumLow(1);
  live.TakeNotices();
  s->Elements(0)->DimsChanged();
  EXPECT_EQ(live.TakeNotices(), (std::vector<std::string>{"ShowChanged"}));
  GoCurrent(Slide);
  Slide->Elements(0)->DimsChanged();
  EXPECT_EQ(Controller.TakeNotices(), (std::vector<std::string>{"ShowChanged", "SlideMinMaxChanged"}));
}

TEST_F(SlideTest, ElementWithoutSlideReachesNothing) {
  // A list without an owner breaks the chain from element to slide to controller, so each getter
  // answers null and the two calls below must cope with that.
  ThxSlideElementList loose(nullptr);
  ThxSlideElement* e = loose.CreateElement(etText, -1);
  EXPECT_EQ(e->Slide(), nullptr);
  EXPECT_EQ(e->Presentation(), nullptr);
  EXPECT_EQ(e->ShowController(), nullptr);
  EXPECT_EQ(e->Renderer(), nullptr);
  EXPECT_EQ(e->Context(), nullptr);
  e->Changed();
  e->Invalidate1();
  EXPECT_TRUE(Controller.TakeNotices().empty());
}

TEST_F(SlideTest, FreeingASlideClearsTheStatesThatShowIt) {
  ThxSlide* second = AddSlide(*Presentation);
  Controller.SetRenderStateSlide(rskPaint, second);
  Controller.SetRenderStateSlide(rskActive, Slide);
  Controller.TakeNotices();
  // Index 1 is the second slide. Its rskPaint state must go to null with it, while rskActive keeps
  // pointing at the first slide and one delete lock remains.
  Presentation->SlideList().Delete(1);
  EXPECT_EQ(Controller.RenderStateSlide(rskPaint), nullptr);
  EXPECT_EQ(Controller.RenderStateSlide(rskActive), Slide);
  EXPECT_EQ(Presentation->DeleteLockCount(), 1);
  EXPECT_EQ(Presentation->SlideCount(), 1);
}

TEST_F(SlideTest, PreparingAListedSlideForDestructionHandsItBack) {
  ThxSlide* second = AddSlide(*Presentation);
  // The returned pointer now owns the slide, so the raw pointer stays valid for the checks below
  // until the test ends.
  std::unique_ptr<ThxSlide> owned = second->PrepareForDestroy();
  EXPECT_EQ(owned.get(), second);
  EXPECT_EQ(second->Presentation(), nullptr);
  EXPECT_EQ(Presentation->SlideCount(), 1);
  EXPECT_EQ(second->Elements(0)->Owner(), nullptr);
}

TEST_F(SlideTest, ElementQueries) {
  EXPECT_FALSE(Slide->HasDVD());
  ThxSlideElement* dvd = Slide->CreateElement(etDVD, -1);
  EXPECT_TRUE(Slide->HasDVD());
  EXPECT_EQ(Slide->GetElementFromType(etDVD), dvd);
  // A new slide already holds its background at index 0 and its audio element at index 1.
  EXPECT_EQ(Slide->GetElementFromType(etAudio), Slide->Elements(1));
  EXPECT_FALSE(Slide->ElementList().AllPrepared());
  for (int i = 0; i < Slide->ElementCount(); ++i) Slide->Elements(i)->SetPreparedLow(true);
  EXPECT_TRUE(Slide->ElementList().AllPrepared());
  // Resizing goes down from the presentation to the elements: it marks them as resizing and takes
  // back the prepared state set just above.
  Presentation->Resizing();
  EXPECT_TRUE(dvd->Resizing());
  EXPECT_FALSE(dvd->Prepared());
}

}  // namespace
}  // namespace zv::test
