// Helpers for the software device's tests: an initialised soft context, a
// window system of the test's own (windows with rectangles, a refresh rate,
// composition on or off, presenters that record what they were given or
// refuse), and the process-wide switches restored after a test.
#pragma once

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HX.ContextSoft.h"
#include "Platform.WindowPresent.h"
#include "zv_test_support.h"

namespace zv::test {

// A soft context presenting to Window (0: no window), initialised.
inline std::shared_ptr<ThxContextSoft> SoftContext(ThxSoftDeviceCaps Caps = {}, ThxWindowHandle Window = 0,
                                                   bool WantRetraceCheck = false) {
  auto context = ThxContextSoft::Create(Caps);
  auto params = std::make_shared<ThxContextInitParams>();
  params->SetOutputHandle(ThxDirectXHandle::CreateFromHandle(Window));
  params->SetWantRetraceCheck(WantRetraceCheck);
  // The parameters must be in place before InitContext, which takes its output window from them. A
  // failed initialisation is reported but the context is still returned.
  context->SetInitParams(params);
  EXPECT_TRUE(context->InitContext(nullptr));
  return context;
}

// What the presenters of one window system were given. It is shared and not owned by a single
// presenter, so a test can still read it after a presenter has been replaced.
struct FakeFrames {
  std::mutex Lock;
  // Counts accepted puts only; a refused one leaves this and the recorded pixel and size as they
  // were.
  int Puts = 0;
  int Refusals = 0;  // puts still to refuse
  uint32_t FirstPixel = 0;
  int Width = 0, Height = 0;
};

// Translucent puts need the system's composition on.
class FakePresenter : public platform::IhxWindowPresenter {
 public:
  FakePresenter(std::shared_ptr<FakeFrames> Frames, const bool& Composition)
      : FFrames(std::move(Frames)), FComposition(Composition) {}
  bool Put(const void* Pixels, int32_t Pitch, int32_t Width, int32_t Height) override {
    std::lock_guard<std::mutex> guard(FFrames->Lock);
    // Each refusal is used up by one put, so setting 1 makes the next put fail and the following
    // one succeed.
    if (FFrames->Refusals > 0) {
      --FFrames->Refusals;
      return false;
    }
    ++FFrames->Puts;
    // Takes the first four bytes in the machine's own byte order, so the caller must pass at least
    // one 32-bit pixel.
    std::memcpy(&FFrames->FirstPixel, Pixels, 4);
    FFrames->Width = Width;
    FFrames->Height = Height;
    return true;
  }
  bool PutTranslucent(const void* Pixels, int32_t Pitch, int32_t Width, int32_t Height) override {
    // With composition off this returns before Put, so it neither counts a put nor uses up a
    // refusal.
    return FComposition && Put(Pixels, Pitch, Width, Height);
  }
  bool UsesSharedMemory() const override { return false; }

 private:
  std::shared_ptr<FakeFrames> FFrames;
  // A reference to the window system's own switch: turning composition on or off also affects
  // presenters made earlier. The presenter must therefore not outlive that window system.
  const bool& FComposition;
};

// A window exists exactly as long as it has an entry in Windows. Tests may add entries directly,
// and the calls that take a window answer false or null for one that is not there.
class FakeWindowSystem : public platform::IhxWindowSystem {
 public:
  bool CompositionEnabled() override { return Composition; }
  bool GetWindowRect(platform::NativeWindow Window, platform::WindowRect& Rect) override {
    auto it = Windows.find(Window);
    if (it == Windows.end()) return false;
    Rect = it->second;
    return true;
  }
  uint32_t RefreshRate(const platform::WindowRect&) override { return Rate; }
  std::unique_ptr<platform::IhxWindowPresenter> CreatePresenter(platform::NativeWindow Window) override {
    if (!Windows.count(Window)) return nullptr;
    // Counted only for a known window, so tests can tell a kept presenter from a newly made one.
    ++Presenters;
    return std::make_unique<FakePresenter>(Frames, Composition);
  }

  bool SetWindowRect(platform::NativeWindow Window, const platform::WindowRect& Rect) override {
    if (!Windows.count(Window)) return false;
    Windows[Window] = Rect;
    return true;
  }
  bool ShowWindow(platform::NativeWindow Window, bool Visible) override {
    if (!Windows.count(Window)) return false;
    Visibility[Window] = Visible;
    return true;
  }
  bool IsWindowVisible(platform::NativeWindow Window) override {
    // A window whose visibility was never set counts as visible. The lookup by count comes before
    // the index operator, which would otherwise insert a false entry.
    return Windows.count(Window) && (!Visibility.count(Window) || Visibility[Window]);
  }

  platform::NativeWindow CreateChildWindow(platform::NativeWindow Parent, int32_t Width, int32_t Height,
                                           bool Translucent, const std::string& ClassName) override {
    const platform::NativeWindow w = NextWindow++;
    Windows[w] = {0, 0, Width, Height};
    Classes[w] = ClassName;
    return w;
  }
  // Only the rectangle goes. The class name stays readable afterwards, and the window no longer
  // counts as visible whatever was recorded for it.
  void DestroyWindow(platform::NativeWindow Window) override { Windows.erase(Window); }

  // Created windows are numbered from 1000 upwards, clear of small numbers that tests pick by
  // hand, such as 5 and 6.
  platform::NativeWindow NextWindow = 1000;
  std::map<platform::NativeWindow, std::string> Classes;
  bool Composition = false;
  uint32_t Rate = 60;
  std::map<platform::NativeWindow, bool> Visibility;
  std::map<platform::NativeWindow, platform::WindowRect> Windows;
  int Presenters = 0;
  std::shared_ptr<FakeFrames> Frames = std::make_shared<FakeFrames>();
};

class ScopedSoftWindowSystem {
 public:
  ScopedSoftWindowSystem() : System(std::make_shared<FakeWindowSystem>()) {
    // The earlier system is remembered before the new one replaces it, so nested scopes unwind in
    // the right order. Copying is ruled out because a copy would restore it a second time.
    previous_ = platform::GetWindowSystem();
    platform::RegisterWindowSystem(System);
  }
  ~ScopedSoftWindowSystem() { platform::RegisterWindowSystem(previous_); }
  ScopedSoftWindowSystem(const ScopedSoftWindowSystem&) = delete;
  ScopedSoftWindowSystem& operator=(const ScopedSoftWindowSystem&) = delete;
  std::shared_ptr<FakeWindowSystem> System;

 private:
  std::shared_ptr<platform::IhxWindowSystem> previous_;
};

class ScopedSoftSwitches {
 public:
  // The initialiser saves the current switches before the body sets them to their defaults, so a
  // test starts from a known state and the destructor can bring the earlier one back.
  ScopedSoftSwitches() : saved_(SoftContextSwitches()) { SetSoftContextSwitches({}); }
  ~ScopedSoftSwitches() { SetSoftContextSwitches(saved_); }
  ScopedSoftSwitches(const ScopedSoftSwitches&) = delete;
  ScopedSoftSwitches& operator=(const ScopedSoftSwitches&) = delete;

 private:
  ThxSoftContextSwitches saved_;
};

}  // namespace zv::test
