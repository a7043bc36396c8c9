#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "HX.ForegroundWindowLock.h"
#include "xvfb.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// The output lines of one step of form-dpi, from "step: NAME" to the next step.
std::string Step(const std::string& out, const std::string& name) {
  const size_t from = out.find("step: " + name + "\n");
  if (from == std::string::npos) return std::string();
  const size_t to = out.find("step: ", from + 1);
  return out.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

TEST(FormProbe, FormDpiScalesByTextHeightsAndBack) {
  auto r = test::RunProbe("zvprobe-controls", {"form-dpi", "96", "144"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string shown = Step(r.out, "shown"), moved = Step(r.out, "moved"), back = Step(r.out, "back");
  EXPECT_EQ(test::ProbeValue(shown, "text_height"), "15");
  EXPECT_EQ(test::ProbeValue(moved, "text_height"), "22");
  EXPECT_EQ(test::ProbeValue(moved, "scaled_percent"), "1.466667");
  EXPECT_EQ(test::ProbeValue(moved, "font_scaled_percent"), "1.500000");
  // 400 x 22 / 15 and 121 x 22 / 15, rounded (the edit's edges scale, 8 and 129).
  EXPECT_EQ(test::ProbeValue(moved, "panel"), "0 0 587 60");
  EXPECT_EQ(test::ProbeValue(moved, "edit"), "12 15 177 30");
  EXPECT_EQ(test::ProbeValue(moved, "edit_height"), "30");
  EXPECT_EQ(test::ProbeValue(back, "text_height"), "15");
  EXPECT_EQ(test::ProbeValue(back, "scaled_percent"), "1.000000");
  EXPECT_EQ(test::ProbeValue(back, "panel"), "0 0 400 41");
  EXPECT_EQ(test::ProbeValue(back, "edit"), "8 10 121 21");
}

TEST(FormProbe, At120DpiTheFontScalesByPixelsPerInch) {
  auto r = test::RunProbe("zvprobe-controls", {"form-dpi", "96", "120"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string moved = Step(r.out, "moved");
  EXPECT_EQ(test::ProbeValue(moved, "scaled_percent"), "1.266667");
  EXPECT_EQ(test::ProbeValue(moved, "font_scaled_percent"), "1.250000");
  EXPECT_EQ(test::ProbeValue(moved, "font_height"), "-14");  // -11 x 120 / 96
  EXPECT_EQ(test::ProbeValue(Step(r.out, "shown"), "font_height"), "-11");
}

TEST(FormProbe, FormDpiRejectsBadArguments) {
  for (std::vector<std::string> args : {std::vector<std::string>{"form-dpi", "96"},
                                        {"form-dpi", "x", "96"},
                                        {"form-dpi", "0", "96"},
                                        {"form-modal", "sideways"}}) {
    auto r = test::RunProbe("zvprobe-controls", args);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err.rfind("error:", 0), 0u) << r.err;
  }
}

std::string RunOnDisplay(const std::string& Display, const std::string& Case) {
  test::XcbProbeEnv env(Display);
  test::BoundedCommand probe(test::ControlsProbe() + " form-modal " + Case + " 2>/dev/null", 60);
  if (!probe.Started()) return "no probe";
  std::string text, line;
  while (probe.NextLine(line)) text += line;
  text += probe.Finish();
  text += "exit: " + std::to_string(probe.ExitCode()) + "\n";
  return text;
}

TEST(FormProbe, ModalStatesOnARealDisplay) {
  test::XvfbServer x;
  if (x.Display().empty()) GTEST_SKIP() << "no Xvfb";
  struct Case {
    const char* name;
    std::vector<std::string> lines;
  } cases[] = {
      // A result set by the show event: no loop, no activation.
      {"show-result", {"result: 1", "activations: 0", "visible: 0", "exit: 0"}},
      {"terminate", {"result: 2", "exit: 0"}},
      {"others", {"main_enabled_during: 0", "top_is_dialog: 1", "result: 1", "main_enabled_after: 1"}},
      // Rescaled on the other monitor: shown again, the active window kept.
      {"rescale", {"main_active: 1", "other_text_height: 22", "other_visible: 1", "main_still_active: 1"}},
  };
  for (const Case& c : cases) {
    const std::string out = RunOnDisplay(x.Display(), c.name);
    for (const std::string& line : c.lines)
      EXPECT_NE(out.find(line + "\n"), std::string::npos) << c.name << "\n" << out;
  }
}

// What the form's activation rule asks: the desktop's focused window, as
// the window manager names it on the root window.
TEST(FormProbe, ForegroundWindowIsTheRootsActiveWindow) {
  test::XvfbServer x;
  if (x.Display().empty()) GTEST_SKIP() << "no Xvfb";
  test::ScopedEnv display("DISPLAY", x.Display());
  EXPECT_EQ(ThxForegroundWindowLock::ForegroundWindow(), 0u);  // no window manager said anything
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  ASSERT_FALSE(xcb_connection_has_error(c));
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  xcb_window_t w = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, 0, nullptr);
  const char name[] = "_NET_ACTIVE_WINDOW";
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, strlen(name), name), nullptr);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen->root, atom->atom, XCB_ATOM_WINDOW, 32, 1, &w);
  free(atom);
  // A round trip, not a flush: the change is applied before the lock's own
  // connection asks (the server may serve that one first otherwise).
  free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  EXPECT_EQ(ThxForegroundWindowLock::ForegroundWindow(), w);
  ThxForegroundWindowLock::Init();
  ThxForegroundWindowLock::AddLockWindow(w);
  EXPECT_TRUE(ThxForegroundWindowLock::IsLockedWindow(ThxForegroundWindowLock::ForegroundWindow()));
  ThxForegroundWindowLock::DeInit();
  xcb_disconnect(c);
}

}  // namespace
}  // namespace zv
