// The cloud subcommands of the probe as a user runs them.
#include <gtest/gtest.h>

#include <fstream>

#include "HX.Files.h"
#include "web_ui_test_env.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Runs the zvprobe-web-ui program as a separate process and judges it by exit code, error text and
// the named values it prints. The first two tests pass everything on the command line. The last
// one builds a small site in a temporary folder, feeds the probe a script of commands and cuts the
// output into one block per command, so its checks depend on the order of the script lines.
test::ProcessResult Probe(const std::vector<std::string>& Args) { return test::RunProbe("zvprobe-web-ui", Args); }

TEST(CloudProbe, SubstPrintsTheSubstitutedText) {
  struct TCase {
    std::vector<std::string> Args;
    const char* Result;
  };
  // A name counts only where it stands whole: xhxpb_id stays, and hxpb_idx gives 2, where
  // replacing the shorter hxpb_id first would give 1x. The value "a b" is escaped in a query but
  // not as a call argument. In the last row the --var value b wins over the --global value x for
  // hxpb_a.
  const TCase cases[] = {
      {{"doImport(hxpb_id)", "--var", "hxpb_id=12"}, "doImport(12)"},
      {{"go('hxpb_id')", "--var", "hxpb_id=12"}, "go('hxpb_id')"},
      {{"go/x?id=hxpb_id", "--var", "hxpb_id=a b"}, "go/x?id=a%20b"},
      {{"f(hxpb_id)", "--var", "hxpb_id=a b"}, "f(a b)"},
      {{"xhxpb_id", "--var", "hxpb_id=12"}, "xhxpb_id"},
      {{"f(hxpb_idx)", "--var", "hxpb_id=1", "--var", "hxpb_idx=2"}, "f(2)"},
      {{"f(hxpb_unknown)", "--clear"}, "f()"},
      {{"f(hxpb_unknown)"}, "f(hxpb_unknown)"},
      {{"f(hxpg_a,hxpb_a)", "--var", "hxpb_a=b", "--global", "hxpg_a=g", "--global", "hxpb_a=x"}, "f(g,b)"},
  };
  for (const TCase& c : cases) {
    std::vector<std::string> args = {"subst"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const test::ProcessResult r = Probe(args);
    // An ASSERT leaves the whole test, so the rows after a failed run are not tried.
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(test::ProbeValue(r.out, "result"), c.Result) << c.Args[0];
  }
}

TEST(CloudProbe, PopupSizeAndBadArguments) {
  test::ProcessResult r = Probe({"popupsize", "3000", "200", "--monitor", "1920x1080", "--ppi", "96"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The width 3000 is cut to 1536, which is 80 percent of 1920, and the height 200 is raised to
  // 400.
  EXPECT_EQ(test::ProbeValue(r.out, "window"), "1536x400");
  r = Probe({"popupsize", "3000", "200", "--monitor", "1920"});
  EXPECT_EQ(r.exit_code, 1);
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(r.err.rfind("error:", 0), 0u) << r.err;
  r = Probe({"subst", "x", "--var", "novalue"});
  EXPECT_EQ(r.exit_code, 1);
}

TEST(CloudProbe, CloudObeysTheStoreAndNotTheForeignSite) {
  test::TempDir home;
  // The page declares zvScripts so that a script run in it leaves a trace the probe can report.
  const std::string page =
      "<html><body>page<script>window.zvScripts=[];</script></body></html>";
  // The folders come first because ofstream does not create them. Each stream below is a temporary
  // that closes at the end of its statement, so the files are complete before the probe starts.
  for (const char* f : {"store", "foreign", "web"}) ForceDirectories(home.file(f));
  std::ofstream(home.file("store/home.html")) << page;
  std::ofstream(home.file("store/item.html")) << page;
  std::ofstream(home.file("foreign/page.html")) << page;
  // The raw string needs its own delimiter because the script text contains a parenthesis followed
  // by a quote, which would end a plain one.
  std::ofstream(home.file("script")) << R"s(open foreign/page.html
msg {"type":"updatevariables","params":[{"param":"hxpc_a","value":"1"}]}
msg {"type":"loginstatus","status":1}
open store/home.html
msg {"type":"loginstatus","status":7}
msg {"type":"updatevariables","params":[{"param":"hxpf_navnext","value":"zvScripts.push(\"next\")"}]}
key 40
name
msg {"type":"openbrowser","name":"owner","url":"/store/x","redirecturl":"/store/item.html"}
name store
msg {"type":"openbrowser","name":"store","redirecturl":"/store/item.html"}
request /store/item.html?
)s";
  const test::ProcessResult r = Probe({"cloud", home.path(), home.file("script")});
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  // One block per line: the line, then its report.
  std::vector<std::string> blocks;
  for (size_t at = r.out.find("> "); at != std::string::npos;) {
    const size_t next = r.out.find("\n> ", at + 1);
    // A block keeps its closing newline but not the next prompt; the last one runs to the end of
    // the output.
    blocks.push_back(r.out.substr(at, next == std::string::npos ? std::string::npos : next + 1 - at));
    at = next == std::string::npos ? next : next + 1;
  }
  // The script has twelve lines and the indexes count from 0, so block 3 is the opening of the
  // store page.
  ASSERT_EQ(blocks.size(), 12u) << r.out;
  EXPECT_EQ(test::ProbeValue(blocks[1], "files"), "computer none; user none");
  EXPECT_EQ(test::ProbeValue(blocks[2], "status"), "login 0, item none, row 0, availability 0");
  // Even from the store page, status 7 leaves the login at 0.
  EXPECT_EQ(test::ProbeValue(blocks[4], "status"), "login 0, item none, row 0, availability 0");
  // Key 40 runs the script that block 5 stored under hxpf_navnext, which pushes "next" into the
  // page's array.
  EXPECT_EQ(test::ProbeValue(blocks[6], "taken"), "true");
  EXPECT_EQ(test::ProbeValue(blocks[6], "scripts"), "next");
  EXPECT_EQ(test::ProbeValue(blocks[8], "navigations"), "") << blocks[8];
  // The store's own name navigates the main browser: the request comes
  // with the message's report or with the wait for it.
  const std::string posted = test::ProbeValue(blocks[10], "navigations") + test::ProbeValue(blocks[11], "navigations");
  EXPECT_EQ(posted.rfind("POST /store/item.html?", 0), 0u) << blocks[10] << blocks[11];
}

}  // namespace
}  // namespace zv
