// The controller against its renderer's locks: device notices that find the
// controller lock busy wait for the main thread instead of for the lock
// (the renderer sends them with its render lock and the context's lock
// held, which a prepare pass may be waiting for), a device lost during a
// go-live cancels it without painting inside the reset, destruction takes
// the render lock before the controller lock, a presentation taken in is
// laid out afresh for this output, and the slide bounds reach the view.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "HX.ContextFilter.h"
#include "HX.ContextSoft.h"
#include "HX.FilterGaussianBlur.h"
#include "HX.MsgHandler.h"
#include "HX.Thread.h"
#include "ZV.LockHolder.h"
#include "ZV.OffscreenRendererView.h"
#include "ZV.Presentations.h"
#include "golive_fixture.h"

namespace zv::test {
namespace {

void Drain() {
  while (ThxThread::CheckSynchronize()) {
  }
}

constexpr auto kPatience = std::chrono::seconds(60);

// The main thread's message delivery, made before the controllers of a
// test and ended after them.
struct MsgHandlerScope {
  MsgHandlerScope() { InitializeHXMsgHandler(); }
  ~MsgHandlerScope() {
    Drain();
    FinalizeHXMsgHandler();
  }
};

// Logs the device notices as the controller carries them out.
template <class Controller>
class NoticeLogging : public Controller {
 public:
  using Controller::Controller;
  std::vector<std::string> Log;

 protected:
  void DeviceLostLow() override {
    Log.push_back("lost");
    Controller::DeviceLostLow();
  }
  void DeviceChangedLow() override {
    Log.push_back("changed");
    Controller::DeviceChangedLow();
  }
};
using NoticeController = NoticeLogging<ThxShowController>;

TEST(ShowControllerDevice, NoticesThatFindTheLockBusyFollowOnTheMainThreadInTheirOrder) {
  MsgHandlerScope messages;
  {
    NoticeController c;
    c.DeviceLost();
    EXPECT_EQ(c.Log, std::vector<std::string>{"lost"}) << "a free lock: at once";
    {
      ThxLockHolder holder(c);
      c.DeviceLost();
      c.DeviceChanged();
      c.DeviceLost();
      EXPECT_EQ(c.Log.size(), 1u) << "nothing waits for the lock";
    }
    c.DeviceChanged();
    EXPECT_EQ(c.Log.size(), 1u) << "a later notice does not overtake the waiting ones";
    Drain();
    EXPECT_EQ(c.Log, (std::vector<std::string>{"lost", "lost", "changed", "lost", "changed"}));
    c.DeviceLost();
    EXPECT_EQ(c.Log.back(), "lost") << "once delivered, notices run at once again";
    EXPECT_EQ(c.Log.size(), 6u);
  }
}

// A live controller whose prepare pass, once gated, waits inside its slide
// preparation (holding the controller lock) for the device loss to begin
// and then asks its context whether a reset is due, which needs the
// context's lock as making a texture does.
class GatedController : public NoticeLogging<ThxLiveShowController> {
 public:
  GatedController() : NoticeLogging<ThxLiveShowController>(dmLive) {}
  void PrepareSlide(ThxSlide* Slide, bool InThread) override {
    if (InThread && Gate) {
      Gate = false;
      InPrepare.set_value();
      if (LossBegun.wait_for(kPatience) == std::future_status::ready) ContextAnswered = Context()->ResetIfNeeded();
    }
    ThxLiveShowController::PrepareSlide(Slide, InThread);
  }
  std::atomic<bool> Gate{false};
  std::promise<void> InPrepare;
  std::shared_future<void> LossBegun;
  std::atomic<bool> ContextAnswered{false};
};

class DeviceLossTest : private MsgHandlerScope, public GoLiveFixture {
 protected:
  DeviceLossTest() {
    Controller->SetRenderer(nullptr);
    Controller = std::make_unique<GatedController>();
    Controller->SetTargetSize(Request().OutputSize);
    Controller->SetRenderer(&View);
    Gated = static_cast<GatedController*>(Controller.get());
    Show = AddPresentation("show", {0x0000FF, 0x00FF00});
    Controller->GoLiveLow(lsNextPresentation, Show->Slides(0), true, true, true);
    Frame();
  }
  std::shared_ptr<ThxContextSoft> Soft() { return std::dynamic_pointer_cast<ThxContextSoft>(View.Context()); }

  GatedController* Gated = nullptr;
  ThxPresentation* Show = nullptr;
};

TEST_F(DeviceLossTest, ALossWhileAPassHoldsTheLockEndsWithoutAHangAndCancelsTheGoLiveAfter) {
  std::promise<void> lossBegun;
  Gated->LossBegun = lossBegun.get_future().share();
  std::future<void> inPrepare = Gated->InPrepare.get_future();
  Gated->Gate = true;
  ThxSlide* next = Show->Slides(1);
  Controller->GoLive(lsSlide, next, true, true);
  ASSERT_EQ(inPrepare.wait_for(kPatience), std::future_status::ready) << "the pass never began";
  bool told = false;
  View.OnDeviceNotice = [&](bool Lost) {
    if (!Lost || told) return;
    told = true;
    // The context's lock and the render lock are held from here on.
    lossBegun.set_value();
  };
  Soft()->SimulateDeviceLoss();
  // The frame finds the device lost and resets it on this (the main) thread.
  EXPECT_TRUE(View.RunFrame());
  View.OnDeviceNotice = nullptr;
  ASSERT_TRUE(told);
  EXPECT_TRUE(Gated->Log.empty()) << "the pass held the lock: the notices wait for the main thread";
  ASSERT_TRUE(next->WaitForPrepareEvent(60000));
  Drain();
  EXPECT_TRUE(Gated->ContextAnswered) << "the pass got the context once the reset was over";
  EXPECT_EQ(Gated->Log, (std::vector<std::string>{"lost", "changed"}));
  EXPECT_EQ(Uid(rskActive), "show.2") << "the slide the pass handed over shows at once";
  EXPECT_EQ(Uid(rskPaint), "-");
  EXPECT_EQ(Uid(rskPrepare), "-");
}

TEST_F(DeviceLossTest, ALossCancelsAWaitingGoLiveAtOnceAndAsksForAFrameWithoutPaintingInsideTheReset) {
  Controller->GoLiveLow(lsSlide, Show->Slides(1), true, true, false);
  ASSERT_EQ(Uid(rskPrepare), "show.2");
  Controller->SetFilterGaussianBlur(ThxFilterGaussianBlur::Create(View.Context()));
  const int frames = View.Frames(), invalidates = View.Invalidates();
  View.AnimationLog.clear();
  Soft()->SimulateDeviceLoss();
  ASSERT_TRUE(View.RunFrame());
  EXPECT_EQ(Gated->Log, (std::vector<std::string>{"lost", "changed"}));
  EXPECT_EQ(Uid(rskActive), "show.2");
  EXPECT_EQ(Uid(rskPrepare), "-");
  EXPECT_EQ(Uid(rskPaint), "-");
  EXPECT_FALSE(Show->Slides(0)->Showing());
  EXPECT_EQ(View.Frames(), frames + 1) << "no scene begins on the device being reset, only the frame that found it lost";
  EXPECT_GT(View.Invalidates(), invalidates) << "a frame is asked for";
  EXPECT_TRUE(View.AnimationLog.empty()) << "the render lock already holds the frames off";
  EXPECT_EQ(Controller->FilterGaussianBlur(), nullptr);
}

// A renderer view that records the locks held when a controller leaves it
// and when it is freed.
class LockRecordingView : public IhxRendererView {
 public:
  LockRecordingView(std::vector<std::string>& Log, ThxShowController*& LockOwner) : FLog(Log), FLockOwner(LockOwner) {}
  ~LockRecordingView() override { FLog.push_back(FDepth == 0 ? "freed unlocked" : "freed locked"); }
  std::shared_ptr<IhxContext> Context() const override { return nullptr; }
  int32_t Lock() override {
    FLog.push_back(FLockOwner && FLockOwner->LockDepth() > 0 ? "render lock after the controller lock" : "render lock");
    return ++FDepth;
  }
  int32_t UnLock() override {
    FLog.push_back("render unlock");
    return --FDepth;
  }
  void RemoveShowController(ThxShowController*) override {
    const bool controllerLocked = FLockOwner && FLockOwner->LockDepth() > 0;
    FLog.push_back(FDepth > 0 && controllerLocked ? "left under both locks" : "left");
  }

 private:
  std::vector<std::string>& FLog;
  ThxShowController*& FLockOwner;
  int32_t FDepth = 0;
};

TEST(ShowControllerDestruction, TheRendererIsLeftUnderTheRenderLockThenTheControllerLockAndFreedAfter) {
  MsgHandlerScope messages;
  std::vector<std::string> log;
  ThxShowController* lockOwner = nullptr;
  RegisterRendererFactory([&](const ThxRendererRequest&) { return std::make_unique<LockRecordingView>(log, lockOwner); });
  {
    auto c = std::make_unique<ThxShowController>();
    lockOwner = c.get();
    c->CreateRenderer(nullptr, {0, 0, 64, 48}, false);
    log.clear();
    c.reset();
  }
  EXPECT_EQ(log, (std::vector<std::string>{"render lock", "left under both locks", "render unlock", "freed unlocked"}));

  // A slave's lock is its master's: that one is held while the slave leaves
  // its renderer and its master.
  log.clear();
  ThxShowController master;
  lockOwner = &master;
  {
    LockRecordingView view(log, lockOwner);
    {
      ThxShowController slave;
      slave.SetMasterShowController(&master);
      slave.SetRenderer(&view);
    }
    EXPECT_EQ(master.Children().Count(), 0);
    EXPECT_EQ(master.LockDepth(), 0) << "every lock was given back";
    EXPECT_EQ(log, (std::vector<std::string>{"render lock", "left under both locks", "render unlock"}));
  }
  RegisterRendererFactory(nullptr);
}

class ShowControllerLayoutTest : private MsgHandlerScope, public ::testing::Test {};

ThxRendererRequest Request(const TRect& Output) {
  ThxRendererRequest request;
  request.OutputSize = Output;
  return request;
}

TEST_F(ShowControllerLayoutTest, APresentationTakenInKeepsNoSpacingMeasuredForAnotherOutput) {
  ThxShowController before, after;
  ThxOffscreenRendererView view(Request({0, 0, 320, 180}));
  after.SetRenderer(&view);
  ThxPresentation* p = before.CreatePresentation(ptPresentation);
  ThxSlide* slide = p->SlideList().Add(std::make_unique<ThxSlide>(&p->SlideList()));
  p->CalculateAspectDims();
  ASSERT_FALSE(slide->MaintainSpacing());
  after.TakePresentation(p);
  EXPECT_FALSE(slide->MaintainSpacing()) << "nothing was measured on entry";
  view.SetOutputSize({0, 0, 640, 360});
  EXPECT_TRUE(slide->MaintainSpacing()) << "the next layout of this output measures it";
  after.SetRenderer(nullptr);
}

TEST_F(ShowControllerLayoutTest, TheSlideBoundsReachEveryElementOnceNoDragRuns) {
  ThxOffscreenRendererView view(Request({0, 0, 320, 180}));
  IhxContextDims* dims = view.Context()->GetDims();
  dims->SetOutputSize(ThxVectorRectF::Create(0, 0, 320, 180));
  dims->SetScreenSize(320, 180, 96);
  ThxShowController c;
  c.SetRenderer(&view);
  ThxPresentation* p = c.CreatePresentation(ptPresentation);
  ThxSlide* slide = p->SlideList().Add(std::make_unique<ThxSlide>(&p->SlideList()));
  ThxSlideElement* element = slide->CreateElement(etImage, -1);
  auto* color = new ThxColorResource(CreateUID());
  color->SetColor(0x00FF00);
  element->ForegroundPainter()->SetResource(color);
  element->SetPositionLow(1.5f, 0.25f, 0.5f, 0.5f);
  c.SetRenderStateSlide(rskCurrent, slide);
  int told = 0;
  c.OnSlideMinMaxChanged = [&](ThxShowController&) { ++told; };
  const ThxVectorRectF page = dims->CalculateMinMaxDims();

  const ThxVectorRectF untouched = dims->GetMinMaxDims();
  c.SetMouseDragging(true);
  c.SlideMinMaxChanged(true);
  Drain();
  EXPECT_EQ(told, 0) << "not while a drag runs";
  EXPECT_EQ(dims->GetMinMaxDims(), untouched);
  c.SetMouseDragging(false);
  c.BeginUpdate();
  c.EndUpdate();
  Drain();
  EXPECT_EQ(told, 1) << "with the next update once the drag ended";
  const ThxVectorRectF world = dims->GetMinMaxDims();
  EXPECT_GT(world.Width, page.Width);
  const ThxVectorRectF shown = dims->ScreenToWorld(element->MinMaxDims());
  EXPECT_GE(world.Left + world.Width, shown.Left + shown.Width - 0.001f) << "the element off the page";
  EXPECT_LE(world.Left, page.Left + 0.001f) << "and the page";
  c.ClearRenderState(rskCurrent);
  c.SetRenderer(nullptr);
}

}  // namespace
}  // namespace zv::test
