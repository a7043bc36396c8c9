// The probe's three scripts as the checks read them: the clock's
// texts and its database, a token store's values and rows, and a queue's
// passes with the nursery numbers.
#include <gtest/gtest.h>

#include <future>

#include "HX.AdvEditTextData.h"
#include "HX.Strings.h"
#include "alerts_support.h"

namespace zv {
namespace {

// Runs the separate probe program with one command and a script, and returns its output for the
// tests to compare. A script is a row of steps parted by semicolons or line breaks, and the
// results come back as lines of a name and a value. The tests drive the clock, token and queue
// commands and also look into the databases the probe has written. A failed exit shows the probe's
// error output, but the test goes on with what was printed.
std::string Probe(const std::string& Command, const std::string& Script) {
  const test::ProcessResult result = test::RunProbe("zvprobe-alerts", {Command, Script});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  return result.out;
}

TEST(AlertsProbe, ClockTextsAndOverlaps) {
  EXPECT_EQ(Probe("clock",
                "diff nn:ss 2026-12-20T11:58:30 2026-12-20T12:00:00\n"
                "diff hh:nn:ss 2026-12-21T14:00:00 2026-12-20T12:00:00 --overrun\n"
                "add 7 10:00 12:00; add 7 11:00 13:00; add 7 12:00 13:00"),
            "text: 01:31\nexpired: 0\ntext: -1 day 02:00:00\nexpired: 1\naccepted: 1\naccepted: 0\naccepted: 1\n");
}

TEST(AlertsProbe, ALegacyIntervalRowIsConvertedAndRewrittenOnce) {
  test::TempDir dir;
  const std::string file = test::MakeProfileDB(dir, 6);
  {
    auto db = test::OpenDB(file);
    db->ExecSQL(u"INSERT INTO interval (start_time, end_time) VALUES (630822996000000000, 630823032000000000)");
  }
  const std::string out = Probe("clock", "db " + file);
  EXPECT_EQ(test::ProbeValue(out, "intervals"), "1");
  auto db = test::OpenDB(file);
  // count on a column leaves out nulls, so 1 means the converted start was written back to the
  // row.
  EXPECT_EQ(db->ExecSQLResultInt(u"SELECT count(start_time_fixed) FROM interval"), 1);
}

TEST(AlertsProbe, AnotherProcessesSaveReloadsTheListItsOwnDoesNot) {
  test::TempDir dir;
  const std::string file = test::MakeProfileDB(dir, 6);
  // Runs on another thread because the script blocks in "wait-reload" until the second process has
  // saved.
  auto first = std::async(std::launch::async, [&] {
    return test::RunProbe("zvprobe-alerts", {"clock", "db " + file + "; add 1 09:00 10:00; save; wait-reload; list"});
  });
  // The second one starts once the first has saved.
  auto db = test::OpenDB(file);
  // Used here as a polling loop: the row count is asked again after each short wait. Without it
  // the second process could load the table before the first interval is in it and save without
  // that one.
  ASSERT_TRUE(test::DrainUntil([&] { return db->ExecSQLResultInt(u"SELECT count(*) FROM interval") == 1; }));
  Probe("clock", "db " + file + "; add 3 19:00 20:00; save");
  // Waits for the first process to end; until then its output is not complete.
  const test::ProcessResult result = first.get();
  EXPECT_EQ(test::ProbeValue(result.out, "reloaded"), "1") << result.out << result.err;
  EXPECT_EQ(test::ProbeValue(result.out, "loads"), "2") << "connect and the other's save; never its own";
  // Both intervals, so the second process had loaded the first one's before saving its own.
  EXPECT_NE(result.out.find("interval: 1 09:00 1 10:00\ninterval: 3 19:00 3 20:00\n"), std::string::npos)
      << result.out;
}

TEST(AlertsProbe, AMergedTextInEachMode) {
  test::TempDir dir;
  TaeTextData text;
  text.AppendText(u"At ", nullptr);
  text.AppendImmutable(TaeTextRunImmutableType::itTagText, u"C", u"C", nullptr);
  text.AppendText(u" for ", nullptr);
  text.AppendImmutable(TaeTextRunImmutableType::itTagText, u"N", u"N", nullptr);
  const std::string rtf = dir.file("text.rtf");
  test::WriteFile(rtf, Utf16ToUtf8(text.RTF()));
  // The same text is merged twice. "display" fills in both tokens, while "hybrid" fills in the
  // text token but leaves the clock as its caption "C".
  const std::string out = Probe("tokens", "now 2026-12-20T09:05:00; add clock C HH:NN; add text N - Anna; merge " +
                                              rtf + " display; merge " + rtf + " hybrid");
  EXPECT_NE(out.find("text: At 09:05 for Anna\n"), std::string::npos) << out;
  EXPECT_NE(out.find("text: At C for Anna\n"), std::string::npos) << "hybrid: no clock value, its caption" << out;
}

TEST(AlertsProbe, TokenValuesAndAFoldBackTokensRow) {
  test::TempDir dir;
  const std::string alerts = test::MakeProfileDB(dir, 5);
  const std::string out = Probe("tokens",
                              "now 2026-12-20T11:30:00; add timer T nn:ss 00:05:00; add specific S hh:nn:ss 11:00;"
                              "add clock C hh:nn; start; advance 120000; check R; add text N - Anna;"
                              "store " + alerts + " foldback N; store " + alerts + " foldback N");
  // 120000 ms of the five minutes have passed, leaving 3:00 plus the extra second of a running
  // count-down.
  EXPECT_EQ(test::ProbeValue(out, "value T"), "03:01");
  // It is 11:32 by then, so 11:00 is taken as tomorrow's: 23:28:00 away, plus one second.
  EXPECT_EQ(test::ProbeValue(out, "value S"), "23:28:01");
  EXPECT_EQ(test::ProbeValue(out, "alert_type"), "1");
  // The second store gives row 1 again and still one row, so it replaced the first.
  EXPECT_NE(out.find("rowid: 1\nrows: 1\nalert_type: 1\nrowid: 1\nrows: 1\n"), std::string::npos) << out;
}

TEST(AlertsProbe, QueuePassesAndNurseryNumbers) {
  const std::string out = Probe("queue",
                              "add A A 3; refresh; pass; pass; pass; add B B 3; refresh; add B B2 3; pass;"
                              "nursery add 12; nursery add 7; nursery add 30; advance 30000; nursery add 12;"
                              "advance 30000; advance 30000");
  // After the third pass nothing is shown, yet the instance number stays that of the last message.
  EXPECT_NE(out.find("shown: A\ninstance: 1\nshowing: 1\nshown: \ninstance: 1\nshowing: 0\n"), std::string::npos)
      << out;
  // A was instance 1 and the first B instance 2; the replacement is a third one, shown once B's
  // pass has ended.
  EXPECT_NE(out.find("shown: B\ninstance: 3\nshowing: 1\n"), std::string::npos) << "a repeated ID: a new instance";
  // 12 is added again at 30000 and moves to the end. At 60000 both 7 and 30 are due and go in one
  // change, and 12 follows at 90000.
  EXPECT_NE(out.find("nursery: 12, 7, 30\nnursery: 7, 30, 12\nnursery: 12\nnursery: \n"), std::string::npos) << out;
}

}  // namespace
}  // namespace zv
