// The output probe's thumbs command on a library made by the storage probe:
// a slide's picture is queued, told of once and then answered 192 pixels
// high; another presentation gets nothing; bad arguments are errors.
#include <gtest/gtest.h>

#include <string>

#include "HX.Bitmap.h"
#include "support/shared_show_library.h"
#include "zv_test_support.h"

namespace zv::test {
namespace {

// Runs the thumbs command of zvprobe-output on one library of two songs and reads the lines it
// prints, checking that a request is first answered with none, that the picture is then announced
// a single time, and that the saved file has the right height. The library is made once for the
// suite, and the tests share it through a static pointer, passing its path to a new probe process
// each time.
class ProbeThumbsTest : public ::testing::Test {
 protected:
  // Making the library starts the storage probe several times, so it is done once for the suite
  // and not for each test.
  static void SetUpTestSuite() { Library = new TSharedShowLibrary; }
  static void TearDownTestSuite() {
    delete Library;
    Library = nullptr;
  }
  static inline TSharedShowLibrary* Library = nullptr;
};

// Moves on by one character after each match, so overlapping matches count too: "aa" is found
// twice in "aaa".
int Count(const std::string& Text, const std::string& What) {
  int n = 0;
  for (size_t at = Text.find(What); at != std::string::npos; at = Text.find(What, at + 1)) ++n;
  return n;
}

TEST_F(ProbeThumbsTest, TheFirstRequestIsQueuedAndTheSecondGetsThePicture) {
  TempDir out;
  const ProcessResult r =
      RunProbe("zvprobe-output", {"thumbs", Library->Library, "Second", "--slide", "2", "--out", out.file("t.png")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const size_t none = r.out.find("image: none\n");
  const size_t made = r.out.find("new_image: 192x192\n");
  const size_t answered = r.out.find("image: 192x192\n", made + 1);
  ASSERT_NE(none, std::string::npos) << r.out;
  ASSERT_NE(made, std::string::npos) << r.out;
  ASSERT_NE(answered, std::string::npos) << r.out;
  EXPECT_LT(none, made);
  EXPECT_LT(made, answered);
  // Counts the announcement at any size, so a second one with another size would fail as well.
  EXPECT_EQ(Count(r.out, "new_image:"), 1);
  EXPECT_EQ(ProbeValue(r.out, "other_image"), "none");
  // The written file is loaded again, so the height is checked on the picture itself and not only
  // on the printed text.
  std::unique_ptr<ThxBitmap> picture = ThxBitmap::CreateFromFile(out.file("t.png"));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Height(), 192);
}

TEST_F(ProbeThumbsTest, ThePresentationsOwnPicture) {
  // Slide 0 asks for the picture of the presentation as a whole; slides are not numbered from 0
  // here.
  const ProcessResult r = RunProbe("zvprobe-output", {"thumbs", Library->Library, "First", "--slide", "0"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(ProbeValue(r.out, "slide"), "0");
  EXPECT_EQ(Count(r.out, "new_image: 192x192"), 1);
}

TEST_F(ProbeThumbsTest, BadArgumentsAreErrors) {
  struct Case {
    const char* What;
    std::vector<std::string> Args;
  } cases[] = {
      {"no title", {"thumbs", Library->Library}},
      {"unknown title", {"thumbs", Library->Library, "Nowhere"}},
      {"slide past the end", {"thumbs", Library->Library, "First", "--slide", "9"}},
      {"negative slide", {"thumbs", Library->Library, "First", "--slide", "-1"}},
      {"unknown option", {"thumbs", Library->Library, "First", "--size", "3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const ProcessResult r = RunProbe("zvprobe-output", c.Args);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("error: "), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace zv::test
