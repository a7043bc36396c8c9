// A media library of the dialogs' tests: a profile made by zvprobe-storage,
// media rows written straight into "Media.db" for files the ffmpeg tool
// makes at test time, and the media library list over it with one row
// selected, as the main window has it when it opens a dialog. Its display
// controls present into the output tests' window system in memory.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "HX.MediaFixtures.h"
#include "HX.MessageDlg.h"
#include "HX.PosterFrames.h"
#include "HX.SQLiteDB.h"
#include "HX.SelectorTestControl.h"
#include "HX.Strings.h"
#include "HX.Thread.h"
#include "ZV.DBSchemas.h"
#include "ZV.ProfileDB.h"
#include "ZVctrl.FileSelector.VCL.h"
#include "Platform.WindowPresent.h"
#include "zv_test_support.h"

namespace zv::test {

// Prints each message and answers its default (the probes).
class TPrintedMessages : public IhxMessageDlg {
 public:
  TModalResult hxMessageDlgEx(const std::u16string&, const std::u16string& Msg, TMsgDlgType, const ThxDlgButtons&,
                              const ThxDlgButtons&, int32_t, TModalResult DefaultResult) override {
    std::printf("message: %s\n", Utf16ToUtf8(Msg).c_str());
    return DefaultResult;
  }
};

inline constexpr int64_t kSecond = 10000000;

// A window system in memory that takes every native window of this
// process's widgets at the widget's size and counts the frames put into
// them, so that the display controls a dialog makes for itself present
// without the test tracking them. Registered for its lifetime.
class TAnyWindowSystem : public platform::IhxWindowSystem {
 public:
  static std::shared_ptr<TAnyWindowSystem> Install() {
    auto system = std::make_shared<TAnyWindowSystem>();
    system->FPrevious = platform::GetWindowSystem();
    platform::RegisterWindowSystem(system);
    return system;
  }
  void Uninstall() { platform::RegisterWindowSystem(FPrevious); }
  int Presents() const { return FPresents.load(); }
  // The last frame put into any window (32-bit pixels, rows of Width).
  struct TFrame {
    int32_t Width = 0, Height = 0;
    std::vector<uint32_t> Pixels;
  };
  TFrame LastFrame() const {
    std::lock_guard<std::mutex> lock(FFrameLock);
    return FLast;
  }

  bool CompositionEnabled() override { return false; }
  bool GetWindowRect(platform::NativeWindow Window, platform::WindowRect& Rect) override {
    QWidget* widget = QWidget::find(WId(Window));
    Rect = {0, 0, widget ? widget->width() : 320, widget ? widget->height() : 180};
    return true;
  }
  uint32_t RefreshRate(const platform::WindowRect&) override { return 60; }
  std::unique_ptr<platform::IhxWindowPresenter> CreatePresenter(platform::NativeWindow) override {
    return std::make_unique<Presenter>(*this);
  }
  bool SetWindowRect(platform::NativeWindow, const platform::WindowRect&) override { return true; }
  bool ShowWindow(platform::NativeWindow, bool) override { return true; }
  bool IsWindowVisible(platform::NativeWindow) override { return true; }
  platform::NativeWindow CreateChildWindow(platform::NativeWindow, int32_t, int32_t, bool,
                                           const std::string&) override {
    return 0;
  }
  void DestroyWindow(platform::NativeWindow) override {}

 private:
  class Presenter : public platform::IhxWindowPresenter {
   public:
    explicit Presenter(TAnyWindowSystem& System) : FSystem(System) {}
    bool Put(const void* Pixels, int32_t Pitch, int32_t Width, int32_t Height) override {
      if (Pixels && Width > 0 && Height > 0 && Pitch >= Width * 4) {
        TFrame frame{Width, Height, std::vector<uint32_t>(size_t(Width) * size_t(Height))};
        for (int32_t y = 0; y < Height; ++y)
          std::memcpy(&frame.Pixels[size_t(y) * size_t(Width)], static_cast<const uint8_t*>(Pixels) + size_t(y) * size_t(Pitch),
                      size_t(Width) * 4);
        std::lock_guard<std::mutex> lock(FSystem.FFrameLock);
        FSystem.FLast = std::move(frame);
      }
      ++FSystem.FPresents;
      return true;
    }
    bool PutTranslucent(const void*, int32_t, int32_t, int32_t) override { return false; }
    bool UsesSharedMemory() const override { return false; }

   private:
    TAnyWindowSystem& FSystem;
  };
  std::shared_ptr<platform::IhxWindowSystem> FPrevious;
  std::atomic<int> FPresents{0};
  mutable std::mutex FFrameLock;
  TFrame FLast;
};

class TMediaLibrary {
 public:
  TMediaLibrary() {
    const ProcessResult made = RunProbe("zvprobe-storage", {"createdb", Data(), "en_US"});
    if (made.exit_code != 0) throw std::runtime_error("createdb: " + made.err);
    GlobalPosterFrames().SetPosterFramePath(PosterFrames());
  }
  ~TMediaLibrary() { GlobalPosterFrames().SetPosterFramePath(""); }

  std::string Data() const { return FDir.file("data"); }
  std::string PosterFrames() const { return FDir.file("posterframes"); }
  std::string File(const std::string& Name) const { return FDir.file(Name); }
  std::unique_ptr<ThxSQLDB> Open() const {
    std::u16string table, uid;
    return TzvDatabase::OpenFileTypeDB(Data(), ptVideo, false, table, uid);
  }
  // A row of the type for File (a name inside the test's folder).
  int64_t Add(ThxMediaType Type, const std::u16string& Title, const std::string& File) {
    std::unique_ptr<ThxSQLDB> db = Open();
    db->ExecSQL(FormatSQL(u"INSERT INTO media (media_uid, media_type, title, filename, path, folder, ready, "
                          u"usage_type, aspect_type, revision, vendor_id) VALUES (%s, %d, %s, %s, %s, 'm', 1, 0, 0, "
                          u"1, 7)",
                          SingleQuoted(u"{" + Utf8ToUtf16(std::to_string(++FUids)) + u"-media}"), int64_t(Type),
                          SingleQuoted(Title), SingleQuoted(Utf8ToUtf16(File)),
                          SingleQuoted(Utf8ToUtf16(FDir.path()))));
    return db->ExecSQLResultInt(u"SELECT max(rowid) FROM media");
  }
  // The ffmpeg tool's clip of Seconds (320 x 240, 25 fps, a key frame each
  // second), made once per name.
  std::string Clip(const std::string& Name, int Seconds) {
    const std::string file = FDir.file(Name);
    RunFFmpegTool({"-f", "lavfi", "-i", "testsrc=s=320x240:r=25:d=" + std::to_string(Seconds), "-c:v", "libx264",
                   "-pix_fmt", "yuv420p", "-g", "25", "-bf", "0", "-threads", "1", file});
    return Name;
  }
  std::string Picture(const std::string& Name) {
    RunFFmpegTool({"-f", "lavfi", "-i", "testsrc=s=160x120:d=1", "-frames:v", "1", FDir.file(Name)});
    return Name;
  }
  // A 64 x 36 picture: a green ring 8 pixels wide round a black middle.
  std::string RingPicture(const std::string& Name) {
    RunFFmpegTool({"-f", "lavfi", "-i", "color=c=0x00FF00:s=64x36:d=1", "-vf",
                   "drawbox=x=8:y=8:w=48:h=20:color=black:t=fill", "-frames:v", "1", FDir.file(Name)});
    return Name;
  }
  std::string Tone(const std::string& Name, int Seconds) {
    RunFFmpegTool({"-f", "lavfi", "-i", "sine=f=440:d=" + std::to_string(Seconds), "-c:a", "pcm_s16le",
                   FDir.file(Name)});
    return Name;
  }

  // The media list showing Library (1 videos, 2 images, 3 feeds, 5 audio)
  // with RowID selected.
  std::unique_ptr<ThxFileSelector> List(int32_t Library, int64_t RowID) {
    auto list = std::make_unique<ThxFileSelector>(nullptr);
    list->SetBounds(0, 0, 400, 300);
    list->HandleNeeded();
    list->Init(FDir.path(), Data(), {1, 2, 3, 4, 5}, FDir.file("cache"));
    DrainSelector(*list);
    list->SetLibraryID(Library);
    list->RefreshData();
    DrainSelector(*list);
    const int index = RowID ? list->DataSource()->GetIndex(RowID) : 0;
    if (index > 0) list->SetSelectedIndex(index);
    return list;
  }

 private:
  TempDir FDir;
  int FUids = 0;
};

}  // namespace zv::test
