// The program probe's scripted commands on a fixture home: a test makes a
// home with `zvprobe-app fixture` (songs from RTF files, a schedule of
// them, the output monitor) below its own temporary folder, with a
// computer-wide folder of its own, runs a command's script on it and reads
// the report the probe printed after a script line.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "zv_test_support.h"
#include "zv_xvfb.h"

namespace zv::test {

// The report printed after the script line Line (up to the next line);
// Nth counts repeats of the same line from 1. Empty when not printed.
inline std::string ReportAfter(const std::string& Out, const std::string& Line, int Nth = 1) {
  size_t at = std::string::npos, from = 0;
  for (int i = 0; i < Nth; ++i) {
    at = Out.find("> " + Line + "\n", from);
    if (at == std::string::npos) return {};
    from = at + 1;
  }
  const size_t begin = at + Line.size() + 3;
  const size_t end = Out.find("\n> ", begin);
  return Out.substr(begin, end == std::string::npos ? std::string::npos : end - begin + 1);
}

// The report holds Line as a whole line.
// The number of resource previews made so far, from a resources report;
// -1 without one.
inline int Loads(const std::string& Report) {
  const size_t at = Report.find(" loads=");
  return at == std::string::npos ? -1 : std::atoi(Report.c_str() + at + 7);
}

inline bool Has(const std::string& Report, const std::string& Line) {
  return Report.find(Line + "\n") != std::string::npos;
}

class FixtureHomeTest : public ::testing::Test {
 protected:
  // The profile "Test" below Home: the song files (absolute paths) and
  // the fixture's further options (the schedule, the output monitor, ...).
  void MakeFixture(const std::vector<std::string>& Songs, const std::vector<std::string>& Options) {
    std::filesystem::create_directories(Dir.file("common"));
    std::vector<std::string> args{"fixture", Home, "Test"};
    args.insert(args.end(), Songs.begin(), Songs.end());
    args.insert(args.end(), Options.begin(), Options.end());
    const ProcessResult fixture = RunProbe("zvprobe-app", args);
    ASSERT_EQ(fixture.exit_code, 0) << fixture.err << fixture.out;
    FixtureOut = fixture.out;
  }
  // A command (resources, keys, remote, main) over a script on the home.
  ProcessResult Run(const std::string& Command, const std::string& Script) {
    const std::string file = Dir.file(Command + std::to_string(++FRuns) + ".txt");
    std::ofstream(file) << Script;
    return RunProbe("zvprobe-app", {Command, Home, "Test", file});
  }

  // The same on an X server of the test's own (made at the first call), as
  // the program runs: its outputs present their frames there and take
  // what goes live (offscreen their frames show nowhere).
  ProcessResult RunOnX(const std::string& Command, const std::string& Script) {
    if (!FServer) FServer = std::make_unique<XvfbServer>(std::vector<std::string>{}, "1920x1080x24");
    if (!FServer->Ok()) return {-1, "", "no Xvfb"};
    const ScopedEnv display("DISPLAY", FServer->Display()), platform("QT_QPA_PLATFORM", "xcb");
    return Run(Command, Script);
  }

  TempDir Dir;
  const std::string Home = Dir.file("home");
  // What the fixture probe printed (its "data: " line names the library folder).
  std::string FixtureOut;
  // The profile list is the computer's: each test gets its own.
  const ScopedEnv Common{"ZV_COMMON_APPDATA", Dir.file("common")};

 private:
  int FRuns = 0;
  std::unique_ptr<XvfbServer> FServer;
};

}  // namespace zv::test
