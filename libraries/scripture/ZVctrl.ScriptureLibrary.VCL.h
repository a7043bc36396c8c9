// The scripture view's library tree: one entry per visible installed Bible
// translation, sorted by abbreviation (case ignored; of two with the same
// abbreviation the one listed first wins), then "More Available..." unless
// hidden, above the scripture folders and collections. An entry's tag is
// the translation's index in the process-wide translation list.
//
// The entries follow that list: a reconnect or a change of the visible
// translations rebuilds them. Until the tree's first load is applied a
// chosen translation is only stored; the first load selects it, or the
// last used translation when none was chosen. Main thread only, like the
// translation list's callbacks that reach it.
#pragma once

#include "HXctrl.LibrarySelector.VCL.h"

namespace zv {

extern const char16_t* const sScripturesTitle;  // "SCRIPTURES"

class ThxScriptureLibrary : public ThxLibrarySelector {
 public:
  explicit ThxScriptureLibrary(ThxComponent* AOwner);
  ~ThxScriptureLibrary() override;

  bool HideMoreAvailable() const { return FHideMoreAvailable; }
  // Takes effect with the next RefreshBibles.
  void SetHideMoreAvailable(bool Value) { FHideMoreAvailable = Value; }
  bool LibraryInited() const { return FLibraryInited; }
  void RefreshBibles();

  // The selected translation; -1 for a folder or collection, and before
  // the first load -1 while a choice waits, else the last used one.
  int Translation();
  void SetTranslation(int Value);

  void DeInit() override;
  void ApplyRefreshedData(std::unique_ptr<ThxDataSourceData> Data) override;

 private:
  int FBibleCallBackHandle = 0;
  bool FHideMoreAvailable = false;
  bool FLibraryInited = false;
  int FSelectTranslation = -1;
};

}  // namespace zv
