// The editor as the program opens it, for the tests: a home folder with a
// profile whose song library holds the songs given (zvprobe-app fixture,
// through the storage layer), and zvprobe-editor's "edit" run over it, on
// the test's own X server when one is given (the keys then go through the
// X server and Qt's focus handling).
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "xvfb.h"
#include "zv_test_support.h"

namespace zv::editortest {

// Verses with labels, a chorus and a verse of two lines each.
inline constexpr const char* kLabelledSongRTF =
    "{\\rtf1 Verse 1\\par Amazing grace how sweet the sound\\par That saved a wretch like me\\par\\par "
    "Chorus\\par I once was lost but now am found\\par Was blind but now I see\\par\\par "
    "Verse 2\\par Through many dangers toils and snares\\par I have already come\\par}";

class TProgramLibrary {
 public:
  // Song N of Songs is "songN" (row id N).
  explicit TProgramLibrary(const std::vector<std::string>& Songs) {
    std::vector<std::string> args{"fixture", Home(), "Test"};
    for (size_t i = 0; i < Songs.size(); ++i) {
      const std::string file = FDir.file("song" + std::to_string(i + 1) + ".rtf");
      test::WriteFile(file, Songs[i]);
      args.push_back(file);
    }
    args.insert(args.end(), {"--schedule", FDir.file("service.zvsx"), "--output-monitor", "0"});
    // The profile list goes into the home's own machine folder.
    test::ScopedEnv common(test::ScopedEnv::Unset("ZV_COMMON_APPDATA"));
    Made = test::RunProbe("zvprobe-app", args);
  }
  std::string Home() const { return FDir.file("home"); }
  std::string File(const std::string& Name) const { return FDir.file(Name); }

  // zvprobe-editor edit over row Row ("new" for a new song) with Script;
  // on the X server Display when it is not empty.
  test::ProcessResult Edit(const std::string& Row, const std::string& Script, const std::string& Display = "") const {
    const std::string script = FDir.file("script-" + std::to_string(++FRuns) + ".txt");
    test::WriteFile(script, Script);
    std::vector<std::string> args{"edit", Home(), "Test", "song", Row, script};
    test::ScopedEnv common("ZV_COMMON_APPDATA", Home() + "/common");
    if (Display.empty()) {
      test::ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
      return test::RunProbe("zvprobe-editor", args);
    }
    test::XcbProbeEnv env(Display);
    test::ScopedEnv monitors("ZV_TEST_MONITORS", "1920x1080+0+0,1920x1080+1920+0");
    return test::RunProbe("zvprobe-editor", args);
  }

  test::ProcessResult Made;

 private:
  test::TempDir FDir;
  mutable int FRuns = 0;
};

// A suite whose tests share one library of the labelled song, made once.
template <class Suite>
class TLabelledLibrarySuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Library = new TProgramLibrary({kLabelledSongRTF});
    ASSERT_EQ(Library->Made.exit_code, 0) << Library->Made.out << Library->Made.err;
  }
  static void TearDownTestSuite() {
    delete Library;
    Library = nullptr;
  }
  static inline TProgramLibrary* Library = nullptr;
};

// A suite on the test's own X server (two monitors side by side) over a
// library of Songs, skipped without Xvfb or xdotool.
class TXProgramSuite : public ::testing::Test {
 protected:
  explicit TXProgramSuite(const std::vector<std::string>& Songs) : FLibrary(Songs) {}
  void SetUp() override {
    if (!FServer.Ok() || !test::HasCommand("xdotool")) GTEST_SKIP() << "no Xvfb or xdotool";
    ASSERT_EQ(FLibrary.Made.exit_code, 0) << FLibrary.Made.out << FLibrary.Made.err;
  }
  test::ProcessResult Edit(const std::string& Script) { return FLibrary.Edit("1", Script, FServer.Display()); }

  test::XvfbServer FServer{{}, "3840x1080x24"};
  TProgramLibrary FLibrary;
};

// What the probe printed for the Nth (from 1) script line Line, up to the
// next line's echo; empty when the line never ran.
inline std::string StepOutput(const std::string& Out, const std::string& Line, int Nth = 1) {
  const std::string marker = "> " + Line + "\n";
  size_t at = Out.find(marker);
  while (at != std::string::npos && --Nth > 0) at = Out.find(marker, at + 1);
  if (at == std::string::npos) return {};
  const size_t begin = at + marker.size();
  const size_t end = Out.find("\n> ", begin);
  return Out.substr(begin, end == std::string::npos ? std::string::npos : end + 1 - begin);
}

// The value after "Key: " in a step's output.
inline std::string Field(const std::string& Step, const std::string& Key) { return test::ProbeValue(Step, Key); }

}  // namespace zv::editortest
