// The model probe's transition list: the default library's and a compiled
// source's transitions by name, and the set read from a source whose first
// line is longer than a read block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zv_test_support.h"

namespace zv::test {
namespace {

TEST(ProbeTransitionsTest, ListsTheDefaultLibraryAndCompiledSources) {
  TempDir folder;
  WriteFile(folder.file("long.fx"), "/// " + std::string(5000, '=') +
                                        "\n/// <uid>long.line</uid>\n/// <title>Long Line</title>\n"
                                        "/// <trantype>2D</trantype>\n/// <values>a b,c</values>\nint Shape;\n"
                                        "float4 PS() : COLOR0 { return Shape; }\n"
                                        "technique T { pass P0 { PixelShader = compile ps_2_0 PS(); } }\n");
  const ProcessResult result = RunProbe("zvprobe-model", {"transitions", folder.path(), "--fx", folder.file("long.fx")});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  for (const std::string& expected : std::vector<std::string>{"uid\ttitle\ttype\tlocation\tfile\n", "hxDXBlend\tBlend\t2D\tlibrary\t",
        "long.line\tLong Line\t2D\tfx\t" + folder.file("long.dfx") + "\n", "hxDXWipeUp\tWipe Up\t2D\tlibrary\t",
        "fx " + folder.file("long.fx") + "\nuid: long.line\ntitle: Long Line\ntrantype: 1\n",
        "Param00:\n  fieldname: Shape\n  fieldtype: 0\n  values: a b,c\n"})
    EXPECT_NE(result.out.find(expected), std::string::npos) << expected << "\n" << result.out;
}

TEST(ProbeTransitionsTest, RejectsUnknownOptions) {
  TempDir folder;
  EXPECT_NE(RunProbe("zvprobe-model", {"transitions", folder.path(), "--nothing"}).exit_code, 0);
}

}  // namespace
}  // namespace zv::test
