#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "richedit_x_support.h"
#include "zv_test_support.h"
#include "zv_xvfb.h"

namespace zv {
namespace {

// Two rich edits on the test's own X server; xdotool drags the selection
// of the first onto the second, which copies it in.
TEST(XRichEditDrop, ASelectionDroppedOnAnotherControlIsCopied) {
  test::XvfbServer x;
  if (x.Display().empty() || !richtest::HasCommand("xdotool")) GTEST_SKIP() << "no Xvfb or xdotool";
  test::ScopedEnv display("DISPLAY", x.Display()), platform("QT_QPA_PLATFORM", "xcb");
  const std::string text = richtest::RunDriven(
      test::BinDir() + "/zvprobe-richedit drop --timeout 8000", [](const std::string& Ready, std::string& Text) {
        int sx = 0, sy = 0, tx = 0, ty = 0;
        std::istringstream(Ready) >> sx >> sy >> tx >> ty;
        auto at = [](int X, int Y) {
          return " mousemove " + std::to_string(X) + " " + std::to_string(Y) + " sleep 0.2";
        };
        const std::string moves = "xdotool" + at(sx, sy) + " mousedown 1 sleep 0.3" + at(sx + 20, sy) +
                                  at(sx + 100, sy) + at(tx - 10, ty) + at(tx, ty) + " mouseup 1";
        if (std::system(moves.c_str()) != 0) Text += "xdotool failed\n";
      });
  EXPECT_NE(text.find("source_text: Praise him\n"), std::string::npos) << text;
  // Copied: the source keeps its text, the target holds both.
  const size_t target = text.find("target_text: ");
  ASSERT_NE(target, std::string::npos) << text;
  const std::string dropped = text.substr(target, text.find('\n', target) - target);
  EXPECT_NE(dropped.find("Praise him"), std::string::npos) << text;
  EXPECT_NE(dropped.find("world"), std::string::npos) << text;
}

}  // namespace
}  // namespace zv
