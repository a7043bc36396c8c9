// Windows that exist only in memory, for the renderer's tests and probe: a
// window system whose windows have a size and take the software device's
// presents (counted, the last picture kept), with composition off.
#pragma once

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "Platform.WindowPresent.h"

namespace zv::test {

// An in-memory window system keeps a rectangle and a shared picture for each window id, and its
// presenters copy what the device presents into that picture. A test registers the system, lets a
// renderer paint and then reads the picture by its window id. Presents may come from a paint
// thread, so readers must hold Lock, which keeps the count, size and pixels of one present
// together.
struct ThxOffscreenPicture {
  std::mutex Lock;
  int Presents = 0;
  int Width = 0, Height = 0;
  std::vector<uint8_t> Pixels;  // BGRA rows, Width * 4 bytes each
};

class ThxOffscreenWindowSystem : public platform::IhxWindowSystem {
 public:
  // Window ids start at 1.
  platform::NativeWindow AddWindow(int32_t Width, int32_t Height) {
    // Ids only count up, so a destroyed window's id is not given out again.
    const platform::NativeWindow w = FNext++;
    FWindows[w] = {0, 0, Width, Height};
    FPictures[w] = std::make_shared<ThxOffscreenPicture>();
    return w;
  }
  // An id that was never handed out gives null.
  std::shared_ptr<ThxOffscreenPicture> Picture(platform::NativeWindow Window) { return FPictures[Window]; }

  bool CompositionEnabled() override { return false; }
  bool GetWindowRect(platform::NativeWindow Window, platform::WindowRect& Rect) override {
    auto it = FWindows.find(Window);
    if (it == FWindows.end()) return false;
    Rect = it->second;
    return true;
  }
  uint32_t RefreshRate(const platform::WindowRect&) override { return RefreshHz; }
  // 0: unknown, the device does not pace its presents.
  uint32_t RefreshHz = 60;
  // The presenter shares the picture, so it can still write after the window is destroyed.
  std::unique_ptr<platform::IhxWindowPresenter> CreatePresenter(platform::NativeWindow Window) override {
    if (!FWindows.count(Window)) return nullptr;
    return std::make_unique<Presenter>(FPictures[Window]);
  }
  // Changes the rectangle only; the picture keeps the size of its last present.
  bool SetWindowRect(platform::NativeWindow Window, const platform::WindowRect& Rect) override {
    if (!FWindows.count(Window)) return false;
    FWindows[Window] = Rect;
    return true;
  }
  // The show flag is ignored: a window counts as visible as long as it exists.
  bool ShowWindow(platform::NativeWindow Window, bool) override { return FWindows.count(Window) > 0; }
  bool IsWindowVisible(platform::NativeWindow Window) override { return FWindows.count(Window) > 0; }
  // The parent is ignored, so destroying it leaves the child in place.
  platform::NativeWindow CreateChildWindow(platform::NativeWindow, int32_t Width, int32_t Height, bool,
                                           const std::string&) override {
    return AddWindow(Width, Height);
  }
  // The picture stays in FPictures and can still be read afterwards.
  void DestroyWindow(platform::NativeWindow Window) override { FWindows.erase(Window); }

 private:
  class Presenter : public platform::IhxWindowPresenter {
   public:
    explicit Presenter(std::shared_ptr<ThxOffscreenPicture> Picture) : FPicture(std::move(Picture)) {}
    // Packs the rows: source rows are Pitch bytes apart, stored ones exactly Width * 4.
    bool Put(const void* Pixels, int32_t Pitch, int32_t Width, int32_t Height) override {
      std::lock_guard<std::mutex> guard(FPicture->Lock);
      ++FPicture->Presents;
      FPicture->Width = Width;
      FPicture->Height = Height;
      FPicture->Pixels.resize(size_t(Width) * size_t(Height) * 4);
      for (int32_t y = 0; y < Height; ++y)
        std::memcpy(FPicture->Pixels.data() + size_t(y) * size_t(Width) * 4,
                    static_cast<const uint8_t*>(Pixels) + ptrdiff_t(y) * Pitch, size_t(Width) * 4);
      return true;
    }
    bool PutTranslucent(const void*, int32_t, int32_t, int32_t) override { return false; }
    bool UsesSharedMemory() const override { return false; }

   private:
    std::shared_ptr<ThxOffscreenPicture> FPicture;
  };

  platform::NativeWindow FNext = 1;
  std::map<platform::NativeWindow, platform::WindowRect> FWindows;
  std::map<platform::NativeWindow, std::shared_ptr<ThxOffscreenPicture>> FPictures;
};

}  // namespace zv::test
