// The model probe's text commands with the text engine's pinned fonts: a
// lyric's texture against its golden pictures at scale 1 and 2, the
// background render of a changed text, the auto-size pass run twice, and
// the copyright lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "zv_test_support.h"

namespace zv::test {
namespace {

// Each test starts zvprobe-model as its own process and judges it by its exit code, its printed
// "name: value" lines and the PNG files it writes. The fixture sets the font configuration before
// a test body runs and keeps a temporary folder for the pictures. Probe is the path for runs that
// must succeed; the bad style file is run directly because it must fail.
class ProbeText : public ::testing::Test {
 protected:
  // fontconfig reads FONTCONFIG_FILE in the probe's process, so it has to be set before the probe
  // starts. Other fonts would change the pictures and break the byte comparison with the goldens.
  ProbeText() : FFonts("FONTCONFIG_FILE", SourceRoot() + "/textengine/tests/data/fonts.conf") {}

  // A function that returns a value cannot use gtest's ASSERT macros, so a failed run is recorded
  // with its error text and the output still goes back to the caller.
  std::string Probe(const std::vector<std::string>& Args) {
    const ProcessResult result = RunProbe("zvprobe-model", Args);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return result.out;
  }
  static std::string Fixture(const std::string& Name) { return TestData("text/" + Name); }

  TempDir Temp;

 private:
  ScopedEnv FFonts;
};

TEST_F(ProbeText, ALyricMatchesItsGoldenAtScaleOneAndTwo) {
  const std::pair<const char*, const char*> cases[] = {{"1", "lyric.golden.png"}, {"2", "lyric.scale2.golden.png"}};
  for (const auto& [scale, golden] : cases) {
    // Both rounds write to the same file, so the second comparison also needs the probe to replace
    // the first picture.
    const std::string out = Temp.path() + "/lyric.png";
    const std::string printed = Probe({"text", Fixture("lyric.rtf"), "640", "360", out, "--scale", scale});
    EXPECT_EQ(ProbeValue(printed, "first revision"), "1");
    EXPECT_EQ(ReadFile(out), ReadFile(Fixture(golden))) << "scale " << scale;
  }
}

// The reference is paragraph 3 by default. The style file moves it to paragraph 1, and the two
// verse lines slide down from 1 and 2 to 2 and 3.
TEST_F(ProbeText, ReferenceLocationZeroShowsTheReferenceFirst) {
  const std::string rtf = Fixture("scripture.rtf");
  const std::string byDefault = Probe({"text", rtf, "640", "360", Temp.path() + "/a.png"});
  EXPECT_EQ(ProbeValue(byDefault, "paragraph 1"), "style 201: For God so loved the world");
  EXPECT_EQ(ProbeValue(byDefault, "paragraph 3"), "style 202: John 3:16");
  const std::string first =
      Probe({"text", rtf, "640", "360", Temp.path() + "/b.png", "--style", Fixture("reference-first.style")});
  EXPECT_EQ(ProbeValue(first, "paragraph 1"), "style 202: John 3:16");
  EXPECT_EQ(ProbeValue(first, "paragraph 2"), "style 201: For God so loved the world");
  EXPECT_EQ(ProbeValue(first, "paragraph 3"), "style 201: that he gave his only Son");
}

TEST_F(ProbeText, ABadStyleLineIsAClearError) {
  const std::string style = Temp.path() + "/bad.style";
  WriteFile(style, "P Scripture_Attributes Reference_Location byte 300\n");
  const ProcessResult result =
      RunProbe("zvprobe-model", {"text", Fixture("scripture.rtf"), "640", "360", Temp.path() + "/c.png", "--style", style});
  EXPECT_NE(result.exit_code, 0);
  EXPECT_NE(result.err.find("bad.style:1: a byte is 0 to 255"), std::string::npos) << result.err;
}

TEST_F(ProbeText, AChangedTextRendersInTheBackgroundAndIsTakenWhole) {
  const std::string printed = Probe(
      {"text", Fixture("lyric.rtf"), "640", "360", Temp.path() + "/then.png", "--then", Fixture("lyric2.rtf")});
  EXPECT_EQ(ProbeValue(printed, "then render"), "background");
  EXPECT_EQ(ProbeValue(printed, "then old texture on show"), "yes");
  EXPECT_EQ(ProbeValue(printed, "then taken whole"), "yes");
  // The first text is revision 1, as the golden test shows, so one replacement has to give exactly
  // 2.
  EXPECT_EQ(ProbeValue(printed, "then revision"), "2");
}

TEST_F(ProbeText, TheSecondAutoSizePassChangesNothing) {
  const std::string printed =
      Probe({"autosize", "300x150", Fixture("lyric.rtf"), Fixture("lyric.rtf"), Fixture("lyric2.rtf")});
  EXPECT_NE(printed.find("pass 1: changed yes"), std::string::npos) << printed;
  // Unchanged sizes are not enough: the second pass must also get by without a single size search.
  EXPECT_NE(printed.find("pass 2: changed no, searches 0"), std::string::npos) << printed;
}

TEST_F(ProbeText, ACopyrightNeedsATitle) {
  EXPECT_EQ(Probe({"copyright", "", "Newton", "CCLI 1", "Public domain"}), "set: no\nlines: 0\n");
  EXPECT_EQ(Probe({"copyright", "Amazing Grace", "", "", "Public domain"}),
            "set: yes\nlines: 2\nline 1: Amazing Grace\nline 2: Public domain\n");
}

}  // namespace
}  // namespace zv::test
