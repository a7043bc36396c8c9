// zvprobe-remote serve and client against each other, as a developer runs
// them: the server's side prints the devices and the main window's calls,
// the client's side what it received. The client waits for answers by
// action; the server tells its port once its scene is set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "zv_test_support.h"

namespace zv {
namespace {

struct TServeRun {
  std::string Serve, Client;
};

TServeRun ServeAndClient(const std::string& ServeScript, const std::string& ClientScript) {
  test::TempDir temp;
  test::WriteFile(temp.file("serve.txt"), ServeScript);
  test::WriteFile(temp.file("client.txt"), ClientScript);
  const std::string probe = std::string(std::getenv("ZV_BIN_DIR")) + "/zvprobe-remote";
  // The serve side's first line (its port) is read from a pipe, so the
  // client starts once the server is listening; the server ends when its
  // last client has gone, and its output with it.
  const std::string script = "cd '" + temp.path() + "' && mkfifo out && { '" + probe +
                             "' serve serve.txt > out 2>&1 & } && exec 3< out && read -r line <&3 && "
                             "port=${line#port: } && { cat <&3 > serve.out & C=$!; } && '" + probe +
                             "' client \"$port\" client.txt > client.out 2>&1; wait $C";
  test::RunProcess({"/bin/sh", "-c", script});
  TServeRun run;
  run.Client = test::ReadFile(temp.file("client.out"));
  run.Serve = test::ReadFile(temp.file("serve.out"));
  return run;
}

std::vector<std::string> LinesStarting(const std::string& Text, const std::string& Prefix) {
  std::vector<std::string> lines;
  std::istringstream in(Text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(Prefix, 0) == 0) lines.push_back(line);
  return lines;
}

TEST(RemoteServeProbe, AnUnpairedClientGetsNothingButNotPaired) {
  const TServeRun run = ServeAndClient("item\nidle\n",
                                       "{\"action\":\"connect\",\"uid\":\"u-1\",\"device_name\":\"Pad\",\"device_type\":2}\n"
                                       "expect notPaired\n"
                                       "{\"action\":\"GetScheduleData\"}\n"
                                       "{\"action\":\"getCurrentImage\",\"imagehash\":\"\"}\n"
                                       "{\"action\":\"nextSlide\"}\n"
                                       "{\"action\":\"connect\",\"uid\":\"u-1\",\"device_name\":\"Pad\",\"device_type\":2}\n"
                                       "expect notPaired\n");
  EXPECT_EQ(LinesStarting(run.Client, "recv: "),
            (std::vector<std::string>{"recv: notPaired requestrev=0", "recv: notPaired requestrev=0"}))
      << run.Client;
  EXPECT_TRUE(LinesStarting(run.Serve, "form: ").empty()) << run.Serve;
  EXPECT_NE(run.Serve.find("device: Pad Not Paired"), std::string::npos) << run.Serve;
}

TEST(RemoteServeProbe, PairingSendsPairedAndAStatusAndAReconnectGetsBoth) {
  const std::string connect = "{\"action\":\"connect\",\"uid\":\"u-2\",\"device_name\":\"Pad\",\"device_type\":2}\n";
  const TServeRun run = ServeAndClient("item\npair Pad\nidle 2\n",
                                       connect + "expect notPaired\nexpect paired\nexpect status\n"
                                       "{\"action\":\"nextSlide\"}\nexpect status\n"
                                       "{\"action\":\"getSlideImage\",\"rectype\":0,\"pres_rowid\":\"100\","
                                       "\"slide_rowid\":\"1001\",\"revision\":\"9\"}\nexpect status\n"
                                       "reconnect\n" + connect + "expect paired\nexpect status\n");
  const std::vector<std::string> recv = LinesStarting(run.Client, "recv: ");
  ASSERT_GE(recv.size(), 7u) << run.Client;
  EXPECT_EQ(recv[0], "recv: notPaired requestrev=0");
  EXPECT_EQ(recv[1], "recv: paired requestrev=0");
  EXPECT_EQ(recv[2].rfind("recv: status ", 0), 0u);
  EXPECT_NE(recv[3].find("permissions=0"), std::string::npos) << "a view-only nextSlide is answered by a status";
  EXPECT_EQ(LinesStarting(run.Client, "missing: ").size(), 0u) << run.Client;
  EXPECT_EQ(LinesStarting(run.Client, "reconnected").size(), 1u);
  EXPECT_EQ(recv[recv.size() - 2], "recv: paired requestrev=0");
  EXPECT_TRUE(LinesStarting(run.Serve, "form: ").empty()) << run.Serve;
  EXPECT_NE(run.Serve.find("device: Pad Connected"), std::string::npos) << run.Serve;
}

TEST(RemoteServeProbe, ARemoteClientDrivesTheMainWindowAndItsImagesAreCached) {
  const TServeRun run = ServeAndClient(
      "item\nknown u-3 Pad remote\nslide 100 1001\nidle\n",
      "{\"action\":\"connect\",\"uid\":\"u-3\",\"device_name\":\"Pad\",\"device_type\":2}\nexpect paired\nexpect status\n"
      "{\"action\":\"status\",\"logo\":true,\"black\":true,\"rectype\":0,\"pres_rowid\":\"100\",\"slide_rowid\":\"1001\"}\n"
      "{\"action\":\"status\",\"logo\":true,\"black\":true,\"rectype\":0,\"pres_no\":\"1\",\"slide_no\":\"2\"}\n"
      "{\"action\":\"getSlideImage\",\"rectype\":0,\"pres_rowid\":\"100\",\"slide_rowid\":\"1003\",\"revision\":\"1\"}\n"
      "expect slideImage\n"
      "{\"action\":\"getSlideImage\",\"rectype\":0,\"pres_rowid\":\"100\",\"slide_rowid\":\"1003\",\"revision\":\"1\","
      "\"imagehash\":\"$imagehash\"}\n"
      "expect slideImageOK\n");
  EXPECT_EQ(LinesStarting(run.Serve, "form: "),
            (std::vector<std::string>{"form: RemoteLogoChange(1)", "form: RemoteGotoSlideRowID(0,1002,100)",
                                      "form: RemoteGetSlideImage(100,1003)"}))
      << run.Serve;
  const std::vector<std::string> ok = LinesStarting(run.Client, "recv: slideImageOK");
  ASSERT_EQ(ok.size(), 1u) << run.Client;
  EXPECT_NE(ok[0].find(" size=0"), std::string::npos);
  EXPECT_EQ(LinesStarting(run.Client, "action_last: yes").size(), 1u);
  const std::vector<std::string> payload = LinesStarting(run.Client, "payload: ");
  ASSERT_EQ(payload.size(), 1u);
  const std::string image = LinesStarting(run.Client, "recv: slideImage ")[0];
  EXPECT_NE(image.find("imagehash=" + payload[0].substr(payload[0].rfind(' ') + 1)), std::string::npos)
      << "the hash is the SHA-1 of the JPEG";
}

TEST(RemoteServeProbe, AClientWaitOutOfRangeIsRefusedWithItsRange) {
  const TServeRun run = ServeAndClient("idle\n", "wait -5\n");
  EXPECT_NE(run.Client.find("error: bad wait: -5 (not in 0 to 600000)"), std::string::npos) << run.Client;
}

TEST(RemoteLoadProbe, TheServerStaysUpAndAnswersTheGoodClients) {
  const test::ProcessResult load =
      test::RunProbe("zvprobe-remote", {"load", "--clients", "10", "--bad", "5", "--rounds", "5"});
  ASSERT_EQ(load.exit_code, 0) << load.err;
  EXPECT_EQ(test::ProbeValue(load.out, "answered"), "100/100");
  EXPECT_EQ(test::ProbeValue(load.out, "bad_closed"), "5/5");
  EXPECT_EQ(test::ProbeValue(load.out, "server_up"), "yes");
  EXPECT_EQ(test::ProbeValue(load.out, "commands"), "50");
}

}  // namespace
}  // namespace zv
