/*
 * Checks a bounded log list that returns its logs as one text, newest first, each under a
 * separator line. The last test works on the shared global list and its counted set-up and
 * tear-down, and so must leave that list in place for later tests.
 */
#include <gtest/gtest.h>

#include "HX.LogList.h"

namespace zv {
namespace {

// The separator line every log begins with: 45 asterisks.
const std::u16string Sep(45, u'*');

TEST(LogList, KeepsTheNewestLogsNewestFirst) {
  ThxLogList list(5);
  // Six logs go into room for five, so log 1 falls out. The digit trick works for one-digit
  // numbers only.
  for (int i = 1; i <= 6; ++i) list.AddList({u"log " + std::u16string(1, char16_t(u'0' + i)), u"end"});
  std::u16string want;
  for (int i = 6; i >= 2; --i) {
    if (!want.empty()) want += u"\r\n";
    want += Sep + u"\r\nlog " + std::u16string(1, char16_t(u'0' + i)) + u"\r\nend\r\n";
  }
  want.resize(want.size() - 2);  // the trailing line breaks are trimmed
  EXPECT_EQ(list.GetText(), want);
}

TEST(LogList, EmptyListsAndEmptyLogs) {
  ThxLogList list(5);
  EXPECT_EQ(list.GetText(), u"");
  list.AddList({});
  EXPECT_EQ(list.GetText(), Sep);
  list.AddList({u"  padded  ", u""});
  // The three line breaks end the padded line, end the empty line and part the two logs. Blanks
  // inside a log are kept.
  EXPECT_EQ(list.GetText(), Sep + u"\r\n  padded  \r\n\r\n\r\n" + Sep);
}

TEST(LogList, GlobalListKeepsFive) {
  ASSERT_NE(GlobalLogList(), nullptr);
  for (int i = 0; i < 7; ++i) GlobalLogList()->AddList({u"x"});
  std::u16string text = GlobalLogList()->GetText();
  size_t seps = 0;
  // Stepping by one is enough, because a line break follows 45 asterisks and no second match can
  // overlap.
  for (size_t p = text.find(Sep); p != std::u16string::npos; p = text.find(Sep, p + 1)) ++seps;
  EXPECT_EQ(seps, 5u);
  InitializeHXLogList();  // nested: the same list stays
  FinalizeHXLogList();
  EXPECT_NE(GlobalLogList(), nullptr);
  // This call matches the set-up made before the test, so the list goes away now.
  FinalizeHXLogList();
  EXPECT_EQ(GlobalLogList(), nullptr);
  InitializeHXLogList();
}

}  // namespace
}  // namespace zv
