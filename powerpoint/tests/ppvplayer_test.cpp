// The Viewer player's picture export against the fake Viewer: the Viewer
// named in the key store is started held with its command line, the hook's
// reports on its pipe save one picture per slide at the file's aspect, and
// an error report ends the export with 106.
#include <gtest/gtest.h>

#include <filesystem>

#include "HX.Bitmap.h"
#include "HX.Files.h"
#include "HX.LogList.h"
#include "HX.Registry.h"
#include "HX.Strings.h"
#include "HX.Sync.h"
#include "ZV.PPFixtures.h"
#include "ZV.PPTestPlayer.h"
#include "ZV.PPVPlayer.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// The show window of the fake Viewer with its picture pane, painting a colour.
class PaintingWindows : public test::ThxRecordingPPWindows {
 public:
  bool Snapshot(ThxPPWindow, const TRect&, ThxBitmap& Bitmap) override {
    Bitmap.ClearColor(0xFF2050A0);
    return true;
  }
};

class PPVPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitializeHXSync();
    InitializeHXLogList();
    windows = std::make_shared<PaintingWindows>();
    windows->AddWindow(0x7000, 0, 0);
    windows->AddWindow(0x7001, 0x7000, 0, true);
    RegisterPPWindows(windows);
    std::filesystem::create_symlink(test::BinDir() + "/zvfake-pptview", dir.file("PPTVIEW.EXE"));
    ThxRegistry registry(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(registry.OpenKey(u"\\Software\\Microsoft\\Office\\14.0\\Common\\InstallRoot", true));
    registry.WriteString(u"Path", Utf8ToUtf16(dir.path()));
  }
  void TearDown() override {
    RegisterPPWindows(nullptr);
    FinalizeHXLogList();
    FinalizeHXSync();
  }
  test::IsolatedHome home;
  test::TempDir dir;
  std::shared_ptr<PaintingWindows> windows;
  test::ScopedEnv log{"ZV_FAKE_PPTVIEW_LOG", dir.file("argv.log")};
  // Only the fake Viewer: LibreOffice Impress, a full program, would be
  // chosen before it.
  test::ScopedEnv noImpress{"ZV_SOFFICE", ""};
};

TEST_F(PPVPlayerTest, A43FileAt1024GivesThree1024x768Pictures) {
  test::WritePPTXFixture(dir.file("fixture.pptx"));
  auto player = std::make_shared<ThxPPVPlayer>(64);
  std::vector<int32_t> progress;
  player->SetOnProgressEvent([&](int32_t Position, int32_t) { progress.push_back(Position); });
  ASSERT_EQ(player->LoadPowerPoint(Utf8ToUtf16(dir.file("fixture.pptx")), 1, ptThumbs, false), PP_OK);
  EXPECT_EQ(player->Version(), 14);
  int32_t count = 0;
  EXPECT_EQ(player->ExtractThumbnails(1024, Utf8ToUtf16(dir.file("out")), count), PP_OK) << Utf16ToUtf8(player->ErrorMsg());
  EXPECT_EQ(count, 3);
  EXPECT_EQ(progress, (std::vector<int32_t>{1, 2, 3}));
  for (int i = 1; i <= 3; ++i) {
    ThxBitmap picture;
    picture.LoadFromFile(dir.file("out/slide" + std::to_string(i) + ".jpg"));
    EXPECT_EQ(picture.Width(), 1024) << i;
    EXPECT_EQ(picture.Height(), 768) << i;
  }
  EXPECT_EQ(player->ViewerProcess(), 0);
  // The Viewer showed the stripped copy in a folder that is gone again.
  const std::string argv = test::ReadFile(dir.file("argv.log"));
  EXPECT_NE(argv.find(dir.file("PPTVIEW.EXE") + " /s /f /n1 "), std::string::npos) << argv;
  const std::string shown = argv.substr(argv.rfind(' ') + 1, argv.size() - argv.rfind(' ') - 2);
  EXPECT_EQ(ExtractFileName(shown), "fixture.pptx");
  EXPECT_FALSE(FileOrFolderExists(ExtractFilePath(shown))) << shown;
}

TEST_F(PPVPlayerTest, AnErrorReportEndsTheExportWith106) {
  test::ScopedEnv error("ZV_FAKE_PPTVIEW_ERROR", "1");
  test::WritePPTFixture(dir.file("fixture.ppt"));
  auto player = std::make_shared<ThxPPVPlayer>(64);
  ASSERT_EQ(player->LoadPowerPoint(Utf8ToUtf16(dir.file("fixture.ppt")), 1, ptThumbs, false), PP_OK);
  int32_t count = 0;
  EXPECT_EQ(player->ExtractThumbnails(1024, Utf8ToUtf16(dir.file("out")), count), PP_HOOK_ERROR);
  EXPECT_EQ(Utf16ToUtf8(player->ErrorMsg()), "The fake Viewer cannot show the file.");
  EXPECT_FALSE(FileExists(dir.file("out/slide1.jpg")));
}

TEST_F(PPVPlayerTest, TheProbesExportGoesThroughTheViewer) {
  test::WritePPTXFixture(dir.file("fixture.pptx"));
  auto run = test::RunProbe("zvprobe-powerpoint", {"export", dir.file("fixture.pptx"), dir.file("out"), "640"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(test::ProbeValue(run.out, "result"), "0") << run.out;
  EXPECT_EQ(test::ProbeValue(run.out, "slides"), "3");
  ThxBitmap picture;
  picture.LoadFromFile(dir.file("out/slide3.jpg"));
  EXPECT_EQ(picture.Height(), 480);
}

TEST_F(PPVPlayerTest, WithoutAViewerTheLoadGives101) {
  ThxRegistry registry(HKEY_LOCAL_MACHINE);
  registry.DeleteKey(u"\\Software\\Microsoft\\Office\\14.0");
  test::WritePPTXFixture(dir.file("fixture.pptx"));
  auto player = std::make_shared<ThxPPVPlayer>(64);
  EXPECT_EQ(player->LoadPowerPoint(Utf8ToUtf16(dir.file("fixture.pptx")), 1, ptThumbs, false), PP_NO_POWERPOINT);
}

}  // namespace
}  // namespace zv
