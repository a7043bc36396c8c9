// The song library the outline view tests share: a data folder made by
// zvprobe-storage with the songs given, and the four-slide song most of
// them show.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "zv_test_support.h"

namespace zv::outlinetest {

// Verse, Chorus, a slide without a label of its own, and Bridge.
inline constexpr const char* kFourSlideSongRTF =
    "{\\rtf1 Verse 1\\par Amazing grace how sweet the sound\\par That saved a wretch like me\\par\\par "
    "Chorus\\par I once was lost but now am found\\par\\par Was blind but now I see\\par\\par "
    "Bridge\\par Through many dangers toils and snares\\par}";

// A data folder "data" in Dir with one song per RTF text, row ids from 1.
inline void MakeSongLibrary(test::TempDir& Dir, const std::vector<std::string>& Songs) {
  const std::string data = Dir.file("data");
  if (test::RunProbe("zvprobe-storage", {"createdb", data, "en_US"}).exit_code != 0)
    throw std::runtime_error("createdb failed");
  int n = 0;
  for (const std::string& rtf : Songs) {
    const std::string file = Dir.file("song" + std::to_string(++n) + ".rtf");
    test::WriteFile(file, rtf);
    if (test::RunProbe("zvprobe-storage", {"addsong", data, "Song " + std::to_string(n), "Anon", file}).exit_code != 0)
      throw std::runtime_error("addsong failed");
  }
}

}  // namespace zv::outlinetest
