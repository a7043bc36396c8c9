// The folder of a MIDI database fuzz run: in memory (SQLite syncs its file
// at every commit), made at the first input and removed when the run ends
// (libFuzzer ends through exit).
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ZV.MidiControlsHelper.h"

namespace zv::fuzz {

inline char gFolder[64];

inline void RemoveDatabase(const std::string& Folder, bool AndFile) {
  const std::string file = ThxMidiControlsHelper::DBFileNameIn(Folder);
  for (const char* suffix : {"-journal", "-wal", "-shm"}) ::unlink((file + suffix).c_str());
  if (AndFile) ::unlink(file.c_str());
}

// Folder ends in "/".
inline std::string Folder(const char* Name) {
  if (!gFolder[0]) {
    std::snprintf(gFolder, sizeof gFolder, "/dev/shm/%s-XXXXXX", Name);
    if (!::mkdtemp(gFolder)) std::abort();
    std::atexit([] {
      RemoveDatabase(std::string(gFolder) + "/", true);
      ::rmdir(gFolder);
    });
  }
  return std::string(gFolder) + "/";
}

}  // namespace zv::fuzz
