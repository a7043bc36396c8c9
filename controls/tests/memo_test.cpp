// The memo: its lines and text as one, the change event, and which keys it
// keeps from the form.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTest>

#include "HXctrl.Memo.VCL.h"
#include "test_app.h"

namespace zv {
namespace {

// A closing line feed ends the last line and starts no new one, so "one\r\ntwo\n" gives two lines.
// SetLines puts feeds between the lines and none after the last, and an empty line in the middle
// survives.
TEST(Memo, LinesAndTextAreOneText) {
  test::EnsureApp();
  ThxMemo memo(nullptr);
  memo.SetText(u"one\r\ntwo\n");
  EXPECT_EQ(memo.Text(), u"one\ntwo\n");
  EXPECT_EQ(memo.Lines(), (std::vector<std::u16string>{u"one", u"two"}));
  memo.SetLines({u"a", u"", u"b"});
  EXPECT_EQ(memo.Text(), u"a\n\nb");
  EXPECT_EQ(memo.Lines().size(), 3u);
  // Empty text counts as no lines, not as one empty line.
  memo.SetText(u"");
  EXPECT_TRUE(memo.Lines().empty());
}

TEST(Memo, ChangeFiresForTypingButNotForTextSetWithoutChange) {
  test::EnsureApp();
  ThxMemo memo(nullptr);
  int changes = 0;
  memo.OnChange = [&](TCustomMemo*) { ++changes; };
  memo.SetTextNoChange(u"quiet");
  EXPECT_EQ(changes, 0);
  QTest::keyClicks(memo.EditWidget(), "ab");
  // Each typed key reports once.
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(memo.Text(), u"abquiet");  // the caret starts at the beginning
}

TEST(Memo, KeepsEnterAndTabOnlyWhenItWantsThem) {
  test::EnsureApp();
  ThxMemo memo(nullptr);
  // The reply to WM_GETDLGCODE tells which keys the control claims; by default that includes Enter
  // but not Tab.
  EXPECT_NE(memo.Perform(WM_GETDLGCODE) & DLGC_WANTALLKEYS, 0);
  EXPECT_EQ(memo.Perform(WM_GETDLGCODE) & DLGC_WANTTAB, 0);
  EXPECT_TRUE(memo.EditWidget()->tabChangesFocus());
  memo.SetWantReturns(false);
  memo.SetWantTabs(true);
  EXPECT_EQ(memo.Perform(WM_GETDLGCODE) & DLGC_WANTALLKEYS, 0);
  // Zero leaves Enter to the form.
  EXPECT_EQ(memo.Perform(CM_WANTSPECIALKEY, platform::VK_RETURN), 0);
  EXPECT_FALSE(memo.EditWidget()->tabChangesFocus());
}

}  // namespace
}  // namespace zv
