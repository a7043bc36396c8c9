// Window swap chains of the software device: over a window system of the
// test's own (sizes, re-creation, bounded retries, pacing, the boost) and
// over real X servers (Xvfb, each test its own display): the X11 presenter
// with and without MIT-SHM, and the probe's paced presents.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "HX.ContextSoft.h"
#include "HX.SysUtils.h"
#include "Platform.Ticks.h"
#include "Platform.X11Present.h"
#include "soft_fixture.h"
#include "zv_xvfb.h"

#include <xcb/randr.h>

namespace zv {
namespace {

using test::ScopedSoftSwitches;
using test::ScopedSoftWindowSystem;
using test::SoftContext;
using test::XvfbServer;

std::shared_ptr<ThxSwapChainSoft> MainChain(const std::shared_ptr<ThxContextSoft>& c) {
  return std::dynamic_pointer_cast<ThxSwapChainSoft>(c->GetMainSwapChain());
}

// The size is compared when the handle is updated, but the chain is rebuilt only when a scene
// begins. ChainCreations counts the rebuilds, so it tells a needless one from a late one.
TEST(SoftSwapChain, TakesTheWindowSizeAndIsRecreatedOnceAfterAResize) {
  ScopedSoftWindowSystem ws;
  ws.System->Windows[5] = {10, 20, 320, 180};
  auto c = SoftContext({}, 5);
  auto chain = MainChain(c);
  ASSERT_TRUE(chain && chain->GetValid());
  EXPECT_EQ(chain->ChainCreations(), 1);
  EXPECT_EQ(chain->GetWidth(), 320u);
  EXPECT_EQ(c->GetRenderTarget()->GetWidth(), 320u) << "the back buffer is the target";

  auto handle = std::dynamic_pointer_cast<ThxDirectXHandle>(c->GetInitParams()->GetOutputHandle());
  handle->UpdateSwapChainSize();  // same rectangle: nothing
  // Only the left edge differs from before. The back buffer depends on width and height alone, so
  // the chain must survive the move.
  ws.System->Windows[5] = {50, 20, 320, 180};
  handle->UpdateSwapChainSize();  // moved only: same size, nothing to do
  ASSERT_TRUE(c->BeginScene());
  EXPECT_EQ(chain->ChainCreations(), 1);

  ws.System->Windows[5] = {50, 20, 400, 220};
  handle->UpdateSwapChainSize();
  EXPECT_EQ(chain->ChainCreations(), 1) << "lazily, at the next activation";
  ASSERT_TRUE(c->BeginScene());
  // The second scene finds the chain up to date. One resize therefore costs one creation, however
  // many scenes follow.
  ASSERT_TRUE(c->BeginScene());
  EXPECT_EQ(chain->ChainCreations(), 2);
  EXPECT_EQ(c->GetRenderTarget()->GetWidth(), 400u);
  // The depth buffer has to follow the new size together with the back buffer it is used with.
  EXPECT_EQ(c->DepthStencilSize(), TPoint(400, 220));
}

TEST(SoftSwapChain, PresentsTheBackBufferIntoTheWindow) {
  ScopedSoftWindowSystem ws;
  ws.System->Windows[5] = {0, 0, 64, 32};
  auto c = SoftContext({}, 5);
  ASSERT_TRUE(c->BeginScene());
  c->Clear(0xFF336699);
  // One present makes exactly one put, and the cleared colour arrives with its alpha byte intact.
  EXPECT_TRUE(c->Present(true));
  EXPECT_EQ(ws.System->Frames->Puts, 1);
  EXPECT_EQ(ws.System->Frames->FirstPixel, 0xFF336699u);
  EXPECT_EQ(ws.System->Frames->Width, 64);
}

TEST(SoftSwapChain, APresentTheWindowKeepsRefusingIsGivenUpAndTheChainMadeAgain) {
  ScopedSoftWindowSystem ws;
  ws.System->Windows[5] = {0, 0, 16, 16};
  auto c = SoftContext({}, 5);
  auto chain = MainChain(c);
  // Each refused put takes one off this counter. 1000 lies well beyond the allowed tries, so what
  // is left afterwards tells exactly how many were made.
  ws.System->Frames->Refusals = 1000;
  EXPECT_FALSE(c->Present(true));
  EXPECT_EQ(ws.System->Frames->Refusals, 1000 - ThxSwapChainSoft::kPutAttempts) << "a bounded number of tries";
  // Giving up marks the chain invalid instead of leaving it half usable; that is what lets the
  // next BeginScene build it again.
  EXPECT_FALSE(chain->GetValid());
  ws.System->Frames->Refusals = 0;
  ASSERT_TRUE(c->BeginScene());
  EXPECT_EQ(chain->ChainCreations(), 2);
  // The presenter is made anew along with the chain, so a broken connection to the window is not
  // carried over.
  EXPECT_EQ(ws.System->Presenters, 2);
  EXPECT_TRUE(c->Present(true));
}

TEST(SoftSwapChain, OneRefusedPutIsRetriedWithinThePresent) {
  ScopedSoftWindowSystem ws;
  ws.System->Windows[5] = {0, 0, 16, 16};
  auto c = SoftContext({}, 5);
  ws.System->Frames->Refusals = 1;
  EXPECT_TRUE(c->Present(true));
  // Puts counts accepted frames only: the refused first try is missing from it and the repeated
  // one is the 1.
  EXPECT_EQ(ws.System->Frames->Puts, 1);
}

TEST(SoftSwapChain, AWindowThatCannotBePresentedToLeavesTheChainInvalid) {
  ScopedSoftWindowSystem ws;  // window 9 is unknown to it
  // Creating the context succeeds even though its window is unknown. The failure shows in the
  // chain's validity, and Present answers false instead of throwing.
  auto c = SoftContext({}, 9);
  auto chain = MainChain(c);
  EXPECT_FALSE(chain->GetValid());
  EXPECT_FALSE(c->Present(true));
}

TEST(SoftSwapChain, FlipWithoutCompositionIsAPlainChainWithoutAnUnavailableLine) {
  ScopedSoftWindowSystem ws;
  ScopedSoftSwitches switches;
  ThxSoftContextSwitches s;
  // The lines counted below are debug output, so debugging has to be switched on before the
  // context is made.
  s.Debugging = true;
  SetSoftContextSwitches(s);
  std::vector<std::string> log;
  SetSoftContextDebugLog([&](const std::string& line) { log.push_back(line); });
  ws.System->Windows[5] = {0, 0, 16, 16};
  auto c = SoftContext({}, 5);
  // Drops what creating the context logged for its own main chain, so the counts below concern the
  // new chain only.
  log.clear();
  auto chain = std::dynamic_pointer_cast<ThxSwapChainSoft>(
      c->CreateSwapChain(ThxDirectXHandle::CreateFromHandle(5), true, false));
  // The chain has to be made current before its validity and its log lines can be checked.
  c->SetSwapChain(chain);
  ASSERT_TRUE(chain->GetValid());
  // The wish for flip mode is settled quietly here: the chain is valid but plain, which is logged
  // as disabled and not as unavailable.
  EXPECT_FALSE(chain->PresentParamsEx().FlipModeEnabled);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Flip Mode Unavailable"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Flip Mode Disabled"), 1);

  // A window that cannot be shown: the flip wish is dropped once, logged.
  log.clear();
  auto lost = std::dynamic_pointer_cast<ThxSwapChainSoft>(
      c->CreateSwapChain(ThxDirectXHandle::CreateFromHandle(77), true, false));
  c->SetSwapChain(lost);
  EXPECT_FALSE(lost->GetValid());
  // The wish itself is cleared, so a later attempt on this chain would ask for a plain one.
  EXPECT_FALSE(lost->GetWantFlipMode());
  EXPECT_EQ(std::count(log.begin(), log.end(), "Flip Mode Unavailable"), 1);
  // The callback refers to the local log, so it must be taken out before that vector goes.
  SetSoftContextDebugLog(nullptr);
}

// Wait measures from the last Mark. Without one it returns at once, even when asked for a whole
// second.
TEST(SoftSwapChain, APresentWaitsOneRefreshAfterThePreviousOne) {
  ThxSoftPacer pacer;
  uint64_t t0 = platform::MonotonicUs();
  pacer.Wait(1000000);
  EXPECT_LT(platform::MonotonicUs() - t0, 1000000u) << "nothing to wait for before the first present";
  pacer.Mark();
  t0 = platform::MonotonicUs();
  pacer.Wait(20000);
  // Checked from below only, since a busy machine may wake late. The clock is read shortly after
  // Mark, so slightly less than the full 20000 us can be seen; the 1000 us of slack cover that.
  EXPECT_GE(platform::MonotonicUs() - t0, 19000u);
}

TEST(SoftSwapChain, TheBoostRunsOnlyWithRetraceCheckASwapChainAndNoSwitchAgainstIt) {
  ScopedSoftWindowSystem ws;
  ScopedSoftSwitches switches;
  ws.System->Windows[5] = {0, 0, 16, 16};
  struct Case {
    bool RetraceCheck;
    bool DisableBoost;
    // The boost needs the retrace check and no switch against it. The other two cases each take
    // away one of these conditions.
    bool Boosted;
  } const cases[] = {{true, false, true}, {false, false, false}, {true, true, false}};
  for (const auto& k : cases) {
    ThxSoftContextSwitches s;
    s.DisableThreadBoost = k.DisableBoost;
    // The switches are set before the context is created, so each case starts with its own.
    SetSoftContextSwitches(s);
    SetSoftContextDebugLog([](const std::string&) {});
    auto c = SoftContext({}, 5, k.RetraceCheck);
    c->BeginBoost();
    EXPECT_EQ(c->Boosted(), k.Boosted) << k.RetraceCheck << k.DisableBoost;
    // EndBoost is also called where no boost began, and must then leave the state as it was.
    c->EndBoost();
    EXPECT_FALSE(c->Boosted());
  }
  SetSoftContextDebugLog(nullptr);
}

TEST(SoftWindowHandle, PlacesShowsAndHidesItsWindowThroughTheWindowSystem) {
  ScopedSoftWindowSystem ws;
  ws.System->Windows[5] = {0, 0, 16, 16};
  ThxDirectXHandle handle(5);
  // The edges come out as whole pixels: 10.5 and 110.5 as 10 and 110, 20.4 as 20, which makes a
  // window of 100 x 60.
  handle.UpdatePosition(TRectF(10.5f, 20.4f, 110.5f, 80));
  const platform::WindowRect placed = ws.System->Windows[5];
  EXPECT_EQ((std::vector<int>{placed.Left, placed.Top, placed.Width, placed.Height}),
            (std::vector<int>{10, 20, 100, 60}));
  // An empty rectangle parks the window as a single pixel left of and above the origin. The size
  // stays positive because a window of zero width or height is not allowed.
  handle.UpdatePosition(TRectF());
  const platform::WindowRect parked = ws.System->Windows[5];
  EXPECT_EQ((std::vector<int>{parked.Left, parked.Top, parked.Width, parked.Height}),
            (std::vector<int>{-1, -1, 1, 1}));
  // Parking is not hiding: the window still counts as visible until SetVisible says otherwise.
  EXPECT_TRUE(handle.GetIsVisible());
  handle.SetVisible(false);
  EXPECT_FALSE(handle.GetIsVisible());
  // A handle without a window answers "not visible" instead of asking the window system about
  // window 0.
  EXPECT_FALSE(ThxDirectXHandle(0).GetIsVisible());
}

TEST(SoftWindowHandle, AnOwnedChildWindowGoesWithItsHandleAWrappedOneStays) {
  ScopedSoftWindowSystem ws;
  ws.System->Windows[5] = {0, 0, 16, 16};
  platform::NativeWindow made;
  {
    // This constructor makes a child of window 5 and owns it, while the one that takes just a
    // window wraps it. Only the owning handle may destroy its window when it goes out of scope.
    ThxDirectXHandle owned(120, 80, 5, false);
    // Kept outside the block so that the window can still be looked up once its handle is gone.
    made = owned.GetHandle();
    EXPECT_TRUE(owned.OwnsHandle());
    EXPECT_EQ(ws.System->Classes[made], "hxDirectXHandle");
    EXPECT_EQ(ws.System->Windows[made].Width, 120);
    { ThxDirectXHandle wrapper(5); }
  }
  // Looked up with count because the index operator would insert the missing window and hide that
  // it was destroyed.
  EXPECT_FALSE(ws.System->Windows.count(made));
  EXPECT_TRUE(ws.System->Windows.count(5));
}

// Registers no window system on purpose, so it relies on the other tests having taken theirs away
// again.
TEST(SoftWindowHandle, WithoutAWindowSystemNoChildWindowCanBeMade) {
  try {
    ThxDirectXHandle handle(10, 10, 0, false);
    // Reached only if the constructor did not throw. The exception is caught by hand so that its
    // text can be compared as well.
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "No window system is registered to make an output window.");
  }
}

TEST(SoftWindowHandle, PlacingTheWindowResizesItsChainAsASizeMessageWould) {
  ScopedSoftWindowSystem ws;
  ws.System->Windows[5] = {0, 0, 64, 32};
  auto c = SoftContext({}, 5);
  auto handle = std::dynamic_pointer_cast<ThxDirectXHandle>(c->GetInitParams()->GetOutputHandle());
  handle->UpdatePosition(TRectF(0, 0, 128, 32));
  // The chain already reports the new width with no BeginScene in between, so code that places a
  // window can rely on the size at once.
  EXPECT_EQ(c->GetMainSwapChain()->GetWidth(), 128u);
}

// The monitor's rate comes from its CRTC's mode: 50 Hz and 144 Hz outputs
// pace at their own rate instead of 60 Hz.
TEST(X11RefreshRate, ModesGiveTheirRateAndMonitorsTheirCrtcs) {
  struct ModeCase {
    uint32_t clock;
    uint16_t htotal, vtotal;
    uint32_t flags;
    double rate;
  };
  // The rate is the clock over the pixels of a whole frame, blanking included: 148500000 / (2200 *
  // 1125) = 60. Interlacing doubles it, 30 frames to 60 fields, and double scan halves 59.94 to
  // 29.97. A zero clock or total gives 0 instead of a division by zero.
  const ModeCase modes[] = {
      {148500000, 2200, 1125, 0, 60.0},                            // 1920x1080 60 Hz
      {148500000, 2640, 1125, 0, 50.0},                            // 1920x1080 50 Hz
      {325080000, 2080, 1085, 0, 144.04},                          // 1920x1080 144 Hz (reduced blanking)
      {74250000, 2200, 1125, XCB_RANDR_MODE_FLAG_INTERLACE, 60.0},  // 1080i: sixty fields
      {25175000, 800, 525, XCB_RANDR_MODE_FLAG_DOUBLE_SCAN, 29.97},
      {0, 800, 525, 0, 0.0},
      {25175000, 0, 525, 0, 0.0},
  };
  for (const ModeCase& m : modes)
    EXPECT_NEAR(platform::RandRModeRate(m.clock, m.htotal, m.vtotal, m.flags), m.rate, 0.01) << m.clock;

  // Rates are rounded to whole hertz: 59.94 to 60 and 143.9 to 144. The last entry has no area and
  // no rate and must not match a monitor. The inexact rectangle below has its centre at (2850,
  // 500), inside the second CRTC, and therefore gets 50.
  const std::vector<platform::ThxCrtcRate> crtcs = {
      {{0, 0, 1920, 1080}, 59.94}, {{1920, 0, 1920, 1080}, 50.0}, {{3840, 0, 2560, 1440}, 143.9}, {{0, 0, 0, 0}, 0}};
  EXPECT_EQ(platform::RefreshRateOfMonitor({0, 0, 1920, 1080}, crtcs), 60u);
  EXPECT_EQ(platform::RefreshRateOfMonitor({1920, 0, 1920, 1080}, crtcs), 50u);
  EXPECT_EQ(platform::RefreshRateOfMonitor({3840, 0, 2560, 1440}, crtcs), 144u);
  // A monitor rectangle that no CRTC has exactly takes the CRTC at its centre.
  EXPECT_EQ(platform::RefreshRateOfMonitor({1900, 0, 1900, 1000}, crtcs), 50u);
  // The centre lies in no CRTC, and in the next line there are none to search. Both answer 0 for
  // "unknown".
  EXPECT_EQ(platform::RefreshRateOfMonitor({-5000, 0, 100, 100}, crtcs), 0u);
  EXPECT_EQ(platform::RefreshRateOfMonitor({0, 0, 1920, 1080}, {}), 0u);
}

// ---- Over X servers -------------------------------------------------------------

void ExpectPutShows(const std::vector<std::string>& extra, bool shm) {
  // The extra arguments go to the server, which is how a caller takes an extension away. The rest
  // is the same for both transports, so they are held to the same pixels.
  XvfbServer x(extra);
  ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
  auto sys = platform::ThxX11WindowSystem::Connect(x.Display());
  EXPECT_EQ(sys->SharedMemoryOffered(), shm);
  EXPECT_FALSE(sys->CompositionEnabled());
  const platform::NativeWindow w = sys->CreateWindow(100, 50, 640, 400);
  ASSERT_NE(w, 0u);
  platform::WindowRect r;
  ASSERT_TRUE(sys->GetWindowRect(w, r));
  EXPECT_EQ(r.Left, 100);
  EXPECT_EQ(r.Width, 640);
  auto presenter = sys->CreatePresenter(w);
  ASSERT_TRUE(presenter);
  EXPECT_EQ(presenter->UsesSharedMemory(), shm);
  std::vector<uint32_t> pixels(640 * 400, 0xFF336699);
  // The very last pixel gets its own colour: a wrong stride or a missing last row or column would
  // be seen there, though not at (10, 10).
  pixels[640 * 399 + 639] = 0xFF00FF00;
  ASSERT_TRUE(presenter->Put(pixels.data(), 640 * 4, 640, 400));
  uint32_t p = 0;
  ASSERT_TRUE(sys->ReadPixel(w, 10, 10, p));
  // Pixels read back from the window carry no alpha, so 0xFF336699 comes back as 0x336699.
  EXPECT_EQ(p, 0x336699u);
  ASSERT_TRUE(sys->ReadPixel(w, 639, 399, p));
  EXPECT_EQ(p, 0x00FF00u);
  EXPECT_FALSE(presenter->PutTranslucent(pixels.data(), 640 * 4, 640, 400)) << "no compositor runs";
  sys->ResizeWindow(w, 200, 100);
  ASSERT_TRUE(sys->GetWindowRect(w, r));
  EXPECT_EQ(r.Width, 200);
  // Once the window is destroyed, asking for its rectangle or a presenter must fail cleanly, even
  // though the earlier presenter object still exists.
  sys->DestroyWindow(w);
  EXPECT_FALSE(sys->GetWindowRect(w, r));
  EXPECT_FALSE(sys->CreatePresenter(w));
}

TEST(X11Present, FramesGoThroughSharedMemoryWhereOffered) { ExpectPutShows({}, true); }

// The server runs with the extension turned off, so the presenter has to send the pixels through
// the connection itself.
TEST(X11Present, FramesGoAsImagePutsWithoutSharedMemory) { ExpectPutShows({"-extension", "MIT-SHM"}, false); }

TEST(X11Present, NoServerIsAClearError) {
  // The type of the exception matters: callers can tell a missing display from other failures by
  // it.
  EXPECT_THROW(platform::ThxX11WindowSystem::Connect(":1999"), platform::EX11Unavailable);
}

TEST(X11Present, TheSoftDeviceShowsItsClearedBackBufferInAnXWindow) {
  XvfbServer x;
  ASSERT_TRUE(x.Ok());
  auto sys = platform::ThxX11WindowSystem::Connect(x.Display());
  const platform::NativeWindow w = sys->CreateWindow(0, 0, 160, 90);
  // The context finds its window through the registered system, so this has to come before it is
  // created.
  platform::RegisterWindowSystem(sys);
  {
    auto c = SoftContext({}, w);
    ASSERT_TRUE(c->BeginScene());
    c->Clear(0xFF102030);
    EXPECT_TRUE(c->Present(false));
    c->EndScene();
  }
  // The inner block has already destroyed the context, so nothing uses the window system when it
  // is taken away. The local pointer keeps it alive for the read below.
  platform::RegisterWindowSystem(nullptr);
  uint32_t p = 0;
  ASSERT_TRUE(sys->ReadPixel(w, 80, 45, p));
  EXPECT_EQ(p, 0x102030u);
}

TEST(X11Present, AChildWindowCarriesItsClassAndLivesInsideItsParent) {
  XvfbServer x;
  ASSERT_TRUE(x.Ok());
  auto sys = platform::ThxX11WindowSystem::Connect(x.Display());
  const platform::NativeWindow parent = sys->CreateWindow(200, 100, 300, 200);
  const platform::NativeWindow child = sys->CreateChildWindow(parent, 120, 80, false, "hxDirectXHandle");
  ASSERT_NE(child, 0u);
  platform::WindowRect r;
  ASSERT_TRUE(sys->GetWindowRect(child, r));
  // The rectangle is in screen coordinates: the child sits at its parent's top left corner and so
  // reports the parent's (200, 100).
  EXPECT_EQ((std::vector<int>{r.Left, r.Top, r.Width, r.Height}), (std::vector<int>{200, 100, 120, 80}));
  EXPECT_NE(sys->CreateChildWindow(parent, 50, 50, true, "hxDirectXHandle"), 0u) << "falls back without alpha";
  // X destroys the children together with their parent, so the child's rectangle can no longer be
  // read.
  sys->DestroyWindow(parent);
  EXPECT_FALSE(sys->GetWindowRect(child, r));
}

TEST(X11Present, WindowsArePlacedShownAndHidden) {
  XvfbServer x;
  ASSERT_TRUE(x.Ok());
  auto sys = platform::ThxX11WindowSystem::Connect(x.Display());
  const platform::NativeWindow w = sys->CreateWindow(0, 0, 50, 50);
  EXPECT_TRUE(sys->IsWindowVisible(w));
  ASSERT_TRUE(sys->SetWindowRect(w, {30, 40, 200, 100}));
  platform::WindowRect r;
  ASSERT_TRUE(sys->GetWindowRect(w, r));
  EXPECT_EQ((std::vector<int>{r.Left, r.Top, r.Width, r.Height}), (std::vector<int>{30, 40, 200, 100}));
  ASSERT_TRUE(sys->ShowWindow(w, false));
  EXPECT_FALSE(sys->IsWindowVisible(w));
  ASSERT_TRUE(sys->ShowWindow(w, true));
  EXPECT_TRUE(sys->IsWindowVisible(w));
  // X does not allow a window of zero width, so the call must report failure.
  EXPECT_FALSE(sys->SetWindowRect(w, {0, 0, 0, 10}));
}

// Returns the rest of the first line that starts with the key and ": ", so "refresh: 60 Hz" gives
// "60 Hz" for "refresh". A missing key gives an empty string, on which the number conversions of
// the caller throw and fail the test.
std::string Value(const std::string& out, const std::string& key) {
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key + ": ", 0) == 0) return line.substr(key.size() + 2);
  return "";
}

TEST(X11Present, TheProbePacesTwoWindowsAndRecreatesTheResizedChainOnce) {
  XvfbServer x;
  ASSERT_TRUE(x.Ok());
  // Set before the probe starts, as it takes the display from its environment.
  test::ScopedEnv display("DISPLAY", x.Display());
  const auto r = test::RunProbe("zvprobe-render", {"present", "1", "--windows", "2"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(Value(r.out, "refresh"), "60 Hz");
  EXPECT_EQ(Value(r.out, "shared memory"), "true");
  // The first window is the one resized: its original chain and one replacement. The second keeps
  // its first chain.
  EXPECT_EQ(Value(r.out, "window 1 chains"), "2");
  EXPECT_EQ(Value(r.out, "window 2 chains"), "1");
  EXPECT_EQ(Value(r.out, "present failures"), "0");
  // Never faster than the refresh: the pacing's lower bound (its speed
  // belongs to the benchmarks).
  EXPECT_GE(std::stod(Value(r.out, "median interval ms")), 15.0) << r.out;
  EXPECT_GT(std::stoi(Value(r.out, "window 2 frames")), 10);
}

TEST(X11Present, TheProbeSaysWhenThereIsNoDisplay) {
  test::ScopedEnv display("DISPLAY", ":1999");
  const auto r = test::RunProbe("zvprobe-render", {"present", "1"});
  // The probe must end with an error code and say why on its error output, not crash or hang; only
  // the start of the message is fixed.
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err.rfind("error: no X display", 0), 0u) << r.err;
}

// Xvfb's RandR shows its one screen through one CRTC. Its own mode has no
// timings (0: the callers pace at 60 Hz); a 50 Hz mode set on the CRTC by
// another client is what the window system then reads.
TEST(X11RefreshRate, TheServersCrtcGivesTheMonitorsRate) {
  XvfbServer x;
  ASSERT_TRUE(x.Ok());
  auto sys = platform::ThxX11WindowSystem::Connect(x.Display());
  EXPECT_EQ(sys->RefreshRate({0, 0, 1280, 1024}), 0u);

  // A second connection plays the other client, so the window system has to learn of the change
  // from the server and not from its own calls.
  xcb_connection_t* c = xcb_connect(x.Display().c_str(), nullptr);
  ASSERT_FALSE(xcb_connection_has_error(c));
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  // RandR expects a client to announce its version first. The reply is not needed, but xcb hands
  // over its memory, so it is freed here.
  std::free(xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 3), nullptr));
  xcb_randr_get_screen_resources_current_reply_t* resources = xcb_randr_get_screen_resources_current_reply(
      c, xcb_randr_get_screen_resources_current(c, screen->root), nullptr);
  ASSERT_TRUE(resources);
  // The lists lie inside the reply block. The ids are copied out, and the block itself is kept for
  // its timestamp until the mode is set.
  xcb_randr_crtc_t crtc = xcb_randr_get_screen_resources_current_crtcs(resources)[0];
  xcb_randr_output_t output = xcb_randr_get_screen_resources_current_outputs(resources)[0];
  xcb_randr_mode_info_t mode{};
  // The clock is the frame's total times the rate: 1688 * 1066 * 50 = 89970400.
  mode.width = 1280, mode.height = 1024, mode.dot_clock = 89970400;  // 1688 x 1066 at 50 Hz
  mode.hsync_start = 1328, mode.hsync_end = 1440, mode.htotal = 1688;
  mode.vsync_start = 1025, mode.vsync_end = 1028, mode.vtotal = 1066;
  const std::string name = "1280x1024_50";
  mode.name_len = uint16_t(name.size());
  xcb_randr_create_mode_reply_t* made = xcb_randr_create_mode_reply(
      c, xcb_randr_create_mode(c, screen->root, mode, uint32_t(name.size()), name.c_str()), nullptr);
  ASSERT_TRUE(made);
  // Waiting for the check makes sure the server has handled the request before the CRTC is set to
  // this mode. It returns null on success, which free accepts.
  std::free(xcb_request_check(c, xcb_randr_add_output_mode_checked(c, output, made->mode)));
  xcb_randr_set_crtc_config_reply_t* set = xcb_randr_set_crtc_config_reply(
      c,
      xcb_randr_set_crtc_config(c, crtc, XCB_CURRENT_TIME, resources->config_timestamp, 0, 0, made->mode,
                                XCB_RANDR_ROTATION_ROTATE_0, 1, &output),
      nullptr);
  ASSERT_TRUE(set);
  EXPECT_EQ(set->status, XCB_RANDR_SET_CONFIG_SUCCESS);
  // The same connection that answered 0 above now reads 50, so the rate is not remembered from the
  // first query.
  EXPECT_EQ(sys->RefreshRate({0, 0, 1280, 1024}), 50u);
  EXPECT_EQ(sys->RefreshRate({5000, 5000, 10, 10}), 0u);
  std::free(set);
  std::free(made);
  std::free(resources);
  xcb_disconnect(c);
}

}  // namespace
}  // namespace zv
