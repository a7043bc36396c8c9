// A 1080p30 H.264 test clip made by the ffmpeg tool in a temporary folder,
// for the media benchmarks; the folder goes with the clip.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace zv::bench {

struct TBenchClip {
  std::string Folder, File;
  ~TBenchClip() {
    std::error_code error;
    if (!Folder.empty()) std::filesystem::remove_all(Folder, error);
  }
};

// Seconds of testsrc2 at 1920x1080, 30 frames a second; false when the
// tool is missing or fails.
inline bool MakeH264Clip(TBenchClip& Clip, int Seconds, const std::string& Preset) {
  char pattern[] = "/tmp/zv-media-bench-XXXXXX";
  if (!mkdtemp(pattern)) return false;
  Clip.Folder = pattern;
  Clip.File = Clip.Folder + "/clip1080p30x" + std::to_string(Seconds) + ".mp4";
  std::vector<std::string> args = {"ffmpeg",  "-nostdin", "-v",     "error", "-y", "-f", "lavfi", "-i",
                                   "testsrc2=s=1920x1080:r=30:d=" + std::to_string(Seconds),
                                   "-c:v",    "libx264",  "-preset", Preset,  "-pix_fmt", "yuv420p",
                                   "-threads", "4",       Clip.File};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int status = 0;
  return posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) == 0 &&
         waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace zv::bench
