// TzvMain: the base of the main window. It fixes how the rest of the
// program talks about the main window: the interface mode, the go-live
// context, and which kind of library item is selected or previewed, read
// from the library trees and item lists that the form supplies. The rules
// here read those controls only through the small views below, so they hold
// whether a control exists or not: a control the form does not have yet is
// null, and null counts as nothing selected and not visible.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "HX.Collections.h"
#include "HXform.Base.VCL.h"
#include "ZV.Main.Types.h"
#include "ZV.PresentationsTypes.h"

namespace zv {

class ThxBaseSelector;
enum ThxInterfaceColorType : uint8_t;

// A library tree (songs, scripture, media, presentations, themes) as the
// rules read and drive it.
class IzvLibraryTreeView {
 public:
  virtual ~IzvLibraryTreeView() = default;
  // The kind of the selected node; ltNone when none is selected.
  virtual ThxLibraryType SelectedNodeKind() = 0;
  // The media tree's selected media type; mtNone elsewhere.
  virtual ThxMediaType SelectedMediaType() = 0;
  // The theme tree's selected theme type; ptNone elsewhere.
  virtual ThxPresentationType SelectedThemeType() = 0;
  // Selects the first node (all items).
  virtual void SelectFirstNode() = 0;
  // Selects the node of a media type (media tree).
  virtual void SelectMediaType(ThxMediaType Value) = 0;
};

// An item list as the rules read and drive it.
class IzvItemListView {
 public:
  virtual ~IzvItemListView() = default;
  virtual int SelectedCount() = 0;
  // The records the list holds.
  virtual int RecordCount() = 0;
  // The media type, or presentation type, of the one selected item.
  virtual ThxMediaType SelectedMediaType() = 0;
  virtual ThxPresentationType SelectedPresentationType() = 0;
  // The row to select after the list's next data load.
  virtual void SetRowIDToSelect(int64_t RowID) = 0;
  virtual void ReloadData() = 0;
  // The list shows a library or a collection (not all its ids are -1).
  virtual bool ShowsLibraryOrCollection() = 0;
  // The media type the list shows now, and that of a row of its data source.
  virtual ThxMediaType ShownMediaType() = 0;
  virtual ThxMediaType MediaTypeOfRow(int64_t RowID) = 0;
  // The list as a selector control; null when it is not one.
  virtual ThxBaseSelector* AsBaseSelector() = 0;
};

// An online page (songs, media) as the rules read it.
class IzvOnlinePageView {
 public:
  virtual ~IzvOnlinePageView() = default;
  // The page's item count.
  virtual int Count() = 0;
};

class TzvMain : public ThxForm {
 public:
  explicit TzvMain(ThxComponent* AOwner, bool Themed = true);

  // ---- The form's own operations, in their fixed order.
  virtual int ResourceTab() = 0;
  virtual void SetResourceTab(int Value) = 0;
  virtual int SongSelectorTab() = 0;
  virtual void SetSongSelectorTab(int Value) = 0;
  virtual int ScriptureSelectorTab() = 0;
  virtual void SetScriptureSelectorTab(int Value) = 0;
  virtual int MediaSelectorTab() = 0;
  virtual void SetMediaSelectorTab(int Value) = 0;
  virtual IzvLibraryTreeView* SongLibraryCtrl() = 0;
  virtual IzvLibraryTreeView* ScriptureLibraryCtrl() = 0;
  virtual IzvLibraryTreeView* MediaLibraryCtrl() = 0;
  virtual IzvLibraryTreeView* PresentationLibraryCtrl() = 0;
  virtual IzvLibraryTreeView* ThemeLibraryCtrl() = 0;
  virtual IzvItemListView* ScheduleSelectorCtrl() = 0;
  virtual IzvItemListView* SongSelectorCtrl() = 0;
  virtual IzvItemListView* ScriptureSelectorCtrl() = 0;
  virtual IzvItemListView* ScriptureDownloadSelectorCtrl() = 0;
  virtual IzvItemListView* MediaSelectorCtrl() = 0;
  virtual IzvItemListView* PresentationSelectorCtrl() = 0;
  virtual IzvItemListView* ThemeSelectorCtrl() = 0;
  virtual IzvOnlinePageView* SongSelectorWebCtrl() = 0;
  virtual IzvOnlinePageView* MediaSelectorWebCtrl() = 0;
  virtual ThxInterfaceColorType InterfaceColorType() = 0;
  virtual void GoLiveContextChanged() = 0;

  // ---- The rules.
  // The contiguous schedule strip shows: switched on, stacked mode, the
  // schedule as go-live context and, unless IgnoreCount, a schedule item.
  bool ContiguousScheduleShown(bool IgnoreCount);
  // The stored mode, stacked-contiguous only while the strip shows.
  ThxInterfaceMode InterfaceMode();
  ThxInterfaceMode StoredInterfaceMode() const { return FInterfaceMode; }
  void SetStoredInterfaceMode(ThxInterfaceMode Value) { FInterfaceMode = Value; }
  bool ContiguousScheduleEnabled() const { return FContiguousScheduleEnabled; }
  void SetContiguousScheduleEnabled(bool Value) { FContiguousScheduleEnabled = Value; }
  ThxGoLiveContext GoLiveContext() const { return FGoLiveContext; }
  void SetGoLiveContext(ThxGoLiveContext Value);
  bool WantNewGoLiveContext() const { return FWantNewGoLiveContext; }
  ThxResourceContext LastPreviewItemResourceType() const { return FLastPreviewItemResourceType; }
  void SetLastPreviewItemResourceType(ThxResourceContext Value) { FLastPreviewItemResourceType = Value; }

  IzvLibraryTreeView* ActiveLibraryCtrl();
  ThxResourceContext LibraryResourceSelectorType();
  ThxResourceContext LibraryResourceType();
  ThxResourceContext SelectedItemResourceType();
  ThxResourceContext PreviewItemResourceType();
  // The item list (or online page) of the active library kind; one of the
  // two is set, or neither.
  IzvItemListView* ActiveItemControl();
  IzvOnlinePageView* ActiveOnlinePage();
  ThxBaseSelector* ActiveItemSelector();

  void ViewInSongLibrary(bool SwitchTo, int64_t RowID);
  void ViewInMediaLibrary(bool SwitchTo, int64_t RowID);
  // The platform's system font family; "Tahoma" without that service.
  std::u16string DefaultFontFamilyName();

 protected:
  ThxInterfaceMode FInterfaceMode = imSideBySide;
  bool FContiguousScheduleEnabled = false;
  ThxGoLiveContext FGoLiveContext = glcSchedule;
  bool FWantNewGoLiveContext = false;
  ThxResourceContext FLastPreviewItemResourceType = rNone;

 private:
  IzvItemListView* ItemListOfKind(ThxResourceContext Kind);
};

}  // namespace zv
