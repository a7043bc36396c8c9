// The probe's three scripts as the checks read them: the clock's
// texts and its database, a token store's values and rows, and a queue's
// passes with the nursery numbers.
#include <gtest/gtest.h>

#include "alerts_support.h"

namespace zv {
namespace {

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
  EXPECT_EQ(db->ExecSQLResultInt(u"SELECT count(start_time_fixed) FROM interval"), 1);
}

TEST(AlertsProbe, TokenValuesAndAFoldBackTokensRow) {
  test::TempDir dir;
  const std::string alerts = test::MakeProfileDB(dir, 5);
  const std::string out = Probe("tokens",
                              "now 2026-12-20T11:30:00; add timer T nn:ss 00:05:00; add specific S hh:nn:ss 11:00;"
                              "add clock C hh:nn; start; advance 120000; check R; add text N - Anna;"
                              "store " + alerts + " foldback N; store " + alerts + " foldback N");
  EXPECT_EQ(test::ProbeValue(out, "value T"), "03:01");
  EXPECT_EQ(test::ProbeValue(out, "value S"), "23:28:01");
  EXPECT_EQ(test::ProbeValue(out, "alert_type"), "1");
  EXPECT_NE(out.find("rowid: 1\nrows: 1\nalert_type: 1\nrowid: 1\nrows: 1\n"), std::string::npos) << out;
}

TEST(AlertsProbe, QueuePassesAndNurseryNumbers) {
  const std::string out = Probe("queue",
                              "add A A 3; refresh; pass; pass; pass; add B B 3; refresh; add B B2 3; pass;"
                              "nursery add 12; nursery add 7; nursery add 30; advance 30000; nursery add 12;"
                              "advance 30000; advance 30000");
  EXPECT_NE(out.find("shown: A\ninstance: 1\nshowing: 1\nshown: \ninstance: 1\nshowing: 0\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("shown: B\ninstance: 3\nshowing: 1\n"), std::string::npos) << "a repeated ID: a new instance";
  EXPECT_NE(out.find("nursery: 12, 7, 30\nnursery: 7, 30, 12\nnursery: 12\nnursery: \n"), std::string::npos) << out;
}

}  // namespace
}  // namespace zv
