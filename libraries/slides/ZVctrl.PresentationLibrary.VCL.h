// The presentation tab's library tree: "All Presentations" (tag 8, all
// presentation types), optionally "More Available..." (tag 256), and the
// presentation collections. Files dragged from another program are
// offered a drop only when one of them is a presentation (".zvpx" or a
// PowerPoint file); the drop itself is the owner's. Main thread only.
#pragma once

#include "HXctrl.LibrarySelector.VCL.h"

namespace zv {

extern const char16_t* const sAllPresentations;   // "All Presentations"
extern const char16_t* const sMoreAvailable;      // "More Available..."
extern const char16_t* const sPresentationsTitle; // "PRESENTATIONS"

// The tag of the "More Available..." library entry.
constexpr int32_t kMoreAvailableTag = 256;

class ThxPresentationLibrary : public ThxLibrarySelector {
 public:
  explicit ThxPresentationLibrary(ThxComponent* AOwner);

  bool HideMoreAvailable() const { return FHideMoreAvailable; }
  // Reloads the library items.
  void SetHideMoreAvailable(bool Value);
  void LoadDefaults();

  int DoOleDragOver(int32_t KeyState, const TPoint& Pt, int32_t& Effect) override;

 private:
  bool FHideMoreAvailable = true;
};

}  // namespace zv
