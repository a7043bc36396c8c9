#include <gtest/gtest.h>

#include <string>

#include "xvfb.h"

namespace zv {
namespace {

// On a real display without a window manager: a question shown over a form
// that no one activated is closed by a click on its Cancel button; the
// very next click on the form's button clicks it (the activation went back
// to the form; with none of ours active, the button's focus on the press
// failed and the press went nowhere).
TEST(XModalEnd, TheFirstClickAfterAQuestionClosesReachesTheOwner) {
  test::XvfbServer x;
  if (x.Display().empty() || !test::HasCommand("xdotool")) GTEST_SKIP() << "no Xvfb or xdotool";
  test::XcbProbeEnv env(x.Display());
  const std::string text = test::RunProbeWithXdotool("modal-end --timeout 8000", [](const std::string& Line) {
    for (const char* key : {"question: ", "ready: "})
      if (Line.rfind(key, 0) == 0) {
        std::string at = Line.substr(std::string(key).size());
        at.pop_back();  // the line's end
        return "mousemove " + at + " sleep 0.3 click 1";
      }
    return std::string();
  });
  EXPECT_NE(text.find("ended: 2\nready: "), std::string::npos) << text;
  EXPECT_NE(text.find("click: Main\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("error"), std::string::npos) << text;
}

}  // namespace
}  // namespace zv
