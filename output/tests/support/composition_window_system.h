// A window system for the output windows' tests that only answers whether
// a compositor runs (as the test says); it has no windows of its own, so a
// renderer finds nothing to present to. Registered for its lifetime.
#pragma once

#include <memory>

#include "Platform.WindowPresent.h"

namespace zv::test {

class TCompositionWindowSystem : public platform::IhxWindowSystem {
 public:
  bool Composition = false;
  bool CompositionEnabled() override { return Composition; }
  bool GetWindowRect(platform::NativeWindow, platform::WindowRect&) override { return false; }
  uint32_t RefreshRate(const platform::WindowRect&) override { return 0; }
  std::unique_ptr<platform::IhxWindowPresenter> CreatePresenter(platform::NativeWindow) override { return nullptr; }
  bool SetWindowRect(platform::NativeWindow, const platform::WindowRect&) override { return false; }
  bool ShowWindow(platform::NativeWindow, bool) override { return false; }
  bool IsWindowVisible(platform::NativeWindow) override { return false; }
  platform::NativeWindow CreateChildWindow(platform::NativeWindow, int32_t, int32_t, bool,
                                           const std::string&) override {
    return 0;
  }
  void DestroyWindow(platform::NativeWindow) override {}
};

class TScopedCompositionWindowSystem {
 public:
  explicit TScopedCompositionWindowSystem(bool Composition)
      : FSystem(std::make_shared<TCompositionWindowSystem>()), FPrevious(platform::GetWindowSystem()) {
    FSystem->Composition = Composition;
    platform::RegisterWindowSystem(FSystem);
  }
  ~TScopedCompositionWindowSystem() { platform::RegisterWindowSystem(FPrevious); }
  TCompositionWindowSystem& System() { return *FSystem; }

 private:
  std::shared_ptr<TCompositionWindowSystem> FSystem;
  std::shared_ptr<platform::IhxWindowSystem> FPrevious;
};

}  // namespace zv::test
