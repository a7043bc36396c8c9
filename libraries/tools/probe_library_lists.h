// The library lists of a data folder as the main window opens them (the
// song list on the whole library, the media list over the media types, the
// presentation and theme lists), each made when a probe first wants it,
// and rows selected in a list as the user selects them before a drag. The
// program's start (zvprobe_program.h) is made first; main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zvprobe.h"

namespace zv {
class ThxBaseSelector;
class ThxFileSelector;
class ThxPresentationSelector;
class ThxSongSelector;
}  // namespace zv

namespace zv::probe {

// Selects the rows of Rows in Library (the first focused); raises Error
// naming a row the list does not show.
void SelectLibraryRows(ThxBaseSelector& Library, const std::vector<int64_t>& Rows);

class TLibraryLists {
 public:
  // NoFolder is the error raised when a list is wanted without a data
  // folder (DataPath empty).
  TLibraryLists(std::string DataPath, std::string NoFolder);
  ~TLibraryLists();
  TLibraryLists(const TLibraryLists&) = delete;
  TLibraryLists& operator=(const TLibraryLists&) = delete;

  ThxSongSelector& Songs();
  ThxPresentationSelector& Presentations(bool Themes);
  // The media list showing the media type whose library holds every row of
  // Rows, those rows selected, as the user switches the list to them.
  ThxFileSelector& MediaSelecting(const std::vector<int64_t>& Rows);

 private:
  const std::string& Need() const;
  std::string FDataPath, FNoFolder;
  std::unique_ptr<ScratchFolder> FScratch;
  std::unique_ptr<ThxSongSelector> FSongs;
  std::unique_ptr<ThxFileSelector> FMedia;
  std::unique_ptr<ThxPresentationSelector> FPresentations;
  std::unique_ptr<ThxPresentationSelector> FThemes;
};

}  // namespace zv::probe
