// libFuzzer: MIDIControls.7.db as a damaged disk or another program may
// leave it, read the way the program's start reads it. A file SQLite does
// not take, or whose tables cannot be made or read, raises (the start sets
// it aside); any other loads with its unreadable rows skipped. A crash, a
// hang, a leak or undefined behaviour is a finding.
// Seed the corpus with saved files (one with no controls, one with input
// and output controls and export settings): from bytes alone it seldom gets
// past SQLite's header.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

#include "ZV.MidiControlsHelper.h"
#include "fuzz_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string folder = zv::fuzz::Folder("zvfuzz-midi-db");
  const std::string file = zv::ThxMidiControlsHelper::DBFileNameIn(folder);
  zv::fuzz::RemoveDatabase(folder, false);
  if (std::FILE* out = std::fopen(file.c_str(), "wb")) {
    if (Size) std::fwrite(Data, 1, Size, out);
    std::fclose(out);
  }
  try {
    zv::ThxMidiControlsHelper helper(folder);
    zv::ThxMidiControlList list;
    helper.LoadControls(list);
    int edition = 2, routing = 1;
    std::u16string custom;
    helper.LoadMidiExportSettings(edition, routing, custom);
  } catch (const std::exception&) {
    // The file was not taken; the program goes on without it.
  }
  return 0;
}
