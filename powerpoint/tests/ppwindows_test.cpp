// The window table in use without a registered one: no PowerPoint windows
// exist, calls have no effect, and the first one says so in the log once.
#include <gtest/gtest.h>

#include "HX.Bitmap.h"
#include "HX.LogList.h"
#include "HX.Strings.h"
#include "ZV.PPWindows.h"

namespace zv {
namespace {

TEST(PPWindows, WithoutWindowsCallsDoNothingAndLogOnce) {
  InitializeHXLogList();
  RegisterPPWindows(nullptr);
  IhxPPWindowsPtr windows = PPWindows();
  windows->PostMessage(0x10, WM_ACTIVATE, 1, 0);
  windows->SendMessageTimeout(0x10, WM_SETREDRAW, 0, 0, 50);
  EXPECT_EQ(windows->SetParent(0x10, 0x20), 0u);
  EXPECT_EQ(windows->FindChild(0x10, u"paneClassDC", u"Slide Show"), 0u);
  EXPECT_EQ(windows->WindowProcess(0x10), 0);
  ThxBitmap bitmap(4, 4);
  EXPECT_FALSE(windows->Snapshot(0x10, TRect(0, 0, 4, 4), bitmap));
  const std::string log = Utf16ToUtf8(GlobalLogList()->GetText());
  const std::string line = "no PowerPoint show windows exist";
  ASSERT_NE(log.find(line), std::string::npos) << log;
  EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos) << log;
  FinalizeHXLogList();
}

}  // namespace
}  // namespace zv
