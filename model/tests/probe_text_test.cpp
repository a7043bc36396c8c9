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

class ProbeText : public ::testing::Test {
 protected:
  ProbeText() : FFonts("FONTCONFIG_FILE", SourceRoot() + "/textengine/tests/data/fonts.conf") {}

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
    const std::string out = Temp.path() + "/lyric.png";
    const std::string printed = Probe({"text", Fixture("lyric.rtf"), "640", "360", out, "--scale", scale});
    EXPECT_EQ(ProbeValue(printed, "first revision"), "1");
    EXPECT_EQ(ReadFile(out), ReadFile(Fixture(golden))) << "scale " << scale;
  }
}

TEST_F(ProbeText, AChangedTextRendersInTheBackgroundAndIsTakenWhole) {
  const std::string printed = Probe(
      {"text", Fixture("lyric.rtf"), "640", "360", Temp.path() + "/then.png", "--then", Fixture("lyric2.rtf")});
  EXPECT_EQ(ProbeValue(printed, "then render"), "background");
  EXPECT_EQ(ProbeValue(printed, "then old texture on show"), "yes");
  EXPECT_EQ(ProbeValue(printed, "then taken whole"), "yes");
  EXPECT_EQ(ProbeValue(printed, "then revision"), "2");
}

TEST_F(ProbeText, TheSecondAutoSizePassChangesNothing) {
  const std::string printed =
      Probe({"autosize", "300x150", Fixture("lyric.rtf"), Fixture("lyric.rtf"), Fixture("lyric2.rtf")});
  EXPECT_NE(printed.find("pass 1: changed yes"), std::string::npos) << printed;
  EXPECT_NE(printed.find("pass 2: changed no, searches 0"), std::string::npos) << printed;
}

TEST_F(ProbeText, ACopyrightNeedsATitle) {
  EXPECT_EQ(Probe({"copyright", "", "Newton", "CCLI 1", "Public domain"}), "set: no\nlines: 0\n");
  EXPECT_EQ(Probe({"copyright", "Amazing Grace", "", "", "Public domain"}),
            "set: yes\nlines: 2\nline 1: Amazing Grace\nline 2: Public domain\n");
}

}  // namespace
}  // namespace zv::test
