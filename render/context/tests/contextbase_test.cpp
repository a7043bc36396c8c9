// The context base over the recording device: factories, start-up, the
// reset protocol, state caches with save and restore, render targets, swap
// chains, the paint lock and the built-in filters.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "HX.LogList.h"
#include "HX.SysUtils.h"
#include "context_fixture.h"

namespace zv {
namespace {

using test::Eventually;
using test::Id;
using test::InitialisedContext;
using test::Matching;

// The slot is never cleared, so the check runs in a fresh process of this
// program where nothing registered.
TEST(ContextFactory, RaisesTheMessageWhileNothingIsRegistered) {
  // The "fast" style would fork this process, and the child would inherit a method registered by
  // an earlier test. The threadsafe style starts the program again and runs just this test in it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child reports by exit code: 0 when the text matches in full, 1 when another text came, 2
  // when Create returned without raising. The pattern on stderr is just a part of the message, so
  // the full comparison rests on the code.
  EXPECT_EXIT(
      {
        try {
          ThxContext::Create();
        } catch (const Exception& e) {
          std::fprintf(stderr, "%s\n", e.what());
          std::exit(std::string(e.what()) ==
                            "No default context loaded. Include HX.ContextDX9 or HX.ContextMAC in your uses clause."
                        ? 0
                        : 1);
        }
        std::exit(2);
      },
      ::testing::ExitedWithCode(0), "No default context loaded");
}

// Both methods build the same class, so the type cannot tell them apart. The second one captures a
// recorder, and finding that very recorder in the new context proves which method ran.
TEST(ContextFactory, TheLastRegistrationWins) {
  auto recorder = std::make_shared<ThxDeviceRecorder>();
  ThxContext::RegisterDefaultCreateMethod([] { return ThxContextRecording::Create(); });
  ThxContext::RegisterDefaultCreateMethod([recorder] { return ThxContextRecording::Create(recorder); });
  IhxContextPtr context = ThxContext::Create();
  ASSERT_TRUE(context);
  EXPECT_FALSE(context->GetValid());  // not initialised yet
  EXPECT_EQ(std::static_pointer_cast<ThxContextRecording>(context)->Recorder(), recorder);
}

// Create has two forms here. The one with a parent and a rectangle has no method behind it and
// raises; the one with an existing window handle goes through the method registered below, which
// wraps the handle it is given.
TEST(ContextFactory, HandlesRaiseTheHandleMessageWithoutAMethod) {
  const char* message =
      "No default context handle loaded. Include HX.ContextDX9 or HX.ContextMAC in your uses clause.";
  // No parent method is ever registered in this system.
  try {
    ThxContextHandle::Create(nullptr, TRectF{0, 0, 10, 10});
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), message);
  }
  ThxContextHandle::RegisterDefaultCreateMethod(
      [](ThxWindowHandle h) { return std::make_shared<ThxRecordingHandle>(h); });
  EXPECT_EQ(ThxContextHandle::Create(ThxWindowHandle(7))->GetHandle(), ThxWindowHandle(7));
}

TEST(ContextBase, VertRetractIntervalIsMillisecondsPerRefresh) {
  auto context = ThxContextRecording::Create();
  // The interval is 1000 / rate with the fraction dropped: 1000 / 60 = 16.67 gives 16 and 1000 /
  // 144 = 6.94 gives 6. A rate of 0 must give 0 instead of dividing by it.
  const std::pair<uint32_t, uint32_t> cases[] = {{60, 16}, {144, 6}, {50, 20}, {0, 0}};
  for (auto [rate, interval] : cases) {
    context->SetVertRetrace(rate);
    EXPECT_EQ(context->GetVertRetractInterval(), interval) << rate;
  }
}

// The handle, the chain and the context refer to one another after start-up, and each of these
// links is checked. The recorded lines then pin the order of the device calls.
TEST(ContextBase, InitContextMakesTheMainSwapChainCurrentAndSetsDefaultStates) {
  auto context = ThxContextRecording::Create();
  auto handle = std::make_shared<ThxRecordingHandle>(ThxWindowHandle(42));
  auto params = std::make_shared<ThxContextInitParams>();
  params->SetOutputHandle(handle);
  params->SetWantFlipMode(true);
  context->SetInitParams(params);
  EXPECT_NE(context->GetInitParams(), params);  // copied, not taken
  // A null argument means there is no other context whose device could be shared.
  ASSERT_TRUE(context->InitContext(nullptr));

  auto chain = context->GetMainSwapChain();
  ASSERT_TRUE(chain);
  EXPECT_EQ(context->GetSwapChain(), chain);
  EXPECT_EQ(handle->GetSwapChain(), chain);
  EXPECT_EQ(chain->GetHandle(), handle);
  EXPECT_TRUE(chain->GetWantFlipMode());
  EXPECT_EQ(chain->GetResourceTypes(), ThxResourceTypes{rtSwapChain});
  EXPECT_EQ(chain->GetContext(), context);

  const auto lines = context->Recorder()->Take();
  // The whole list is compared, so an extra call or a changed order fails too. The device comes
  // first, then the chain, then the states, which need a device to be set on. The chain is 0x0
  // because nothing has called Resize yet.
  const std::vector<std::string> expected = {
      "InitDevice ForceNew=true",
      "CreateSwapChainLow " + Id(chain),
      // A new chain has no device object yet: it is made when it becomes current.
      "BeforeReinit " + Id(chain),
      "CreateChain " + Id(chain) + " 0x0",
      "BindBackBuffer " + Id(chain) + " 0x0",
      "ResetDeviceStates",
      "SetRenderStateLow rsZEnable rsvZFalse",
      "SetRenderStateLow rsCullMode rsvCullNone",
      "SetRenderStateLow rsAlphaBlend rsvTrue",
      "SetRenderStateLow rsSeparateAlphaBlend rsvFalse",
      "SetRenderStateLow rsBlendOp rsvBlendOpAdd",
      "SetRenderStateLow rsSrcBlend rsvBlendOne",
      "SetRenderStateLow rsDstBlend rsvBlendInvSrcAlpha",
      "SetSamplerStateLow tsamp_AddressU tsampv_Clamp",
      "SetSamplerStateLow tsamp_AddressV tsampv_Clamp",
      "SetSamplerStateLow tsamp_MagFilter tsampv_Linear",
      "SetSamplerStateLow tsamp_MinFilter tsampv_Linear",
      "SetSamplerStateLow tsamp_MipFilter tsampv_Linear",
  };
  EXPECT_EQ(lines, expected);
  // The texture stage defaults are absent from the device lines above, so they are read from the
  // cache instead.
  const auto stages = context->TextureStageStates();
  EXPECT_EQ(stages.at(tssColorOp), 1u);
  EXPECT_EQ(stages.at(tssColorArg1), 16u);
}

// No output window is set here either, yet InitContext answers false and does not raise: the
// device is tried before the window is looked at, and its failure ends the start-up.
TEST(ContextBase, AFailedInitLeavesTheContextInvalidAndScenesFail) {
  auto context = ThxContextRecording::Create();
  context->FailNextInits(1);
  EXPECT_FALSE(context->InitContext(nullptr));
  EXPECT_FALSE(context->GetValid());
  EXPECT_FALSE(context->GetMainSwapChain());
  EXPECT_FALSE(context->BeginScene());
}

TEST(ContextBase, CreateSwapChainRefusesAMissingWindow) {
  auto context = InitialisedContext();
  EXPECT_THROW(context->CreateSwapChain(nullptr, false, false), Exception);
}

// The device comes up first and the missing window is noticed after that, so the device has to be
// freed again before the exception leaves. Without the FreeDevice line a half-started context
// would keep a device that no chain uses.
TEST(ContextBase, InitWithoutAnOutputWindowRaisesAndLeavesNoDevice) {
  auto context = ThxContextRecording::Create();
  EXPECT_THROW(context->InitContext(nullptr), Exception);
  EXPECT_FALSE(context->GetValid());
  EXPECT_FALSE(context->GetMainSwapChain());
  const auto lines = context->Recorder()->Take();
  EXPECT_EQ(lines, (std::vector<std::string>{"InitDevice ForceNew=true", "FreeDevice"}));
  EXPECT_FALSE(context->BeginScene());
}

// ---- Reset protocol -------------------------------------------------------------

TEST(ContextReset, DeviceBackOnTheThirdAttemptTellsEveryResourceOnceInListOrder) {
  // The fixture hands over a started context whose log is already empty, so the tests below
  // compare only what they cause themselves.
  auto context = InitialisedContext();
  auto recorder = context->Recorder();
  context->SetOnDeviceLost([recorder](IhxContext*) { recorder->Add("OnDeviceLost"); });
  context->SetOnDeviceChanged([recorder](IhxContext*) { recorder->Add("OnDeviceChanged"); });
  // Resources are listed in the order of their creation: the main chain from start-up, then these
  // two. The expected DeviceLost lines follow that order.
  auto target = context->CreateTexture2(64, 32, TPixelFormat::BGRA, {rtRenderTarget}, nullptr);
  auto managed = context->CreateTexture2(16, 16, TPixelFormat::BGRA, {rtTexture}, nullptr);
  // The id is kept as text because the reset replaces the chain, and GetMainSwapChain answers with
  // the new one afterwards.
  const std::string oldChain = Id(context->GetMainSwapChain());
  context->Lose();
  // Two failures make the third attempt the one that succeeds. The log is emptied after this, so
  // creating the textures leaves no lines in the comparison.
  context->FailNextInits(2);
  recorder->Take();

  EXPECT_TRUE(context->Reset());

  // Just the notifications and the device attempts are kept; the calls that build the new chain
  // and set its states are left out. A reset passes ForceNew=false, where the first start-up
  // passed true.
  const auto lines = Matching(recorder->Take(), {"DeviceLost", "DeviceChanged", "OnDevice", "InitDevice"});
  const std::vector<std::string> expected = {
      "DeviceLost " + oldChain,
      "DeviceLost " + Id(target),
      "DeviceLost " + Id(managed),
      "OnDeviceLost",
      "InitDevice ForceNew=false failed",
      "InitDevice ForceNew=false failed",
      "InitDevice ForceNew=false",
      // The old main swap chain went with the reset; the two textures and
      // the new chain (listed last) are told.
      "DeviceChanged " + Id(target),
      "DeviceChanged " + Id(managed),
      "DeviceChanged " + Id(context->GetMainSwapChain()),
      "OnDeviceChanged",
  };
  // The lost notices go out once, before the first attempt, and are not repeated for each failure.
  // The changed notices wait until a device exists. In both rounds the context's own event comes
  // after the resources.
  EXPECT_EQ(lines, expected);
  EXPECT_TRUE(context->GetValid());
  EXPECT_FALSE(context->GetResetNeeded());
  // The render target lived in device memory; the managed texture kept its pixels.
  EXPECT_FALSE(target->GetValid());
  EXPECT_TRUE(managed->GetValid());
}

// The old chain goes after the window got its new one; the window keeps
// the link to the new chain.
TEST(ContextReset, TheWindowKeepsItsNewSwapChainWhenTheOldOneGoes) {
  auto context = InitialisedContext();
  auto handle = context->GetInitParams()->GetOutputHandle();
  // A raw pointer, since a shared one would keep the old chain alive and the test needs it to go.
  // It is compared but never followed.
  const auto oldChain = context->GetMainSwapChain().get();
  context->Lose();
  ASSERT_TRUE(context->Reset());
  ASSERT_NE(context->GetMainSwapChain().get(), oldChain);
  // The window was linked to the old chain as well. If the old chain cleared that link on its way
  // out without checking whose it was, the window would be left with no chain here.
  EXPECT_EQ(handle->GetSwapChain(), context->GetMainSwapChain());
  EXPECT_EQ(context->GetSwapChain(), context->GetMainSwapChain());
}

// A texture that runs a callback when it is told the device is lost.
class CallbackTexture : public ThxRecordingTexture {
 public:
  using ThxRecordingTexture::ThxRecordingTexture;
  std::function<void()> OnLost;
  // The base runs first, so this texture's own DeviceLost line is in the log before the callback
  // changes the resource list.
  void DeviceLost() override {
    ThxRecordingTexture::DeviceLost();
    if (OnLost) OnLost();
  }
};

// A resource whose last reference goes while the others are told leaves the
// list without the next one being skipped.
TEST(ContextReset, AResourceReleasedDuringTheFanOutDoesNotHideTheNext) {
  auto context = InitialisedContext();
  auto recorder = context->Recorder();
  IhxTexturePtr first = context->CreateTexture2(8, 8, TPixelFormat::BGRA, {rtTexture}, nullptr);
  // Built directly because CreateTexture2 would not make this class. SetContext is what puts it
  // into the context's resource list, between the first and the third texture.
  auto second = std::make_shared<CallbackTexture>(recorder, 8, 8, TPixelFormat::BGRA, ThxResourceFlags{});
  second->SetContext(context);
  IhxTexturePtr third = context->CreateTexture2(8, 8, TPixelFormat::BGRA, {rtTexture}, nullptr);
  const std::string thirdId = Id(third);
  // The second lets go of one listed before it.
  second->OnLost = [&] { first.reset(); };
  recorder->Take();
  // The list is chain, first, second, third, at indexes 0 to 3. While index 2 is being told, the
  // first one goes and the third slides from 3 to 2. A plain loop would go on to index 3, find the
  // end, and never tell the third.
  context->DeviceLost();
  const auto lost = Matching(recorder->Take(), {"DeviceLost"});
  ASSERT_FALSE(lost.empty());
  EXPECT_EQ(lost.back(), "DeviceLost " + thirdId);
  EXPECT_EQ(context->Resources()->Count(), 3);  // the chain, the second and the third
}

TEST(ContextReset, TwoResetsAskedFromWorkersRunOnceOnTheMainThread) {
  auto context = InitialisedContext();
  std::atomic<int> runs{0};
  std::atomic<bool> onMain{false};
  // The handler's answer counts as the result of the reset, so this test can count runs without a
  // lost device.
  context->SetOnReset([&](IhxContext*) {
    ++runs;
    onMain = ThxThread::IsMainThread();
    return true;
  });
  // Both start as true, so a false afterwards must have been written by the worker.
  bool answers[2] = {true, true};
  std::thread first([&] { answers[0] = context->Reset(); });
  // The workers are joined without the main thread handling queued work in between. Both requests
  // are therefore pending together, which is the case that has to shrink to a single run.
  first.join();
  std::thread second([&] { answers[1] = context->Reset(); });
  second.join();
  EXPECT_FALSE(answers[0]);  // not done yet: it runs later
  EXPECT_FALSE(answers[1]);
  // Still zero, because this thread has not yet turned to its queue.
  EXPECT_EQ(runs, 0);
  // Queued work needs the main thread, so the wait itself has to let that work run.
  EXPECT_TRUE(Eventually([&] { return runs > 0; }));
  // One more round gives a second queued reset, if there were one, the chance to run before the
  // count is checked.
  ThxThread::CheckSynchronize(50);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(onMain);
}

TEST(ContextReset, ResetNowFromAWorkerWaitsForTheMainThread) {
  auto context = InitialisedContext();
  context->Lose();
  // -1 means no answer yet; the worker writes 1 for true and 0 for false.
  std::atomic<int> result{-1};
  std::thread worker([&] { result = context->ResetNow() ? 1 : 0; });
  // This wait must come before the join. The worker is blocked inside ResetNow until the main
  // thread runs the reset, so joining first would leave both threads waiting on each other.
  EXPECT_TRUE(Eventually([&] { return result >= 0; }));
  worker.join();
  EXPECT_EQ(result, 1);
  EXPECT_FALSE(context->GetResetNeeded());
}

// The run cleared the pending flag but the reset itself failed: that is not
// reported as done.
TEST(ContextReset, ResetNowReportsAFailedResetAsFailed) {
  auto context = InitialisedContext();
  // A handler that answers false makes the reset fail while the request still counts as handled.
  // ResetNow has to pass on the reset's result, not just the fact that the request was dealt with.
  context->SetOnReset([](IhxContext*) { return false; });
  std::atomic<int> result{-1};
  std::thread worker([&] { result = context->ResetNow() ? 1 : 0; });
  EXPECT_TRUE(Eventually([&] { return result >= 0; }));
  worker.join();
  EXPECT_EQ(result, 0);
}

TEST(ContextReset, TwoHundredFailedAttemptsLeaveTheContextInvalid) {
  auto context = InitialisedContext();
  auto texture = context->CreateTexture2(8, 8, TPixelFormat::BGRA, {rtRenderTarget}, nullptr);
  context->Lose();
  // More failures than there are attempts, so the loop ends by its limit and not by a success.
  context->FailNextInits(1000);
  // Start-up has already called InitDevice, so the attempts are counted as a difference. ResetLow
  // runs them right here on the calling thread.
  const int before = context->InitDeviceCalls();
  EXPECT_FALSE(context->ResetLow());
  EXPECT_EQ(context->InitDeviceCalls() - before, ThxContextBase::kResetAttempts);
  EXPECT_FALSE(context->GetValid());
  // The texture is a render target, whose contents do not outlive the device.
  EXPECT_FALSE(texture->GetValid());
  EXPECT_FALSE(context->BeginScene());
}

TEST(ContextReset, BeginSceneOnAWorkerSkipsTheFrameAndQueuesTheReset) {
  auto context = InitialisedContext();
  context->Lose();
  std::atomic<int> began{-1};
  std::thread painter([&] { began = context->BeginScene() ? 1 : 0; });
  // Joining at once is fine here: unlike ResetNow, BeginScene does not wait for the main thread.
  // It answers false and leaves the reset queued.
  painter.join();
  EXPECT_EQ(began, 0);
  // The reset runs on this thread during the wait, after which a scene can begin again.
  EXPECT_TRUE(Eventually([&] { return !context->GetResetNeeded(); }));
  EXPECT_TRUE(context->BeginScene());
}

// ---- State caches ------------------------------------------------------------------

TEST(ContextState, RestoreUndoesEveryBlendSamplerAndTextureStageValueSetSinceTheSave) {
  // Declared before the context, so it is destroyed after it and the recording filters stay
  // registered for as long as the context may use them.
  test::ScopedRecordingFilters filters;
  auto context = InitialisedContext();
  ASSERT_TRUE(context->TextStageFilter());
  context->SetTFactorColor(0xFF102030);
  // These are copies, not references; otherwise the changes below would show up in them and the
  // comparison after the restore would prove nothing.
  const auto renderBefore = context->RenderStates();
  const auto samplerBefore = context->SamplerStates();
  const auto stageBefore = context->TextureStageStates();
  ThxContextStatePtr state = context->SaveState();

  // The changes cover two cases: states that had a cached value at the save, which must get it
  // back, and states first set after the save, which have no saved value and must leave the cache.
  context->SetRenderState(rsSrcBlend, rsvBlendZero);
  context->SetRenderState(rsDstBlend, rsvBlendSrcColor);
  context->SetRenderState(rsSrcBlendAlpha, rsvBlendOne);  // first set after the save
  context->SetSamplerState(tsamp_AddressU, tsampv_Wrap);
  context->SetFilterState(tsampv_Point);
  context->SetTextureStageState(tssColorOp, 2);
  context->SetTextureStageState(tssColorArg1, 4);
  // This argument has no saved stage value, so its earlier value is read from the filter itself.
  // Adding 7 makes sure that the new value differs from the old one.
  const int32_t arg2Before = context->TextStageFilter()->GetFilterValuesAsInteger("ColorArg2");
  context->SetTextureStageState(tssColorArg2, arg2Before + 7);  // first set after the save
  context->SetTFactorColor(0xFFFFFFFF);
  context->Recorder()->Take();

  // The state is used up by the restore: the caller's pointer is empty afterwards, so one save
  // cannot be restored twice.
  context->RestoreState(state);
  EXPECT_FALSE(state);
  EXPECT_EQ(context->RenderStates(), renderBefore);
  EXPECT_EQ(context->SamplerStates(), samplerBefore);
  EXPECT_EQ(context->TextureStageStates(), stageBefore);
  EXPECT_EQ(context->FilterState(), tsampv_Linear);
  // The cache alone is not enough. The filter holds its own copies of the stage arguments, and
  // they have to go back as well, also for the argument that was never cached.
  EXPECT_EQ(context->TextStageFilter()->GetFilterValuesAsInteger("ColorArg2"), arg2Before);
  EXPECT_EQ(context->TextStageFilter()->GetFilterValuesAsInteger("ColorArg1"), int32_t(stageBefore.at(tssColorArg1)));

  const auto device = context->Recorder()->Take();
  for (const char* line : {"SetRenderStateLow rsSrcBlend rsvBlendOne", "SetRenderStateLow rsDstBlend rsvBlendInvSrcAlpha",
                           "SetSamplerStateLow tsamp_AddressU tsampv_Clamp",
                           "SetSamplerStateLow tsamp_MinFilter tsampv_Linear"})
    EXPECT_NE(std::find(device.begin(), device.end(), line), device.end()) << line;
  // A state first set in between goes back to the device's own value: the
  // device's states return to their defaults before the saved ones apply.
  ASSERT_FALSE(device.empty());
  // The defaults must come first. Applied after the saved states, they would wipe them out again.
  EXPECT_EQ(device.front(), "DeviceStatesToDefaults");
  // No value was saved for this state, so none is sent; the return to the defaults has already
  // undone it on the device.
  EXPECT_TRUE(Matching(device, {"SetRenderStateLow rsSrcBlendAlpha"}).empty());
  EXPECT_EQ(context->RenderStates().count(rsSrcBlendAlpha), 0u);

  // With nothing first set in between the device's states are left alone.
  ThxContextStatePtr again = context->SaveState();
  // This state was in the cache at the save, so writing the old value back is enough.
  context->SetRenderState(rsSrcBlend, rsvBlendZero);
  context->Recorder()->Take();
  context->RestoreState(again);
  EXPECT_TRUE(Matching(context->Recorder()->Take(), {"DeviceStatesToDefaults"}).empty());

  ThxContextStatePtr none;
  context->RestoreState(none);  // ignored
}

TEST(ContextState, FilterStateSetsAllThreeFiltersButSingleFiltersAreOnlyRecorded) {
  auto context = InitialisedContext();
  context->SetSamplerState(tsamp_MinFilter, tsampv_Point);
  // A single filter reaches the cache but not the device; the device gets the three filters
  // together through SetFilterState.
  EXPECT_TRUE(context->Recorder()->Take().empty());
  EXPECT_EQ(context->SamplerStates().at(tsamp_MinFilter), tsampv_Point);

  // The answer is the previous filter state. It is still linear although the min filter alone was
  // set to point above, so it is not derived from the single sampler entries.
  EXPECT_EQ(context->SetFilterState(tsampv_Point), tsampv_Linear);
  // The min filter is sent even though the cache already holds point for it, as the device was
  // never told.
  const std::vector<std::string> expected = {"SetSamplerStateLow tsamp_MagFilter tsampv_Point",
                                             "SetSamplerStateLow tsamp_MinFilter tsampv_Point",
                                             "SetSamplerStateLow tsamp_MipFilter tsampv_Point"};
  EXPECT_EQ(context->Recorder()->Take(), expected);
  EXPECT_EQ(context->FilterState(), tsampv_Point);
}

// ---- Render targets, swap chains ------------------------------------------------

TEST(ContextTargets, SwitchingEmptiesTheViewPortsAndRestoringBringsThemBack) {
  auto context = InitialisedContext();
  auto a = context->CreateTexture2(32, 32, TPixelFormat::BGRA, {rtRenderTarget}, nullptr);
  auto b = context->CreateTexture2(32, 32, TPixelFormat::BGRA, {rtRenderTarget}, nullptr);
  context->SetRenderTarget(a);
  const auto port = ThxVectorRectF::Create(1, 2, 30, 20);
  const auto post = ThxVectorRectF::Create(3, 4, 10, 10);
  context->SetViewPort(port);
  context->SetViewPortPost(post);

  // Setting the current target again must not count as a switch, or a caller that repeats the call
  // would lose its view ports.
  context->SetRenderTarget(a);  // the current target: view ports stay
  EXPECT_EQ(context->GetViewPort(), port);

  context->Recorder()->Take();
  // The answer carries the old target with the view ports as they were before the switch emptied
  // them.
  ThxContextRenderTargetInfo info = context->SetRenderTarget(b);
  EXPECT_EQ(info.RenderTarget, a);
  EXPECT_EQ(info.ViewPort, port);
  EXPECT_TRUE(context->GetViewPort().IsEmpty());
  EXPECT_TRUE(context->GetViewPortPost().IsEmpty());
  EXPECT_EQ(context->GetRenderTarget(), b);
  const std::vector<std::string> expected = {"RenderTargetChanging", "RenderTargetChanged " + Id(b)};
  EXPECT_EQ(context->Recorder()->Take(), expected);

  // Setting the old target alone would leave both view ports empty, since that is a switch too.
  // The saved ports have to be put back along with it.
  context->RestoreRenderTarget(info);
  EXPECT_EQ(context->GetRenderTarget(), a);
  EXPECT_EQ(context->GetViewPort(), port);
  EXPECT_EQ(context->GetViewPortPost(), post);
}

TEST(ContextSwapChains, AResizeIsAppliedOnceAtTheNextSceneBegin) {
  auto context = InitialisedContext();
  auto chain = std::dynamic_pointer_cast<ThxSwapChain>(context->GetMainSwapChain());
  // Asked twice with the same size: the request is only noted, so the two calls end in one rebuild
  // of the chain.
  context->Resize(1920, 1080, 96);
  context->Resize(1920, 1080, 96);
  EXPECT_TRUE(context->Recorder()->Take().empty());  // nothing until it is activated

  chain->Activate(false);
  const std::vector<std::string> expected = {"BeforeReinit " + Id(chain), "CreateChain " + Id(chain) + " 1920x1080",
                                             "BindBackBuffer " + Id(chain) + " 1920x1080"};
  EXPECT_EQ(context->Recorder()->Take(), expected);
  // The dimensions have taken over the new width along with the chain.
  EXPECT_EQ(context->GetDims()->GetScreenWidth(), 1920);
  // Nothing is pending any more, so a second activation touches no device object.
  chain->Activate(false);
  EXPECT_TRUE(context->Recorder()->Take().empty());
}

TEST(ContextSwapChains, SettingAnotherChainActivatesItAndResetSwapChainGoesBack) {
  auto context = InitialisedContext();
  auto main = context->GetMainSwapChain();
  auto other = context->CreateSwapChain(std::make_shared<ThxRecordingHandle>(ThxWindowHandle(9)), false, false);
  // Emptied after the creation, so a CreateChain line found below comes from the switch and not
  // from CreateSwapChain.
  context->Recorder()->Take();
  context->SetSwapChain(other);
  EXPECT_EQ(context->GetSwapChain(), other);
  EXPECT_EQ(Matching(context->Recorder()->Take(), {"CreateChain"}).size(), 1u);
  EXPECT_TRUE(context->Present(true));
  // Present goes to the current chain, not to the main one, and its argument shows up as "fast".
  EXPECT_EQ(context->Recorder()->Take(), std::vector<std::string>{"PresentChain " + Id(other) + " fast"});
  context->ResetSwapChain();
  EXPECT_EQ(context->GetSwapChain(), main);
  // A new main chain replaces the current one when the old main was current.
  context->SetMainSwapChain(other);
  // Current and main were the same chain after ResetSwapChain, so the current one has to move
  // along; otherwise the context would go on drawing to a chain that is no longer its main one.
  EXPECT_EQ(context->GetSwapChain(), other);
}

TEST(ContextSwapChains, ASceneBeginsOnTheDeviceAndThenAppliesAPendingResize) {
  auto context = InitialisedContext();
  auto chain = context->GetMainSwapChain();
  ASSERT_TRUE(context->BeginScene());
  // With no resize pending the chain adds no line of its own at the start of a scene.
  EXPECT_EQ(context->Recorder()->Take(), std::vector<std::string>{"BeginSceneLow"});
  context->EndScene();
  EXPECT_EQ(context->Recorder()->Take(), std::vector<std::string>{"EndSceneLow"});

  context->Resize(800, 600, 96);
  ASSERT_TRUE(context->BeginScene());
  // The scene opens on the device first and the chain is rebuilt after that, inside the scene. The
  // dimensions must already hold the new size when BeginScene returns.
  const std::vector<std::string> expected = {"BeginSceneLow", "BeforeReinit " + Id(chain),
                                             "CreateChain " + Id(chain) + " 800x600",
                                             "BindBackBuffer " + Id(chain) + " 800x600"};
  EXPECT_EQ(context->Recorder()->Take(), expected);
  EXPECT_EQ(context->GetDims()->GetScreenWidth(), 800);
  EXPECT_EQ(context->GetDims()->GetScreenHeight(), 600);
}

TEST(ContextSwapChains, WithoutASwapChainTheDevicePresents) {
  auto context = InitialisedContext();
  // Null is allowed here and leaves the context without a current chain; Present then falls back
  // to the device.
  context->SetSwapChain(nullptr);
  EXPECT_TRUE(context->Present(false));
  EXPECT_EQ(context->Recorder()->Take(), std::vector<std::string>{"PresentLow"});
}

TEST(ContextBase, InitParamsCopyAllFourValues) {
  auto handle = std::make_shared<ThxRecordingHandle>(ThxWindowHandle(3));
  // The copy is first checked for its defaults. The source then gets a different value in each
  // field, so a field that Assign forgot would still show its default.
  ThxContextInitParams source, copy;
  EXPECT_EQ(copy.GetMarshMode(), dxmmAuto);
  EXPECT_FALSE(copy.GetWantFlipMode());
  EXPECT_FALSE(copy.GetWantRetraceCheck());
  EXPECT_FALSE(copy.GetOutputHandle());
  source.SetMarshMode(dxmmFixed);
  source.SetWantFlipMode(true);
  source.SetWantRetraceCheck(true);
  source.SetOutputHandle(handle);
  copy.Assign(source);
  EXPECT_EQ(copy.GetMarshMode(), dxmmFixed);
  EXPECT_TRUE(copy.GetWantFlipMode());
  EXPECT_TRUE(copy.GetWantRetraceCheck());
  EXPECT_EQ(copy.GetOutputHandle(), handle);
}

TEST(ContextBase, SameDeviceOnlyThroughADirectShare) {
  auto third = InitialisedContext();
  auto a = ThxContextRecording::Create();
  auto b = ThxContextRecording::Create();
  auto params = third->GetInitParams();
  a->SetInitParams(params);
  b->SetInitParams(params);
  // Both contexts start on the third one's device, which makes each of them a direct partner of
  // it.
  ASSERT_TRUE(a->InitContext(third));
  ASSERT_TRUE(b->InitContext(third));
  EXPECT_TRUE(a->SameDevice(a));
  EXPECT_TRUE(a->SameDevice(third));
  EXPECT_TRUE(third->SameDevice(a));
  // The relation holds in both directions but is not carried on: a and b each share with the
  // third, yet they do not count as sharing with each other.
  EXPECT_FALSE(a->SameDevice(b));
  EXPECT_FALSE(a->SameDevice(nullptr));
}

// ---- Paint lock, boost ---------------------------------------------------------

TEST(ContextBase, PaintLockIsHeldAgainstOtherThreads) {
  auto context = InitialisedContext();
  context->LockPaint();
  bool other = true;
  // The attempt is made on a second thread because the lock is meant to keep other threads out.
  std::thread t([&] { other = context->TryLockPaint(); });
  t.join();
  EXPECT_FALSE(other);
  context->UnLockPaint();
  std::thread u([&] {
    other = context->TryLockPaint();
    // Released on the thread that took it, before that thread ends.
    if (other) context->UnLockPaint();
  });
  u.join();
  EXPECT_TRUE(other);
  // Two holds give two pairs of lines. The refused attempt leaves none, so a notification comes
  // only with a lock that was really taken.
  const std::vector<std::string> expected = {"PaintLocked", "PaintUnlocked", "PaintLocked", "PaintUnlocked"};
  EXPECT_EQ(context->Recorder()->Take(), expected);
}

TEST(ContextBase, BoostIsCounted) {
  auto context = InitialisedContext();
  context->BeginBoost();
  context->BeginBoost();
  context->EndBoost();
  context->EndBoost();
  context->EndBoost();  // unbalanced: nothing
  context->BeginBoost();  // and the count is not thrown off by it
  // The count goes 1, 2, 1, 0, and a line appears only on leaving and reaching 0. The extra
  // EndBoost must leave it at 0: at -1 the last BeginBoost would only reach 0 and start nothing.
  const std::vector<std::string> expected = {"BoostStarted", "BoostEnded", "BoostStarted"};
  EXPECT_EQ(context->Recorder()->Take(), expected);
}

}  // namespace
}  // namespace zv
