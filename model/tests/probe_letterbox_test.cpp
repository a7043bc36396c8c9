// The aspect probe as an operator's set-up meets it: a 4:3 show on a wide
// screen is pillar-boxed, a wide show on a 4:3 screen letter-boxed, a show
// without an aspect of its own fills the screen; bad arguments are refused.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "zv_test_support.h"

namespace zv::test {
namespace {

std::map<std::string, std::string> Aspect(const std::vector<std::string>& Args) {
  std::vector<std::string> args{"aspect"};
  args.insert(args.end(), Args.begin(), Args.end());
  const ProcessResult result = RunProbe("zvprobe-model", args);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  std::map<std::string, std::string> fields;
  std::istringstream out(result.out);
  for (std::string line; std::getline(out, line);) {
    const size_t colon = line.find(": ");
    if (colon != std::string::npos) fields[line.substr(0, colon)] = line.substr(colon + 2);
  }
  return fields;
}

TEST(ProbeAspectTest, AFourThreePresentationOnAWideOutputIsPillarBoxed) {
  auto f = Aspect({"1920", "1080", "4:3"});
  EXPECT_EQ(f["xFactor"], "1.3334");
  EXPECT_EQ(f["xOffset"], "0.125");
  EXPECT_EQ(f["yFactor"], "1");
  EXPECT_EQ(f["yOffset"], "0");
  EXPECT_EQ(f["content"], "240 0 1439.93 1080");
}

TEST(ProbeAspectTest, AWidePresentationOnAFourThreeOutputIsLetterBoxed) {
  auto f = Aspect({"1024", "768", "16:9"});
  EXPECT_EQ(f["yFactor"], "1.3334");
  EXPECT_EQ(f["yOffset"], "0.125");
  EXPECT_EQ(f["xFactor"], "1");
}

TEST(ProbeAspectTest, WithoutAnAspectOfItsOwnNothingIsBoxed) {
  auto f = Aspect({"1920", "1080", ""});
  for (const char* key : {"xFactor", "yFactor", "xFactorTar", "yFactorTar"}) EXPECT_EQ(f[key], "1") << key;
  for (const char* key : {"xOffset", "yOffset"}) EXPECT_EQ(f[key], "0") << key;
}

TEST(ProbeAspectTest, BadArgumentsAreRefused) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"aspect", "1920"}, {"aspect", "wide", "1080", "4:3"},
        {"aspect", "1920", "1080", "4:3", "1920"}}) {
    const ProcessResult result = RunProbe("zvprobe-model", args);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err.rfind("error:", 0), 0u) << result.err;
  }
}

}  // namespace
}  // namespace zv::test
