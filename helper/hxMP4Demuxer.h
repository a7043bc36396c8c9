// The optional MP4-family demultiplexer of the helper program: the outside
// library "libmp4demux.so", loaded once at start-up through the graph
// player's optional-library loader and kept with its class factory for the
// demultiplexer's class id. Without the library (or its export, or a
// factory) the demultiplexer is unavailable and every query answers false.
//
// Guarantees: the library loads from the given folder (the program's own by
// default) by absolute path only, never from the working folder or a search
// path. Load and unload on the main thread at start-up and exit; the
// queries from any thread.
#pragma once

#include <string>

#include "HX.OptionalFilters.h"

namespace zv {

extern const TGUID CLSID_MP4Demuxer;
extern const char* const kMP4DemuxerLibrary;  // "libmp4demux.so"

class ThxMP4Demuxer {
 public:
  // Only the first call does anything (until UnLoadDLL). Folder: empty for
  // the program's folder.
  static void LoadDLL(const std::string& Folder = std::string());
  static void UnLoadDLL();
  static bool Available();
  // The lower-cased extension is one of the eight accepted; false without a factory.
  static bool ValidMP4Ext(const std::u16string& FileName);
  static bool ValidMP4File(const std::u16string& FileName);
  // A new demultiplexer, or null without a factory.
  static IhxBaseFilterPtr CreateMP4DemuxerFilter();
};

}  // namespace zv
