// The apply probe over scripts: what it prints is what the selector did.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "zv_test_support.h"

namespace zv {
namespace {

// Drives the selector's handling of loaded data through apply scripts, in which lock, refresh,
// deliver, paint and the rest are separate steps, so the order of requests, applied buffers and
// repaints can be checked without timing. Apply runs a script and returns the output, in which
// every script line is echoed after "> "; After cuts out the results of one command, and Has looks
// for text across several.
std::string Apply(const std::string& Script) {
  test::TempDir dir;
  test::WriteFile(dir.file("script.txt"), Script);
  const test::ProcessResult r = test::RunProbe("zvprobe-libraries", {"apply", dir.file("script.txt")});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return r.out;
}

// The lines printed after the script line Command, up to the next one.
std::vector<std::string> After(const std::string& Out, const std::string& Command) {
  std::istringstream in(Out);
  std::vector<std::string> lines;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("> ", 0) == 0) {
      if (inside) break;
      // The whole line must match, so "select 4" does not find "select 40". Only the first such
      // command counts: with three refreshes in a row, the second echo ends the block.
      inside = line == "> " + Command;
      continue;
    }
    if (inside) lines.push_back(line);
  }
  return lines;
}

bool Has(const std::string& Out, const std::string& Text) { return Out.find(Text) != std::string::npos; }

TEST(LibrariesApplyProbe, ThreeRefreshesInOneUpdateSendOneRequest) {
  const std::string out = Apply("lock\nrefresh\nrefresh\nrefresh\nunlock\n");
  EXPECT_TRUE(After(out, "refresh").empty()) << out;
  EXPECT_EQ(After(out, "unlock"), std::vector<std::string>{"request: data sync=0"}) << out;
}

TEST(LibrariesApplyProbe, LockedBufferAppliesAtUnlockBeforeRepaintAndSelectionChange) {
  const std::string out = Apply("refresh\nlock\ndeliver\nselect 4\nunlock\n");
  EXPECT_TRUE(After(out, "deliver").empty()) << out;
  EXPECT_TRUE(After(out, "select 4").empty()) << out;
  const std::vector<std::string> unlock = After(out, "unlock");
  ASSERT_GE(unlock.size(), 3u) << out;
  // The applied line must be the very first. The two searches start after it, so both must follow
  // it, in either order.
  EXPECT_EQ(unlock[0].rfind("applied: collection=1", 0), 0u) << out;
  EXPECT_NE(std::find(unlock.begin() + 1, unlock.end(), "repaint"), unlock.end()) << out;
  EXPECT_NE(std::find(unlock.begin() + 1, unlock.end(), "selchange: index=4 selected=4"), unlock.end()) << out;
}

TEST(LibrariesApplyProbe, AToBToARestoresSelectionAndTopItem) {
  const std::string out =
      Apply("select 3\nscroll 4\npaint\ncollection 2\ndeliver\ncollection 1\ndeliver\n");
  // The echo of the next command is part of the text, which ties the selection of row 1 to the end
  // of collection 2's load.
  EXPECT_TRUE(Has(out, "selchange: index=1 selected=1\n> collection 1")) << out;
  EXPECT_TRUE(Has(out, "selection: index=3 selected=3\nscroll_index: 4\n")) << out;
}

TEST(LibrariesApplyProbe, UnreadableRowAsksForOneRefreshNotAStream) {
  const std::string out = Apply("unreadable 15\npaint\ndeliver\npaint\ndeliver\npaint\ndeliver\n");
  size_t requests = 0;
  // Stepping one past each match keeps the loop from finding the same one again.
  for (size_t at = 0; (at = out.find("request:", at)) != std::string::npos; ++at) ++requests;
  EXPECT_EQ(requests, 1u) << out;
  EXPECT_TRUE(Has(out, "> deliver\nrequest: data sync=0\napplied:")) << out;
}

TEST(LibrariesApplyProbe, BadScriptLineIsAnError) {
  test::TempDir dir;
  test::WriteFile(dir.file("bad.txt"), "select\n");
  const test::ProcessResult r = test::RunProbe("zvprobe-libraries", {"apply", dir.file("bad.txt")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(Has(r.err, "error: select needs a number")) << r.err;
}

}  // namespace
}  // namespace zv
