// Throws away the search keys of the media, song, presentation and theme
// libraries of a data folder and builds them again from the library rows.
// The library conversion runs it as one of its in-place steps, and the main
// window's "Rebuild Search Keys" command runs it behind a progress dialog.
//
// Guarantees:
// - Each library is rebuilt inside one immediate transaction on the calling
//   thread: other processes wait on the transaction lock meanwhile, and a
//   failure rolls that library back so its old keys stay.
// - A failing library ends the whole rebuild with its exception after the
//   failure text was reported: the libraries before it keep their new keys,
//   those after it are not touched.
// - A library whose files are missing from the folder is a failure, not a
//   silent skip, so the caller never takes an unbuilt index for a rebuilt one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ZV.PresentationsTypes.h"

namespace zv {

class ThxSQLDB;
class TzvFileMgr;

// Receives (text, maximum, position) as a rebuild goes; optional.
using ThxRebuildKeysProgressEvent = std::function<void(const std::u16string& Text, int64_t Max, int64_t Position)>;

class ThxRebuildKeys {
 public:
  // Media, songs, presentations and themes of DataPath, in this order.
  static void RebuildKeys(TzvFileMgr* FileMgr, const std::string& DataPath,
                          const ThxRebuildKeysProgressEvent& Progress);
  static void RebuildMediaKeys(const std::string& DataPath, const ThxRebuildKeysProgressEvent& Progress);
  static void RebuildSongKeys(const std::string& DataPath, const ThxRebuildKeysProgressEvent& Progress);
  // ItemKind is ptPresentation or ptTheme. FileMgr expands the stored path
  // tokens of the items' files and loads their stored presentations.
  static void RebuildPresentationKeys(TzvFileMgr* FileMgr, ThxPresentationType ItemKind,
                                      const ThxRebuildKeysProgressEvent& Progress, const std::string& DataPath);
};

}  // namespace zv
