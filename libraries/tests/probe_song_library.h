// A song library on disk for the tests of the probes that drive the song
// list: made by the storage probe (createdb), with Count songs "Row 001" …
// from the libraries probe's songs-fixture, so that row id, title order and
// item number agree.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "zv_test_support.h"

namespace zv::test {

inline std::string MakeSongLibrary(const TempDir& Dir, int Count) {
  const std::string lib = Dir.file("library");
  const ProcessResult made = RunProbe("zvprobe-storage", {"createdb", lib, "en-US"});
  EXPECT_EQ(made.exit_code, 0) << made.err;
  const ProcessResult songs = RunProbe("zvprobe-libraries", {"songs-fixture", lib, std::to_string(Count)});
  EXPECT_EQ(songs.exit_code, 0) << songs.err;
  return lib;
}

}  // namespace zv::test
