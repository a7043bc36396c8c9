// The presentation clipboard against a real X clipboard, with xclip as the
// other program: the copy id another program reads, a copy elsewhere that
// ends the element paste, and a stopped owner that the paste check never
// waits on. The probe's editor and the test meet at named pipes, so each
// step waits for the other's, never for a time.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <optional>

#include "outline_song_library.h"
#include "probe_blocks.h"
#include "xvfb.h"

extern char** environ;

namespace zv {
namespace {

using editortest::After;

std::string Shell(const std::string& Command) {
  std::string text;
  if (FILE* out = popen((Command + " 2>/dev/null").c_str(), "r")) {
    char buffer[512];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, out)) > 0) text.append(buffer, n);
    pclose(out);
  }
  return text;
}

// The UTF-16 little-endian text up to its terminating zero, as ASCII.
std::string FromUtf16(const std::string& Bytes, bool& Terminated) {
  std::string text;
  Terminated = false;
  for (size_t i = 0; i + 1 < Bytes.size(); i += 2) {
    const int c = static_cast<unsigned char>(Bytes[i]) | static_cast<unsigned char>(Bytes[i + 1]) << 8;
    if (c == 0) {
      Terminated = true;
      break;
    }
    text += c < 128 ? char(c) : '?';
  }
  return text;
}

// xclip serving Text in the foreground (-quiet), so its process id is ours.
pid_t ServeWithXclip(const std::string& TextFile) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, TextFile.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  char a0[] = "xclip", a1[] = "-selection", a2[] = "clipboard", a3[] = "-i", a4[] = "-quiet";
  char* argv[] = {a0, a1, a2, a3, a4, nullptr};
  pid_t pid = -1;
  if (posix_spawnp(&pid, "xclip", &actions, nullptr, argv, environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

class XPresentationClipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    if (FServer.Display().empty() || !test::HasCommand("xclip")) GTEST_SKIP() << "no Xvfb or xclip";
    FEnv.emplace(FServer.Display());
    outlinetest::MakeSongLibrary(FDir, {outlinetest::kFourSlideSongRTF});
    for (const std::string& name : {FCopied, FGo})
      ASSERT_EQ(mkfifo(name.c_str(), 0600), 0) << name;
  }
  void TearDown() override {
    if (FXclip > 0) {
      kill(FXclip, SIGCONT);
      test::EndChild(FXclip);
    }
  }

  // Starts the probe's editor on Script; its output comes with Finish.
  void Start(const std::string& Script) {
    const std::string script = FDir.file("script.txt");
    test::WriteFile(script, Script);
    const std::string command = test::BinDir() + "/zv_editor_testhost actions " + FDir.file("data") + " song 1 " + script;
    FProbe = popen((command + " 2>&1").c_str(), "r");
    ASSERT_NE(FProbe, nullptr);
  }
  std::string Finish() {
    std::string out;
    char buffer[512];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, FProbe)) > 0) out.append(buffer, n);
    pclose(FProbe);
    return out;
  }
  // Blocks until the probe reached its "signal" line.
  void WaitReached() {
    std::ifstream in(FCopied);
    std::string line;
    std::getline(in, line);
  }
  void Go() { std::ofstream(FGo) << "go\n"; }

  test::XvfbServer FServer;
  std::optional<test::XcbProbeEnv> FEnv;
  test::TempDir FDir;
  const std::string FCopied = FDir.file("copied.fifo");
  const std::string FGo = FDir.file("go.fifo");
  FILE* FProbe = nullptr;
  pid_t FXclip = -1;
};

TEST_F(XPresentationClipboard, AnotherProgramReadsTheCopyIdAndItsOwnCopyEndsTheElementPaste) {
  Start("focus designer\nselect-elements CONTENT_SONG,COPYRIGHT\ncopy\nsignal " + FCopied +
        "\nwait-taken 20000\nvalid-paste\n");
  WaitReached();
  bool terminated = false;
  const std::string id =
      FromUtf16(Shell("xclip -selection clipboard -t 'Zevarinthal Presentation Data' -o"), terminated);
  // Another program copies a word.
  const std::string word = FDir.file("word.txt");
  test::WriteFile(word, "hallelujah");
  FXclip = ServeWithXclip(word);
  ASSERT_GT(FXclip, 0);
  const std::string out = Finish();
  ASSERT_EQ(id.size(), 38u) << id << "\n" << out;
  EXPECT_EQ(id.front(), '{');
  EXPECT_EQ(id.back(), '}');
  EXPECT_TRUE(terminated) << "UTF-16 with its terminating zero";
  const std::string copied = After(out, "copy");
  EXPECT_NE(copied.find("held: elements id=" + id + "\n"), std::string::npos) << out;
  EXPECT_NE(copied.find("valid_paste: 1\n"), std::string::npos) << out;
  EXPECT_NE(After(out, "wait-taken 20000").find("taken: 1\n"), std::string::npos) << out;
  const std::string after = After(out, "valid-paste");
  EXPECT_NE(after.find("valid_paste_answer: 0 "), std::string::npos) << out;
  EXPECT_NE(after.find("held: elements"), std::string::npos) << "the copy is still held\n" << out;
}

TEST_F(XPresentationClipboard, AStoppedOwnerIsNeverWaitedOn) {
  Start("focus designer\nselect-elements CONTENT_SONG,COPYRIGHT\ncopy\nsignal " + FCopied +
        "\nwait-taken 20000\nwait-fifo " + FGo + "\nvalid-paste\n");
  WaitReached();
  const std::string word = FDir.file("word.txt");
  test::WriteFile(word, "amen");
  FXclip = ServeWithXclip(word);
  ASSERT_GT(FXclip, 0);
  // xclip owns the clipboard once it answers a read (it may take a moment
  // to claim it after it starts).
  std::string read;
  for (int tries = 0; tries < 200 && read != "amen"; ++tries) {
    read = Shell("xclip -selection clipboard -o");
    if (read != "amen") usleep(50000);
  }
  ASSERT_EQ(read, "amen");
  ASSERT_EQ(kill(FXclip, SIGSTOP), 0);
  Go();
  const std::string out = Finish();
  const std::string after = After(out, "valid-paste");
  const size_t at = after.find("valid_paste_answer: 0 ms=");
  ASSERT_NE(at, std::string::npos) << out;
  // A read would wait the X clipboard's full timeout (5 s) on the stopped
  // owner; the margin is for a loaded machine.
  EXPECT_LT(std::stoi(after.substr(at + 25)), 3000) << out;
}

}  // namespace
}  // namespace zv
