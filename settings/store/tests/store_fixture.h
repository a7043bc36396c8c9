// Shared pieces of the settings store tests: private known folders for the
// file manager, a quiet file manager, a fake monitor layout and a window
// that records what the store does with it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HX.Files.h"
#include "Platform.Monitors.h"
#include "ZV.FileMgr.h"
#include "ZV.OptionsBase.h"
#include "zv_test_support.h"

namespace zv::test {

class StoreTest : public ::testing::Test {
 protected:
  // The order of these members matters: home comes first because both variables are built from its
  // path, and mgr comes last so that the file manager is made with the variables already set.
  IsolatedHome home;
  ScopedEnv common{"ZV_COMMON_APPDATA", home.path() + "/common"};
  ScopedEnv docs{"ZV_COMMON_DOCUMENTS", home.path() + "/docs"};
  std::unique_ptr<TzvFileMgr> mgr = QuietMgr();

  static std::unique_ptr<TzvFileMgr> QuietMgr(int version = 7) {
    std::unique_ptr<TzvFileMgr> m = TzvFileMgr::CreateQuick(version);
    m->SetSilentMode(true);
    m->SetIgnoreDBVer(true);
    return m;
  }

  // Creates the folder first, since a new home need not contain it yet.
  void WriteText(const std::string& file, const std::string& text) {
    ForceDirectories(ExtractFilePath(file));
    WriteFile(file, text);
  }
};

inline platform::ThxMonitorInfo Monitor(int num, int l, int t, int w, int h, bool primary,
                                        const std::string& id) {
  platform::ThxMonitorInfo m;
  m.MonitorNum = num;
  m.Left = l;
  m.Top = t;
  m.Width = w;
  m.Height = h;
  m.Primary = primary;
  m.DeviceID = id;
  return m;
}

// Plain storage behind the window interface. normal and bounds are independent, so a test can tell
// which of them the store used. scale is only reported, never applied here: scaling seen in a
// rectangle was done by the store. brought_to_top stays true once set.
class FakeWindow : public IzvPlacedWindow {
 public:
  TRect normal{0, 0, 640, 480};
  TRect bounds{0, 0, 640, 480};
  TWindowState state = wsNormal;
  double scale = 1.0;
  bool brought_to_top = false;

  TRect GetNormalRect() const override { return normal; }
  void SetNormalRect(const TRect& r) override { normal = r; }
  TWindowState GetWindowState() const override { return state; }
  void SetWindowState(TWindowState s) override { state = s; }
  TRect GetBoundsRect() const override { return bounds; }
  void SetBoundsRect(const TRect& r) override { bounds = r; }
  void BringToTop() override { brought_to_top = true; }
  double GetScaleFactor() const override { return scale; }
};

}  // namespace zv::test
