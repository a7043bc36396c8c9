// The scripture and copyright samples as runs of text styles, for the
// combinations of scripture options the previews follow.
#include <gtest/gtest.h>

#include <vector>

#include "ZVform.Options.VCL.h"

namespace zv {
namespace {

const std::u16string kVerse1 = u"In the beginning God created the heaven and the earth.\u00a0";
const std::u16string kVerse2 =
    u"And the earth was without form, and void; and darkness was upon the face of the deep. And the Spirit of God "
    u"moved upon the face of the waters.";

// The last member tells text from a line break: false here, true in Line, which carries no text or
// style.
ThxSampleRun TextRun(int32_t Style, std::u16string Text) { return {Style, std::move(Text), false}; }
ThxSampleRun Line() { return {0, u"", true}; }

struct SampleCase {
  const char* Name;
  ThxScriptureSampleOptions Options;
  std::vector<ThxSampleRun> Runs;
};

class ScriptureSample : public ::testing::TestWithParam<SampleCase> {};

TEST_P(ScriptureSample, FollowsTheOptions) { EXPECT_EQ(ScriptureSampleRuns(GetParam().Options), GetParam().Runs); }

// Options are given by position, so reordering the struct's fields would silently change the
// cases. The first three differ in the reference: "1:1-2" when both verses are shown, "1:1" when
// only the first is, and "1:1-2" again for the complete passage although one verse is shown. Each
// Name becomes part of a test name and must be unique, with letters, digits or underscores only.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptureSample,
    ::testing::Values(
        SampleCase{"ReferenceBefore",
                   {true, 0, false, false, false, false},
                   {TextRun(202, u"Genesis 1:1-2 (KJV)"), Line(), TextRun(203, u"1\u00a0"), TextRun(201, kVerse1),
                    TextRun(203, u"2\u00a0"), TextRun(201, kVerse2)}},
        SampleCase{"BreakOnNewVerse",
                   {true, 0, true, false, false, false},
                   {TextRun(202, u"Genesis 1:1 (KJV)"), Line(), TextRun(203, u"1\u00a0"), TextRun(201, kVerse1)}},
        SampleCase{"BreakOnNewVerseCompletePassage",
                   {true, 0, true, false, false, true},
                   {TextRun(202, u"Genesis 1:1-2 (KJV)"), Line(), TextRun(203, u"1\u00a0"), TextRun(201, kVerse1)}},
        SampleCase{"Abbreviated", {true, 0, true, true, true, false}, {TextRun(202, u"GEN 1:1 (KJV)")}},
        SampleCase{"ReferenceAfter",
                   {true, 1, true, false, false, false},
                   {TextRun(203, u"1\u00a0"), TextRun(201, kVerse1), Line(), TextRun(202, u"Genesis 1:1 (KJV)")}},
        SampleCase{"OnlyReferenceWithoutReference",
                   {false, 0, true, true, false, false},
                   {TextRun(203, u"1\u00a0"), TextRun(201, kVerse1)}}),
    [](const ::testing::TestParamInfo<SampleCase>& Info) { return std::string(Info.param.Name); });

TEST(CopyrightSample, LeavesTheLicensePartOutWhenEmpty) {
  EXPECT_EQ(CopyrightSampleRuns(u""),
            (std::vector<ThxSampleRun>{TextRun(103, u"Song Title Example - Author"), Line(),
                                       TextRun(103, u"\u00a9 2014 Publishing Company Copyright")}));
  // The license joins the first run after "; ", a separator that the empty case above must not
  // leave behind.
  EXPECT_EQ(CopyrightSampleRuns(u"CCLI 123").front(), TextRun(103, u"Song Title Example - Author; CCLI 123"));
}

}  // namespace
}  // namespace zv
