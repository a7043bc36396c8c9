// Detection over the key store (entries naming test programs), the file
// questions, and the export entry with nothing installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "HX.Registry.h"
#include "HX.Strings.h"
#include "ZV.PPFixtures.h"
#include "ZV.PowerPointHelper.h"
#include "zv_test_support.h"

namespace zv {
namespace {

const std::u16string kClsidKey = std::u16string(u"\\CLSID\\") + kPowerPointClsid;

// Compares whole lines, not parts, so the tests also fix the spacing and number format of the
// report.
bool Has(const ThxLogLines& report, const std::string& line) {
  return std::find(report.begin(), report.end(), Utf8ToUtf16(line)) != report.end();
}

std::string Joined(const ThxLogLines& report) {
  std::string out;
  for (const auto& l : report) out += Utf16ToUtf8(l) + "\n";
  return out;
}

// Tests write their keys and files first and make the helper last, because its constructor does
// the scan.
class PPDetect : public ::testing::Test {
 protected:
  void Key(ThxKeyHive hive, const std::u16string& key, const std::u16string& name, const std::string& value) {
    ThxRegistry registry(hive);
    // A failed ASSERT leaves only this function; the test that called it runs on.
    ASSERT_TRUE(registry.OpenKey(key, true));
    registry.WriteString(name, Utf8ToUtf16(value));
  }
  std::string Program(const std::string& name) {
    // The scan needs the file only to exist; this text file is not run.
    test::WriteFile(dir.file(name), "test program");
    return dir.file(name);
  }
  test::IsolatedHome home;
  test::TempDir dir;
  // The key store alone: no LibreOffice Impress is looked for.
  test::ScopedEnv noImpress{"ZV_SOFFICE", ""};
};

TEST_F(PPDetect, AnEmptyKeyStoreListsNoVersionAndExportGives101) {
  ThxPowerPointHelper helper;
  EXPECT_TRUE(helper.Versions().empty());
  const auto& report = helper.Report();
  ASSERT_FALSE(report.empty());
  EXPECT_EQ(report[0], u"INSTALLED VERSION INFORMATION");
  EXPECT_TRUE(Has(report, "NOT FOUND - HKCR\\CLSID\\{91493441-5A91-11CF-8700-00AA0060263B}\\ProgID")) << Joined(report);
  // With no ProgID the report has no 64-bit COM section, while the 64-bit registry section is
  // still written.
  EXPECT_FALSE(Has(report, "** ComObject64 Info **"));
  EXPECT_TRUE(Has(report, "** Registry64 Info **"));
  EXPECT_TRUE(Has(report, "NOT FOUND - HKLM\\Software\\Microsoft\\Office\\"));
  EXPECT_TRUE(Has(report, "** LibreOffice Impress Info **")) << Joined(report);

  test::WritePPTXFixture(dir.file("fixture.pptx"));
  auto run = test::RunProbe("zvprobe-powerpoint", {"export", dir.file("fixture.pptx"), dir.file("out"), "1024"});
  // Exit code 0 says only that the probe ran; the failed export shows in the printed result, 101.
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
  // The command line is quoted and carries a switch. The report lines below expect the bare path,
  // so both the quotes and "/automation" have to be cut off.
  Key(HKEY_CLASSES_ROOT, kClsidKey + u"\\LocalServer32", u"", "\"" + full + "\" /automation");
  // InstallRoot names a folder, and the scan looks in it for POWERPNT.EXE and PPTVIEW.EXE.
  Key(HKEY_LOCAL_MACHINE, u"\\Software\\Microsoft\\Office\\16.0\\Common\\InstallRoot", u"Path", dir.path());
  // A subkey that is not a version number has to be passed over; the count of two versions below
  // would show an extra entry.
  Key(HKEY_LOCAL_MACHINE, u"\\Software\\Microsoft\\Office\\Common", u"x", "not a version");
  ThxPowerPointHelper helper;
  const auto& report = helper.Report();
  EXPECT_TRUE(Has(report, "> Full Version Added (16.00, " + full + ", 32)")) << Joined(report);
  EXPECT_TRUE(Has(report, "! Full Version Skipped (16.00, " + full + ", 64) - Already added.")) << Joined(report);
  // The COM scan has already added this path for 32 bits, so the registry finds it again and skips
  // it in the 32-bit pass as well.
  EXPECT_TRUE(Has(report, "! Full Version Skipped (16.00, " + full + ", 32) - Already added.")) << Joined(report);
  EXPECT_TRUE(Has(report, "> Viewer Added (16.00, " + dir.file("PPTVIEW.EXE") + ", 32)")) << Joined(report);
  EXPECT_TRUE(Has(report, "! Viewer Skipped (16.00, " + dir.file("PPTVIEW.EXE") + ", 64) - Already added."))
      << Joined(report);
  EXPECT_TRUE(Has(report, "FOUND          - HKCR\\CLSID\\{91493441-5A91-11CF-8700-00AA0060263B}\\ProgID\\Default"));
  // One full program and one Viewer, both version 16: the FullVersion flag keeps them apart in the
  // lookups.
  ASSERT_EQ(helper.Versions().size(), 2u);
  EXPECT_TRUE(helper.IsVersionInstalled(16, true));
  EXPECT_TRUE(helper.IsVersionInstalled(16, false));
  EXPECT_FALSE(helper.IsVersionInstalled(15, true));
  auto latest = helper.CreateLatestVersionInfo(true);
  ASSERT_TRUE(latest);
  EXPECT_EQ(latest->ExePath, full);
  // A program found, but no player runs it here.
  std::u16string title, author, aspect, error;
  // Starts at -1 so that the 0 checked below proves the failed call wrote the count.
  int slides = -1;
  EXPECT_EQ(helper.ExtractThumbnails(0, 1024, u"x.pptx", dir.path(), nullptr, title, author, aspect, slides, error),
            ppExportNoProgram);
  EXPECT_EQ(slides, 0);
  EXPECT_FALSE(error.empty());
}

// The ProgID has no number at its end, so COM yields nothing, yet the registry scan still adds
// version 15. The path stands under PowerPoint\InstallRoot here and under Common\InstallRoot in
// the test before; both places are searched. PPTVIEW.EXE is not created, hence the "File missing"
// line.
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

// A fake soffice that answers its version as LibreOffice does, with or
// without the Impress module beside it.
class PPDetectImpress : public PPDetect {
 protected:
  std::string FakeSoffice(const std::string& answer, bool module) {
    const std::string program = dir.file("program/soffice");
    std::filesystem::create_directories(dir.file("program"));
    // The answer goes between single quotes in the shell script, so it must not contain one
    // itself.
    test::WriteFile(program, "#!/bin/sh\necho '" + answer + "'\n");
    // Unlike the other test programs this one is really run for its version, so it needs the
    // execute right.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    if (module) test::WriteFile(dir.file("program/libsdlo.so"), "");
    return program;
  }
};

TEST_F(PPDetectImpress, TheSofficeFoundIsListedWithItsVersionOrSkippedWithTheReason) {
  struct Case {
    const char* answer;
    bool module;
    const char* line;  // after "(<version>, <path>, 64) - "
  } cases[] = {
      {"LibreOffice 7.4.7.2 40(Build:2)", true, "> LibreOffice Impress Added (7.40, %s, 64) - LibreOffice 7.4.7.2"},
      {"Collabora Office 24.04.3.2 abc", true, "> LibreOffice Impress Added (24.04, %s, 64) - Collabora Office 24.04.3.2"},
      {"LibreOffice 7.4.7.2", false, "! LibreOffice Impress Skipped (0.00, %s, 64) - The Impress module is not installed."},
      {"no version here", true, "! LibreOffice Impress Skipped (0.00, %s, 64) - soffice --version answered \"no version here\"."},
  };
  for (const auto& c : cases) {
    // Clears the module file of the case before; without this the third case would still find
    // libsdlo.so and be added.
    std::filesystem::remove_all(dir.file("program"));
    const std::string soffice = FakeSoffice(c.answer, c.module);
    // Replaces the fixture's value and must be in place before the helper is made.
    test::ScopedEnv only("ZV_SOFFICE", soffice);
    ThxPowerPointHelper helper;
    char line[512];
    std::snprintf(line, sizeof line, c.line, soffice.c_str());
    EXPECT_TRUE(Has(helper.Report(), line)) << c.answer << "\n" << Joined(helper.Report());
    // A report line starts with '>' for a program added and '!' for one skipped.
    const bool added = std::string(c.line)[0] == '>';
    ASSERT_EQ(helper.Versions().size(), added ? 1u : 0u) << c.answer;
    if (!added) continue;
    // Impress answers a request for a full version and not one for Viewer 14. Prepare in the slide
    // data relies on this to reach its picture mode with either user setting.
    auto latest = helper.CreateLatestVersionInfo(true);
    ASSERT_TRUE(latest);
    EXPECT_TRUE(latest->Impress);
    EXPECT_EQ(latest->OSBitCount, 64);
    EXPECT_EQ(latest->ExePath, soffice);
    EXPECT_FALSE(helper.CreateVersionInfo(14, false));
  }
}

// The LibreOffice of this computer, as the troubleshooting dialog names it.
TEST(PPDetectInstalled, LibreOfficeImpressIsNamedWithItsVersion) {
  if (!std::filesystem::exists("/usr/bin/soffice")) GTEST_SKIP() << "LibreOffice Impress is not installed here";
  test::IsolatedHome home;
  const auto version = test::RunProcess({"/usr/bin/soffice", "--version"});
  std::istringstream words(version.out);
  std::string product, number;
  words >> product >> number;
  char line[256];
  std::snprintf(line, sizeof line, "> LibreOffice Impress Added (%.2f, /usr/bin/soffice, 64) - %s %s",
                std::stod(number.substr(0, number.find('.', number.find('.') + 1))), product.c_str(), number.c_str());
  ThxPowerPointHelper helper;
  EXPECT_TRUE(Has(helper.Report(), line)) << Joined(helper.Report());
  ASSERT_EQ(helper.Versions().size(), 1u);
  EXPECT_TRUE(helper.Versions()[0]->Impress);
  EXPECT_EQ(helper.Versions()[0]->ProductVersion, number);
}

TEST(PPHelper, PowerPointFileNames) {
  // Case does not matter and only the last extension counts: "b.SHOW.PPSM" is accepted,
  // "e.ppt.txt" is not. Templates such as .potx are refused by both questions.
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
  // The reader takes the aspect before words and author, while the helper's static function takes
  // author, words, aspect. All are the same string type, so the compiler would not notice a swap;
  // checking each value does.
  ASSERT_TRUE(reader.GetPowerPointInfo(Utf8ToUtf16(dir.file("fixture.pptx")), title, aspect, words, author));
  EXPECT_EQ(title, u"fixture");
  EXPECT_EQ(Utf16ToUtf8(author), test::kPPFixtureAuthor);
  // Width and height stay in the file format's own units and are not reduced: 9144000:6858000 here
  // and 5760:4320 for the .ppt are both 4:3.
  EXPECT_EQ(aspect, u"9144000:6858000");
  // Lines within a slide are parted by one line break, slides by an empty line.
  EXPECT_EQ(words, u"Grüße aus Köln\r\nἈλφα & ω\r\n\r\nZweite Folie\r\n\r\nDritte Folie – Ende");
  ASSERT_TRUE(reader.GetPowerPointInfo(Utf8ToUtf16(dir.file("fixture.ppt")), title, aspect, words, author));
  EXPECT_EQ(aspect, u"5760:4320");
  EXPECT_EQ(Utf16ToUtf8(author), test::kPPFixtureAuthor);
  // This name passes the extension check and fails at opening; the .txt name below is refused for
  // its extension.
  EXPECT_FALSE(reader.GetPowerPointInfo(Utf8ToUtf16(dir.file("missing.ppt")), title, aspect, words, author));
  EXPECT_FALSE(reader.GetPowerPointInfo(Utf8ToUtf16(dir.file("fixture.txt")), title, aspect, words, author));
}

TEST(PPHelper, HookLibraryWithoutItsEntryPointsIsNotKept) {
  ThxHookppDLL binding;
  EXPECT_FALSE(binding.LoadDLL("/nonexistent/hookpp.so"));
  // The maths library does load but lacks the two entry points, so LoadDLL has to undo the load
  // for Loaded to be false.
  EXPECT_FALSE(binding.LoadDLL("libm.so.6"));
  EXPECT_FALSE(binding.Loaded());
}

}  // namespace
}  // namespace zv
