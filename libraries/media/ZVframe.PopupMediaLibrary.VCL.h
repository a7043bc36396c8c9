// The media library tree in a popup of its own, opened from the library
// drop-down of the editor's media popup. Its tree offers all media kinds,
// or only videos, images and feeds for background media; "More
// Available..." and the online entry are left out. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "HXframe.BasePopup.VCL.h"

namespace zv {

class ThxMediaLibrary;
class ThxPanel;

class TFrame_PopupMediaLibrary : public TFrame_BasePopup {
 public:
  explicit TFrame_PopupMediaLibrary(ThxComponent* AOwner);

  // The active profile's data folder (the file manager's).
  void Init(bool BackgroundMediaOnly, int64_t UserID);
  void Init(bool BackgroundMediaOnly, int64_t UserID, const std::string& DataPath);

  ThxPanel* PanelMain() const { return FPanelMain; }
  ThxMediaLibrary* MediaLibrary() const { return FMediaLibrary; }

 private:
  ThxPanel* FPanelMain;
  ThxMediaLibrary* FMediaLibrary;
};

}  // namespace zv
