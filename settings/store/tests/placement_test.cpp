/*
 * Checks where windows land when their placement is read from the window settings file or is
 * absent there, and what a save writes. PlacementTest keeps a two-monitor layout in force for each
 * of its tests; its helpers write raw section text and read it through a newly made store, and the
 * round-trip tests save with one store and load with another. The output-monitor tests use the
 * same layout but no settings file. The probe tests run a separate process and pass the monitor
 * layout they need as an argument.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "HX.IniFiles.h"
#include "HX.Strings.h"
#include "store_fixture.h"

namespace zv::test {
namespace {

// Primary on the right: the window system's first monitor is not the primary one.
std::vector<platform::ThxMonitorInfo> TwoMonitors() {
  // MonitorNum counts from 0 here, while stored Monitor_Num and OutputMonitor values count from 1:
  // the primary monitor, number 1 in this list, is stored as 2. Its left edge at 1280 makes a
  // missing monitor offset show in the expected values.
  return {Monitor(0, 0, 0, 1280, 1024, false, "EDID-A"), Monitor(1, 1280, 0, 1920, 1080, true, "EDID-B")};
}

class PlacementTest : public StoreTest {
 protected:
  // Built with the fixture object, so the layout is in force before a test body runs and ends with
  // that test.
  platform::ThxMonitorListOverride layout{TwoMonitors()};

  void WriteWindows(const std::string& text) { WriteText(mgr->WindowSettingsFile(), text); }

  struct Loaded {
    bool found = false;
    TWindowState state = wsNormal;
    TRect rect;
  };
  // Makes a new store on each call, so text written just before is what gets read and nothing
  // carries over from an earlier case. Without a window there is no scale factor, and sizes come
  // out unscaled.
  Loaded Load(const std::u16string& name, const IzvPlacedWindow* window = nullptr, bool maximized = false) {
    TzvOptionsBase store(*mgr);
    Loaded l;
    l.found = store.LoadWindowRect(name, window, maximized, l.state, l.rect);
    return l;
  }
};

// Takes width and height, not the right and bottom edges a TRect is built from: TRect(5, 6, 7, 8)
// is checked as 5, 6, 2, 2.
void ExpectRect(const TRect& r, int l, int t, int w, int h) {
  EXPECT_EQ(r.Left, l);
  EXPECT_EQ(r.Top, t);
  EXPECT_EQ(r.Width(), w);
  EXPECT_EQ(r.Height(), h);
}

TEST_F(PlacementTest, MainWindowWithoutSectionSitsAtTheCornerOfThePrimaryMonitor) {
  FakeWindow window;
  // The default size is multiplied by the scale, 800 * 1.5 = 1200 and 600 * 1.5 = 900, but the
  // corner at 1280, 0 is not. With no section stored, the maximized argument decides the state.
  window.scale = 1.5;
  const Loaded l = Load(u"Main_Window", &window, true);
  ASSERT_TRUE(l.found);
  EXPECT_EQ(l.state, wsMaximized);
  ExpectRect(l.rect, 1280, 0, 1200, 900);
  const Loaded no_window = Load(u"Main_Window");
  EXPECT_EQ(no_window.state, wsNormal);
  ExpectRect(no_window.rect, 1280, 0, 800, 600);
}

TEST_F(PlacementTest, OtherNamesWithoutSectionAreLeftAlone) {
  EXPECT_FALSE(Load(u"Form_Options").found);
  TzvOptionsBase store(*mgr);
  FakeWindow window;
  window.normal = TRect(5, 6, 7, 8);
  // With no section the load must change neither the rectangle nor the stacking order of the
  // window.
  store.LoadWinPos(u"Form_Options", window, false);
  ExpectRect(window.normal, 5, 6, 2, 2);
  EXPECT_FALSE(window.brought_to_top);
}

TEST_F(PlacementTest, StoredPlacementsFollowTheirMonitor) {
  struct Case {
    const char* name;
    const char* section;
    int left, top, width, height;
  };
  // Stored positions are relative to the monitor's corner: Left=10 on the primary monitor gives
  // 1280 + 10 = 1290. Centring leaves half of the free space on each side: (1920 - 800) / 2 = 560
  // and (1080 - 600) / 2 = 240. The off-screen case names monitor 1 yet is centred on the primary
  // one: (1920 - 400) / 2 = 760 and (1080 - 300) / 2 = 390.
  const Case cases[] = {
      // A monitor since removed: centred in the reference (primary) work area.
      {"removed monitor", "Monitor_Num=3\r\nLeft=10\r\nTop=10\r\nWidth=800\r\nHeight=600\r\n", 1280 + 560,
       240, 800, 600},
      // "Primary" follows the current primary monitor whatever its number was.
      {"primary", "Monitor_Num=1\r\nPrimary=1\r\nLeft=10\r\nTop=20\r\nWidth=300\r\nHeight=200\r\n", 1290, 20,
       300, 200},
      // A known device id moves the number to that monitor.
      {"device id",
       "Monitor_Num=2\r\nPrimary=0\r\nDeviceID=EDID-A\r\nLeft=10\r\nTop=20\r\nWidth=300\r\nHeight=200\r\n",
       10, 20, 300, 200},
      // An unknown device id keeps the stored number.
      {"unknown id", "Monitor_Num=2\r\nDeviceID=EDID-Z\r\nLeft=10\r\nTop=20\r\nWidth=300\r\nHeight=200\r\n",
       1290, 20, 300, 200},
      // On a monitor that exists but off every screen: centred.
      {"off screen", "Monitor_Num=1\r\nLeft=9000\r\nTop=0\r\nWidth=400\r\nHeight=300\r\n", 1280 + 760, 390,
       400, 300},
      // Text that is no number takes the defaults.
      {"bad numbers", "Monitor_Num=x\r\nLeft=a\r\nTop=b\r\nWidth=c\r\nHeight=d\r\n", 1280, 0, 800, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteWindows(std::string("[Form_X]\r\n") + c.section);
    const Loaded l = Load(u"Form_X");
    ASSERT_TRUE(l.found);
    ExpectRect(l.rect, c.left, c.top, c.width, c.height);
  }
}

TEST_F(PlacementTest, TheMainFormsMonitorIsTheReference) {
  FakeWindow main_form;
  main_form.bounds = TRect(100, 100, 900, 700);  // on the first monitor
  SetApplicationMainForm(&main_form);
  // There is no monitor 7, so the window is centred on the main form's monitor and not on the
  // primary one: (1280 - 280) / 2 = 500 and (1024 - 24) / 2 = 500.
  WriteWindows("[Form_X]\r\nMonitor_Num=7\r\nWidth=280\r\nHeight=24\r\n");
  const Loaded l = Load(u"Form_X");
  // Cleared as soon as the load is done: main_form is a local, and the application must not keep a
  // pointer to it after the test.
  SetApplicationMainForm(nullptr);
  ExpectRect(l.rect, 500, 500, 280, 24);
}

TEST_F(PlacementTest, SaveAndLoadRoundTripWithScale) {
  TzvOptionsBase store(*mgr);
  FakeWindow window;
  window.scale = 2.0;
  // Left is stored relative to the monitor and unscaled, 1380 - 1280 = 100; Width is stored with
  // the scale divided out, (2180 - 1380) / 2.0 = 400. Loading at the same scale reverses both, to
  // 1380 and 800.
  window.normal = TRect(1380, 100, 2180, 700);
  window.state = wsMaximized;
  store.SaveWinPos(u"Form_Editor", window);
  // Read without the store, which pins the key names and the text of the values, not just that the
  // store understands its own output.
  ThxMemIniFile ini(mgr->WindowSettingsFile(), ThxIniEncoding::UTF8);
  EXPECT_EQ(ini.ReadString(u"Form_Editor", u"Monitor_Num", u""), u"2");
  EXPECT_EQ(ini.ReadString(u"Form_Editor", u"Primary", u""), u"1");
  EXPECT_EQ(ini.ReadString(u"Form_Editor", u"DeviceID", u""), u"EDID-B");
  EXPECT_EQ(ini.ReadString(u"Form_Editor", u"Left", u""), u"100");
  EXPECT_EQ(ini.ReadString(u"Form_Editor", u"Width", u""), u"400");
  EXPECT_EQ(ini.ReadString(u"Form_Editor", u"Window_State", u""), u"2");

  TzvOptionsBase again(*mgr);
  FakeWindow restored;
  restored.scale = 2.0;
  again.LoadWinPos(u"Form_Editor", restored, false);
  ExpectRect(restored.normal, 1380, 100, 800, 600);
  EXPECT_EQ(restored.state, wsMaximized);
  EXPECT_TRUE(restored.brought_to_top);
}

TEST_F(PlacementTest, SizesAndPercents) {
  TzvOptionsBase store(*mgr);
  FakeWindow window;
  window.bounds = TRect(10, 20, 510, 420);
  store.LoadWinSize(u"Form_Size", window);  // nothing stored: the current size
  ExpectRect(window.bounds, 10, 20, 500, 400);
  // A load must not create the section as a side effect.
  EXPECT_FALSE(store.WindowSettings()->Contains(u"Form_Size"));
  window.bounds = TRect(10, 20, 310, 220);
  store.SaveWinSize(u"Form_Size", window);
  // The size saved at scale 1.0 is 300 x 200 and comes back at scale 1.5 as 450 x 300. The new
  // corner at 0, 0 shows that only the size is restored, not the saved position 10, 20.
  window.bounds = TRect(0, 0, 1, 1);
  window.scale = 1.5;
  TzvOptionsBase again(*mgr);
  again.LoadWinSize(u"Form_Size", window);
  ExpectRect(window.bounds, 0, 0, 450, 300);

  // With nothing stored the variable keeps its value, so the caller sets its default before the
  // call.
  float percent = 0.4f;
  again.LoadWinPercent(u"Split", percent);
  EXPECT_FLOAT_EQ(percent, 0.4f);
  again.SaveWinPercent(u"Split", 0.65f);
  TzvOptionsBase third(*mgr);
  third.LoadWinPercent(u"Split", percent);
  EXPECT_FLOAT_EQ(percent, 0.65f);
}

TEST_F(PlacementTest, PlacementSavesSwallowWriteErrors) {
  TzvOptionsBase store(*mgr);
  // A folder where the file should be: every write fails.
  ForceDirectories(mgr->WindowSettingsFile() + "/");
  FakeWindow window;
  // The failed write must not reach the caller, and the section still has to be present in the
  // settings held in memory.
  EXPECT_NO_THROW(store.SaveWinPos(u"Form_Y", window));
  EXPECT_TRUE(store.WindowSettings()->Contains(u"Form_Y"));
}

TEST_F(PlacementTest, ReadOutputMonitorSettingsCases) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::u16string, std::u16string>> values;
    int32_t expected;
    bool primary_valid;
  };
  // Numbers count from 1, so the primary monitor is 2 and EDID-A is 1. In these cases PrimaryValid
  // follows the presence of a Primary value, even where -1 keeps that value from changing the
  // number. With no values the default passed in, 5, comes back although no such monitor exists.
  const Case cases[] = {
      {"absent", {}, 5, false},
      {"custom rectangle stays", {{u"Monitor_Number", u"-1"}, {u"Primary", u"1"}}, -1, true},
      {"primary wins", {{u"Monitor_Number", u"1"}, {u"Primary", u"1"}}, 2, true},
      {"device id", {{u"Monitor_Number", u"2"}, {u"DeviceID", u"EDID-A"}}, 1, false},
      {"stays", {{u"Monitor_Number", u"2"}, {u"DeviceID", u"EDID-Q"}}, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ThxPropertySet set;
    for (const auto& [k, v] : c.values) set.Field(k, true, dtStr)->SetAsString(v);
    ThxOutputMonitorSettings s;
    ReadOutputMonitorSettings(set, u"", u"Monitor_Number", s, 5);
    EXPECT_EQ(s.OutputMonitor, c.expected);
    EXPECT_EQ(s.PrimaryValid, c.primary_valid);
  }
}

TEST_F(PlacementTest, OutputMonitorToSettingsCases) {
  ThxOutputMonitorSettings s;
  OutputMonitorToSettings(-1, s);
  EXPECT_EQ(s.OutputMonitor, -1);
  EXPECT_FALSE(s.PrimaryValid);
  OutputMonitorToSettings(2, s);
  EXPECT_EQ(s.OutputMonitor, 2);
  EXPECT_TRUE(s.Primary);
  EXPECT_EQ(s.DeviceID, u"EDID-B");
  OutputMonitorToSettings(9, s);  // gone: the first monitor that is not primary
  EXPECT_EQ(s.OutputMonitor, 1);
  EXPECT_EQ(s.DeviceID, u"EDID-A");
  // Takes the place of the fixture's layout until the test ends. The only monitor is the primary
  // one, so there is no other to fall back to and the result is 0.
  platform::ThxMonitorListOverride single({Monitor(0, 0, 0, 800, 600, true, "ONLY")});
  OutputMonitorToSettings(9, s);
  EXPECT_EQ(s.OutputMonitor, 0);
}

// ---- The probe

TEST_F(StoreTest, ProbeDumpOfAnEmptyHome) {
  const ProcessResult r = RunProbe("zvprobe-settings-store", {"dump"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  for (const char* line :
       {"U/User_Settings/Version: int 1\n", "C/FoldBack_Output_Monitor/Monitor_Number: int -1\n",
        "K/HotKeys/BlackScreenKeys: string C-66\n"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line;
  const size_t uid = r.out.find("RC/Settings/UID: string 1-");
  ASSERT_NE(uid, std::string::npos);
  // The text before the value is 24 characters long, so the value runs from uid + 24 to the line
  // end: "1-" and 36 more characters, 38 in all.
  EXPECT_EQ(r.out.find('\n', uid) - (uid + 24), 38u);
  std::vector<std::string> files;
  // Keeps only the base names, since the folders lie in a temporary home; the 6 characters skipped
  // are the "file: " prefix.
  for (size_t p = r.out.find("file: "); p != std::string::npos; p = r.out.find("file: ", p + 1))
    files.push_back(ExtractFileName(r.out.substr(p + 6, r.out.find('\n', p) - p - 6)));
  EXPECT_EQ(files, (std::vector<std::string>{"HotKeys.2.ini", "RemoteControlSettings.ini"}));
  const ProcessResult only = RunProbe("zvprobe-settings-store", {"dump", "--scope", "RC"});
  // Whole lines only: a "file: " line names a temporary folder, whose random
  // name may itself end in "U".
  EXPECT_EQ(("\n" + only.out).find("\nU/"), std::string::npos) << only.out;
  EXPECT_EQ(RunProbe("zvprobe-settings-store", {"dump", "--scope", "Q"}).exit_code, 1);
}

TEST_F(StoreTest, ProbeWinRectCentresAWindowOfARemovedMonitor) {
  WriteText(mgr->WindowSettingsFile(),
            "[Form_X]\r\nMonitor_Num=3\r\nLeft=5\r\nTop=5\r\nWidth=400\r\nHeight=300\r\n");
  // Monitor 3 is not in the list, so the window is centred on the primary one: (1000 - 400) / 2 =
  // 300 and (800 - 300) / 2 = 250.
  const ProcessResult r = RunProbe("zvprobe-settings-store", {"winrect", "Form_X", "--monitors",
                                                              "0,0,1000,800,primary,A; 1000,0,800,600"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "result: true\nrect: 300,250,400,300\nstate: 0\n");
  // Main_Window has no section in the file and takes the default size times 2 at the primary
  // monitor's corner. The resulting 1600 x 1200 is not cut down to the 800 x 600 monitor.
  const ProcessResult scaled = RunProbe(
      "zvprobe-settings-store", {"winrect", "Main_Window", "--monitors",
                                 "0,0,1000,800; 1000,0,800,600,primary", "--scale", "2", "--maximized"});
  EXPECT_EQ(scaled.out, "result: true\nrect: 1000,0,1600,1200\nstate: 2\n");
  EXPECT_EQ(RunProbe("zvprobe-settings-store", {"winrect", "Form_X", "--monitors", "1,2"}).exit_code, 1);
}

}  // namespace
}  // namespace zv::test
