// The presentation library list and the theme library list (one instance
// each): the file items of the profile's "Presentations.db" or "Themes.db",
// narrowed by the chosen library type or collection and the search text,
// sorted by a column and edited in place; it deletes items (asking again
// for items still in use), removes them from collections, takes dropped
// package and PowerPoint files, exports items to package files, inserts the
// slides of the selected items into a presentation and tells whether the
// selected item can be opened in the editor. Every row shows a thumbnail of
// its item's current slide, rendered by a hidden thumbnail-mode display
// control on the thumbnail builder's thread.
//
// ThxDataSourcePresentation loads the row ids on the selector's refresh
// thread over its own connection and reads and writes rows on the main
// thread; ThxPresentationSelector is the control. Guarantees:
// - the sort field and the asked field names reach the statements only as
//   quoted plain column names; other names are left out;
// - the list follows the file item table through its revision monitor; the
//   check after a load only reads (a deferred transaction that is always
//   rolled back), so it never waits for another machine's write lock;
// - an in-place edit is stored in one transaction with its search keys, a
//   cleared store vendor id, a new modified date and the presentation row's
//   new details; a failure rolls back, is logged and answers false;
// - an export never overwrites a file and never writes outside the target
//   folder: the title becomes a valid file name ("/" and the other
//   forbidden characters become "-", "." and ".." names are numbered);
// - the refresh thread and the main thread share only FDB (serialised by its
//   own locks) and, under the selector's revision lock, the revision fields;
// - thumbnails are rendered on the builder handle's thread under the hidden
//   display control's show controller lock, which SetGlobals also takes to
//   swap the theme copies; a picture the render device reports bad is
//   rendered once more after a device reset, then left empty; the handle
//   (and so its thread) goes before the display control and the themes;
// - the popup menu's refresh gives the selected items new revisions and
//   marks their stored thumbnails out of date, so that they are rendered
//   anew.
// Lock order: the revision lock before FDB's statement lock; the show
// controller lock before FDB's statement lock; the render-size lock is a leaf.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HX.Sync.h"
#include "HX.Thread.h"
#include "HX.WordKeysTypes.h"
#include "HXctrl.BaseSelector.h"
#include "ZV.FileBuilder6.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.PresentationsTypes.h"

namespace zv {

class ThxPaintedShowController;
class ThxPresentation;
class ThxPresentationSelector;
class ThxPresentationWin;
class ThxSlideThumbnailBuilder;
class ThxSlideThumbnailBuilderHandle;
class ThxSlideThumbnailInfo;
class ThxSQLDB;

// The thumbnail geometry of one zoom: the item spacing, the paddings, the
// thumbnail cell and the size the thumbnails are rendered at (one of four
// steps, scaled to the cell).
struct ThxPresentationThumbGeometry {
  int Spacing = 0;
  int P0 = 0;
  int P1 = 0;
  int E = 0;
  int H = 0;
  int W = 0;
  int Render = 0;
  int ThumbWidth = 0;
  int ThumbHeight = 0;
  // Factor of the zoom (0.01 for the details layout, 0.28 for tiles).
  float T = 0;
};
// UserZoom 0-100, -1 details, -2 tiles; Scale the monitor's scale; the
// output's width and height give the ratio (4:3 when either is missing).
ThxPresentationThumbGeometry PresentationThumbGeometry(int UserZoom, double Scale, int OutputWidth,
                                                       int OutputHeight);
// The layout a zoom shows: "Details", "Tiles", "List" or "Icon".
std::u16string PresentationLayoutForZoom(int UserZoom);

// The dropped files that fit a library: ".zvpx" and PowerPoint files for
// the presentation library, ".zvtx" for the theme library.
std::vector<std::string> PresentationDropFiles(ThxPresentationType FolderType,
                                               const std::vector<std::string>& Files);
// A free file name in Folder for Title with Extension (".zvpx"): the title
// made valid for file names, then "(1)", "(2)" and so on until no file of
// that name exists; an empty title gives "Presentation(0)", "(1)", ...
std::string FreeExportFileName(const std::string& Folder, const std::u16string& Title, const std::string& Extension);

// The eight search fields of the presentation and theme libraries.
const ThxWordKeyFlagsArray& PresentationSearchFields();

class ThxDataSourcePresentation : public ThxDataSourceSelector {
 public:
  // Opens the library of the folder type in DataPath; raises when its file
  // is missing.
  ThxDataSourcePresentation(ThxPresentationSelector* ParentSelector, const std::string& DataPath);
  ~ThxDataSourcePresentation() override;

  ThxSQLDB* DB() const { return FDB.get(); }
  const std::u16string& TableName() const { return FTableName; }
  // Guarded by the selector's revision lock.
  int64_t LastRevision() const { return FLastRevision; }
  // The presentation type of the item at Index (1-based); ptNone when none.
  ThxPresentationType GetPresentationType(int Index);
  ThxPresentationType GetRowPresentationType(int64_t RowID);

  void LoadRowIDs(ThxThread* Thread, ThxSelectorRefreshOptions Options, ThxDataSourceData& NewData,
                  int32_t SearchFlag, const std::u16string& SearchText) override;
  // Besides the table's columns: "filepath" (the item's file), "thumbnail"
  // (the picture of the builder's cache, queued when it has none) and
  // "error_icon" (the exclamation icon of an item with an error).
  bool DoPrepareRowData(int Index, const std::vector<std::u16string>& FieldNames, ThxDataSet& Data) override;
  void DoPrepareEnd() override;
  // False when the edit could not be stored (everything rolled back, the
  // reason logged).
  bool SaveEditedRow(ThxDataSet& Data, int64_t RowID) override;
  void RevisionChanged(int64_t Tag, int64_t NewRevision) override;
  bool LookUpValue(int Cell, std::u16string& Text, int& NewCaretPosition) override;
  void UpdateLocatorValue() override;
  void IncludeIdsInCollection(const ThxInt64List& Ids, int64_t CollectionID) override;
  void ExcludeIdsInCollection(const ThxInt64List& Ids, int64_t CollectionID) override;

  // The quick locate: the first shown item in sort order whose sort field
  // starts with Text; Text becomes its value and it is selected.
  bool LocateValue(std::u16string& Text);
  // All row ids of the library (the collection functions need them).
  ThxInt64List AllRowIDs();

  // The handle of the selector's thumbnail builder; null without a builder.
  ThxSlideThumbnailBuilderHandle* ThumbnailBuilder() const { return FThumbnailBuilder; }
  // Renders Info's item at the selector's thumbnail size (the handle's
  // thread).
  void DoThreadBuildImage(ThxSlideThumbnailInfo& Info);

 private:
  // The condition on the presentation type for a library id.
  std::u16string TypeCondition(int32_t Library) const;
  void InstallThumbnailBuilder();
  void FreeThumbnailBuilder();
  void ThumbnailsChanged();
  // One render under the show controller's lock; false when there is
  // nothing to render (the picture is then cleared).
  bool RenderThumbnail(ThxPaintedShowController& Controller, ThxSlideThumbnailInfo& Info, bool& Good);

  ThxPresentationSelector* FParentSelector;
  std::string FDataPath;
  std::unique_ptr<ThxSQLDB> FDB;
  std::u16string FTableName;
  int64_t FLastRevision = 0;
  ThxSlideThumbnailBuilderHandle* FThumbnailBuilder = nullptr;
};

class ThxPresentationSelector : public ThxBaseSelector {
 public:
  explicit ThxPresentationSelector(ThxComponent* AOwner);
  ~ThxPresentationSelector() override;

  // lrtPresentations or lrtThemes over the data folder DataPath;
  // SpecificType (not ptNone) lists only that type.
  void Init(ThxLibraryResourceType LibraryResourceType, ThxPresentationType SpecificType,
            const std::string& DataPath);
  void DeInit();
  bool ValuesInited() const { return FValuesInited; }
  const std::string& DataPath() const { return FDataPath; }

  ThxPresentationType FolderType() const { return FFolderType; }
  ThxPresentationType SpecificType() const { return FSpecificType; }
  ThxPresentationType SelectedPresentationType() const { return FSelectedPresentationType; }
  const std::vector<ThxPresentationType>& SelectedTypes() const { return FSelectedTypes; }
  ThxDataSourcePresentation* DataSourcePresentation() const { return FDataSourcePresentation.get(); }
  ThxCriticalSection& RevisionLock() { return FRevisionLock; }
  // A load read a revision that is not monitored yet (RevisionLock).
  bool FRevisionChanged = false;

  int UserZoom() const { return FUserZoom; }
  void SetUserZoom(int Value);
  TNotifyEvent OnZoomChange;
  const TRect& OutputSize() const { return FOutputSize; }
  // A size without width or height is ignored.
  void SetOutputSize(const TRect& Value);
  const ThxPresentationThumbGeometry& Geometry() const { return FGeometry; }
  int ThumbWidth() const { return FGeometry.ThumbWidth; }
  int ThumbHeight() const { return FGeometry.ThumbHeight; }
  bool HideHeader() const { return FHideHeader; }
  void SetHideHeader(bool Value) { FHideHeader = Value; }
  bool SelectOnLoad() const { return FSelectOnLoad; }
  void SetSelectOnLoad(bool Value) { FSelectOnLoad = Value; }
  TNotifyEvent OnRefreshThumbnails;
  ThxConvertPathEvent OnRelativePathToAbsolutePath;

  // The scanner that deletes and adds library files (not owned; the main
  // window's). Without one deleting and adding files is refused.
  void SetFileBuilder(ThxFileBuilder6* Value) { FFileBuilder = Value; }
  // Private copies of the themes used to load items (the global theme and
  // the default presentation theme, null for none).
  void SetGlobals(ThxPresentation* GlobalTheme, ThxPresentation* PresentationTheme);
  // The program's thumbnail builder (not owned); without one the rows show
  // empty thumbnails. A data source made later takes it too.
  void SetThumbnailBuilder(ThxSlideThumbnailBuilder* Value);
  ThxSlideThumbnailBuilder* ThumbnailBuilderOwner() const { return FThumbnailBuilder; }
  // The image collection of the error icon.
  const std::u16string& ImageCollectionName() const { return FImageCollectionName; }
  void SetImageCollectionName(const std::u16string& Value);
  int ErrorIconSize() const { return FErrorIconSize; }
  // The hidden display control that renders the thumbnails (made once the
  // window exists) and its show controller; null when none could be made.
  ThxPresentationWin* PresentationWin() const { return FPresentationWin.get(); }
  ThxPaintedShowController* ThumbnailShowController() const;
  // The theme copies used for loading items, for the thumbnail thread
  // (under the show controller's lock).
  ThxPresentation* GlobalThemeCopy() const { return FGlobalTheme.get(); }
  // The default theme an item of Type is loaded with: the presentation
  // theme copy in the presentation library, except for themes, web pages
  // and PowerPoint items; none in the theme library.
  ThxPresentation* DefaultThemeFor(ThxPresentationType Type) const;
  // Repaints the shown item of the file item RowID.
  void RepaintRow(int64_t RowID);
  // The rendering size and the output size the thumbnails imitate, as the
  // thumbnail thread reads them (the main thread changes them).
  void RenderSize(int& Width, int& Height, TRect& Target) const;

  bool GetFileInfo(int64_t RowID, ThxPresentationSelectorInfo& Info, bool Quick);
  // Exactly one ready, error-free item whose presentation row exists and,
  // for a file-based item, whose file exists.
  bool CanEdit();
  // The slides of the selected items inserted at Index, in display order;
  // Index comes back past them.
  void AddSelectedToPresentationAtIndex(ThxPresentation* Destination, int& Index);
  // Adds files to the library through the file builder (as links with the
  // Alt bit 0x20 in KeyState) and selects the new rows.
  void AddFilesFromList(const std::vector<std::string>& Files, int32_t KeyState);
  // Every selected presentation, theme or PowerPoint item written to a new
  // file in Directory; the files written.
  std::vector<std::string> ExportSelectedPresentations(const std::string& Directory);
  ThxWordKeyFlagsArray GetWordKeyFlagsArray() const;
  // Marks the selected items for a new import or new thumbnails; raises on
  // failure (rolled back).
  void RefreshSelected();
  // The drop effect (0 none, 1 copy, 4 link) of dragging Files over the
  // list with KeyState.
  int32_t DropEffect(const std::vector<std::string>& Files, int32_t KeyState) const;

  // The layout settings carry the zoom as the element "userzoom".
  void WriteExtraLayoutSettings(ThxXMLDocument& Doc, pugi::xml_node Root) override;
  void ReadExtraLayoutSettings(ThxXMLDocument& Doc, pugi::xml_node Root) override;

  void InitSelector() override;
  void InitLocator() override;
  void DoThemeChanged() override;
  void UpdateLayouts() override;
  void ApplyRefreshedData(std::unique_ptr<ThxDataSourceData> Data) override;
  void DoSelChange() override;
  void RefreshMenuClick(ThxComponent* Sender) override { RefreshSelected(); }
  bool DoDeleteSelected() override;
  int DoOleDragEnter(IhxDataObject& Data, int32_t KeyState, const TPoint& Pt, int32_t& Effect,
                     bool& AllowDrop) override;
  int DoOleDragOver(int32_t KeyState, const TPoint& Pt, int32_t& Effect) override;
  int DoOleDragDrop(IhxDataObject& Data, int32_t KeyState, const TPoint& Pt, int32_t& Effect) override;

 private:
  void BuildLayouts();
  void CheckRevision();
  void CreatePresentationWin();
  // The geometry, with the copy of the rendering size the thread reads.
  void SetGeometry(const ThxPresentationThumbGeometry& Value);
  std::unique_ptr<ThxPresentation> LoadForExport(const ThxPresentationSelectorInfo& Info);

  std::unique_ptr<ThxDataSourcePresentation> FDataSourcePresentation;
  ThxCriticalSection FRevisionLock;
  std::string FDataPath;
  bool FValuesInited = false;
  ThxPresentationType FFolderType = ptPresentation;
  ThxPresentationType FSpecificType = ptNone;
  ThxPresentationType FSelectedPresentationType = ptNone;
  std::vector<ThxPresentationType> FSelectedTypes;
  TRect FOutputSize{0, 0, 640, 480};
  int FUserZoom = 26;
  int FErrorIconSize = 16;
  bool FHideHeader = false;
  bool FSelectOnLoad = true;
  ThxPresentationThumbGeometry FGeometry;
  std::vector<std::string> FDragFiles;
  ThxFileBuilder6* FFileBuilder = nullptr;
  ThxSlideThumbnailBuilder* FThumbnailBuilder = nullptr;
  std::u16string FImageCollectionName;
  std::unique_ptr<ThxPresentationWin> FPresentationWin;
  // A leaf lock over the thread's copy of the rendering size.
  mutable std::mutex FRenderSizeLock;
  int FRenderWidth = 0;
  int FRenderHeight = 0;
  TRect FRenderTarget{0, 0, 640, 480};
  std::unique_ptr<ThxPresentation> FGlobalTheme;
  std::unique_ptr<ThxPresentation> FPresentationTheme;
};

}  // namespace zv
