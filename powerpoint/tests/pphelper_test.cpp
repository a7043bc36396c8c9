// Detection over the key store (entries naming test programs), the file
// questions, and the export entry with nothing installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "HX.Registry.h"
#include "HX.Strings.h"
#include "ZV.PPFixtures.h"
#include "ZV.PowerPointHelper.h"
#include "zv_test_support.h"

namespace zv {
namespace {

const std::u16string kClsidKey = std::u16string(u"\\CLSID\\") + kPowerPointClsid;

bool Has(const ThxLogLines& report, const std::string& line) {
  return std::find(report.begin(), report.end(), Utf8ToUtf16(line)) != report.end();
}

std::string Joined(const ThxLogLines& report) {
  std::string out;
  for (const auto& l : report) out += Utf16ToUtf8(l) + "\n";
  return out;
}

class PPDetect : public ::testing::Test {
 protected:
  void Key(ThxKeyHive hive, const std::u16string& key, const std::u16string& name, const std::string& value) {
    ThxRegistry registry(hive);
    ASSERT_TRUE(registry.OpenKey(key, true));
    registry.WriteString(name, Utf8ToUtf16(value));
  }
  std::string Program(const std::string& name) {
    test::WriteFile(dir.file(name), "test program");
    return dir.file(name);
  }
  test::IsolatedHome home;
  test::TempDir dir;
};

TEST_F(PPDetect, AnEmptyKeyStoreListsNoVersionAndExportGives101) {
  ThxPowerPointHelper helper;
  EXPECT_TRUE(helper.Versions().empty());
  const auto& report = helper.Report();
  ASSERT_FALSE(report.empty());
  EXPECT_EQ(report[0], u"INSTALLED VERSION INFORMATION");
  EXPECT_TRUE(Has(report, "NOT FOUND - HKCR\\CLSID\\{91493441-5A91-11CF-8700-00AA0060263B}\\ProgID")) << Joined(report);
  EXPECT_FALSE(Has(report, "** ComObject64 Info **"));
  EXPECT_TRUE(Has(report, "** Registry64 Info **"));
  EXPECT_TRUE(Has(report, "NOT FOUND - HKLM\\Software\\Microsoft\\Office\\"));

  test::WritePPTXFixture(dir.file("fixture.pptx"));
  auto run = test::RunProbe("zvprobe-powerpoint", {"export", dir.file("fixture.pptx"), dir.file("out"), "1024"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(test::ProbeValue(run.out, "result"), "101");
  EXPECT_EQ(test::ProbeValue(run.out, "slides"), "0");
  run = test::RunProbe("zvprobe-powerpoint", {"detect"});
  EXPECT_EQ(test::ProbeValue(run.out, "versions"), "0");
  EXPECT_NE(run.out.find("NOT FOUND - HKCR\\CLSID\\{91493441-5A91-11CF-8700-00AA0060263B}\\ProgID"), std::string::npos);
}

TEST_F(PPDetect, TheComProgramAndTheOfficeViewerAreAddedOnce) {
  const std::string full = Program("POWERPNT.EXE");
  Program("PPTVIEW.EXE");
  Key(HKEY_CLASSES_ROOT, kClsidKey + u"\\ProgID", u"", "PowerPoint.Application.16");
  Key(HKEY_CLASSES_ROOT, kClsidKey + u"\\LocalServer32", u"", "\"" + full + "\" /automation");
  Key(HKEY_LOCAL_MACHINE, u"\\Software\\Microsoft\\Office\\16.0\\Common\\InstallRoot", u"Path", dir.path());
  Key(HKEY_LOCAL_MACHINE, u"\\Software\\Microsoft\\Office\\Common", u"x", "not a version");
  ThxPowerPointHelper helper;
  const auto& report = helper.Report();
  EXPECT_TRUE(Has(report, "> Full Version Added (16.00, " + full + ", 32)")) << Joined(report);
  EXPECT_TRUE(Has(report, "! Full Version Skipped (16.00, " + full + ", 64) - Already added.")) << Joined(report);
  EXPECT_TRUE(Has(report, "! Full Version Skipped (16.00, " + full + ", 32) - Already added.")) << Joined(report);
  EXPECT_TRUE(Has(report, "> Viewer Added (16.00, " + dir.file("PPTVIEW.EXE") + ", 32)")) << Joined(report);
  EXPECT_TRUE(Has(report, "! Viewer Skipped (16.00, " + dir.file("PPTVIEW.EXE") + ", 64) - Already added."))
      << Joined(report);
  EXPECT_TRUE(Has(report, "FOUND          - HKCR\\CLSID\\{91493441-5A91-11CF-8700-00AA0060263B}\\ProgID\\Default"));
  ASSERT_EQ(helper.Versions().size(), 2u);
  EXPECT_TRUE(helper.IsVersionInstalled(16, true));
  EXPECT_TRUE(helper.IsVersionInstalled(16, false));
  EXPECT_FALSE(helper.IsVersionInstalled(15, true));
  auto latest = helper.CreateLatestVersionInfo(true);
  ASSERT_TRUE(latest);
  EXPECT_EQ(latest->ExePath, full);
  // A program found, but no player runs it here.
  std::u16string title, author, aspect, error;
  int slides = -1;
  EXPECT_EQ(helper.ExtractThumbnails(0, 1024, u"x.pptx", dir.path(), nullptr, title, author, aspect, slides, error),
            ppExportNoProgram);
  EXPECT_EQ(slides, 0);
  EXPECT_FALSE(error.empty());
}

TEST_F(PPDetect, AProgIdWithoutVersionEndsTheComScanOnly) {
  Program("POWERPNT.EXE");
  Key(HKEY_CLASSES_ROOT, kClsidKey + u"\\ProgID", u"", "PowerPoint.Application");
  Key(HKEY_LOCAL_MACHINE, u"\\Software\\Microsoft\\Office\\15.0\\PowerPoint\\InstallRoot", u"Path", dir.path());
  ThxPowerPointHelper helper;
  const auto& report = helper.Report();
  EXPECT_TRUE(Has(report, "Version not found in name - (PowerPoint.Application)")) << Joined(report);
  EXPECT_TRUE(Has(report, "> Full Version Added (15.00, " + dir.file("POWERPNT.EXE") + ", 32)")) << Joined(report);
  EXPECT_TRUE(Has(report, "! Viewer Skipped (15.00, " + dir.file("PPTVIEW.EXE") + ", 32) - File missing."));
  ASSERT_EQ(helper.Versions().size(), 1u);
}

TEST(PPHelper, PowerPointFileNames) {
  struct Case {
    const char16_t* name;
    bool any;
    bool xml;
  } cases[] = {{u"a.ppt", true, false}, {u"a.PPS", true, false}, {u"b.SHOW.PPSM", true, true},
               {u"c.pptx", true, true}, {u"d.potx", false, false}, {u"e.ppt.txt", false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(ThxPowerPointHelper::IsPowerPointFile(c.name), c.any) << Utf16ToUtf8(c.name);
    EXPECT_EQ(ThxPowerPointHelper::IsPowerPointFileXML(c.name), c.xml) << Utf16ToUtf8(c.name);
  }
}

TEST(PPHelper, InfoOfBothFixtures) {
  test::IsolatedHome home;
  test::TempDir dir;
  test::WritePPTXFixture(dir.file("fixture.pptx"));
  test::WritePPTFixture(dir.file("fixture.ppt"));
  ThxPowerPointInfoReader reader;
  std::u16string title, aspect, words, author;
  ASSERT_TRUE(reader.GetPowerPointInfo(Utf8ToUtf16(dir.file("fixture.pptx")), title, aspect, words, author));
  EXPECT_EQ(title, u"fixture");
  EXPECT_EQ(Utf16ToUtf8(author), test::kPPFixtureAuthor);
  EXPECT_EQ(aspect, u"9144000:6858000");
  EXPECT_EQ(words, u"Grüße aus Köln\r\nἈλφα & ω\r\n\r\nZweite Folie\r\n\r\nDritte Folie – Ende");
  ASSERT_TRUE(reader.GetPowerPointInfo(Utf8ToUtf16(dir.file("fixture.ppt")), title, aspect, words, author));
  EXPECT_EQ(aspect, u"5760:4320");
  EXPECT_EQ(Utf16ToUtf8(author), test::kPPFixtureAuthor);
  EXPECT_FALSE(reader.GetPowerPointInfo(Utf8ToUtf16(dir.file("missing.ppt")), title, aspect, words, author));
  EXPECT_FALSE(reader.GetPowerPointInfo(Utf8ToUtf16(dir.file("fixture.txt")), title, aspect, words, author));
}

TEST(PPHelper, HookLibraryWithoutItsEntryPointsIsNotKept) {
  ThxHookppDLL binding;
  EXPECT_FALSE(binding.LoadDLL("/nonexistent/hookpp.so"));
  EXPECT_FALSE(binding.LoadDLL("libm.so.6"));
  EXPECT_FALSE(binding.Loaded());
}

}  // namespace
}  // namespace zv
