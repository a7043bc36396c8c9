// The editor's two popup library lists: the media list
// (TFrame_PopupMediaSelector, a click picks an item; background media
// only: videos, images and feeds) and the theme list
// (TFrame_PopupThemeSelector) of one theme type. Each has its library tree
// in a second popup opened by the drop-down button; choosing a folder or a
// collection there shows that collection (library id -1), a library entry
// shows that kind, the online entry and headers change nothing. Main thread
// only.
#pragma once

#include <cstdint>
#include <string>

#include "ZV.PresentationsTypes.h"
#include "ZVframe.BasePopupSelector.VCL.h"

namespace zv {

class ThxFileSelector;
class ThxLibrarySelector;
class ThxPresentationSelector;
class TFrame_PopupMediaLibrary;
class TFrame_PopupThemeLibrary;

// The list follows the tree's choice (see above).
void ApplyLibraryChoice(ThxLibrarySelector& Tree, ThxBaseSelector& List);

class TFrame_PopupMediaSelector : public TFrame_BasePopupSelector {
 public:
  explicit TFrame_PopupMediaSelector(ThxComponent* AOwner);

  // The active profile's folders (the file manager's).
  void Init(bool BackgroundMediaOnly, const TRect& OutputSize, int64_t UserID);
  void Init(bool BackgroundMediaOnly, const TRect& OutputSize, int64_t UserID, const std::string& ResourcePath,
            const std::string& DataPath, const std::string& LocalDataCache);

  ThxFileSelector* MediaSelector() const { return FMediaSelector; }
  TFrame_PopupMediaLibrary* PopupMediaLibrary() const { return FPopupMediaLibrary; }
  void MediaLibrarySelChange();
  // The drop-down button's tree popup.
  void OpenLibrary();

 private:
  ThxFileSelector* FMediaSelector;
  TFrame_PopupMediaLibrary* FPopupMediaLibrary;
};

class TFrame_PopupThemeSelector : public TFrame_BasePopupSelector {
 public:
  explicit TFrame_PopupThemeSelector(ThxComponent* AOwner);

  void Init(ThxPresentationType ThemeType, const TRect& OutputSize, int64_t UserID);
  void Init(ThxPresentationType ThemeType, const TRect& OutputSize, int64_t UserID, const std::string& DataPath);

  ThxPresentationSelector* ThemeSelector() const { return FThemeSelector; }
  TFrame_PopupThemeLibrary* PopupThemeLibrary() const { return FPopupThemeLibrary; }
  void LibraryDropDownSelChange();
  // The drop-down button's tree popup, only while this frame is in a popup.
  void OpenLibrary();

 private:
  ThxPresentationSelector* FThemeSelector;
  TFrame_PopupThemeLibrary* FPopupThemeLibrary;
};

}  // namespace zv
