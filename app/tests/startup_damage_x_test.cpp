// The program on damaged files of its start, on an X server of the test's
// own with two fake monitors: a first run makes a new user's files, then
// each file the start reads is damaged in turn (the MIDI controls' database
// as no database and with rows it cannot read, the settings files, the
// caches). Each time the main window comes up with its profile; a step that
// sets its file aside names the file in the log, and for what the user
// configured says so in a box.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

#include "HX.SQLiteDB.h"
#include "ZV.MidiControlsHelper.h"
#include "program_x.h"
#include "xvfb.h"
#include "zv_test_support.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

std::string Program() { return test::BinDir() + "/zevarinthal"; }

std::string Value(const std::string& Status, const std::string& Key) {
  std::istringstream in(Status);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(Key + ": ", 0) == 0) return line.substr(Key.size() + 2);
  return "<missing>";
}

// The first file of that name below Folder; empty when there is none.
std::string FindFile(const std::string& Folder, const std::string& Name) {
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(Folder, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error))
    if (it->path().filename() == Name) return it->path().string();
  return {};
}

class StartupDamageX : public ::testing::Test {
 protected:
  void SetUp() override {
    FServer = std::make_unique<test::XvfbServer>(std::vector<std::string>{}, "3840x1080x24");
    if (!FServer->Ok()) GTEST_SKIP() << "no Xvfb";
    test::EnterProgramHome(FHome.path(), FServer->Display(), FEnv);
  }

  // Starts the program with its output in Log and waits (60 s at most: a
  // machine busy with other test programs) until its main window shows a
  // profile; the running program, or null when it never got there.
  std::unique_ptr<test::BackgroundProgram> Start(const std::string& Log) {
    auto program = std::make_unique<test::BackgroundProgram>(std::vector<std::string>{Program()}, Log);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline && program->Running()) {
      const test::ProcessResult r = test::RunProbe("zvprobe-app", {"status"});
      if (r.exit_code == 0 && Value(r.out, "splash_open") == "false" && Value(r.out, "working_area") == "true" &&
          Value(r.out, "caption").rfind("Zevarinthal - ", 0) == 0)
        return program;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return nullptr;
  }

  test::TempDir FHome;
  std::unique_ptr<test::XvfbServer> FServer;
  std::vector<std::unique_ptr<test::ScopedEnv>> FEnv;
};

// Whether a visible window has exactly that title.
bool WindowShown(const std::string& Title) {
  return test::RunProcess({"/usr/bin/xdotool", "search", "--onlyvisible", "--name", "^" + Title + "$"}).exit_code == 0;
}

struct TDamage {
  const char* Name;
  const char* File;       // found below the home after the first run
  const char* Sibling;    // or, when it is not there yet, beside this file
  std::function<void(const std::string&)> Damage;
  bool SetAside;          // the log names it and a box says so
};

void Garbage(const std::string& File) {
  std::string bytes = "not a database, not settings \x01\xff\xfe[=\n";
  for (int i = 0; i < 3000; ++i) bytes += char((i * 131 + 7) & 0xFF);
  test::WriteFile(File, bytes);
}

// A database of the right tables whose rows cannot all be read: an
// automatic reset of "maybe", a NUL in the command list.
void UnreadableMidiRows(const std::string& File) {
  fs::remove(File);
  ThxMidiControlsHelper helper(fs::path(File).parent_path().string() + "/");
  ThxSQLiteDB db(File, u"en_US");
  db.ExecSQL(u"INSERT INTO midicontrol (uid, caption, base_octave, auto_reset, input_device, output_device, "
             u"commands_csv, notevals_csv, input_channel, permissions) VALUES('{M}', 'Maybe', 0, 'maybe', '', '', "
             u"'mccPlay', '60', -1, 1), ('{N}', 'Nul', 0, 'TRUE', '', '', 'mccPlay' || char(0) || ',x', '60,61', "
             u"-1, 1)");
}

TEST_F(StartupDamageX, EachDamagedFileOfTheStartLeavesTheMainWindowComingUp) {
  {
    auto first = Start(FHome.file("first.log"));
    ASSERT_NE(first, nullptr) << test::ReadFile(FHome.file("first.log"));
  }
  // What the first run left, beside the home (its runtime folder, with the
  // sockets of a program, stays as it is).
  test::TempDir pristine;
  for (const auto& entry : fs::directory_iterator(FHome.path()))
    if (entry.path().filename() != "first.log" && entry.path().filename() != "runtime")
      fs::copy(entry.path(), pristine.path() + "/" + entry.path().filename().string(), fs::copy_options::recursive);
  const std::vector<TDamage> cases = {
      {"MIDI controls that are no database", "MIDIControls.7.db", nullptr, Garbage, true},
      {"MIDI control rows that cannot be read", "MIDIControls.7.db", nullptr, UnreadableMidiRows, false},
      {"computer settings", "ComputerSettings.ini", "MIDIControls.7.db", Garbage, false},
      {"remote-control settings", "RemoteControlSettings.ini", "MIDIControls.7.db", Garbage, false},
      {"hot keys", "HotKeys.2.ini", "MIDIControls.7.db", Garbage, false},
      {"user settings", "UserSettings.ini", "History.ini", Garbage, false},
      {"window settings", "WindowSettings.ini", "History.ini", Garbage, false},
      {"history", "History.ini", nullptr, Garbage, false},
      {"the slide thumbnail cache", "slide.thumb.5.db", nullptr, Garbage, false},
      {"the Bible word-wrap cache", "biblewraps.2.db", "History.ini", Garbage, false},
  };
  for (const TDamage& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case on the files of the first run, with nothing of the last.
    for (const auto& entry : fs::directory_iterator(pristine.path())) {
      const std::string to = FHome.path() + "/" + entry.path().filename().string();
      fs::remove_all(to);
      fs::copy(entry.path(), to, fs::copy_options::recursive);
    }
    std::string file = FindFile(FHome.path(), c.File);
    if (file.empty() && c.Sibling) {
      const std::string sibling = FindFile(FHome.path(), c.Sibling);
      ASSERT_FALSE(sibling.empty()) << c.Sibling << " after the first run";
      file = fs::path(sibling).parent_path().string() + "/" + c.File;
    }
    ASSERT_FALSE(file.empty()) << c.File << " after the first run";
    c.Damage(file);
    const std::string log = FHome.file(std::string("run-") + c.File + ".log");
    fs::remove(log);
    auto program = Start(log);
    ASSERT_NE(program, nullptr) << "the main window came up\n" << test::ReadFile(log);
    const std::string output = test::ReadFile(log);
    EXPECT_EQ(output.find("terminate called"), std::string::npos) << output;
    if (!c.SetAside) continue;
    EXPECT_NE(output.find("Start-up: " + file + " was set aside; the program goes on without"), std::string::npos)
        << output;
    bool box = false;
    for (int i = 0; i < 100 && !box; ++i) {
      box = WindowShown("Warning");
      if (!box) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(box) << "a box tells the user about " << file;
  }
}

// A damaged profile file loads no profile: the main window comes up
// without one, the log names the file and a box tells the user.
TEST_F(StartupDamageX, ADamagedProfileFileIsNamedToTheUser) {
  {
    auto first = Start(FHome.file("first.log"));
    ASSERT_NE(first, nullptr) << test::ReadFile(FHome.file("first.log"));
  }
  const std::string file = FindFile(FHome.path(), "Default.zvp");
  ASSERT_FALSE(file.empty()) << "Default.zvp after the first run";
  Garbage(file);
  const std::string log = FHome.file("damaged-profile.log");
  test::BackgroundProgram program({Program()}, log);
  bool named = false, box = false;
  for (int i = 0; i < 600 && program.Running() && !(named && box); ++i) {
    named = named || test::ReadFile(log).find("the profile file " + file + " could not be read") != std::string::npos;
    box = box || WindowShown("Warning");
    if (!(named && box)) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  const std::string output = test::ReadFile(log);
  EXPECT_TRUE(named) << output;
  EXPECT_TRUE(box) << "a box tells the user about " << file << "\n" << output;
  EXPECT_EQ(output.find("terminate called"), std::string::npos) << output;
}

}  // namespace
}  // namespace zv
