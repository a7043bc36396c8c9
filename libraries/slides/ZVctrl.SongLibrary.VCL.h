// The song tab's library tree: "All Songs", an online entry for SongSelect
// and the song collections of the profile. The selected library item's tag
// (0) is the library id the song list beside the tree shows. Main thread
// only, except the online row, which the tree's refresh thread builds.
#pragma once

#include "HXctrl.LibrarySelector.VCL.h"

namespace zv {

extern const char16_t* const sAllSongs;     // "All Songs"
extern const char16_t* const sSongsTitle;   // "SONGS"

class ThxSongLibrary : public ThxLibrarySelector {
 public:
  explicit ThxSongLibrary(ThxComponent* AOwner);

  // The library items become "All Songs" alone.
  void LoadDefaults();

  void AddOnlineItems(ThxSelectorNode* OnlineNode) override;
  // The online row: "SongSelect" with the image of that name.
  void GetOnlineItemData(ThxDataSet& DataSet, int64_t RowID) override;
};

// The name and icon of a tree's single online row, the icon from the
// tree's main image collection at its icon size.
void LoadLibraryOnlineRow(ThxLibrarySelector& Tree, ThxDataSet& DataSet, const std::u16string& Name,
                          const std::u16string& ImageName);

}  // namespace zv
