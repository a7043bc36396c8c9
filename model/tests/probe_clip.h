// Clips for the model probe's tests, made at test time by the ffmpeg tool
// (scripts/deps.sh installs it): a small test pattern of a given length
// and frame rate, in H.264 with a key frame each second.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "zv_test_support.h"

namespace zv::test {

inline std::string FFmpegTool() {
  const char* path = std::getenv("PATH");
  const std::string folders = path && *path ? path : "/usr/bin:/bin";
  for (size_t start = 0; start <= folders.size();) {
    const size_t end = std::min(folders.find(':', start), folders.size());
    const std::string candidate = folders.substr(start, end - start) + "/ffmpeg";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  throw std::runtime_error("the ffmpeg tool is not installed (scripts/deps.sh installs it)");
}

inline void MakeClip(const std::string& File, int Seconds, int Rate) {
  const std::string rate = std::to_string(Rate);
  const ProcessResult result =
      RunProcess({FFmpegTool(), "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                  "testsrc=s=32x24:r=" + rate + ":d=" + std::to_string(Seconds), "-c:v", "libx264", "-pix_fmt",
                  "yuv420p", "-g", rate, "-bf", "0", "-threads", "1", File});
  if (result.exit_code != 0) throw std::runtime_error("ffmpeg could not make " + File + ": " + result.err);
}

}  // namespace zv::test
