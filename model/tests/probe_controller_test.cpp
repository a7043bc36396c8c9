// The model probe's controller script: sizes, aspect and numbering of new
// controllers, the prepare thread's name, a slave's lock held through its
// master, one OnChange per bracket, and children outliving their master.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "zv_test_support.h"

namespace zv::test {
namespace {

// The print-out of each script line, keyed by the line's position.
std::vector<std::string> RunControllerScript(const std::string& script) {
  // The script text goes in whole, and the result holds one entry per echoed script line, so a
  // test can index its steps by script position, counting from 0.
  TempDir dir;
  const std::string file = dir.file("controller.txt");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the probe reads it.
  std::ofstream(file) << script;
  const ProcessResult result = RunProbe("zvprobe-model", {"controller", file});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  std::vector<std::string> steps;
  std::istringstream out(result.out);
  for (std::string line; std::getline(out, line);) {
    // A line starting with "> " opens a new step and stays in it as its first line; later lines
    // join that step. Output before the first echo is dropped. The newline that getline removed is
    // put back, so tests can match line ends.
    if (line.rfind("> ", 0) == 0)
      steps.push_back(line + "\n");
    else if (!steps.empty())
      steps.back() += line + "\n";
  }
  return steps;
}

bool Has(const std::string& step, const std::string& text) { return step.find(text) != std::string::npos; }

TEST(ProbeControllerTest, ScriptShowsGeometryLocksChangesAndOrphans) {
  const auto steps = RunControllerScript(
      "new A\nnew B\nmode A dmLive\nmaster A B\nhold B\ntrylock A\nrelease B\ntrylock A\n"
      "change-begin A\nchanged A\nchanged A\ndrain\nchange-end A\ndrain\nfree B\ntrylock A\n");
  // This must be an ASSERT, as the checks below index up to steps[15] and a shorter vector would
  // be read past its end.
  ASSERT_EQ(steps.size(), 16u);
  EXPECT_TRUE(Has(steps[0], "  A index=+0 size=64x48 aspect=1.3333 thread=\"ShowControllerPrepare\" master=-"))
      << steps[0];
  EXPECT_TRUE(Has(steps[1], "  B index=+1 size=64x48 aspect=1.3333")) << steps[1];
  EXPECT_TRUE(Has(steps[2], "thread=\"ShowControllerPrepare (Live)\"")) << steps[2];
  EXPECT_TRUE(Has(steps[3], "(Live)\" master=B")) << steps[3];
  EXPECT_TRUE(Has(steps[5], "trylock A: false")) << "the slave's master is held: " << steps[5];
  EXPECT_TRUE(Has(steps[7], "trylock A: true")) << steps[7];
  // The newline right after the colon is what proves the list empty. Step 11 is the drain before
  // change-end, step 13 the one after it.
  EXPECT_TRUE(Has(steps[11], "events:\n")) << "nothing inside the bracket: " << steps[11];
  EXPECT_TRUE(Has(steps[13], "events: OnChange(A)\n")) << "one OnChange for two changes: " << steps[13];
  EXPECT_TRUE(Has(steps[14], "master=-")) << steps[14];
  // The blanks around B match a controller's own row and not the echoed "> free B" in the same
  // step.
  EXPECT_FALSE(Has(steps[14], "  B ")) << steps[14];
  EXPECT_TRUE(Has(steps[15], "trylock A: true")) << "the child works on: " << steps[15];
}

TEST(ProbeControllerTest, RejectsUnknownControllers) {
  TempDir dir;
  const std::string file = dir.file("bad.txt");
  std::ofstream(file) << "trylock Z\n";
  EXPECT_NE(RunProbe("zvprobe-model", {"controller", file}).exit_code, 0);
}

}  // namespace
}  // namespace zv::test
