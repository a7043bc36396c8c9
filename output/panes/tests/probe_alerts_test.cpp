// The panes probe's alerts command over an "Alerts.db" made by the storage
// probe: "Use" of a live template queues it on live and alternate under one
// ID (with a text token only after the value dialog, nothing on cancel), a
// fold-back template only on fold-back; a simple message is three passes on
// live and alternate and removing it takes both; plus and minus only for
// counted messages, minus stopping at one; Show/Hide acts on live and
// alternate; nursery numbers on both lists; and the alert editor saving an
// untouched template of twelve passes at nine, "Until Token Expiration"
// without a token at three.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "zv_test_support.h"

namespace zv {
namespace {

class AlertsProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    const test::ProcessResult made = test::RunProbe("zvprobe-storage", {"createdb", FDir.path(), "en-US"});
    ASSERT_EQ(made.exit_code, 0) << made.err;
  }
  std::string Run(const std::string& Script) {
    const test::ProcessResult r = test::RunProbe("zvprobe-output-panes", {"alerts", FDir.path(), Script});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return r.out;
  }
  // The block printed after the step.
  static std::string After(const std::string& Out, const std::string& Step) {
    const size_t at = Out.find("step: " + Step + "\n");
    if (at == std::string::npos) return {};
    const size_t end = Out.find("step: ", at + 6);
    return Out.substr(at, end == std::string::npos ? std::string::npos : end - at);
  }
  // The message IDs of one queue in a step's block.
  static std::vector<std::string> IDs(const std::string& Block, const std::string& Queue) {
    std::vector<std::string> ids;
    const size_t at = Block.find("queue " + Queue + ":");
    if (at == std::string::npos) return ids;
    const size_t end = Block.find("\nqueue ", at + 1) == std::string::npos ? Block.find("\nnursery", at)
                                                                           : Block.find("\nqueue ", at + 1);
    const std::string part = Block.substr(at, end - at);
    static const std::regex message("message: (\\S+) count=(\\d+)");
    for (std::sregex_iterator it(part.begin(), part.end(), message), e; it != e; ++it)
      ids.push_back((*it)[1].str() + " " + (*it)[2].str());
    return ids;
  }
  static bool Has(const std::string& Block, const std::string& Line) {
    return Block.find(Line) != std::string::npos;
  }
  test::TempDir FDir;
};

TEST_F(AlertsProbe, UseQueuesLiveTemplatesOnLiveAndAlternateAndFoldBackOnlyOnFoldBack) {
  const std::string out = Run(
      "template Parking \"Car lights on\"; template Nursery \"Parent of\" --tag Child; "
      "template Band \"Monitor check\" --type foldback --ending manual; "
      "use Parking; use Nursery cancel; use Nursery Sam; use Band");
  const std::string parking = After(out, "use Parking");
  ASSERT_EQ(IDs(parking, "live").size(), 1u) << out;
  EXPECT_EQ(IDs(parking, "live"), IDs(parking, "alt"));
  EXPECT_EQ(IDs(parking, "live")[0].rfind("Parking", 0), 0u) << "the name, then the tick count";
  EXPECT_TRUE(IDs(parking, "foldback").empty());
  EXPECT_EQ(IDs(After(out, "use Nursery cancel"), "live").size(), 1u) << "nothing on cancel";
  const std::string nursery = After(out, "use Nursery Sam");
  ASSERT_EQ(IDs(nursery, "live").size(), 2u);
  EXPECT_EQ(IDs(nursery, "live"), IDs(nursery, "alt"));
  EXPECT_TRUE(Has(nursery, "caption=Parent of Sam")) << nursery;
  const std::string band = After(out, "use Band");
  EXPECT_EQ(IDs(band, "foldback").size(), 1u);
  EXPECT_EQ(IDs(band, "live").size(), 2u);
  EXPECT_EQ(IDs(band, "alt").size(), 2u);
  EXPECT_TRUE(Has(band, "list foldback: selected=0 plus=0 minus=0 priority=1 next=1")) << band;
}

TEST_F(AlertsProbe, SimpleMessagesPlusMinusShowHideAndNurseryNumbers) {
  const std::string out = Run(
      "simple Coffee is served; select 0; minus; minus; minus; plus; showhide; remove 0; "
      "template Hold \"Please wait\" --ending manual; use Hold; "
      "nursery add 12; nursery add 7; nursery remove 12");
  const std::string simple = After(out, "simple Coffee is served");
  ASSERT_EQ(IDs(simple, "live").size(), 1u) << out;
  EXPECT_EQ(IDs(simple, "live"), IDs(simple, "alt"));
  EXPECT_EQ(IDs(simple, "live")[0].substr(IDs(simple, "live")[0].size() - 2), " 3") << "three passes";
  EXPECT_TRUE(Has(simple, "caption=Coffee is served"));
  EXPECT_TRUE(Has(After(out, "select 0"), "list live: selected=0 plus=1 minus=1"));
  EXPECT_TRUE(Has(After(out, "minus"), " count=2 "));
  const std::string third = out.substr(out.rfind("step: minus"));
  EXPECT_TRUE(Has(third.substr(0, third.find("step: plus")), " count=1 ")) << "never below one pass";
  EXPECT_TRUE(Has(After(out, "plus"), " count=2 "));
  const std::string hidden = After(out, "showhide");
  EXPECT_TRUE(Has(hidden, "queue live: visible=0"));
  EXPECT_TRUE(Has(hidden, "queue alt: visible=0"));
  EXPECT_TRUE(Has(hidden, "showhide=Show"));
  const std::string removed = After(out, "remove 0");
  EXPECT_TRUE(IDs(removed, "live").empty());
  EXPECT_TRUE(IDs(removed, "alt").empty());
  EXPECT_TRUE(Has(After(out, "use Hold"), "list live: selected=0 plus=0 minus=0 priority=1 next=1"))
      << "a message ending by hand has no passes to change";
  EXPECT_TRUE(Has(After(out, "nursery add 7"), "nursery live: 12, 7\nnursery alt: 12, 7\n"));
  EXPECT_TRUE(Has(After(out, "nursery remove 12"), "nursery live: 7\nnursery alt: 7\n"));
}

TEST_F(AlertsProbe, TheEditorKeepsAnEndingOfTwelvePassesAtNineAndATokenlessExpirationAtThree) {
  const std::string out =
      Run("template Twelve Many --ending 12; save Twelve; template Tok Ends; save Tok \"Until Token Expiration\"");
  EXPECT_TRUE(Has(out, "display count: 9\nsaved: 1 end_type=1 repeat_count=9\n")) << out;
  EXPECT_TRUE(Has(out, "display count: Until Token Expiration\nsaved: 1 end_type=1 repeat_count=3\n")) << out;
}

}  // namespace
}  // namespace zv
