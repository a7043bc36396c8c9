// Live resource data through the painters: sharing by hash, the master
// controller, play counts, acquisitions across undo, readiness from a
// player thread, delayed change delivery, preparing with the controller
// unlocked, and freeing on the collector's thread.
#include <gtest/gtest.h>

#include <thread>

#include "model_fixture.h"
#include "ZV.Presentations.GarbageCollector.h"
#include "ZV.TestResources.h"

namespace zv::test {
namespace {

// Drives real slide elements and their painters against test resource kinds, and checks which live
// data object a painter ends up with and what happens to it afterwards. A test makes an element,
// gives its foreground a resource and attaches it. The painter then finds matching data in the
// controller's resource data list or gets data of its own, and plays, prepares or releases through
// it. Child controllers use the list of the controller they were added to, so their elements can
// meet in one data object. Changes travel the other way, from the data through the controller to
// the element and its slide, and the recording controller keeps them as notices that the tests
// count. Data that loses its last painter leaves the list and is freed on the collector's thread,
// so tests that watch the freeing flush the collector before they look.
class LiveTest : public ModelTest {
 protected:
  LiveTest() {
    RegisterTestResourceKinds();
    Controller.SetRenderer(&Renderer);
  }

  // An element of the slide whose foreground shows a resource of the kind
  // for the file.
  template <class R = ThxTestStillResource>
  static ThxSlideElement* AddMedia(ThxSlide* On, const std::u16string& File, bool Interactive = false) {
    // The element's kind follows the resource type: a timed resource goes on a video element, the
    // rest on an image element. Text and web elements have rules of their own, so tests that need
    // them build the element by hand.
    ThxSlideElement* element = On->CreateElement(std::is_same_v<R, ThxTestTimedResource> ? etVideo : etImage, -1);
    auto* resource = new R(CreateUID());
    resource->SetFileName(File);
    // The painter takes the new resource as its own, since the resource belongs to no element yet.
    // One that already belongs to another element or layer would be copied instead.
    element->ForegroundPainter()->SetResource(resource);
    // Set before attaching, because attaching is where shared or exclusive data is chosen and an
    // interactive layer asks for exclusive data.
    if (Interactive) element->ForegroundPainter()->SetInteractive(true);
    element->AttachResourceData();
    return element;
  }
  // Null when the foreground has no data, for example after a preview dropped the data of a hidden
  // element.
  static ThxShowResourceData* DataOf(ThxSlideElement* Element) { return Element->ForegroundPainter()->ResourceData(); }
  // Null as well when the data is of a still kind, so call it for elements made with the timed
  // resource.
  static ThxTestTimedData* TimedOf(ThxSlideElement* Element) { return dynamic_cast<ThxTestTimedData*>(DataOf(Element)); }

  // One renderer serves the fixture's controller and the extra controllers that the tests create.
  ThxTestRendererView Renderer;
};

TEST_F(LiveTest, TwoStillPaintersOfOneControllerShareOneData) {
  ThxSlideElement* a = AddMedia(Slide, u"a.png");
  ThxSlideElement* b = AddMedia(Slide, u"a.png");
  ThxSlideElement* other = AddMedia(Slide, u"b.png");
  ASSERT_NE(DataOf(a), nullptr);
  EXPECT_EQ(DataOf(a), DataOf(b));
  EXPECT_NE(DataOf(a), DataOf(other));
  EXPECT_EQ(DataOf(a)->PainterCount(), 2);
  // Three elements but two files: a.png gives one data with two painters, b.png gives the second
  // data.
  EXPECT_EQ(Controller.ResourceDataList()->Count(), 2);
}

TEST_F(LiveTest, AnInteractiveTimedPainterSharesOnlyWithItsMaker) {
  ThxSlideElement* maker = AddMedia<ThxTestTimedResource>(Slide, u"v.mp4", true);
  ThxSlideElement* interactive = AddMedia<ThxTestTimedResource>(Slide, u"v.mp4", true);
  // The same file and the same controller, yet two data objects: the second painter's MatchedUID
  // is not the one recorded in the maker's data.
  EXPECT_NE(DataOf(maker), DataOf(interactive));
  EXPECT_EQ(DataOf(maker)->MatchedUID(), maker->ForegroundPainter()->MatchedUID());
  EXPECT_TRUE(DataOf(maker)->Interactive());
  // The hot hash never equals a painter's hash, so only the maker's
  // MatchedUID opens the data to an exclusive request.
  EXPECT_NE(DataOf(maker)->HotDataHash(), DataOf(maker)->DataHash());
}

TEST_F(LiveTest, AChildSharesItsMastersDataAndTheLowestIndexIsMaster) {
  ThxRecordingShowController child1, child2;
  child1.SetRenderer(&Renderer);
  child2.SetRenderer(&Renderer);
  Controller.AddChild(&child1);
  Controller.AddChild(&child2);
  EXPECT_EQ(child1.ResourceDataList(), Controller.ResourceDataList());
  // The indexes run against the order of adding, so the master is seen to follow the index: child2
  // with 1 wins over child1 with 2.
  child1.SetIndex(2);
  child2.SetIndex(1);
  auto slideOf = [](ThxRecordingShowController& c) {
    ThxPresentation* p = c.PresentationList().CreatePresentation(ptPresentation);
    return AddSlide(*p);
  };
  ThxSlideElement* e1 = AddMedia(slideOf(child1), u"a.png");
  ThxSlideElement* e2 = AddMedia(slideOf(child2), u"a.png");
  ASSERT_EQ(DataOf(e1), DataOf(e2));
  // The list's own controller has no painter of the data here.
  EXPECT_FALSE(DataOf(e1)->IsMasterController(&child1));
  EXPECT_TRUE(DataOf(e1)->IsMasterController(&child2));
  ThxSlideElement* own = AddMedia(Slide, u"a.png");
  EXPECT_EQ(DataOf(own), DataOf(e1));
  // Once the list's own controller has a painter of the data it becomes the master, ahead of
  // child2, which was the master until then.
  EXPECT_TRUE(DataOf(own)->IsMasterController(&Controller));
  // The children are locals and go before the fixture's controller, so they are detached and their
  // presentations cleared while all controllers still exist.
  Controller.RemoveChild(&child1);
  Controller.RemoveChild(&child2);
  child1.PresentationList().Clear();
  child2.PresentationList().Clear();
}

TEST_F(LiveTest, ShowPausesCountTheSlidesThatStillPlay) {
  ThxSlide* second = AddSlide(*Presentation);
  ThxSlideElement* a = AddMedia<ThxTestTimedResource>(Slide, u"v.mp4");
  ThxSlideElement* b = AddMedia<ThxTestTimedResource>(second, u"v.mp4");
  ThxTestTimedData* data = TimedOf(a);
  ASSERT_EQ(data, TimedOf(b));
  a->Play(kPlayShow);
  b->Play(kPlayShow);
  EXPECT_EQ(data->PlayCount(), 2);
  // The play count goes from 2 to 1 here, which does not reach the player. The pause of b takes it
  // from 1 to 0 and makes the one real pause call.
  a->Pause(kPlayShow);
  EXPECT_EQ(data->PauseCalls.load(), 0) << "the other slide still plays it";
  b->Pause(kPlayShow);
  EXPECT_EQ(data->PauseCalls.load(), 1);
  b->Pause(kPlayShow);
  EXPECT_EQ(data->PlayCount(), 0) << "a pause without a play stops at 0";
}

TEST_F(LiveTest, PlayReasonsByLayerKind) {
  struct Case {
    bool Interactive;
    ThxPlayBackState State;
    uint8_t Reasons;
    int Plays;
  };
  // A layer that is not interactive starts when it is prepared, even with the transport stopped,
  // and ignores the transport. An interactive layer does the opposite: it ignores preparing and
  // starts on the transport, provided the state is playing and not paused.
  const Case cases[] = {
      {false, pbsStopped, kPlayPrepare, 1}, {false, pbsStopped, kPlayTransport, 0},
      {true, pbsPlaying, kPlayPrepare, 0},  {true, pbsPlaying, kPlayTransport, 1},
      {true, pbsPaused, kPlayTransport, 0},
  };
  for (const Case& c : cases) {
    Controller.SetPlayState(c.State);
    // A fresh UID as file name gives each case data of its own, so PlayCalls starts at 0 and no
    // case sees the plays of an earlier one.
    ThxSlideElement* e = AddMedia<ThxTestTimedResource>(Slide, CreateUID(), c.Interactive);
    e->Play(c.Reasons);
    EXPECT_EQ(TimedOf(e)->PlayCalls.load(), c.Plays) << c.Interactive << " " << int(c.Reasons);
  }
}

TEST_F(LiveTest, DeleteAndUndoKeepTheElementsCountEqualToItsList) {
  ThxSlideElement* e = AddMedia(Slide, u"a.png");
  // Each of the two render states that show the slide holds one acquisition, which is why the
  // element and its data both count 2.
  Controller.SetRenderStateSlide(rskCurrent, Slide);
  Controller.SetRenderStateSlide(rskActive, Slide);
  ASSERT_EQ(e->AquireCount(), 2);
  ThxShowResourceData* data = DataOf(e);
  EXPECT_EQ(data->AquireCount(), 2);
  // Leaving the list gives back both acquisitions at once, although the slide is still current and
  // active. The undo must take them again to match the list, or the two ClearRenderState calls at
  // the end would not bring the count back to exactly 0.
  Slide->ElementList().DeleteElement(Slide->ElementList().IndexOf(e));
  EXPECT_EQ(e->AquireCount(), 0);
  EXPECT_EQ(data->AquireCount(), 0);
  ASSERT_TRUE(Stack->Undo());
  ASSERT_GE(Slide->ElementList().IndexOf(e), 0);
  EXPECT_EQ(e->AquireCount(), Slide->ElementList().AquireCount());
  EXPECT_EQ(DataOf(e)->AquireCount(), 2);
  Controller.ClearRenderState(rskActive);
  Controller.ClearRenderState(rskCurrent);
  EXPECT_EQ(e->AquireCount(), 0);
}

TEST_F(LiveTest, ReleasingTheLastAcquisitionUnpreparesAndAcquiringDoesNotPrepare) {
  ThxSlideElement* e = AddMedia(Slide, u"a.png");
  e->AquireResourceData();
  ASSERT_TRUE(e->ForegroundPainter()->Prepare(false));
  EXPECT_TRUE(DataOf(e)->Prepared());
  e->ReleaseResourceData();
  EXPECT_FALSE(DataOf(e)->Prepared());
  e->ReleaseResourceData();  // unmatched: nothing below 0
  EXPECT_EQ(DataOf(e)->AquireCount(), 0);
  // The count is 1 again, but the data stays unprepared until someone calls Prepare.
  e->AquireResourceData();
  EXPECT_FALSE(DataOf(e)->Prepared());
}

TEST_F(LiveTest, ThePlayerTurnsReadyOnItsThreadAndTheSlideIsTold) {
  ThxSlideElement* e = AddMedia<ThxTestTimedResource>(Slide, u"v.mp4");
  // For a timed kind Prepare only begins the work: the slide is not ready until the player reports
  // that it has loaded.
  e->ForegroundPainter()->Prepare(false);
  EXPECT_FALSE(Slide->Ready());
  Controller.TakeNotices();
  // The checks below follow without a wait, so they rely on the readiness having been delivered by
  // the time FinishLoading returns.
  TimedOf(e)->FinishLoading();
  EXPECT_NE(TimedOf(e)->ReadyThread, std::this_thread::get_id());
  EXPECT_TRUE(Slide->Ready());
  EXPECT_EQ(Controller.Count("SlideReady " + U8(Slide->UID())), 1);
}

TEST_F(LiveTest, ChangesWaitWhileTheControllerIsBusyAndAreDeliveredOnce) {
  ThxSlideElement* e = AddMedia(Slide, u"a.png");
  ThxShowResourceData* data = DataOf(e);
  std::thread other([&] {
    Controller.Lock();
    // This thread holds the controller's lock itself. Whatever notices this change leaves are
    // thrown away below, so that the counts further down belong to the blocked change alone.
    data->DimsChanged();
    Controller.UnLock();
  });
  other.join();
  Controller.TakeNotices();
  std::thread blocked([&] {
    Controller.Lock();
    // The innermost thread is joined while its parent still holds the controller's lock.
    // Invalidate therefore must not wait for that lock, or both threads would hang; it keeps its
    // flag on the data and posts a message instead.
    std::thread([&] { data->Invalidate(); }).join();
    Controller.UnLock();
  });
  blocked.join();
  EXPECT_EQ(Controller.Count("post 36906"), 1);
  EXPECT_EQ(data->ResFlags(), cfInvalidate);
  // The retry on the main thread.
  Controller.DeliverDelayedChanges();
  EXPECT_EQ(Controller.Count("ResourceDataChanged 1"), 1);
  EXPECT_EQ(data->ResFlags(), 0);
}

TEST_F(LiveTest, ResourceChangedDelayTakesEveryDatasFlags) {
  ThxSlideElement* e = AddMedia(Slide, u"a.png");
  DataOf(e)->AddResFlags(cfDimsChanged);
  // The call returns the collected flags and clears them on the data in the same step, so a second
  // delivery finds nothing left to report.
  EXPECT_EQ(Controller.ResourceDataList()->ResourceChangedDelay(0), cfDimsChanged);
  EXPECT_EQ(DataOf(e)->ResFlags(), 0);
}

TEST_F(LiveTest, ChangesInsideTheDataLockAreDeliveredWhenItIsReleased) {
  ThxSlideElement* e = AddMedia(Slide, u"a.png");
  ThxShowResourceData* data = DataOf(e);
  Controller.TakeNotices();
  // While the data is locked, changes are only gathered in its flags. The two changes below then
  // arrive as a single notice when the lock is released, not as two.
  data->Lock();
  data->Changed();
  data->DimsChanged();
  EXPECT_EQ(Controller.Count("ResourceDataChanged 6"), 0);
  data->UnLock();
  EXPECT_EQ(Controller.Count("ResourceDataChanged 6"), 1);
}

TEST_F(LiveTest, PreparingInThreadUnlocksTheController) {
  ThxSlideElement* e = AddMedia(Slide, u"a.png");
  // Starts as true so that the test also fails when the callback never runs.
  bool lockedDuring = true;
  static_cast<ThxTestStillData*>(DataOf(e))->DuringPrepare = [&] { lockedDuring = Controller.LockedByThisThread(); };
  Controller.Lock();
  EXPECT_TRUE(e->ForegroundPainter()->Prepare(true));
  // The lock is let go only for the work itself: Prepare takes it again before it returns, so the
  // caller's UnLock still matches its Lock.
  EXPECT_TRUE(Controller.LockedByThisThread());
  Controller.UnLock();
  EXPECT_FALSE(lockedDuring);
}

TEST_F(LiveTest, AResultForDataTheElementNoLongerShowsIsDropped) {
  ThxSlideElement* e = AddMedia(Slide, u"a.png");
  auto* data = static_cast<ThxTestStillData*>(DataOf(e));
  // A default thread id belongs to no running thread, so it stands for "not freed yet".
  std::atomic<std::thread::id> freedOn{};
  data->FreedOn = &freedOn;
  // Meanwhile the main thread takes the layer's data away: the data goes
  // to the collector, which waits until the painter is done with it.
  // The data must outlive the prepare that works on it unlocked.
  data->DuringPrepare = [&] {
    e->ForegroundPainter()->SetResourceData(nullptr);
    EXPECT_EQ(freedOn.load(), std::thread::id()) << "freed while it prepares";
  };
  Controller.Lock();
  // The work itself finished, but by then the painter no longer had this data, so the result is
  // refused and Prepare reports false.
  EXPECT_FALSE(e->ForegroundPainter()->Prepare(true));
  Controller.UnLock();
  // Waits, with a limit, until the collector has freed what it was handed. The data writes to the
  // local freedOn when it goes, so the test must not end before that.
  ASSERT_TRUE(ThxGarbageCollector::Global()->Flush(5000));
  EXPECT_NE(freedOn.load(), std::thread::id());
  EXPECT_NE(freedOn.load(), std::this_thread::get_id());
}

TEST_F(LiveTest, TheLastPainterLeavingFreesTheDataOnTheCollectorThread) {
  ThxSlideElement* e = AddMedia(Slide, u"a.png");
  auto* data = static_cast<ThxTestStillData*>(DataOf(e));
  std::atomic<std::thread::id> freedOn{};
  data->FreedOn = &freedOn;
  Slide->ElementList().DeleteElement(Slide->ElementList().IndexOf(e));  // held by the undo action
  Stack->Clear();  // frees the element, its painters, the last painter of the data
  // Checked before the flush: the data is out of the list as soon as its last painter has gone, so
  // no new painter can find it while it waits to be freed.
  EXPECT_EQ(Controller.ResourceDataList()->Count(), 0);
  ASSERT_TRUE(ThxGarbageCollector::Global()->Flush(5000));
  EXPECT_NE(freedOn.load(), std::thread::id());
  EXPECT_NE(freedOn.load(), std::this_thread::get_id());
}

TEST_F(LiveTest, AResourceOfAnotherElementOrLayerIsCopied) {
  ThxSlideElement* a = AddMedia(Slide, u"a.png");
  ThxSlideElement* b = Slide->CreateElement(etImage, -1);
  ThxShowResource* original = a->ForegroundPainter()->OwnResource();
  // The resource already belongs to the foreground of a, so b gets a copy with the same UID and
  // the original stays where it is.
  b->ForegroundPainter()->SetResource(original);
  ThxShowResource* copy = b->ForegroundPainter()->OwnResource();
  ASSERT_NE(copy, original);
  EXPECT_EQ(copy->UID(), original->UID());
  EXPECT_EQ(copy->Element(), b);
  EXPECT_EQ(original->Element(), a);
  // The same element is not enough: a resource belongs to one layer, so the background of a gets a
  // copy too.
  a->BackgroundPainter()->SetResource(original);
  EXPECT_NE(a->BackgroundPainter()->OwnResource(), original);
  EXPECT_EQ(a->ForegroundPainter()->OwnResource(), original);
}

TEST_F(LiveTest, RotationIsKeptRelativeToTheElement) {
  ThxSlideElement* e = Slide->CreateElement(etImage, -1);
  e->SetRotationLow(20);
  ThxElementPainter* painter = e->ForegroundPainter();
  // The painter is given 10 on screen and stores the difference to its element: 10 - 20 = -10,
  // kept as 350. Reading adds the element's 20 again: 350 + 20 = 370, which is 10.
  painter->SetRotation(10);
  EXPECT_EQ(e->StyleProperties().GetPropertyValue(u"Foreground", u"Rotation", ThxVariant::Int(0)).ToInt64(), 350);
  EXPECT_EQ(painter->Rotation(), 10);
  EXPECT_EQ(e->ShapePainter()->PaintRotation(), 0);
}

TEST_F(LiveTest, PointsOfContentWithoutSizeMapToZero) {
  ThxSlideElement* e = AddMedia(Slide, u"a.png");
  e->SetRotationLow(0);
  ThxShowResourceData* data = DataOf(e);
  data->SetWidth(0);
  data->SetHeight(0);
  TPointF point(5, 5);
  // Without a width and height there is no scale to map by. The point is changed in place and
  // comes out as 0,0, not as the result of a division by zero.
  e->ForegroundPainter()->ResourceToScreen(point);
  EXPECT_EQ(point.X, 0);
  EXPECT_EQ(point.Y, 0);
}

TEST_F(LiveTest, ATextElementsForegroundAlwaysUsesItsOwnResource) {
  ThxSlide* masterSlide = AddSlide(*Presentation);
  ThxSlideElement* master = AddMedia(masterSlide, u"m.png");
  ThxSlideElement* text = Slide->CreateElement(etText, -1);
  ThxSlideElement* image = Slide->CreateElement(etImage, -1);
  text->SetMasterElementLow(master);
  image->SetMasterElementLow(master);
  // The text has a master with a resource and none of its own, and still answers null. The image
  // in the same position falls back to its master's resource, which does not count as overriding.
  EXPECT_EQ(text->ForegroundPainter()->Resource(), nullptr);
  EXPECT_EQ(image->ForegroundPainter()->Resource(), master->ForegroundPainter()->OwnResource());
  EXPECT_FALSE(image->ForegroundPainter()->ResourceOverriden());
  // The links are cut so that no element still points at a master when the slides are torn down.
  text->SetMasterElementLow(nullptr);
  image->SetMasterElementLow(nullptr);
}

}  // namespace
}  // namespace zv::test

namespace zv::test {
namespace {

TEST_F(LiveTest, AWebElementNeverShares) {
  // Both elements name the same file, which would be enough for two images to share one data
  // object.
  auto web = [&] {
    ThxSlideElement* e = Slide->CreateElement(etWeb, -1);
    auto* resource = new ThxTestStillResource(CreateUID());
    resource->SetFileName(u"page");
    e->ForegroundPainter()->SetResource(resource);
    e->AttachResourceData();
    return e;
  };
  EXPECT_NE(DataOf(web()), DataOf(web()));
}

TEST_F(LiveTest, VolumeMixFollowsMutesAndTheViewShare) {
  ThxSlideElement* e = AddMedia<ThxTestTimedResource>(Slide, u"v.mp4");
  ThxElementPainter* painter = e->ForegroundPainter();
  painter->SetVolume(80);
  Controller.SetVolume(50);
  Slide->SetViewPercent(0.5f);
  // The layer's volume, the controller's volume and the slide's visible share multiply: 80 * 50% *
  // 0.5 = 20. The same figure must come from the painter, the slide and the data.
  EXPECT_EQ(painter->GetVolumeMix(DataOf(e)), 20);
  EXPECT_EQ(Slide->GetVolumeMix(DataOf(e)), 20);
  EXPECT_EQ(DataOf(e)->VolumeMix(), 20);
  EXPECT_TRUE(Slide->HasAudio());
  e->SetInternalMute(true);
  EXPECT_EQ(painter->GetVolumeMix(DataOf(e)), 0);
  EXPECT_FALSE(Slide->HasAudio());
  painter->SetMute(true);  // also clears the element's internal mute
  EXPECT_FALSE(e->InternalMute());
  EXPECT_EQ(painter->GetVolumeMix(DataOf(e)), 0);
  EXPECT_FALSE(Slide->HasAudio()) << "a muted layer has no sound";
  painter->SetMute(false);
  // The mute is off again, so it is the volume of 0 alone that makes the layer count as silent.
  painter->SetVolume(0);
  EXPECT_FALSE(Slide->HasAudio());
}

TEST_F(LiveTest, HiddenElementsArePreparedAndKeepTheirDataOnlyOnTheLiveMainOutput) {
  ThxSlideElement* text = Slide->CreateElement(etText, -1);
  text->StyleProperties().Field(u"Element", u"Hidden", dtBoolean, true)->SetAsBoolean(true);
  // A hidden text counts as prepared without any preparing, whereas a hidden web element must
  // still be prepared.
  EXPECT_TRUE(text->Prepared());
  ThxSlideElement* web = Slide->CreateElement(etWeb, -1);
  web->StyleProperties().Field(u"Element", u"Hidden", dtBoolean, true)->SetAsBoolean(true);
  EXPECT_FALSE(web->Prepared());

  ThxSlideElement* hidden = AddMedia(Slide, u"a.png");
  hidden->StyleProperties().Field(u"Element", u"Hidden", dtBoolean, true)->SetAsBoolean(true);
  // AddMedia attached the data while the element was still visible. It takes this second call,
  // made after hiding, to apply the rule and drop it.
  EXPECT_FALSE(hidden->AttachResourceData()) << "a preview drops the data of hidden elements";
  EXPECT_EQ(DataOf(hidden), nullptr);

  ThxRecordingShowController live(dmLive, dtMain);
  live.SetRenderer(&Renderer);
  ThxSlide* onAir = AddSlide(*live.PresentationList().CreatePresentation(ptPresentation));
  ThxSlideElement* kept = AddMedia(onAir, u"a.png");
  kept->StyleProperties().Field(u"Element", u"Hidden", dtBoolean, true)->SetAsBoolean(true);
  // The same steps as above on a live main output: the data stays attached, so the element has it
  // at hand when it is shown again.
  EXPECT_TRUE(kept->AttachResourceData());
  EXPECT_NE(DataOf(kept), nullptr);
  live.PresentationList().Clear();
}

TEST_F(LiveTest, PreparedThumbnailDataSharesItsSizeOnlyBetweenThumbnailControllers) {
  ThxRecordingShowController thumbsA(dmThumbs), thumbsB(dmThumbs);
  ThxTestStillData source(thumbsA.ResourceDataList());
  // Set directly, without a real prepare, so that Assign has a prepared state and a size to pass
  // on.
  source.SetPreparedLow(true);
  source.SetWidth(300);
  source.SetHeight(200);
  source.SetPreMultiplied(false);
  ThxTestStillData thumb(thumbsB.ResourceDataList());
  thumb.Assign(&source);
  EXPECT_TRUE(thumb.GetPrepared());
  EXPECT_EQ(thumb.Width(), 300);
  EXPECT_FALSE(thumb.PreMultiplied());
  // Between a thumbnail controller and another kind the prepared state and the size stay behind:
  // the width is still the initial 1, not 300. The PreMultiplied setting comes over in both cases.
  ThxTestStillData edit(Controller.ResourceDataList());
  edit.Assign(&source);
  EXPECT_FALSE(edit.GetPrepared());
  EXPECT_EQ(edit.Width(), 1);
  EXPECT_FALSE(edit.PreMultiplied());
}

// Records the points its input arrives at.
class InputData : public ThxTestStillData {
 public:
  using ThxTestStillData::ThxTestStillData;
  // Returning true marks the input as handled, which the painter passes on to its caller.
  bool MouseDown(ThxMouseButton, ThxShiftState, ThxCursor&, const TPointF& Point) override {
    Last = Point;
    return true;
  }
  bool ContextMenu(const TPointF& Point, ThxMenuRef) override {
    Last = Point;
    return true;
  }
  TPointF Last;
};

TEST_F(LiveTest, InputArrivesInTheDataPixels) {
  ThxSlideElement* e = Slide->CreateElement(etImage, -1);
  e->StyleProperties();  // element rectangle 0,0 0x0 until sized
  auto* data = new InputData(Controller.ResourceDataList());
  e->ForegroundPainter()->SetResourceData(data);
  Controller.ResourceDataList()->Add(data);
  data->SetWidth(200);
  data->SetHeight(100);
  // Without an extent the content rectangle cannot map: points stay.
  ThxCursor cursor = 0;
  EXPECT_TRUE(e->ForegroundPainter()->MouseDown(0, 0, cursor, TPointF(3, 4)));
  EXPECT_EQ(data->Last.X, 3);
  // A variable and not a temporary, because ContextMenu writes the mapped-back point into its
  // argument. The two directions differ when there is no extent: on the way in the point stays
  // 3,4, on the way back it becomes 0,0.
  TPointF point(3, 4);
  EXPECT_TRUE(e->ForegroundPainter()->ContextMenu(point, nullptr));
  EXPECT_EQ(point.X, 0) << "mapped back through a content rectangle without extent";
  EXPECT_EQ(e->BackgroundPainter()->GetSizerAtPoint(TPointF(1, 1)), esNone);
}

TEST_F(LiveTest, AssignResourceFollowsTheMasterUnlessTheLayerIsOverridden) {
  ThxSlideElement* e = AddMedia(Slide, u"own.png");
  auto* master = new ThxTestStillResource(u"m");  // handed to the element below
  master->SetFileName(u"master.png");
  // The foreground follows its master: its own resource goes.
  e->ForegroundPainter()->AssignResource(master, patFromMaster);
  EXPECT_EQ(e->ForegroundPainter()->OwnResource(), nullptr);
  EXPECT_FALSE(e->Prepared());
  // Overridden, an assignment not from the master takes the resource, an
  // unattached one as it is.
  e->SetMasterOverridesLow(mofForeground);
  e->ForegroundPainter()->AssignResource(master, 0);
  EXPECT_EQ(e->ForegroundPainter()->OwnResource(), master);
  EXPECT_EQ(master->Element(), e);
  // From the master an overridden layer stays as it is.
  e->ForegroundPainter()->AssignResource(nullptr, patFromMaster);
  EXPECT_EQ(e->ForegroundPainter()->OwnResource(), master);
}

// A text kind for the copy rule: texts get a uid of their own.
class TextLike : public ThxTestStillResource {
 public:
  explicit TextLike(const std::u16string& UID) : ThxTestStillResource(UID, rtText) {}
};

TEST_F(LiveTest, ATextOfAnotherElementIsCopiedWithANewUid) {
  ThxShowResource::RegisterClass(rtText, [](const std::u16string& UID) { return std::make_unique<TextLike>(UID); });
  ThxSlideElement* a = Slide->CreateElement(etText, -1);
  ThxSlideElement* b = Slide->CreateElement(etText, -1);
  auto* text = new TextLike(u"t-1");
  text->SetTitle(u"Verse");
  a->ForegroundPainter()->SetResource(text);
  b->ForegroundPainter()->SetResource(text);
  ThxShowResource* copy = b->ForegroundPainter()->OwnResource();
  ASSERT_NE(copy, text);
  // An image's copy keeps the UID of its original; a text's copy does not.
  EXPECT_NE(copy->UID(), text->UID());
  EXPECT_EQ(U8(copy->Title()), "Verse") << "the content comes over by merging";
  EXPECT_EQ(text->Element(), a);
  // The registration is static and would outlast this fixture, so it is taken back for the tests
  // that follow.
  ThxShowResource::UnregisterClass(rtText);
}

TEST_F(LiveTest, MergingAThemesResourceKeepsWhatTheElementOwns) {
  ThxPresentation* theme = Presentation->Themes().CreatePresentation(ptTheme);
  ThxSlideElement* source = AddMedia(AddSlide(*theme), u"theme.png");
  source->ForegroundPainter()->OwnResource()->SetTitle(u"Theme");
  struct Case {
    const char16_t* UID;
    ThxMasterOverrideFlags Overrides;
    const char* Title;
  };
  const Case cases[] = {
      {u"PHOTO", 0, "Own"},              // a theme element takes no content from its theme
      {u"x-1", mofForeground, "Own"},    // an overridden layer keeps its own
      {u"x-2", 0, "Theme"},              // otherwise the theme's content comes over
  };
  for (const Case& c : cases) {
    // A new element per case, because the UID, the override flags and the title set for one case
    // would carry over into the next.
    ThxSlideElement* e = AddMedia(Slide, u"own.png");
    e->SetUID(c.UID);
    e->SetMasterOverridesLow(c.Overrides);
    e->ForegroundPainter()->OwnResource()->SetTitle(u"Own");
    e->ForegroundPainter()->MergeResource(source->ForegroundPainter()->OwnResource());
    EXPECT_EQ(U8(e->ForegroundPainter()->OwnResource()->Title()), c.Title) << U8(c.UID);
  }
}

TEST_F(LiveTest, OnlyTheMasterOutputDrivesVolumeAndStop) {
  ThxRecordingShowController child;
  child.SetRenderer(&Renderer);
  Controller.AddChild(&child);
  // The child's index is one above the fixture's controller, which therefore stays the master
  // output of the shared data.
  child.SetIndex(Controller.Index() + 1);
  ThxSlideElement* own = AddMedia<ThxTestTimedResource>(Slide, u"v.mp4");
  ThxSlideElement* mirrored =
      AddMedia<ThxTestTimedResource>(AddSlide(*child.PresentationList().CreatePresentation(ptPresentation)), u"v.mp4");
  ThxTestTimedData* data = TimedOf(own);
  ASSERT_EQ(data, TimedOf(mirrored));
  // Attaching may already have set a volume, so the checks compare with this value and not with 0.
  const int before = data->VolumeChanges.load();
  // The child's painter keeps its own setting, but the shared player is not touched, so a mirrored
  // output cannot turn down or stop what the master output is playing.
  mirrored->ForegroundPainter()->SetVolume(10);
  mirrored->Stop();
  EXPECT_EQ(data->VolumeChanges.load(), before);
  EXPECT_EQ(data->StopCalls.load(), 0);
  own->ForegroundPainter()->SetVolume(10);
  own->Stop();
  EXPECT_EQ(data->VolumeChanges.load(), before + 1);
  EXPECT_EQ(data->StopCalls.load(), 1);
  Controller.RemoveChild(&child);
  child.PresentationList().Clear();
}

TEST_F(LiveTest, ContentChangesReachTheElementAndRepaintsTheSlide) {
  ThxSlideElement* e = AddMedia(Slide, u"a.png");
  GoCurrent(Slide);
  ASSERT_TRUE(e->ForegroundPainter()->Prepare(false));
  // Prepare worked on the layer's data; the element's own prepared mark is a separate state and is
  // set by hand here.
  e->SetPreparedLow(true);
  ASSERT_TRUE(e->Prepared());
  DataOf(e)->Invalidate();
  EXPECT_TRUE(e->Prepared()) << "a repaint leaves the element prepared";
  EXPECT_GE(Controller.Count("Invalidate"), 1);
  // Set again so that the next check depends on Changed alone, whatever the repaint before it did.
  e->SetPreparedLow(true);
  DataOf(e)->Changed();
  EXPECT_FALSE(e->Prepared()) << "changed content must be prepared again";
  EXPECT_GE(Controller.Count("ShowChanged"), 1);
  Controller.ClearRenderState(rskCurrent);
}

}  // namespace
}  // namespace zv::test
