// The show controller's own promises: numbering and output geometry, the
// prepare thread's name, the master's lock serving its slaves, slaving
// without deadlock, children outliving their master (keeping its live
// data), change notices gathered in brackets and updates and delivered on
// the main thread, and the output side (DPI helper, actual target, device
// objects, slide bounds, resizing, putting presentations).
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <condition_variable>
#include <string>
#include <thread>

#include "HX.MsgHandler.h"
#include "HX.Thread.h"
#include "ZV.LockHolder.h"
#include "ZV.Presentations.h"

namespace zv {
namespace {

class ShowControllerTest : public ::testing::Test {
 protected:
  void SetUp() override { InitializeHXMsgHandler(); }
  // Locals of a test body are destroyed before TearDown runs, so this drain handles whatever the
  // finished test left queued after its controllers are gone. It comes before
  // FinalizeHXMsgHandler, while the message handler still exists.
  void TearDown() override {
    Drain();
    FinalizeHXMsgHandler();
  }
  // CheckSynchronize is called until it reports nothing more to do, so work queued by a callback
  // that has just run is handled in the same call. Tests call this wherever a notice has to arrive
  // before the next check.
  static void Drain() {
    while (ThxThread::CheckSynchronize()) {
    }
  }
};

// The indexes are compared with each other and not with fixed numbers, because other tests in the
// same process may have created controllers before this one.
TEST_F(ShowControllerTest, NewControllersAreNumberedAndStartAt64By48) {
  ThxShowController first, second;
  EXPECT_EQ(second.Index(), first.Index() + 1);
  EXPECT_GE(first.Index(), 1);
  EXPECT_EQ(first.OutputWidth(), 64);
  EXPECT_EQ(first.OutputHeight(), 48);
  // The aspect is rounded to four decimals: 64 / 48 is 1.33333..., and the unrounded quotient
  // would fail this comparison, which allows only a few units in the last place.
  EXPECT_DOUBLE_EQ(first.OutputAspect(), 1.3333);
  EXPECT_EQ(first.Volume(), 100);
  EXPECT_EQ(first.TargetArea(), 56);
}

TEST_F(ShowControllerTest, OutputGeometry) {
  ThxShowController c;
  struct Case {
    TRect Output;
    double Aspect;
  };
  // 1920 / 1080 = 1.77777... is rounded to 1.7778. The rectangle from x 10 to x 10 has no width
  // and the third one no height; both give aspect 0. The last case shows that a normal size works
  // again after the empty ones.
  for (const Case& k : {Case{{0, 0, 1920, 1080}, 1.7778}, Case{{10, 10, 10, 500}, 0}, Case{{0, 0, 300, 0}, 0},
                        Case{{0, 0, 1024, 768}, 1.3333}}) {
    c.SetOutputSize(k.Output);
    EXPECT_EQ(c.OutputWidth(), k.Output.Width());
    EXPECT_DOUBLE_EQ(c.OutputAspect(), k.Aspect) << k.Output.Width() << "x" << k.Output.Height();
  }
  c.SetOutputSize({0, 0, 200, 100});
  c.SetTargetSize({0, 0, 400, 300});
  // The 4:3 target is limited by the output height of 100, so its width is 100 * 4 / 3 = 133. The
  // 67 pixels left over put its left edge at 33, and 33 + 133 = 166 is the right edge.
  EXPECT_EQ(c.ActualTargetSize(), TRect(33, 0, 166, 100)) << "fitted and centred";
  c.SetOutputSize({0, 0, 0, 100});
  EXPECT_EQ(c.ActualTargetSize(), TRect()) << "an empty output fits nothing";
}

// In the initial mode the name has no suffix; other modes are added in brackets. The text is not
// always the enumerator's name: the transition mode ends in "Tran", so renaming an enumerator or
// deriving the text from it would break this test.
TEST_F(ShowControllerTest, DisplayModeNamesThePrepareThread) {
  ThxShowController c;
  EXPECT_EQ(c.PrepareThreadName(), "ShowControllerPrepare");
  c.SetDisplayMode(dmLive);
  EXPECT_EQ(c.DisplayMode(), dmLive);
  EXPECT_EQ(c.PrepareThreadName(), "ShowControllerPrepare (Live)");
  c.SetDisplayMode(dmPreviewEditorTransition);
  EXPECT_EQ(c.PrepareThreadName(), "ShowControllerPrepare (PreviewEditorTran)");
}

TEST_F(ShowControllerTest, ASlaveUsesItsMastersLock) {
  ThxShowController master, slave;
  slave.SetMasterShowController(&master);
  ASSERT_EQ(slave.MasterShowController(), &master);
  EXPECT_EQ(slave.ResourceDataList(), master.ResourceDataList());
  // Locking the slave counts on the master alone. The slave's own depth stays 0, so code that
  // looks at the depth has to ask the controller at the top.
  slave.Lock();
  EXPECT_EQ(master.LockDepth(), 1);
  EXPECT_EQ(slave.LockDepth(), 0);
  slave.UnLock();
  {
    // The holder takes the master's lock on another thread, since an attempt from the owning
    // thread would not show the lock as busy if it may be taken again. Both attempts fail because
    // there is one lock behind the two controllers. The block must end before the next TryLock can
    // succeed.
    ThxLockHolder hold(master);
    EXPECT_FALSE(slave.TryLock()) << "the master is held by another thread";
    EXPECT_FALSE(master.TryLock());
  }
  ASSERT_TRUE(slave.TryLock());
  slave.UnLock();
  slave.SetMasterShowController(nullptr);
}

TEST_F(ShowControllerTest, SlavingTwiceChangesNothingAndNullLeaves) {
  ThxShowController master, other, slave;
  slave.SetMasterShowController(&master);
  // Naming the same master again must not enter the slave a second time; a duplicate would make
  // the count 2 and leave a stale entry behind when the slave moves on.
  slave.SetMasterShowController(&master);
  EXPECT_EQ(master.Children().Count(), 1);
  // Moving straight to another master takes the slave out of the first one's children, without a
  // call with null in between.
  slave.SetMasterShowController(&other);
  EXPECT_EQ(master.Children().Count(), 0);
  EXPECT_EQ(other.Children().IndexOf(&slave), 0);
  slave.SetMasterShowController(nullptr);
  EXPECT_EQ(other.Children().Count(), 0);
  EXPECT_EQ(slave.MasterShowController(), nullptr);
}

// A failure here shows as a test that never ends, not as a failed check. The slave moves from a to
// b and back while the other thread locks the pair as b, a, so the moves must keep to a lock order
// that does not depend on which master is the old one.
TEST_F(ShowControllerTest, MovingBetweenMastersWhileTheyAreBusyDoesNotDeadlock) {
  ThxShowController a, b, slave;
  std::atomic<bool> stop{false};
  // Another thread keeps taking the two masters in the opposite order.
  std::thread other([&] {
    while (!stop) {
      ThxShowControllerPair pair;
      LockShowControllers(&b, &a, pair);
      UnlockShowControllers(pair);
    }
  });
  // Even passes choose b and odd ones a. The last pass is i = 199, which is odd, so the slave ends
  // at a, as checked below.
  for (int i = 0; i < 200; ++i) slave.SetMasterShowController(i % 2 ? &a : &b);
  // The flag must be set before the join, because the other thread leaves its loop only when it
  // sees it.
  stop = true;
  other.join();
  EXPECT_EQ(slave.MasterShowController(), &a);
  slave.SetMasterShowController(nullptr);
}

TEST_F(ShowControllerTest, TakingAPresentationLeavesBothLocksFreeAlsoWhenRefused) {
  ThxShowController from, to;
  to.TakePresentation(from.CreatePresentation(ptSong));
  EXPECT_EQ(from.LockDepth(), 0);
  EXPECT_EQ(to.LockDepth(), 0);
  // A presentation in no list is refused, and the refusal unlocks too.
  ThxPresentation loose(ptSong);
  // The refusal is an exception, so the locks have to be released on that path as well; a depth
  // left at 1 would block the next thread that needs this controller. The count of 1 is the song
  // taken above.
  EXPECT_ANY_THROW(to.TakePresentation(&loose));
  EXPECT_EQ(to.LockDepth(), 0);
  EXPECT_EQ(to.PresentationCount(), 1);
}

TEST_F(ShowControllerTest, ChildrenWorkOnAfterTheirMasterIsFreed) {
  ThxShowController first, second;
  auto master = std::make_unique<ThxShowController>();
  first.SetMasterShowController(master.get());
  second.SetMasterShowController(master.get());
  // The master goes while both children are still registered with it, so its destruction has to
  // detach each of them. Afterwards a child locks itself: its own depth becomes 1, where a slave's
  // would stay 0.
  master.reset();
  for (ThxShowController* child : {&first, &second}) {
    EXPECT_EQ(child->MasterShowController(), nullptr);
    ASSERT_TRUE(child->TryLock());
    EXPECT_EQ(child->LockDepth(), 1);
    child->UnLock();
  }
}

TEST_F(ShowControllerTest, OneOnChangeForAllChangesOfABracket) {
  ThxShowController c;
  int changes = 0;
  c.OnChange = [&](ThxShowController&) { ++changes; };
  c.ChangeBegin();
  c.ShowChanged();
  c.ShowChanged();
  // Draining inside the bracket shows that the notice is held back by the bracket and not merely
  // waiting in the queue. The two changes then arrive as one call after ChangeEnd.
  Drain();
  EXPECT_EQ(changes, 0);
  c.ChangeEnd();
  Drain();
  EXPECT_EQ(changes, 1);
  c.ShowChanged();
  Drain();
  EXPECT_EQ(changes, 2);
  // Loading suppresses the notice even after a drain, so the count stays at the 2 reached before:
  // one for the bracket and one for the single change after it.
  c.BeginLoad();
  c.ShowChanged();
  Drain();
  EXPECT_EQ(changes, 2) << "nothing fires while loading";
  c.EndLoad();
}

// An update remembers which kinds of notice are due, not how often each was asked for: two
// SlideChanged calls give one OnSlideChange. The show end and the slide change are kept apart, so
// neither replaces the other.
TEST_F(ShowControllerTest, AShowEndInsideAnUpdateIsDeliveredWhenItEnds) {
  ThxShowController c;
  int ends = 0, slides = 0;
  c.OnShowEnd = [&](ThxShowController&) { ++ends; };
  c.OnSlideChange = [&](ThxShowController&) { ++slides; };
  c.BeginUpdate();
  c.ShowEnd();
  c.SlideChanged();
  c.SlideChanged();
  Drain();
  EXPECT_EQ(ends, 0);
  c.EndUpdate();
  Drain();
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(slides, 1);
  // The update's pending mark must be used up by the first delivery. With it gone, a show end
  // outside an update is delivered by the next drain and raises the count by exactly one.
  c.ShowEnd();
  Drain();
  EXPECT_EQ(ends, 2);
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// Unlike ShowControllerTest, this fixture sets up no message handler. Tests that need posted
// notices delivered belong on the other fixture.
class ShowControllerStatesTest : public ::testing::Test {
 protected:
  // The list takes ownership of the slide, and the returned pointer is only borrowed: it is good
  // for as long as the slide stays in its presentation.
  ThxSlide* AddSlide(ThxPresentation& p) { return p.SlideList().Add(std::make_unique<ThxSlide>(&p.SlideList())); }
};

TEST_F(ShowControllerStatesTest, AStateHoldsItsSlidesPresentationAndResourceData) {
  ThxShowController c;
  ThxPresentation* p = c.CreatePresentation(ptPresentation);
  ThxSlide* first = AddSlide(*p);
  ThxSlide* second = AddSlide(*p);
  // Putting a slide into a state takes two holds: a delete lock on its presentation and an acquire
  // on its element list. Each state that refers to the slide counts separately.
  c.SetRenderStateSlide(rskCurrent, first);
  EXPECT_EQ(p->DeleteLockCount(), 1);
  EXPECT_EQ(first->ElementList().AquireCount(), 1);
  EXPECT_EQ(c.GetCurrentSlide(), first);
  EXPECT_EQ(c.GetCurrentPresentation(), p);

  c.RenderState(rskCurrent).State = lsSlide;
  // Assign copies the slide and the State value and takes holds of its own, so the presentation
  // now has 2 delete locks, one for each state.
  c.RenderState(rskActive).Assign(c.RenderState(rskCurrent));
  EXPECT_EQ(c.RenderState(rskActive).State, lsSlide);
  EXPECT_EQ(p->DeleteLockCount(), 2);
  // Changing the slide releases the old one and acquires the new one. Both slides belong to p, so
  // its delete locks stay at 2 while each element list is now held once.
  c.SetRenderStateSlide(rskActive, second);
  EXPECT_EQ(first->ElementList().AquireCount(), 1);
  EXPECT_EQ(second->ElementList().AquireCount(), 1);
  EXPECT_EQ(p->DeleteLockCount(), 2);

  c.ClearRenderState(rskActive);
  EXPECT_EQ(c.RenderState(rskActive).State, lsNone);
  EXPECT_EQ(second->ElementList().AquireCount(), 0);
  EXPECT_EQ(p->DeleteLockCount(), 1);
  // The current state still holds the first slide here. Clearing has to empty the states as well
  // as the list, or GetCurrentSlide would return a slide that has been freed.
  c.ClearPresentations();
  EXPECT_EQ(c.PresentationCount(), 0);
  EXPECT_EQ(c.GetCurrentSlide(), nullptr);
}

TEST_F(ShowControllerStatesTest, PresentationLookups) {
  ThxShowController c;
  ThxPresentation* p = c.CreatePresentation(ptSong);
  EXPECT_EQ(c.PresentationCount(), 1);
  EXPECT_EQ(c.GetPresentation(0), p);
  EXPECT_EQ(p->Owner(), &c.PresentationList());
  // With one presentation, index 1 is the first one out of range. An index outside the list
  // throws, while an unknown database id gives null.
  EXPECT_THROW(c.GetPresentation(1), EArgumentOutOfRangeException);
  EXPECT_EQ(c.FindPresentationByDBID(12345), nullptr);
}

TEST_F(ShowControllerStatesTest, ControllerHasItsOwnTextDefaultTable) {
  ThxShowController a, b;
  ASSERT_TRUE(a.TextDefaultHashTable());
  EXPECT_NE(a.TextDefaultHashTable(), b.TextDefaultHashTable());
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// Counts its prepare passes and notes the thread's name during each.
class PassCountingController : public ThxShowController {
 public:
  // The thread has to be stopped in this destructor. By the time the base destructor runs, Mutex
  // and Done are destroyed and the override of PrepareLow is gone, so a pass still running would
  // use dead members.
  ~PassCountingController() override { AbortThreads(); }
  // This replaces the real preparation and only records the pass. The fields are written on the
  // prepare thread and read by the test, so both sides take Mutex.
  void PrepareLow(bool BasicChange, bool InThread) override {
    std::lock_guard lock(Mutex);
    ++Passes;
    ThreadName = PrepareThreadRunningName();
    OnPrepareThread = InThread && !BasicChange && !ThxThread::IsMainThread();
    Done.notify_all();
  }
  void WaitForPasses(int Count) {
    std::unique_lock lock(Mutex);
    // The predicate covers a pass that finished before the wait began, as well as wake-ups without
    // a pass. There is no time limit: if the pass never comes, the test hangs.
    Done.wait(lock, [&] { return Passes >= Count; });
  }
  std::mutex Mutex;
  std::condition_variable Done;
  int Passes = 0;
  std::string ThreadName;
  bool OnPrepareThread = false;
};

TEST_F(ShowControllerTest, ThePrepareThreadRunsOnePassPerWakeUp) {
  PassCountingController c;
  c.AbortThreads();  // never started: returns at once
  c.SetDisplayMode(dmLive);
  c.WakePrepareThread();
  c.WaitForPasses(1);
  // Stopping the thread before the count is read leaves no pass running that could still raise it,
  // so a count of 1 means that one wake-up made one pass.
  c.AbortThreads();
  {
    std::lock_guard lock(c.Mutex);
    EXPECT_EQ(c.Passes, 1);
    EXPECT_EQ(c.ThreadName, "ShowControllerPrepare (Live)");
    EXPECT_TRUE(c.OnPrepareThread);
  }
  // A stopped thread is not final: the next wake-up must start preparing again, which brings the
  // count to 2.
  c.WakePrepareThread();
  c.WaitForPasses(2);
}

}  // namespace
}  // namespace zv

#include "ZV.OffscreenRendererView.h"
#include "ZV.RendererView.h"

namespace zv {
namespace {

class ShowControllerRendererTest : public ShowControllerTest {
 protected:
  void TearDown() override {
    // The factory is registered for the whole process and may hold a reference to a local variable
    // of the test that set it, so it must not stay registered after that test.
    RegisterRendererFactory(nullptr);
    ShowControllerTest::TearDown();
  }
};

TEST_F(ShowControllerRendererTest, CreateRendererNeedsARegisteredFactory) {
  RegisterRendererFactory(nullptr);
  ThxShowController c;
  EXPECT_THROW(c.CreateRenderer(nullptr, {0, 0, 320, 240}, false), Exception);
  EXPECT_EQ(c.Renderer(), nullptr);
}

TEST_F(ShowControllerRendererTest, TheRequestFollowsTheDisplayMode) {
  RegisterRendererFactory(ThxOffscreenRendererView::Factory());
  struct Case {
    ThxPresentationDisplayMode Mode;
    bool Buffered, Simple, Flip, Retrace;
    float MaxZoom;
  };
  // Flip mode is wanted by the live and fold-back outputs alone; retrace checking also by the
  // transition preview. The zoom limit is 2.5 for the editor and its transition and 10 for the
  // rest. Buffered is passed as true in the transition row only.
  for (const Case& k : {Case{dmEdit, false, false, false, false, 2.5f}, Case{dmLive, false, false, true, true, 10},
                        Case{dmThumbs, false, true, false, false, 10},
                        Case{dmPreviewEditorTransition, true, true, false, true, 2.5f},
                        Case{dmFoldBack, false, false, true, true, 10}}) {
    ThxShowController c;
    c.SetDisplayMode(k.Mode);
    // The cast holds because the factory registered above makes views of this class. A test that
    // registers another factory must not copy it unchanged.
    auto* view = static_cast<ThxOffscreenRendererView*>(c.CreateRenderer(nullptr, {0, 0, 320, 240}, k.Buffered));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Request().SimpleOutput, k.Simple) << int(k.Mode);
    EXPECT_EQ(view->Request().WantFlipMode, k.Flip) << int(k.Mode);
    EXPECT_EQ(view->Request().WantRetraceChecking, k.Retrace) << int(k.Mode);
    EXPECT_EQ(view->Request().MaxZoom, k.MaxZoom) << int(k.Mode);
  }
}

TEST_F(ShowControllerRendererTest, AnAttachedRendererOwnsTheGeometry) {
  RegisterRendererFactory(ThxOffscreenRendererView::Factory());
  ThxShowController master, slave;
  master.SetDisplayMode(dmLive);
  auto* view = static_cast<ThxOffscreenRendererView*>(master.CreateRenderer(nullptr, {0, 0, 320, 240}, false));
  EXPECT_EQ(master.Renderer(), view);
  EXPECT_EQ(master.OutputWidth(), 320);
  EXPECT_DOUBLE_EQ(master.OutputAspect(), 1.3333);
  ASSERT_EQ(view->Controllers().size(), 1u);
  ASSERT_TRUE(master.Context());
  EXPECT_TRUE(view->RunFrame());
  EXPECT_EQ(view->Frames(), 1);

  // Sizes travel in both directions: a new output size set on the view reaches the controller
  // together with its aspect, and a target size set on the controller reaches the view.
  view->SetOutputSize({0, 0, 1920, 1080});
  EXPECT_EQ(master.OutputSize(), TRect(0, 0, 1920, 1080));
  EXPECT_DOUBLE_EQ(master.OutputAspect(), 1.7778);
  master.SetTargetSize({0, 0, 1024, 768});
  EXPECT_EQ(view->TargetSize(), TRect(0, 0, 1024, 768));

  slave.SetMasterShowController(&master);
  auto* slaveView = static_cast<ThxOffscreenRendererView*>(slave.CreateRenderer(nullptr, {0, 0, 64, 48}, false));
  // A slave's request names its master's renderer, so the master needs its renderer before the
  // slave creates one.
  EXPECT_EQ(slaveView->Request().MasterRenderer, view);
  slave.SetMasterShowController(nullptr);

  // The view came from CreateRenderer and belongs to the controller, so the pointer is not used
  // after this call. The controller answers with its own copy of the size.
  master.SetRenderer(nullptr);
  EXPECT_EQ(master.Renderer(), nullptr);
  EXPECT_EQ(master.OutputSize(), TRect(0, 0, 1920, 1080)) << "the last output is kept";
}

TEST_F(ShowControllerRendererTest, AMadeRendererIsFreedWhenReplacedOrWithTheController) {
  // Counts the renderers the factory made that are still alive.
  struct CountedView : ThxOffscreenRendererView {
    // The counter is held by reference and touched again in the destructor, so the variable must
    // outlive every view made with it; it is declared before the controller for that reason.
    CountedView(const ThxRendererRequest& Request, int& Alive) : ThxOffscreenRendererView(Request), FAlive(Alive) {
      ++FAlive;
    }
    ~CountedView() override { --FAlive; }
    int& FAlive;
  };
  int alive = 0;
  RegisterRendererFactory(
      [&alive](const ThxRendererRequest& Request) { return std::make_unique<CountedView>(Request, alive); });
  ThxOffscreenRendererView given(ThxRendererRequest{});
  {
    ThxShowController c;
    c.CreateRenderer(nullptr, {0, 0, 64, 48}, false);
    EXPECT_EQ(alive, 1);
    c.CreateRenderer(nullptr, {0, 0, 64, 48}, false);
    EXPECT_EQ(alive, 1) << "the first one went when the second came";
    // Attaching a renderer from outside frees the one the controller made. The given one is not
    // counted, so alive drops to 0.
    c.SetRenderer(&given);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(c.Renderer(), &given);
    c.CreateRenderer(nullptr, {0, 0, 64, 48}, false);
    // Replacing a given renderer only detaches it: it is still there to be asked, and no longer
    // lists the controller.
    EXPECT_TRUE(given.Controllers().empty());
    EXPECT_EQ(alive, 1);
  }
  EXPECT_EQ(alive, 0) << "freed with the controller";
}

TEST_F(ShowControllerRendererTest, AGivenRendererIsNotFreedByTheController) {
  ThxRendererRequest request;
  request.OutputSize = {0, 0, 100, 0};
  auto view = std::make_unique<ThxOffscreenRendererView>(request);
  {
    ThxShowController c;
    c.SetRenderer(view.get());
    EXPECT_EQ(c.OutputAspect(), 0) << "an output without height divides nothing";
  }
  // The controller is gone and the view lives on, so the controller's destructor must have taken
  // itself off the view's list; otherwise the view would keep a dangling pointer.
  EXPECT_TRUE(view->Controllers().empty());
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST_F(ShowControllerRendererTest, RepaintsAndQueriesFollowTheStates) {
  ThxRendererRequest request;
  request.OutputSize = {0, 0, 64, 48};
  ThxOffscreenRendererView view(request);
  ThxShowController c;
  c.SetRenderer(&view);
  c.Invalidate();
  EXPECT_EQ(view.Invalidates(), 1);
  c.BeginUpdate();
  // A paint asked for during an update is not lost: EndUpdate draws the frame itself, without a
  // drain.
  c.Paint();
  EXPECT_EQ(view.Frames(), 0) << "inside an update the frame waits";
  c.EndUpdate();
  EXPECT_EQ(view.Frames(), 1);
  // In thumbnail mode repaint requests do not reach the renderer, so both counters stay at 1.
  c.SetDisplayMode(dmThumbs);
  c.Invalidate();
  c.Paint();
  EXPECT_EQ(view.Invalidates(), 1);
  EXPECT_EQ(view.Frames(), 1);

  EXPECT_TRUE(c.Ready()) << "no current slide";
  EXPECT_EQ(c.SelectedTypes(), 0u);
  EXPECT_EQ(c.FocusedType(), etNone);
  ThxPresentation* p = c.CreatePresentation(ptPresentation);
  ThxSlide* a = p->SlideList().Add(std::make_unique<ThxSlide>(&p->SlideList()));
  ThxSlide* b = p->SlideList().Add(std::make_unique<ThxSlide>(&p->SlideList()));
  c.SetRenderStateSlide(rskActive, a);
  c.RenderState(rskActive).State = lsSlide;
  EXPECT_EQ(c.ActiveSlide(), a);
  EXPECT_EQ(c.ActiveGoLiveState(), lsSlide);
  c.SetRenderStateSlide(rskPaused, b);
  c.SetRenderStateSlide(rskPaint, b);
  // The black state is set on rskPaint alone, so ActiveGoLiveState must now be reading that state
  // and no longer rskActive, which still holds slide a and lsSlide.
  c.RenderState(rskPaint).State = lsBlack;
  EXPECT_EQ(c.ActiveSlide(), b);
  EXPECT_EQ(c.ActiveGoLiveState(), lsBlack);
  EXPECT_FALSE(c.BookMarkActive());
  c.SetRenderStateSlide(rskBookmark, a);
  EXPECT_TRUE(c.BookMarkActive());
  EXPECT_EQ(c.BookMarkPresentation(), p);
  c.ClearPresentations();
  c.SetRenderer(nullptr);
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST_F(ShowControllerStatesTest, TakingAPresentationMovesItBetweenControllers) {
  ThxShowController from, to;
  ThxPresentation* p = from.CreatePresentation(ptSong);
  ThxSlide* slide = p->SlideList().Add(std::make_unique<ThxSlide>(&p->SlideList()));
  // The current state holds a delete lock on the presentation. The move has to clear that state
  // first, which is why the lock count is back at 0 afterwards.
  from.SetRenderStateSlide(rskCurrent, slide);
  EXPECT_EQ(to.TakePresentation(p), p);
  EXPECT_EQ(from.PresentationCount(), 0);
  EXPECT_EQ(from.GetCurrentSlide(), nullptr) << "the old controller's states let go";
  EXPECT_EQ(p->DeleteLockCount(), 0);
  ASSERT_EQ(to.PresentationCount(), 1);
  EXPECT_EQ(p->Owner(), &to.PresentationList());
  EXPECT_EQ(p->ShowController(), &to);
  EXPECT_EQ(to.TakePresentation(p), p) << "already here";
  EXPECT_EQ(to.PresentationCount(), 1);
}

}  // namespace
}  // namespace zv

#include "HX.Context.h"
#include "HX.DPIHelper.h"
#include "HX.FilterGaussianBlur.h"

// The output side: the DPI helper that follows the target and that the
// presentations share, the actual target taken from the renderer, the
// device objects dropped with the device, the slide-bounds notices,
// resizing, putting a presentation in place of another, and the live-data
// list a slave keeps when it leaves its master.
namespace zv {
namespace {

class ShowControllerOutputTest : public ShowControllerTest {
 protected:
  static ThxRendererRequest Request(const TRect& Output) {
    ThxRendererRequest request;
    request.OutputSize = Output;
    return request;
  }
};

TEST_F(ShowControllerOutputTest, TheDPIHelperFollowsTheTargetAndIsSharedByThePresentations) {
  ThxShowController c, other;
  ASSERT_TRUE(c.DPIHelper());
  EXPECT_NE(c.DPIHelper(), other.DPIHelper());
  c.SetOutputSize({0, 0, 1920, 1080});
  c.SetTargetSize({0, 0, 1280, 720});
  // The helper works in target coordinates: it reports 1280 x 720 and not the output's 1920 x
  // 1080.
  EXPECT_EQ(c.DPIHelper()->GetOutputSize(), TRect(0, 0, 1280, 720));

  ThxPresentation* made = c.CreatePresentation(ptSong);
  EXPECT_EQ(made->DPIHelper(), c.DPIHelper());
  ThxPresentation* theme = made->Themes().CreatePresentation(ptSongTheme);
  // Setting a helper on a theme does not change what it answers, because the question goes up to
  // the top presentation. To change a theme's helper, change that of the song it belongs to.
  theme->SetDPIHelper(other.DPIHelper());
  EXPECT_EQ(theme->DPIHelper(), c.DPIHelper()) << "a theme answers with its top presentation's";

  ThxPresentation* moved = other.CreatePresentation(ptPresentation);
  EXPECT_EQ(moved->DPIHelper(), other.DPIHelper());
  c.TakePresentation(moved);
  EXPECT_EQ(moved->DPIHelper(), c.DPIHelper());

  ThxPresentation loose(ptSong);
  EXPECT_TRUE(loose.DPIHelper()) << "without a controller a presentation has a helper of its own";
}

TEST_F(ShowControllerOutputTest, TheActualTargetIsTheRenderersWhileOneIsAttached) {
  // A renderer that places the target its own way.
  class PlacingView : public ThxOffscreenRendererView {
   public:
    using ThxOffscreenRendererView::ThxOffscreenRendererView;
    TRect ActualTargetSize() override { return {5, 6, 7, 8}; }
  };
  ThxShowController c;
  c.SetOutputSize({0, 0, 200, 100});
  c.SetTargetSize({0, 0, 400, 300});
  EXPECT_EQ(c.ActualTargetSize(), TRect(33, 0, 166, 100));
  {
    PlacingView placing(Request({0, 0, 200, 100}));
    c.SetRenderer(&placing);
    EXPECT_EQ(c.ActualTargetSize(), TRect(5, 6, 7, 8));
    // The view is detached before its block ends, so the controller never refers to a destroyed
    // renderer. Detaching does not recompute the rectangle.
    c.SetRenderer(nullptr);
  }
  EXPECT_EQ(c.ActualTargetSize(), TRect(5, 6, 7, 8)) << "the copy stays until the sizes change";

  // A renderer that does not place it itself fits the target into the output.
  ThxOffscreenRendererView plain(Request({0, 0, 300, 100}));
  c.SetRenderer(&plain);
  // Setting the target makes the controller work out the rectangle anew. A 100 x 100 target fills
  // the height of the 300 x 100 output, and the remaining 200 pixels are split evenly, giving 100
  // to 200.
  c.SetTargetSize({0, 0, 100, 100});
  EXPECT_EQ(c.ActualTargetSize(), TRect(100, 0, 200, 100));
  c.SetRenderer(nullptr);
}

TEST_F(ShowControllerOutputTest, LosingTheDeviceEmptiesThePoolAndDropsTheBlurFilter) {
  ThxOffscreenRendererView view(Request({0, 0, 64, 48}));
  ThxShowController c;
  c.SetRenderer(&view);
  const IhxContextPtr context = c.Context();
  ASSERT_TRUE(context);
  EXPECT_EQ(c.FilterGaussianBlur(), nullptr) << "made by the first element that needs one";
  c.SetFilterGaussianBlur(ThxFilterGaussianBlur::Create(context));
  EXPECT_NE(c.FilterGaussianBlur(), nullptr);
  // The pool of the controller is passed in, so the new 32 x 32 target is entered there and
  // counted. That gives DeviceLost something to empty.
  ASSERT_TRUE(context->GetRenderTargetFromBuffer(32, 32, c.RenderTargetList()));
  EXPECT_EQ(c.RenderTargetList().Count(), 1);

  c.DeviceLost();
  EXPECT_EQ(c.FilterGaussianBlur(), nullptr);
  EXPECT_EQ(c.RenderTargetList().Count(), 0);
  c.SetRenderer(nullptr);
}

TEST_F(ShowControllerOutputTest, SlideBoundsNoticesFireInlineLaterOrWhenTheUpdateEnds) {
  ThxShowController c;
  int fired = 0;
  c.OnSlideMinMaxChanged = [&](ThxShowController&) { ++fired; };
  // With true the handler runs inside the call; with false it waits for the next drain.
  c.SlideMinMaxChanged(true);
  EXPECT_EQ(fired, 1) << "inline";
  c.SlideMinMaxChanged(false);
  EXPECT_EQ(fired, 1);
  Drain();
  EXPECT_EQ(fired, 2) << "from message 36911";

  c.BeginUpdate();
  // An open update overrides the request for an inline call: both are held back and merged into
  // one.
  c.SlideMinMaxChanged(true);
  c.SlideMinMaxChanged(true);
  EXPECT_EQ(fired, 2);
  c.EndUpdate();
  Drain();
  EXPECT_EQ(fired, 3) << "once for the update";

  c.ChangeBegin();
  c.SlideMinMaxChanged(true);
  c.ChangeEnd();
  EXPECT_EQ(fired, 3) << "a change bracket defers it to the next update";
  // The empty update is what delivers the notice; ChangeEnd alone leaves it pending. Code that
  // reports bounds inside a change bracket therefore has to expect the handler later.
  c.BeginUpdate();
  c.EndUpdate();
  Drain();
  EXPECT_EQ(fired, 4);

  c.PostSlideMinMaxChanged();
  c.PostSlideMinMaxChanged();
  EXPECT_EQ(fired, 4);
  Drain();
  EXPECT_EQ(fired, 5) << "message 36898 runs it once, inline";
}

TEST_F(ShowControllerOutputTest, ResizingAndZoomingReportTheSlideBoundsAtOnce) {
  ThxOffscreenRendererView view(Request({0, 0, 64, 48}));
  ThxShowController c;
  int fired = 0;
  c.OnSlideMinMaxChanged = [&](ThxShowController&) { ++fired; };
  c.Resizing();
  EXPECT_EQ(fired, 1) << "also without a renderer";
  c.SetRenderer(&view);
  ThxPresentation* p = c.CreatePresentation(ptPresentation);
  ThxSlide* slide = p->SlideList().Add(std::make_unique<ThxSlide>(&p->SlideList()));
  c.SetRenderStateSlide(rskCurrent, slide);
  c.ZoomChanged();
  EXPECT_EQ(fired, 2);
  c.ClearPresentations();
  c.SetRenderer(nullptr);
}

TEST_F(ShowControllerOutputTest, PuttingAPresentationFreesTheOneItReplaces) {
  ThxShowController from, to;
  ThxPresentation* first = to.CreatePresentation(ptSong);
  ThxPresentation* second = to.CreatePresentation(ptSong);
  ThxSlide* shown = first->SlideList().Add(std::make_unique<ThxSlide>(&first->SlideList()));
  to.SetRenderStateSlide(rskCurrent, shown);
  ThxPresentation* moved = from.CreatePresentation(ptPresentation);

  // The call frees the first presentation, so first and shown must not be used below. The count
  // stays 2 because the new one takes slot 0 and does not push the others along.
  to.PutPresentation(0, moved);
  ASSERT_EQ(to.PresentationCount(), 2);
  EXPECT_EQ(to.GetPresentation(0), moved);
  EXPECT_EQ(to.GetPresentation(1), second);
  EXPECT_EQ(to.GetCurrentSlide(), nullptr) << "the freed presentation's slide left the states";
  EXPECT_EQ(from.PresentationCount(), 0);
  EXPECT_EQ(moved->ShowController(), &to);
  EXPECT_EQ(moved->DPIHelper(), to.DPIHelper());
  EXPECT_EQ(to.LockDepth(), 0);
  EXPECT_EQ(from.LockDepth(), 0);

  // Slot 2 is one past the end, and a put replaces but never appends. The index is refused before
  // the new presentation leaves its old list, so it is still counted there.
  EXPECT_THROW(to.PutPresentation(2, from.CreatePresentation(ptSong)), EArgumentOutOfRangeException);
  EXPECT_EQ(from.PresentationCount(), 1) << "a refused put takes nothing";
  EXPECT_ANY_THROW(to.PutPresentation(0, second)) << "already in this list";
  ThxPresentation loose(ptSong);
  EXPECT_ANY_THROW(to.PutPresentation(0, &loose));
  // Here the old and the new presentation are the same object; freeing the old one as usual would
  // destroy the one being put.
  to.PutPresentation(0, moved);
  EXPECT_EQ(to.PresentationCount(), 2) << "putting a presentation where it is changes nothing";
}

TEST_F(ShowControllerOutputTest, ASlaveThatLeavesKeepsItsMastersLiveData) {
  auto master = std::make_unique<ThxShowController>();
  ThxShowController slave;
  const auto own = slave.ResourceDataList();
  slave.SetMasterShowController(master.get());
  const auto shared = master->ResourceDataList();
  EXPECT_EQ(slave.ResourceDataList(), shared);
  // Leaving a master does not bring back the slave's original list: it goes on with the shared
  // one, so the live data it was showing does not disappear.
  slave.SetMasterShowController(nullptr);
  EXPECT_EQ(slave.ResourceDataList(), shared);
  EXPECT_NE(slave.ResourceDataList(), own);
  slave.SetMasterShowController(master.get());
  // This time the master is destroyed with the slave still attached. The list survives because the
  // slave uses it, and its link to the controller is cleared so that nothing follows it into freed
  // memory.
  master.reset();
  EXPECT_EQ(slave.ResourceDataList(), shared);
  EXPECT_EQ(shared->ShowController(), nullptr) << "the list no longer names the freed master";
}

}  // namespace
}  // namespace zv
