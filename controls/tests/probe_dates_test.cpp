// The dateedit and calendar probe commands, run as programs: the typed
// examples of the date field and the calendar's grid and pictures (light,
// dark, neighbouring days on and off) against goldens made on our stack.
#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "test_app.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Returns the last Count lines of an output that ends in a newline. The loop takes one step more
// than Count because the first step only finds that final newline: for "a\nb\nc\n" and Count 2 it
// stops at the newline after a and returns "b\nc\n". With fewer lines than asked for, the whole
// text comes back.
std::string LastLines(const std::string& Out, int Count) {
  size_t at = Out.size();
  for (int i = 0; i <= Count && at != std::string::npos && at > 0; ++i) at = Out.rfind('\n', at - 1);
  return at == std::string::npos ? Out : Out.substr(at + 1);
}

// The century rule decides how two typed year digits are read. With lookahead,20 and today in 2026
// the window ends at 2046, so 46 gives 2046 but 47 falls back to 1947; fixed,19 gives 1926 for 26.
TEST(DatesProbe, TypingTheIssueExamples) {
  struct Case {
    std::vector<std::string> Args;
    std::string Tail;
  };
  const Case cases[] = {
      {{"dateedit", "MM/DD/YY", "122526", "--today", "2026-01-10"}, "left: 12/25/26\ndate: 2026-12-25\n"},
      {{"dateedit", "MM/DD/YY", "010146", "--today", "2026-01-10", "--century", "lookahead,20"},
       "left: 01/01/46\ndate: 2046-01-01\n"},
      {{"dateedit", "MM/DD/YY", "010147", "--today", "2026-01-10", "--century", "lookahead,20"},
       "left: 01/01/47\ndate: 1947-01-01\n"},
      {{"dateedit", "MM/DD/YY", "010126", "--century", "fixed,19"}, "left: 01/01/26\ndate: 1926-01-01\n"},
  };
  for (const Case& c : cases) {
    auto r = test::RunProbe("zvprobe-controls", c.Args);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // Only the end is compared, since the probe also prints a block for each key typed.
    EXPECT_EQ(LastLines(r.out, 2), c.Tail) << c.Args[2];
  }
  auto r = test::RunProbe("zvprobe-controls", {"dateedit", "MM/DD/YY", "1/"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // A slash after a single digit closes the month: the map holds one M for the one digit and a
  // colon for the separator, and the cell moves on to 3, the day.
  EXPECT_NE(r.out.find("key: /\ntext: 1/\nmap: M:\ncell: 3\n"), std::string::npos) << r.out;
  r = test::RunProbe("zvprobe-controls", {"dateedit", "MMM", "Ju"});
  // Ju fits both June and July; the earlier month is filled in.
  EXPECT_NE(r.out.find("key: u\ntext: Jun\n"), std::string::npos) << r.out;
  r = test::RunProbe("zvprobe-controls", {"dateedit", "MM/DD/YY", "1", "--century", "sideways"});
  EXPECT_EQ(r.exit_code, 1);
}

TEST(DatesProbe, TheGridKeepsDayOneInTheFirstRow) {
  auto r = test::RunProbe("zvprobe-controls", {"calendar", "2024", "9", "0"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("first_cell: 1\n  1   2   3   4   5   6   7\n"), std::string::npos) << r.out;
  r = test::RunProbe("zvprobe-controls", {"calendar", "2024", "6", "0", "--nonmonth"});
  // June 2024 starts on a Saturday, so six cells come before day 1. They count back from 0 for May
  // 31 to -5 for May 26.
  EXPECT_NE(r.out.find("first_cell: -5\n 26  27  28  29  30  31   1\n"), std::string::npos) << r.out;
  r = test::RunProbe("zvprobe-controls", {"calendar", "2024", "13", "0"});
  EXPECT_EQ(r.exit_code, 1);
}

TEST(DatesProbe, CalendarPicturesMatchTheirGoldens) {
  test::EnsureApp();
  test::TempDir dir;
  const std::string data = test::TestData("dates/");
  for (const char* name : {"calendar-light", "calendar-light-nonmonth", "calendar-dark", "calendar-dark-nonmonth"}) {
    const std::string n = name;
    std::vector<std::string> args{"calendar", "2025", "2", "0"};
    // The switches are read from the golden's name, so a new picture needs a name that contains
    // the words for its options.
    if (n.find("dark") != std::string::npos) args.push_back("--dark");
    if (n.find("nonmonth") != std::string::npos) args.push_back("--nonmonth");
    const std::string out = dir.file(n + ".png");
    args.push_back("--png");
    args.push_back(out);
    auto r = test::RunProbe("zvprobe-controls", args);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    QImage got(QString::fromStdString(out)), want(QString::fromStdString(data + n + ".png"));
    // Two null images compare equal, so a missing golden has to be caught before the comparison.
    ASSERT_FALSE(want.isNull()) << n;
    // Image equality also looks at the pixel format, which depends on how the file was decoded, so
    // both sides are brought to one format first.
    EXPECT_EQ(got.convertToFormat(QImage::Format_ARGB32), want.convertToFormat(QImage::Format_ARGB32)) << n;
  }
}

}  // namespace
}  // namespace zv
