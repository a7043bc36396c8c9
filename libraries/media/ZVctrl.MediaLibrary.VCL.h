// The media tab's library tree: the media types (videos, images, feeds,
// DVD, audio, or a subset for the editor's popups), an online entry
// "Premium Media" and the media collections. The selected library item's
// tag is the media type the media list shows. Files dragged from another
// program are offered a copy (a link while Alt is held) only over videos,
// images or audio and only when one of them is of that kind; the drop
// itself is the owner's. Main thread only, except the online row, which
// the tree's refresh thread builds.
#pragma once

#include "HXctrl.LibrarySelector.VCL.h"
#include "ZV.PresentationsTypes.h"

namespace zv {

extern const char16_t* const sMediaTitle;  // "MEDIA"

class ThxMediaLibrary : public ThxLibrarySelector {
 public:
  explicit ThxMediaLibrary(ThxComponent* AOwner);

  bool HideMoreAvailable() const { return FHideMoreAvailable; }
  // Takes effect with the next load of the items.
  void SetHideMoreAvailable(bool Value) { FHideMoreAvailable = Value; }
  // Videos, images, feeds, DVD and audio (and "More Available..." while
  // it is not hidden).
  void LoadDefaults();
  void LoadVideosOnly();
  void LoadImagesOnly();
  // Videos, images and feeds.
  void LoadBackgroundMediaOnly();

  // The selected library item's tag, mtNone when no library item is.
  ThxMediaType SelectedMediaType();
  void SetSelectedMediaType(ThxMediaType Value);

  void AddOnlineItems(ThxSelectorNode* OnlineNode) override;
  void GetOnlineItemData(ThxDataSet& DataSet, int64_t RowID) override;
  int DoOleDragOver(int32_t KeyState, const TPoint& Pt, int32_t& Effect) override;

 private:
  void LoadTypes(std::initializer_list<ThxMediaType> Types, bool WithMore);

  bool FHideMoreAvailable = true;
};

}  // namespace zv
