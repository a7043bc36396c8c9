// Ableton Live set files for an input MIDI control: MIDI tracks holding one
// clip per show command, so launching a clip plays the command's note into
// the program's MIDI input. Each file is gzip-compressed XML in the form
// Ableton Live 10 reads, built with the XML writer (so routing names and
// captions are escaped), written beside its target and renamed over it: a
// failed write never leaves a truncated set over the last export.
#pragma once

#include <string>
#include <vector>

#include "ZV.MidiControl.h"

namespace zv {

enum ThxAbletonEdition : uint8_t { aeLite, aeIntro, aeStandard };

struct ThxAbletonExportedFile {
  std::string FileName;
  std::vector<int> TrackIDs;
};

// Folder is created when missing ("Unable to create folder: " + folder
// otherwise). RoutingName: the MIDI output the tracks are routed to, empty
// for none. Answers the files written, in order.
std::vector<ThxAbletonExportedFile> ExportAbletonCueSets(IhxMidiControl& Control, const std::string& Folder,
                                                         const std::u16string& Creator, ThxAbletonEdition Edition,
                                                         const std::u16string& RoutingName);

// The document text of a set file, before compression.
std::string GunzipText(const std::string& Compressed);

}  // namespace zv
