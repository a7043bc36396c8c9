// zvprobe-remote serve and client against each other, as a developer runs
// them: serve starts the program with its remote control on over a stored
// profile and schedule (made by the program's fixture probe); its side
// prints the schedule's rows, the devices and the live output, the
// client's side what it received. The client waits for answers by action;
// the server tells its port once its scene is set. load drives the
// program's server with many devices.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>

#include "zv_test_support.h"

namespace zv {
namespace {

// Runs the remote server and a scripted client as separate processes and checks the text lines
// both print. The fixture first has another probe make a profile and a schedule; ServeAndClient
// then starts serve, waits for its port line, builds the client's script from the rows printed so
// far and collects both outputs. Tests pick lines by prefix, with the match tried only at the
// start of a line, and compare what the client received with what went live. The load test runs
// without ServeAndClient and reads named values from one probe's output.
std::vector<std::string> LinesStarting(const std::string& Text, const std::string& Prefix) {
  std::vector<std::string> lines;
  std::istringstream in(Text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(Prefix, 0) == 0) lines.push_back(line);
  return lines;
}

// Item 1 of the schedule as serve lists it: its row id and its slides'
// row ids with their revisions.
struct TServeItem {
  std::string RowID;
  std::vector<std::pair<std::string, std::string>> Slides;
};

// The prefix "item: 1 " is eight characters long, and the rest is the row id and a word with the
// slides after its equals sign. A list of 21:4,22:5 gives the pairs (21, 4) and (22, 5). Without
// such a line the item comes back empty, which callers have to allow for.
TServeItem FirstItem(const std::string& Out) {
  TServeItem item;
  const std::vector<std::string> lines = LinesStarting(Out, "item: 1 ");
  if (lines.empty()) return item;
  std::istringstream words(lines[0].substr(8));
  std::string slides;
  words >> item.RowID >> slides;
  std::istringstream list(slides.substr(slides.find('=') + 1));
  for (std::string pair; std::getline(list, pair, ',');)
    item.Slides.emplace_back(pair.substr(0, pair.find(':')), pair.substr(pair.find(':') + 1));
  return item;
}

// Serve holds the server's output from before, during and after the client's run. Client stays
// empty if no port line came.
struct TServeRun {
  std::string Serve, Client;
  TServeItem Item;
};

// The temporary folder, the environment variable and the paths belong to the fixture object, so
// each test has its own profile and schedule.
class RemoteServeProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string songs = test::SourceRoot() + "/render/tests/data/";
    const test::ProcessResult made =
        test::RunProbe("zvprobe-app", {"fixture", FHome, "Test", songs + "second-song.rtf", songs + "third-song.rtf",
                                       "--schedule", FSchedule, "--output-monitor", "1"});
    // A fatal failure here keeps the test body from running on a profile that was not made.
    ASSERT_EQ(made.exit_code, 0) << made.out << made.err;
  }

  // serve on ServeScript; once it told its port, the client on the script
  // Client makes of the schedule's first item; serve's output then runs
  // until its script ends.
  TServeRun ServeAndClient(const std::string& ServeScript,
                           const std::function<std::string(const TServeItem&)>& ClientScript) {
    test::WriteFile(FTemp.file("serve.txt"), ServeScript);
    // Error output is merged into the pipe, so a server that fails to start leaves its message in
    // Serve. The quotes keep paths with spaces whole for the shell.
    const std::string command = "'" + test::BinDir() + "/zvprobe-remote' serve '" + FHome + "' Test '" +
                                FTemp.file("serve.txt") + "' 2>&1";
    TServeRun run;
    FILE* serve = popen(command.c_str(), "r");
    if (!serve) return run;
    char buffer[4096];
    // Blocks until the port line, which comes once the scene is set. If serve ends early, fgets
    // returns null and the loop stops without a port.
    while (std::fgets(buffer, sizeof buffer, serve)) {
      run.Serve += buffer;
      if (std::string(buffer).rfind("port: ", 0) == 0) break;
    }
    // Needs the item lines to be printed before the port line, since only that much has been read
    // here.
    run.Item = FirstItem(run.Serve);
    const std::vector<std::string> port = LinesStarting(run.Serve, "port: ");
    // The script is made at this point because the row ids and revisions are known only from the
    // running server. RunProbe returns when the client is done; the rest of serve's output is read
    // after that.
    if (!port.empty()) {
      test::WriteFile(FTemp.file("client.txt"), ClientScript(run.Item));
      const test::ProcessResult client =
          test::RunProbe("zvprobe-remote", {"client", port[0].substr(6), FTemp.file("client.txt")});
      run.Client = client.out + client.err;
    }
    while (std::fgets(buffer, sizeof buffer, serve)) run.Serve += buffer;
    // Waits for the server process to end, so the next test does not meet it still running.
    pclose(serve);
    return run;
  }

  // FTemp has to stay declared first: the members below build their paths from it as they are
  // constructed. FCommon is set before SetUp starts a probe, so the child processes inherit it.
  test::TempDir FTemp;
  test::ScopedEnv FCommon{"ZV_COMMON_APPDATA", FTemp.file("common")};
  std::string FHome = FTemp.file("home"), FSchedule = FTemp.file("evening.zvsx");
};

// Ends with a newline, so further script commands can be appended directly.
std::string Schedule(const std::string& File) { return "schedule " + File + "\n"; }

// A getSlideImage line for the first item's slide N (from 0).
std::string SlideImage(const TServeItem& Item, size_t N, const std::string& Hash = "") {
  // A missing slide gives a line with an unknown action instead of an index past the end, so the
  // test fails on its expectations and does not crash.
  if (N >= Item.Slides.size()) return "{\"action\":\"no such slide\"}\n";
  // The hash is added only when given and is passed on as written, which is how "$imagehash"
  // reaches the client's script.
  return "{\"action\":\"getSlideImage\",\"rectype\":0,\"pres_rowid\":\"" + Item.RowID + "\",\"slide_rowid\":\"" +
         Item.Slides[N].first + "\",\"revision\":\"" + Item.Slides[N].second + "\"" +
         (Hash.empty() ? "" : ",\"imagehash\":\"" + Hash + "\"") + "}\n";
}

// Each script line is one JSON message, so the newline is part of the constant.
constexpr const char* kConnect = "{\"action\":\"connect\",\"uid\":\"u-1\",\"device_name\":\"Pad\",\"device_type\":2}\n";

// The three commands sit between two connects. Two notPaired lines and nothing else show that the
// commands got no answer; a late answer would have appeared before the second notPaired.
TEST_F(RemoteServeProbe, AnUnpairedClientGetsNothingButNotPaired) {
  const TServeRun run = ServeAndClient(Schedule(FSchedule) + "idle\n", [](const TServeItem&) {
    return std::string(kConnect) +
           "expect notPaired\n"
           "{\"action\":\"GetScheduleData\"}\n"
           "{\"action\":\"getCurrentImage\",\"imagehash\":\"\"}\n"
           "{\"action\":\"nextSlide\"}\n" +
           kConnect + "expect notPaired\n";
  });
  EXPECT_EQ(LinesStarting(run.Client, "recv: "),
            (std::vector<std::string>{"recv: notPaired requestrev=0", "recv: notPaired requestrev=0"}))
      << run.Client;
  EXPECT_EQ(LinesStarting(run.Serve, "item: ").size(), 2u) << run.Serve;
  EXPECT_TRUE(LinesStarting(run.Serve, "live: ").empty()) << run.Serve;
  EXPECT_NE(run.Serve.find("device: Pad Not Paired"), std::string::npos) << run.Serve;
  EXPECT_EQ(LinesStarting(run.Serve, "record: ").size(), 1u) << "announced to the fake daemon\n" << run.Serve;
}

TEST_F(RemoteServeProbe, PairingSendsPairedAndAStatusAndAReconnectGetsBoth) {
  const TServeRun run = ServeAndClient(Schedule(FSchedule) + "pair Pad\nidle 2\n", [](const TServeItem& Item) {
    return std::string(kConnect) + "expect notPaired\nexpect paired\nexpect status\n" +
           "{\"action\":\"nextSlide\"}\nexpect status\n" + SlideImage(Item, 0) + "expect status\n" + "reconnect\n" +
           kConnect + "expect paired\nexpect status\n";
  });
  const std::vector<std::string> recv = LinesStarting(run.Client, "recv: ");
  // The script expects seven messages: notPaired, paired, three statuses, then paired and status
  // after the reconnect. The check also guards the indexes below, and the second to last message
  // is the reconnect's paired.
  ASSERT_GE(recv.size(), 7u) << run.Client;
  EXPECT_EQ(recv[0], "recv: notPaired requestrev=0");
  EXPECT_EQ(recv[1], "recv: paired requestrev=0");
  EXPECT_EQ(recv[2].rfind("recv: status ", 0), 0u);
  EXPECT_NE(recv[3].find("permissions=0"), std::string::npos) << "a view-only nextSlide is answered by a status";
  // Without a space at the end the prefix also covers slideImageOK, so neither kind of answer may
  // appear.
  EXPECT_EQ(LinesStarting(run.Client, "recv: slideImage").size(), 0u) << "no picture for a view-only device";
  EXPECT_EQ(LinesStarting(run.Client, "missing: ").size(), 0u) << run.Client;
  EXPECT_EQ(LinesStarting(run.Client, "reconnected").size(), 1u);
  EXPECT_EQ(recv[recv.size() - 2], "recv: paired requestrev=0");
  EXPECT_TRUE(LinesStarting(run.Serve, "live: ").empty()) << run.Serve;
  EXPECT_NE(run.Serve.find("device: Pad Connected"), std::string::npos) << run.Serve;
}

// The device is known to the server beforehand, so its connect is answered by paired at once. The
// first status names the slide by row id and the second by number, both with the logo on; the live
// output has to end on slide 2.
TEST_F(RemoteServeProbe, ARemoteClientDrivesTheMainWindowAndItsImagesAreCached) {
  const TServeRun run =
      ServeAndClient(Schedule(FSchedule) + "known u-3 Pad remote\nidle\n", [](const TServeItem& Item) {
        return "{\"action\":\"connect\",\"uid\":\"u-3\",\"device_name\":\"Pad\",\"device_type\":2}\n"
               "expect paired\nexpect status\n"
               "{\"action\":\"status\",\"logo\":true,\"rectype\":0,\"pres_rowid\":\"" +
               Item.RowID + "\",\"slide_rowid\":\"" + (Item.Slides.empty() ? "" : Item.Slides[0].first) +
               "\"}\n"
               "{\"action\":\"status\",\"logo\":true,\"rectype\":0,\"pres_no\":\"1\",\"slide_no\":\"2\"}\n"
               "wait 500\n" +
               SlideImage(Item, 2) + "expect slideImage\n" + SlideImage(Item, 2, "$imagehash") +
               "expect slideImageOK\n";
      });
  ASSERT_EQ(run.Item.Slides.size(), 3u) << "second-song has three slides\n" << run.Serve;
  // The logo switched on, then the item's second slide sent live.
  const std::vector<std::string> live = LinesStarting(run.Serve, "live: ");
  ASSERT_FALSE(live.empty()) << run.Serve;
  EXPECT_NE(live.front().find(" logo"), std::string::npos) << run.Serve;
  EXPECT_NE(live.back().find("\"second-song\" 2 "), std::string::npos) << run.Serve;
  EXPECT_NE(live.back().find(" logo"), std::string::npos) << run.Serve;
  const std::vector<std::string> ok = LinesStarting(run.Client, "recv: slideImageOK");
  ASSERT_EQ(ok.size(), 1u) << run.Client;
  EXPECT_NE(ok[0].find(" size=0"), std::string::npos);
  EXPECT_EQ(LinesStarting(run.Client, "action_last: yes").size(), 1u);
  const std::vector<std::string> payload = LinesStarting(run.Client, "payload: ");
  ASSERT_EQ(payload.size(), 1u) << run.Client;
  // The space at the end of the prefix keeps slideImageOK lines out. The hash is the last word of
  // the payload line: one ending in " ab12" has to match imagehash=ab12.
  const std::string image = LinesStarting(run.Client, "recv: slideImage ")[0];
  EXPECT_NE(image.find("imagehash=" + payload[0].substr(payload[0].rfind(' ') + 1)), std::string::npos)
      << "the hash is the SHA-1 of the JPEG";
}

// Uses no fixture, since no server is needed to refuse a script.
TEST(RemoteClientProbe, AWaitOutOfRangeIsRefusedWithItsRange) {
  test::TempDir temp;
  test::WriteFile(temp.file("client.txt"), "wait -5\n");
  // A port nobody listens on is not reached: the script is read first.
  const test::ProcessResult client = test::RunProbe("zvprobe-remote", {"client", "1", temp.file("client.txt")});
  EXPECT_NE(client.exit_code, 0);
  EXPECT_NE((client.out + client.err).find("bad wait: -5 (not in 0 to 600000)"), std::string::npos)
      << client.out << client.err;
}

TEST_F(RemoteServeProbe, LoadTheServerStaysUpAndAnswersTheGoodClients) {
  const test::ProcessResult load = test::RunProbe(
      "zvprobe-remote", {"load", FHome, "Test", FSchedule, "--clients", "10", "--bad", "5", "--rounds", "5"});
  ASSERT_EQ(load.exit_code, 0) << load.err;
  // The total of 100 works out to two answers for each of 10 clients in each of 5 rounds.
  EXPECT_EQ(test::ProbeValue(load.out, "answered"), "100/100") << load.out;
  EXPECT_EQ(test::ProbeValue(load.out, "bad_closed"), "5/5");
  EXPECT_EQ(test::ProbeValue(load.out, "server_up"), "yes");
  // The good devices' next-slide commands reached the main window.
  EXPECT_NE(test::ProbeValue(load.out, "live"), test::ProbeValue(load.out, "live_before")) << load.out;
  // One client more than the limit of 500 has to be refused with the range in the message.
  const test::ProcessResult many =
      test::RunProbe("zvprobe-remote", {"load", FHome, "Test", FSchedule, "--clients", "501"});
  EXPECT_NE(many.exit_code, 0);
  EXPECT_NE(many.err.find("not in 1 to 500"), std::string::npos) << many.err;
}

}  // namespace
}  // namespace zv
