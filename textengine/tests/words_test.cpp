// The word-break probe over plain, CR LF and Thai text files.
#include <gtest/gtest.h>

#include "zv_test_support.h"

namespace zv {
namespace {

TEST(WordBreakProbe, PrintsWordsAndLineBreakRuns) {
  struct Case {
    const char* file;
    const char* expected;
  };
  const Case cases[] = {
      {"words_crlf.txt",
       "offset kind text\n"
       "1 word \"In \"\n"
       "4 word \"the \"\n"
       "8 word \"beginning\"\n"
       "17 newline \"\\r\\n\\r\\n\"\n"
       "21 word \"God \"\n"
       "25 word \"created\"\n"
       // The file's last line break ends the text: no new line after it.
       "32 word \"\\n\"\n"},
      // Thai has no spaces: the words come from the dictionary breaks.
      {"words_thai.txt",
       "offset kind text\n"
       "1 word \"สวัสดี\"\n"
       "7 word \"ครับ \"\n"
       "12 word \"ขอบคุณ\"\n"},
  };
  for (const auto& c : cases) {
    auto r = test::RunProbe("zvprobe-textengine", {"wordbreak", test::TestData(c.file)});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, c.expected) << c.file;
  }
}

TEST(WordBreakProbe, AMissingFileIsAnError) {
  auto r = test::RunProbe("zvprobe-textengine", {"wordbreak", "/nonexistent/words.txt"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err.rfind("error:", 0), 0u) << r.err;
}

}  // namespace
}  // namespace zv
