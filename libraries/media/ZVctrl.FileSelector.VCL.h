// The media library list: the videos, images, live feeds, DVD titles and
// audio files of the profile's "Media.db", one media type or one collection
// at a time, narrowed by the search text, sorted by a column, shown as
// icons, a list, tiles or a detail table, edited in place. It takes files
// dropped from the file manager, deletes media or removes them from the
// shown collection, makes selected media be examined again, offers the
// property menus of one selected item and puts the selected media into a
// presentation.
//
// ThxDataSourceFiles loads the row ids on the selector's refresh thread over
// its own connection, reads and writes rows on the main thread and builds the
// thumbnails on the builder handle's thread; ThxFileSelector is the control.
// Guarantees:
// - the sort field and the asked field names reach the statements only as
//   quoted plain column names; other names are left out; the quick locate's
//   text is a quoted literal whose "%", "_" and "\" match themselves;
// - a smart collection's "media_types" list reaches SQL only as numbers: any
//   other value raises EInvalidMediaTypeList before a statement runs, and
//   the list then shows nothing and logs why;
// - the revision check after a load only reads (a deferred transaction that
//   is always rolled back), so it never waits for another machine's write
//   lock;
// - an in-place edit is stored in one transaction with its search keys, a
//   cleared store vendor id and a new modified date; a failure rolls back,
//   is logged and answers false;
// - a feed row is enabled only while its device is in the feed list, a DVD
//   row only while its disc is in a drive (no disc list: never);
// - a thumbnail URL is fetched only over http or https, at most 16 MB and
//   10 s in all; any failure gives the opaque black square;
// - a property menu left from an earlier popup, or whose data source has
//   gone, does nothing.
// Lock order: the revision lock before FDB's statement lock; the feed list's
// lock is taken alone (inside IndexOfDeviceID).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "HX.Context.h"
#include "HX.Sync.h"
#include "HX.Thread.h"
#include "HX.WordKeysTypes.h"
#include "HXctrl.BaseSelector.h"
#include "ZV.FileBuilder6.h"
#include "ZV.PresentationsTypes.h"
#include "ZV.SlideThumbnailBuilder.h"
#include "ZVctrl.SlideSelector.VCL.h"

class QAction;
class QMenu;

namespace zv {

class ThxBitmap;
class ThxFileSelector;
class ThxFileSelectorPropertyHelper;
class ThxPresentation;
class ThxPresentationWin;
class ThxSlide;
class ThxSlideThumbnailBuilder;
class ThxSQLDB;

// The seven search fields of the media library.
const ThxWordKeyFlagsArray& MediaSearchFields();

// The order clause of a media list: the base clause with "media_type"
// becoming "media_type,title" and "path" becoming "folder,filename".
std::u16string MediaOrderClause(const std::u16string& BaseClause);

// The aspect a row is drawn with: the stored aspect type, except that an
// automatic aspect of a background item stretches (2) and of a foreground
// item keeps its proportions (1).
int MediaDrawAspect(int AspectType, int UsageType);

// What a media thumbnail request carries into the builder's thread.
class ThxFileSelectorThumbnailDataEx : public ThxSlideThumbnailInfoDataEx {
 public:
  std::unique_ptr<ThxSlideThumbnailInfoDataEx> Clone() const override;
  std::u16string ThumbnailURL;
  std::u16string FileName;
  int64_t StartPos = -1;
  ThxVideoAlphaChannelMode AlphaChannelMode = acmAuto;
};

// The picture of a thumbnail URL: only http and https, at most 16 MB, the
// whole transfer within TimeoutMs; false (Bitmap empty) on any failure.
bool DownloadThumbnailPicture(const std::u16string& URL, ThxBitmap& Bitmap, uint32_t TimeoutMs = 10000);

class ThxDataSourceFiles : public ThxDataSourceSelector {
 public:
  // Opens the selector's media library; raises when "Media.db" is missing.
  explicit ThxDataSourceFiles(ThxFileSelector* ParentSelector);
  ~ThxDataSourceFiles() override;

  ThxSQLDB* DB() const { return FDB.get(); }
  // Guarded by the selector's revision lock.
  int64_t LastRevision() const { return FLastRevision; }

  ThxMediaType GetMediaType(int Index);
  ThxMediaType GetMediaTypeFromId(int64_t RowID);
  std::u16string GetMediaUIDFromId(int64_t RowID);
  void GetMediaAndUsageType(int Index, ThxMediaType& MediaType, ThxMediaUsageType& UsageType);
  void GetMediaAndUsageTypeFromId(int64_t RowID, ThxMediaType& MediaType, ThxMediaUsageType& UsageType);
  // Every media id: the shown collection's base ids, else all rows.
  ThxInt64List GetAllMediaIDs();

  void LoadRowIDs(ThxThread* Thread, ThxSelectorRefreshOptions Options, ThxDataSourceData& NewData,
                  int32_t SearchFlag, const std::u16string& SearchText) override;
  // Besides the table's columns: "filepath", "thumbnail" (with
  // "$cache_rev_thumbnail" and "$aspect_ratio"), "error_icon"; "$enabled"
  // always.
  bool DoPrepareRowData(int Index, const std::vector<std::u16string>& FieldNames, ThxDataSet& Data) override;
  void DoPrepareEnd() override;
  bool SaveEditedRow(ThxDataSet& Data, int64_t RowID) override;
  void RevisionChanged(int64_t Tag, int64_t NewRevision) override;
  bool LookUpValue(int Cell, std::u16string& Text, int& NewCaretPosition) override;
  void UpdateLocatorValue() override;
  void IncludeIdsInCollection(const ThxInt64List& Ids, int64_t CollectionID) override;
  void ExcludeIdsInCollection(const ThxInt64List& Ids, int64_t CollectionID) override;

  // The first shown item in sort order whose sort field starts with Text.
  bool LocateValue(std::u16string& Text);
  // The candidates and the rule test of one smart-collection rule.
  void LoadConditionResults(ThxThread* Thread, ThxDataSourceData& NewData, ThxDataSet& Details,
                            ThxDataSet& Rules, ThxInt64List& Results);

  ThxSlideThumbnailBuilderHandle* ThumbnailBuilder() const { return FThumbnailBuilder; }
  // The picture of one request (the handle's thread).
  void BuildThumbnailImage(ThxSlideThumbnailInfo& Info);

 private:
  void LoadRowIDsLow(ThxThread* Thread, ThxSelectorRefreshOptions Options, ThxDataSourceData& NewData,
                     int32_t SearchFlag, const std::u16string& SearchText);
  std::u16string OrderClause(const ThxDataSourceData& Data) const;
  void InstallThumbnailBuilder();
  void ThumbnailsChanged();
  bool RowEnabled(int64_t RowID, int MediaType, bool Ready);

  ThxFileSelector* FFileSelector;
  std::unique_ptr<ThxSQLDB> FDB;
  std::string FDataPath;
  std::string FLocalDataCache;
  std::string FResourcePath;
  int64_t FLastRevision = 0;
  ThxSlideThumbnailBuilderHandle* FThumbnailBuilder = nullptr;
};

// The media a slide list takes when rows are dropped on it come through
// IhxSlideMediaSource.
class ThxFileSelector : public ThxBaseSelector, public IhxSlideMediaSource {
 public:
  // Popup menu item tags of the list's own items.
  static constexpr int kTagPropertyItems = 9997;
  static constexpr int kTagPropertyAnchor = 8888;
  static constexpr int kTagSeparator = 9999;
  static constexpr int kTagOpenFileLocation = 9998;

  explicit ThxFileSelector(ThxComponent* AOwner);
  ~ThxFileSelector() override;

  // The three folders and the media types offered (1 to 5); the first type
  // is shown. Builds layouts and data source once the window exists.
  void Init(const std::string& ResourcePath, const std::string& DataPath, const std::vector<int>& FolderTypes,
            const std::string& LocalDataCache);
  void DeInit();
  bool ValuesInited() const { return FValuesInited; }
  const std::string& DataPath() const { return FDataPath; }
  const std::string& ResourcePath() const { return FResourcePath; }
  const std::string& LocalDataCache() const { return FLocalDataCache; }
  const std::vector<int>& FolderTypes() const { return FFolderTypes; }
  const std::u16string& AllFolderTypes() const { return FAllFolderTypes; }
  int FolderType() const { return FFolderType; }
  ThxDataSourceFiles* DataSourceFiles() const { return FDataSourceFiles.get(); }
  ThxCriticalSection& RevisionLock() { return FRevisionLock; }
  // A load read a revision that is not monitored yet (RevisionLock).
  bool FRevisionChanged = false;

  ThxMediaType SelectedMediaType() const { return FSelectedMediaType; }
  ThxMediaType DragType() const { return FSelectedMediaType; }
  ThxMediaUsageType SelectedUsageType() const { return FSelectedUsageType; }
  ThxMediaUsageType DragUsageType() const { return FSelectedUsageType; }
  const std::vector<ThxPresentationType>& SelectedTypes() const { return FSelectedTypes; }

  int UserZoom() const { return FUserZoom; }
  void SetUserZoom(int Value);
  TNotifyEvent OnZoomChange;
  const TRect& OutputSize() const { return FOutputSize; }
  // Reduced to one output's share; a size without width or height is
  // ignored.
  void SetOutputSize(const TRect& Value);
  int ThumbWidth() const { return FThumbWidth; }
  int ThumbHeight() const { return FThumbHeight; }
  // The geometry of the last layout update.
  int ItemSpacing() const { return FSpacing; }
  int MainPadding() const { return FMainPadding; }
  int HolderPadding() const { return FHolderPadding; }
  int DisplayWidth() const { return FDisplayWidth; }
  int DisplayHeight() const { return FDisplayHeight; }
  bool HideHeader() const { return FHideHeader; }
  void SetHideHeader(bool Value) { FHideHeader = Value; }
  const std::u16string& ImageCollectionName() const { return FImageCollectionName; }
  void SetImageCollectionName(const std::u16string& Value);
  int ErrorIconSize() const { return FErrorIconSize; }
  TNotifyEvent OnRefreshMediaThumbnails;
  ThxConvertPathEvent OnRelativePathToAbsolutePath;
  ThxConvertPathEvent OnAbsolutePathToRelativePath;
  std::string RelativePathToAbsolutePath(const std::string& Path) const;
  ThxPresentationWin* PresentationWin() const { return FPresentationWin.get(); }

  // The scanner that adds and deletes library files (not owned); without
  // one both are refused with a message.
  void SetFileBuilder(ThxFileBuilder6* Value) { FFileBuilder = Value; }
  // The program's thumbnail builder (not owned); without one the rows show
  // empty thumbnails.
  void SetThumbnailBuilder(ThxSlideThumbnailBuilder* Value);
  ThxSlideThumbnailBuilder* ThumbnailBuilderOwner() const { return FThumbnailBuilder; }
  // Repaints the shown item of RowID.
  void RepaintRow(int64_t RowID);

  ThxWordKeyFlagsArray GetWordKeyFlagsArray() const;
  // The drop effect (0 none, 1 copy, 4 link with Alt, 0x20 in KeyState) of
  // dragging Files over the list.
  int32_t DropEffect(const std::vector<std::u16string>& Files, int32_t KeyState) const;
  // Adds files to the shown media type and selects the new rows.
  void AddFilesFromList(const std::vector<std::u16string>& Files, int32_t KeyState);
  // The file of the single selected video, image or audio item; empty
  // otherwise and on any error.
  std::u16string GetSelectedFilePath();
  // The selected media, in display order, as new slides at Index (DropNew)
  // or, for one item, as the content of DstSlide; Index moves past them.
  void AddSelectedToPresentationAtIndex(ThxPresentation* DstPresentation, int& Index, bool DropNew,
                                        ThxSlide* DstSlide);
  // What a slide list drop takes: the selected count, and the selection
  // put into Presentation as above (TargetSlide is DstSlide).
  int SelectedMediaCount() override { return SelectedCount(); }
  void AddSelectedToPresentationAtIndex(ThxPresentation& Presentation, int& Index, ThxSlide* TargetSlide,
                                        bool DropNew) override {
    AddSelectedToPresentationAtIndex(&Presentation, Index, DropNew, TargetSlide);
  }
  // Examines the selected media again: the selected rows' poster frames
  // (through the registered poster-frame cache; none registered: logged,
  // they stay) and thumbnails go, video, image and audio rows get new
  // revisions. Raises on failure (rolled back).
  void RefreshSelected();
  bool DeleteSelectedFiles();
  void RemoveSelectedFromCollection();
  const std::u16string& PopupMenuFilePath() const { return FPopupMenuFilePath; }
  ThxFileSelectorPropertyHelper* PropertyHelper() const { return FPropertyHelper.get(); }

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
  void HandleSelectorMsg(const IhxMsgHandleMsgPtr& Msg) override;
  void AppendPopupMenuItems(QMenu* Menu) override;
  int DoOleDragEnter(IhxDataObject& Data, int32_t KeyState, const TPoint& Pt, int32_t& Effect,
                     bool& AllowDrop) override;
  int DoOleDragOver(int32_t KeyState, const TPoint& Pt, int32_t& Effect) override;
  int DoOleDragDrop(IhxDataObject& Data, int32_t KeyState, const TPoint& Pt, int32_t& Effect) override;

 protected:
  void CreateWnd() override;

 private:
  void BuildLayouts();
  void CheckRevision();
  void CreatePresentationWin();
  void RegisterListHandles(bool Add);

  std::unique_ptr<ThxDataSourceFiles> FDataSourceFiles;
  std::unique_ptr<ThxFileSelectorPropertyHelper> FPropertyHelper;
  ThxCriticalSection FRevisionLock;
  ThxMediaType FSelectedMediaType = mtNone;
  ThxMediaUsageType FSelectedUsageType = mutAutomatic;
  std::vector<ThxPresentationType> FSelectedTypes;
  bool FValuesInited = false;
  bool FListHandlesAdded = false;
  std::string FResourcePath;
  std::string FDataPath;
  std::string FLocalDataCache;
  std::vector<int> FFolderTypes;
  std::u16string FAllFolderTypes;
  int FFolderType = 0;
  int FThumbWidth = 64;
  int FThumbHeight = 48;
  int FSpacing = 8;
  int FMainPadding = 1;
  int FHolderPadding = 2;
  int FDisplayWidth = 61;
  int FDisplayHeight = 46;
  TRect FOutputSize{0, 0, 640, 480};
  int FUserZoom = 26;
  std::u16string FImageCollectionName;
  int FErrorIconSize = 16;
  bool FHideHeader = false;
  std::u16string FPopupMenuFilePath;
  std::vector<std::u16string> FDragFiles;
  ThxFileBuilder6* FFileBuilder = nullptr;
  ThxSlideThumbnailBuilder* FThumbnailBuilder = nullptr;
  std::unique_ptr<ThxPresentationWin> FPresentationWin;
};

}  // namespace zv
