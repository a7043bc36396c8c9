// A window system in memory for the output windows' tests: it presents
// into any native window a test tracks and keeps each window's last frame
// (with a count of presents). A tracked widget's size follows the widget,
// so the software device sizes its swap chain as on a real display.
// Composition is off. Registered for the object's lifetime.
//
// Tracking and resizing happen on the main thread; presents and queries
// come from the paint threads, so everything is under one lock.
#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "Platform.WindowPresent.h"

namespace zv::test {

struct TMemoryPicture {
  int Presents = 0;
  int Width = 0, Height = 0;
  std::vector<uint8_t> Pixels;  // BGRA rows, Width * 4 bytes each

  // 0xAARRGGBB of the pixel; 0 outside the picture.
  uint32_t Pixel(int X, int Y) const {
    if (X < 0 || Y < 0 || X >= Width || Y >= Height) return 0;
    const uint8_t* p = Pixels.data() + (size_t(Y) * size_t(Width) + size_t(X)) * 4;
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
  }
};

class TMemoryWindowSystem : public platform::IhxWindowSystem, public QObject {
 public:
  TMemoryWindowSystem() : FPrevious(platform::GetWindowSystem()) {}
  ~TMemoryWindowSystem() override {
    if (FRegistered) platform::RegisterWindowSystem(FPrevious);
  }
  // Made by Install, which registers it.
  static std::shared_ptr<TMemoryWindowSystem> Install() {
    auto system = std::make_shared<TMemoryWindowSystem>();
    platform::RegisterWindowSystem(system);
    system->FRegistered = true;
    return system;
  }
  // Takes the previous window system back.
  void Uninstall() {
    if (!FRegistered) return;
    FRegistered = false;
    platform::RegisterWindowSystem(FPrevious);
  }

  // The widget's native window becomes one of ours, of the widget's size.
  void Track(QWidget* Widget) {
    const platform::NativeWindow id = platform::NativeWindow(Widget->winId());
    {
      std::lock_guard<std::mutex> guard(FLock);
      FWindows[id] = {0, 0, Widget->width(), Widget->height()};
      FIds[Widget] = id;
    }
    Widget->installEventFilter(this);
  }
  TMemoryPicture Picture(platform::NativeWindow Window) {
    std::lock_guard<std::mutex> guard(FLock);
    return FPictures[Window];
  }
  int Presents(platform::NativeWindow Window) {
    std::lock_guard<std::mutex> guard(FLock);
    return FPictures[Window].Presents;
  }

  bool CompositionEnabled() override { return false; }
  bool GetWindowRect(platform::NativeWindow Window, platform::WindowRect& Rect) override {
    std::lock_guard<std::mutex> guard(FLock);
    auto it = FWindows.find(Window);
    if (it == FWindows.end()) return false;
    Rect = it->second;
    return true;
  }
  uint32_t RefreshRate(const platform::WindowRect&) override { return 60; }
  std::unique_ptr<platform::IhxWindowPresenter> CreatePresenter(platform::NativeWindow Window) override {
    std::lock_guard<std::mutex> guard(FLock);
    if (!FWindows.count(Window)) return nullptr;
    return std::make_unique<Presenter>(*this, Window);
  }
  bool SetWindowRect(platform::NativeWindow Window, const platform::WindowRect& Rect) override {
    std::lock_guard<std::mutex> guard(FLock);
    if (!FWindows.count(Window)) return false;
    FWindows[Window] = Rect;
    return true;
  }
  bool ShowWindow(platform::NativeWindow Window, bool) override {
    std::lock_guard<std::mutex> guard(FLock);
    return FWindows.count(Window) > 0;
  }
  bool IsWindowVisible(platform::NativeWindow Window) override {
    std::lock_guard<std::mutex> guard(FLock);
    return FWindows.count(Window) > 0;
  }
  platform::NativeWindow CreateChildWindow(platform::NativeWindow, int32_t, int32_t, bool,
                                           const std::string&) override {
    return 0;
  }
  void DestroyWindow(platform::NativeWindow Window) override {
    std::lock_guard<std::mutex> guard(FLock);
    FWindows.erase(Window);
  }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::Resize) {
      auto* widget = static_cast<QWidget*>(Watched);
      std::lock_guard<std::mutex> guard(FLock);
      if (auto it = FIds.find(widget); it != FIds.end())
        FWindows[it->second] = {0, 0, widget->width(), widget->height()};
    }
    return false;
  }

 private:
  class Presenter : public platform::IhxWindowPresenter {
   public:
    Presenter(TMemoryWindowSystem& System, platform::NativeWindow Window) : FSystem(System), FWindow(Window) {}
    bool Put(const void* Pixels, int32_t Pitch, int32_t Width, int32_t Height) override {
      std::lock_guard<std::mutex> guard(FSystem.FLock);
      TMemoryPicture& picture = FSystem.FPictures[FWindow];
      ++picture.Presents;
      picture.Width = Width;
      picture.Height = Height;
      picture.Pixels.resize(size_t(Width) * size_t(Height) * 4);
      for (int32_t y = 0; y < Height; ++y)
        std::memcpy(picture.Pixels.data() + size_t(y) * size_t(Width) * 4,
                    static_cast<const uint8_t*>(Pixels) + ptrdiff_t(y) * Pitch, size_t(Width) * 4);
      return true;
    }
    bool PutTranslucent(const void*, int32_t, int32_t, int32_t) override { return false; }
    bool UsesSharedMemory() const override { return false; }

   private:
    TMemoryWindowSystem& FSystem;
    platform::NativeWindow FWindow;
  };

  std::mutex FLock;
  std::map<platform::NativeWindow, platform::WindowRect> FWindows;
  std::map<platform::NativeWindow, TMemoryPicture> FPictures;
  std::map<QWidget*, platform::NativeWindow> FIds;
  std::shared_ptr<platform::IhxWindowSystem> FPrevious;
  bool FRegistered = false;
};

}  // namespace zv::test
