// Small helpers shared by the test executables: temporary folders, scoped
// environment variables, test-data paths and running the probe programs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zv::test {

// A fresh folder removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Sets (or, with unset, removes) an environment variable for the scope.
class ScopedEnv {
 public:
  ScopedEnv(const std::string& name, const std::string& value);
  static ScopedEnv Unset(const std::string& name);
  ~ScopedEnv();
  ScopedEnv(ScopedEnv&&) noexcept;
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  ScopedEnv() = default;
  std::string name_;
  std::string old_;
  bool had_old_ = false;
  bool active_ = false;
};

// Sets TZ for the scope and makes the C library read it again, both ways.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const std::string& zone);
  ~ScopedTimeZone();
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::string old_;
  bool had_old_ = false;
};

// Points HOME, the XDG folders and the machine-wide folders
// (ZV_COMMON_APPDATA, ZV_COMMON_DOCUMENTS) at a private temporary folder for
// the scope.
class IsolatedHome {
 public:
  IsolatedHome();
  const std::string& path() const { return dir_.path(); }

 private:
  TempDir dir_;
  std::vector<ScopedEnv> env_;
};

// From ZV_SOURCE_ROOT, ZV_TEST_DATA and ZV_BIN_DIR, which every test program
// has: ctest sets them, else the program's compiled-in defaults (zv_test_env.cpp).
std::string SourceRoot();              // the checkout's top folder
std::string TestData(const std::string& name);  // tests/data/<name> of this folder
std::string BinDir();                  // where the probes are built

struct ProcessResult {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Runs fn in a child process as an ordinary user (nobody) and answers its
// exit code; -1 when this process is not root and so cannot become another
// user. The child shares nothing with the test but the files.
int RunAsOrdinaryUser(const std::function<int()>& fn);

// Runs a program (argument vector, no shell) and waits for it.
ProcessResult RunProcess(const std::vector<std::string>& argv);
// Runs build/bin/<probe> with the arguments.
ProcessResult RunProbe(const std::string& probe, const std::vector<std::string>& args);
// The text after "key: " on the first line of a probe's output that starts
// with it; "<missing key>" when there is none.
std::string ProbeValue(const std::string& out, const std::string& key);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

// The bytes of an animated GIF that loops for ever: one frame per colour
// (0xRRGGBB, at most four colours), each filling the picture and shown
// delay_cs hundredths of a second.
std::string AnimatedGif(int width, int height, const std::vector<uint32_t>& frame_colors, int delay_cs);

// Runs body on the calling thread and ends the whole test program (exit
// code 1, a line on standard error after the running test's own) when it
// takes longer than seconds: a reader that loops for ever fails the run instead of
// hanging it. An exception of body passes through.
void WithinSeconds(int seconds, const std::function<void()>& body);

}  // namespace zv::test
