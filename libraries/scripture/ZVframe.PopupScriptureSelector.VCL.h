// The drop-down scripture picker used outside the main library view (the
// editor's Scripture button): the verse list of one translation or
// collection with a locate bar, and a library drop-down that opens the
// scripture library tree in a popup of its own. A double click or Enter on
// a verse picks it (OnSelect hears the list, the popup closes); a drag
// started in the list hides the popup so that it goes on over the editor.
// It opens on chapter 1, verse 1 of the first book of the last used
// translation. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "ZVframe.BasePopupSelector.VCL.h"

namespace zv {

class ThxScriptureSelector;
class TFrame_PopupScriptureLibrary;

class TFrame_PopupScriptureSelector : public TFrame_BasePopupSelector {
 public:
  explicit TFrame_PopupScriptureSelector(ThxComponent* AOwner);

  // The active profile's data folder (the file manager's).
  void Init(int64_t UserID);
  void Init(int64_t UserID, const std::string& DataPath);

  ThxScriptureSelector* ScriptureSelector() const { return FScriptureSelector; }
  TFrame_PopupScriptureLibrary* PopupScriptureLibrary() const { return FPopupScriptureLibrary; }
  // The tree's choice shown in the list: a folder or collection as a
  // collection, a translation as that translation; other rows change nothing.
  void ScriptureLibrarySelChange();
  // The drop-down button's tree popup.
  void LibraryDropDownDropDown();

 private:
  ThxScriptureSelector* FScriptureSelector;
  TFrame_PopupScriptureLibrary* FPopupScriptureLibrary;
};

}  // namespace zv
