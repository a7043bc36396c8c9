// The model probe's styles and textstyle commands: each stage of a style
// read named once, a write equal to the theme's dropped while the revision
// grows, a loop of element masters refused with reads that end, and the
// attributes a template style gives at 1920x1080.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "zv_test_support.h"

namespace zv::test {
namespace {

// The lines after the script's own lines ("> ..." and what each printed).
std::vector<std::string> Report(const std::vector<std::string>& args, std::string* scriptOut = nullptr) {
  const ProcessResult result = RunProbe("zvprobe-model", args);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  std::vector<std::string> lines;
  std::istringstream out(result.out);
  bool reporting = false;
  for (std::string line; std::getline(out, line);) {
    if (line.rfind("styles:", 0) == 0 || line.rfind("textstyle:", 0) == 0) reporting = true;
    if (reporting)
      lines.push_back(line);
    else if (scriptOut)
      *scriptOut += line + "\n";
  }
  return lines;
}

TEST(ProbeStyles, EachStageAnswersAndTheRevisionIsTheChainsLargest) {
  std::string script;
  const std::vector<std::string> lines =
      Report({"styles", TestData("style-stages.txt"), "P0:S1/2", "BorderSize", "ReflectionSize", "ShadowAngle",
              "ShadowOffset", "Text_Style_101/Font_Name", "Border/NoSuchField"},
             &script);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "styles: P0:S1/2 uid=BODY",
                       "  BorderSize = 6 (Border/Size): 6 stage=own revision=5",
                       "  ReflectionSize = 60 (Reflection/Size): 60 stage=master:P0:S0/2 revision=3",
                       "  ShadowAngle = 300 (Shadow/Angle): 300 stage=global-theme:P0.T0:S0/2 revision=6",
                       "  ShadowOffset = 10 (Shadow/Offset): 10 stage=defaults revision=6",
                       "  Text_Style_101/Font_Name: Tahoma stage=defaults via=Text_Style_0 revision=4",
                       "  Border/NoSuchField: unassigned stage=none revision=5",
                   }));
  // The last line writes the theme's own angle: not stored, yet it stamped
  // the section's revision 6 above.
  EXPECT_NE(script.find("> style 2 Shadow Angle dtInt 300\nstyle: not stored\n"), std::string::npos) << script;
}

TEST(ProbeStyles, ASectionNobodyWroteHasRevisionOne) {
  const std::vector<std::string> lines =
      Report({"styles", TestData("style-stages.txt"), "P0:S1/2", "Text_Layout/Vertical_Alignment"});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "  Text_Layout/Vertical_Alignment: 1 stage=defaults revision=1");
}

// The first stamp of a process (the looping file's one written value) is
// above the revision 1 of a section nobody wrote.
TEST(ProbeStyles, ALoopOfElementMastersIsRefusedAndReadsEnd) {
  std::string script;
  const std::vector<std::string> lines =
      Report({"styles", TestData("looping-element-masters.txt"), "P0:S0/2", "BorderSize", "Hidden"}, &script);
  EXPECT_NE(script.find("refused: element master 1/2"), std::string::npos) << script;
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "styles: P0:S0/2 uid=BODY",
                       "  BorderSize = 7 (Border/Size): 7 stage=own revision=2",
                       "  Hidden = False (Element/Hidden): False stage=defaults revision=1",
                   }));
  const std::vector<std::string> follower =
      Report({"styles", TestData("looping-element-masters.txt"), "P0:S1/2", "BorderSize"});
  ASSERT_EQ(follower.size(), 2u);
  EXPECT_EQ(follower[1], "  BorderSize = 7 (Border/Size): 7 stage=master:P0:S0/2 revision=2");
}

TEST(ProbeStyles, ATextStyleGivesItsFieldsAndAttributesAt1080p) {
  const std::vector<std::string> lines = Report({"textstyle", TestData("style-stages.txt"), "P0:S1/2", "202"});
  ASSERT_EQ(lines.size(), 36u);
  EXPECT_EQ(lines[1], "  0 Font_Name = Tahoma");
  EXPECT_EQ(lines[28], "  27 Left_Margin = 0.06");
  EXPECT_EQ(lines[32].substr(0, 40), "attributes: font=Tahoma size=48.6 color=");
  EXPECT_NE(lines[33].find("alpha=230"), std::string::npos) << lines[33];
  EXPECT_EQ(lines[35], "paragraph: alignment=2 level=-1 bullet=0 bullettext=\u25CF margins=115,0,115,0");
}

TEST(ProbeStyles, BadQueriesAreErrors) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"styles", TestData("style-stages.txt"), "P0:S9/2", "BorderSize"},
        std::vector<std::string>{"styles", TestData("style-stages.txt"), "P0:S1/2", "NoSuchProperty"},
        std::vector<std::string>{"textstyle", TestData("style-stages.txt"), "P0:S1/2", "104"}}) {
    const ProcessResult result = RunProbe("zvprobe-model", args);
    EXPECT_EQ(result.exit_code, 1) << args[3];
    EXPECT_EQ(result.err.rfind("error:", 0), 0u) << result.err;
  }
}

}  // namespace
}  // namespace zv::test
