/*
 * Assembles the media and theme popups from a list, a hidden library popup and the drop-down
 * button that links them. Init first attaches and sets up the list, then fills the library tree,
 * and connects the tree to the drop-down last. From then on a choice in the tree travels through
 * the drop-down's OnSelChange to ApplyLibraryChoice, which narrows the list and refreshes it.
 * Picking and dragging are left to the base frame.
 */
#include "ZVframe.PopupSelectors.VCL.h"

#include "HXctrl.LibrarySelector.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "ZV.FileMgr.h"
#include "ZVctrl.FileSelector.VCL.h"
#include "ZVctrl.MediaLibrary.VCL.h"
#include "ZVctrl.PresentationSelector.VCL.h"
#include "ZVctrl.ThemeLibrary.VCL.h"
#include "ZVframe.LibraryDropDown.VCL.h"
#include "ZVframe.PopupMediaLibrary.VCL.h"
#include "ZVframe.PopupThemeLibrary.VCL.h"

namespace zv {

namespace {

// One zoom value for both popups, so that media and themes are set up alike.
constexpr int kPopupUserZoom = 31;

}  // namespace

// Works on the base classes of tree and list, which lets both popups share it.
void ApplyLibraryChoice(ThxLibrarySelector& Tree, ThxBaseSelector& List) {
  switch (Tree.SelectedType()) {
    case ltFolder:
    case ltCollection:
      // A folder or collection is not tied to a library item, so -1 replaces the library ID an
      // earlier choice may have left in the list.
      List.SetLibraryID(-1);
      break;
    case ltLibrary:
      List.SetLibraryID(Tree.LibrarySelection());
      break;
    default:
      // With no usable selection the list keeps its present content and is not refreshed.
      return;
  }
  // Both IDs are in place before the single refresh, so the list is not loaded with a new library
  // and an old collection.
  List.SetCollectionID(Tree.SelectedCollection());
  List.RefreshCollection();
}

// ---------------------------------------------------------------------------
// Media

TFrame_PopupMediaSelector::TFrame_PopupMediaSelector(ThxComponent* AOwner) : TFrame_BasePopupSelector(AOwner) {
  SetName(u"Frame_PopupMediaSelector");
  FPopupMediaLibrary = new TFrame_PopupMediaLibrary(this);
  FPopupMediaLibrary->SetName(u"PopupMediaLibrary");
  // The library frame is owned here but gets no parent; it stays hidden until OpenLibrary pops it
  // up.
  FPopupMediaLibrary->SetVisible(false);
  FMediaSelector = new ThxFileSelector(this);
  FMediaSelector->SetName(u"MediaSelector");
  FMediaSelector->SetParent(PanelBottom());
  FMediaSelector->SetAlign(alClient);
  FrameLibraryDropDown()->OnDropDown = [this](ThxComponent*) { OpenLibrary(); };
}

// Takes the folders from the file manager and hands over to the longer overload, which does the
// work.
void TFrame_PopupMediaSelector::Init(bool BackgroundMediaOnly, const TRect& OutputSize, int64_t UserID) {
  TzvFileMgr& files = FileMgr();
  Init(BackgroundMediaOnly, OutputSize, UserID, files.ResourceRoot(), files.DataPath(), files.LocalUserDataPath());
}

void TFrame_PopupMediaSelector::Init(bool BackgroundMediaOnly, const TRect& OutputSize, int64_t UserID,
                                     const std::string& ResourcePath, const std::string& DataPath,
                                     const std::string& LocalDataCache) {
  FrameLibraryDropDown()->OnSelChange = [this](ThxComponent*) { MediaLibrarySelChange(); };
  // Must precede SetBaseSelector, which installs the click handler only if the selector type is
  // already on.
  SetSelectorType(true);
  SetBaseSelector(FMediaSelector);
  // The path conversions ask the file manager at each call, even when the folders were passed to
  // Init explicitly.
  FMediaSelector->OnAbsolutePathToRelativePath = [](const std::string& Path) {
    return FileMgr().AbsolutePathToRelativePath(Path);
  };
  FMediaSelector->OnRelativePathToAbsolutePath = [](const std::string& Path) {
    return FileMgr().RelativePathToAbsolutePath(Path);
  };
  FMediaSelector->HandleNeeded();
  FMediaSelector->SetOutputSize(OutputSize);
  FMediaSelector->SetUserID(UserID);
  FMediaSelector->SetImageCollectionName(u"Globals");
  FMediaSelector->SetHideHeader(true);
  FMediaSelector->SetUserZoom(kPopupUserZoom);
  // Background media leaves out types 4 and 5; the library tree gets the same flag below, so tree
  // and list are narrowed together.
  const std::vector<int> types = BackgroundMediaOnly ? std::vector<int>{1, 2, 3} : std::vector<int>{1, 2, 3, 4, 5};
  FMediaSelector->Init(ResourcePath, DataPath, types, LocalDataCache);
  FPopupMediaLibrary->Init(BackgroundMediaOnly, UserID, DataPath);
  // On the first Init the tree is connected after it has been filled, so selection changes during
  // loading do not reach the list. A repeated Init finds the same tree and leaves its handlers as
  // they are.
  FrameLibraryDropDown()->SetLibrarySelector(FPopupMediaLibrary->MediaLibrary());
}

void TFrame_PopupMediaSelector::MediaLibrarySelChange() {
  ApplyLibraryChoice(*FPopupMediaLibrary->MediaLibrary(), *FMediaSelector);
}

void TFrame_PopupMediaSelector::OpenLibrary() {
  // The main panel may sit in a popup container instead of this frame, so its current parent is
  // taken as owner, and the frame itself if it has none.
  ThxWinControl* owner = PanelMain()->Parent() ? PanelMain()->Parent() : this;
  PopupFrame(owner, FPopupMediaLibrary, FrameLibraryDropDown(), false, false, pcaNormal);
}

// ---------------------------------------------------------------------------
// Themes

TFrame_PopupThemeSelector::TFrame_PopupThemeSelector(ThxComponent* AOwner) : TFrame_BasePopupSelector(AOwner) {
  SetName(u"Frame_PopupThemeSelector");
  FPopupThemeLibrary = new TFrame_PopupThemeLibrary(this);
  FPopupThemeLibrary->SetName(u"PopupThemeLibrary");
  FPopupThemeLibrary->SetVisible(false);
  FThemeSelector = new ThxPresentationSelector(this);
  FThemeSelector->SetName(u"ThemeSelector");
  FThemeSelector->SetParent(PanelBottom());
  FThemeSelector->SetAlign(alClient);
  FrameLibraryDropDown()->OnDropDown = [this](ThxComponent*) { OpenLibrary(); };
}

void TFrame_PopupThemeSelector::Init(ThxPresentationType ThemeType, const TRect& OutputSize, int64_t UserID) {
  Init(ThemeType, OutputSize, UserID, FileMgr().DataPath());
}

void TFrame_PopupThemeSelector::Init(ThxPresentationType ThemeType, const TRect& OutputSize, int64_t UserID,
                                     const std::string& DataPath) {
  FrameLibraryDropDown()->OnSelChange = [this](ThxComponent*) { LibraryDropDownSelChange(); };
  SetSelectorType(true);
  SetBaseSelector(FThemeSelector);
  // Pick goes by one selected index, so the theme list is held to a single selection.
  FThemeSelector->SetMultiSelect(false);
  FThemeSelector->OnRelativePathToAbsolutePath = [](const std::string& Path) {
    return FileMgr().RelativePathToAbsolutePath(Path);
  };
  FThemeSelector->HandleNeeded();
  FThemeSelector->SetOutputSize(OutputSize);
  FThemeSelector->SetUserID(UserID);
  FThemeSelector->SetImageCollectionName(u"Globals");
  FThemeSelector->SetHideHeader(true);
  FThemeSelector->SetUserZoom(kPopupUserZoom);
  // The theme type given here also goes to the library popup, so that the tree offers the kind the
  // list was opened for.
  FThemeSelector->Init(lrtThemes, ThemeType, DataPath);
  FPopupThemeLibrary->Init(ThemeType, UserID, DataPath);
  FrameLibraryDropDown()->SetLibrarySelector(FPopupThemeLibrary->ThemeLibrary());
}

void TFrame_PopupThemeSelector::LibraryDropDownSelChange() {
  ApplyLibraryChoice(*FPopupThemeLibrary->ThemeLibrary(), *FThemeSelector);
}

void TFrame_PopupThemeSelector::OpenLibrary() {
  ThxPopupContainer* popup = ThxPopupContainer::GetPopup(PanelMain());
  // Unlike the media popup, this one does nothing while its panel is not inside a popup container.
  if (!popup) return;
  // The library popup is owned by the container's parent, or by the container itself when it has
  // no parent.
  ThxWinControl* owner = popup->Parent() ? popup->Parent() : popup;
  PopupFrame(owner, FPopupThemeLibrary, FrameLibraryDropDown(), false, false, pcaNormal);
}

}  // namespace zv
