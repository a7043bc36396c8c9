// zvprobe-web-ui bibles: the scripture download selector on a loopback
// "bibles.txt" with installed Bible files made by the test.
#include <gtest/gtest.h>

#include <sstream>

#include "../../../libraries/tests/bible_writer.h"
#include "HX.Files.h"
#include "HX.SQLiteDB.h"
#include "zv_loopback_server.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// The row lines of the last table printed before Marker ("" for the end).
std::vector<std::string> Lines(const std::string& Out, const std::string& Prefix) {
  std::vector<std::string> lines;
  std::istringstream in(Out);
  // rfind with position 0 can match only at the start of the line, so a prefix further in does not
  // count.
  for (std::string line; std::getline(in, line);)
    if (line.rfind(Prefix, 0) == 0) lines.push_back(line);
  return lines;
}

TEST(BiblesProbe, RowsRequestsAndTheirStates) {
  test::TempDir dir;
  const std::string home = dir.path() + "/home/";
  ForceDirectories(home + "plugins");
  // The installed files meet the list in two ways: SAME has version 2 in both places, OLD has 1
  // here and 2 in the list, which gives Installed and Update.
  test::TBibleFile same = test::SmallBible(3, "SAME");
  same.Name = "Same Version";
  same.Version = 2;
  test::WriteBible(home + "plugins/same.zvb", same);
  test::TBibleFile older = test::SmallBible(4, "OLD");
  older.Name = "Older";
  older.Version = 1;
  test::WriteBible(home + "plugins/old.zvb", older);
  test::TzvLoopbackServer server;
  // Three rows must not appear at all: the one with id 2147483647, the one with id 0 and the one
  // whose abbreviation "../x" would lead out of a folder if used in a path.
  server.Route("/bibles/bibles.txt",
               {200, "OK", {},
                "1,0,Free One,F1,en,1,0,false\n"
                "2,1,Paid One,P2,en,1,9.99,true,P2 Display\n"
                "3,0,Same Version,SAME,en,2,0,false\n"
                "4,0,Older,OLD,de,2,0,false,OLD2\n"
                "2147483647,0,Huge,HUGE,en,1,0,false\n"
                "0,0,Zero,ZERO,en,1,0,false\n"
                "6,0,Escape,../x,en,1,0,false\n"
                "7,1,Failing,F7,en,1,0,true\n"});

  test::ProcessResult r = test::RunProbe(
      "zvprobe-web-ui", {"bibles", home, "--list", server.URL("/bibles/bibles.txt"), "--helper-error", "7", "1",
                         "--click", "1", "--click", "1"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // This part ends before the first click; row 7 already offers a retry because of the helper
  // error given on the command line.
  const std::string first = r.out.substr(0, r.out.find("click: 1"));
  EXPECT_NE(first.find("1\t\tFree One\tF1\ten\tFree\tyes"), std::string::npos) << first;
  EXPECT_NE(first.find("2\t\tPaid One\tP2 Display\ten\tDownload\tyes"), std::string::npos);
  EXPECT_NE(first.find("3\t\u2714\tSame Version\tSAME\ten\tInstalled\tno"), std::string::npos);
  // The abbreviation shown is OLD2, the last field of the list line, not the OLD before it.
  EXPECT_NE(first.find("4\t\u2714\tOlder\tOLD2\ten\tUpdate\tyes"), std::string::npos);
  EXPECT_NE(first.find("Click to Retry\tyes"), std::string::npos);
  for (const char* skipped : {"Huge", "Zero", "Escape"}) EXPECT_EQ(r.out.find(skipped), std::string::npos);
  const std::string after = r.out.substr(r.out.rfind("click: 1"));
  EXPECT_NE(after.find("1\t\tFree One\tF1\ten\tDownloading\tno"), std::string::npos) << after;
  // Two clicks on row 1 leave one request: after the first the row is Downloading and its last
  // column says no.
  EXPECT_EQ(Lines(r.out, "request: "), (std::vector<std::string>{"request: 7 1", "request: 1 0"}));
  // The request is also left in a database named after the id, 1 here; the repeated click has not
  // added a second row.
  ThxSQLDB db(home + "bibledl.1.db", u"", true);
  EXPECT_EQ(db.ExecSQLResultInt(u"SELECT COUNT(*) FROM bible WHERE translation_id=1"), 1);
  EXPECT_EQ(db.ExecSQLResultString(u"SELECT translation_abbrv FROM bible WHERE translation_id=1"), u"F1");
}

}  // namespace
}  // namespace zv
