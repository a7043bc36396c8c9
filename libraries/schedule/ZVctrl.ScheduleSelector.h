// The schedule list: the outline of the open schedule's items with their
// slides, the data source that reads it from the schedule package's
// database, and the item cache the list answers its queries from.
//
// ThxDataSourceSchedule reads the package database ("main.db" of the
// schedule's working folder) on the selector's refresh thread and fills the
// rows on the main thread. Item rows carry the item's database row id, slide
// rows the slide's row id with bit 63 set. Guarantees:
// - one outline pass reads in one read transaction, so an item whose slides
//   another connection is still writing is never taken for slide-less;
// - the connections are shared: a refresh pass that CloseDB abandoned keeps
//   its connection until it ends, the last user closes it;
// - requested field names reach the SQL only as quoted plain identifiers,
//   other names are ignored;
// - SaveEditedRow answers false when nothing could be written, so the typed
//   text is not taken for saved.
//
// ThxScheduleItemCache answers what the views ask about items without
// loading whole presentations: the current presentation (the focused item,
// loaded whole, only touched under FPresLock), a quick-info cache keyed by
// row id and thumbnail desired revision, and the queries built on them. The
// schedule list control (ThxScheduleSelector) is a ThxBaseSelector and a
// ThxScheduleItemCache at once; the cache reaches the list's selection only
// through IhxBaseSelector. Main thread only, except LoadRowIDs.
//
// Thumbnails: each row's picture is rendered on the builder handle's thread
// by the list's hidden display control (dmThumbs), stored back in the
// schedule database in batches (so a saved schedule carries them) and
// scaled by the cells. That thread uses only the second connection, the
// display control's show controller under its lock and FPresLock.
// PowerPoint items show pictures extracted from their file; on Linux the
// extractor is a registration point that the PowerPoint layer fills, and
// with none registered an import fails with a message naming it. The
// extracted pictures wait in a "pcPPT" folder of the runtime temporary
// folder, deleted after every import.
//
// Schedule files: the list works on an extracted copy of its package
// (".zvsx": "main.db" and "media/") in a private "pres-" folder of the
// temporary folder, or on a new package database filled from an older
// ".zvs" file. FileName changes only when a file was opened or written; an
// open refused by a lock, a file that is no schedule or an unsupported
// version leaves the open schedule as it was, and a failed save keeps the
// name and Modified and says why. Names compare exactly once made absolute,
// so names that differ only in case are different files.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "HX.Colors.h"
#include "HX.Sync.h"
#include "HXctrl.BaseSelector.h"
#include "ZV.FileMgr.h"
#include "ZV.PresentationsFile.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.PresentationsQuickInfo.h"
#include "ZV.PresentationsTypes.h"
#include "ZV.RemoteServerTypes.h"

namespace zv {

class ThxPresentation;
class ThxSQLDB;
class ThxBitmap;
class ThxPresentationWin;
class ThxShowController;
class ThxPaintedShowController;
class ThxSlideThumbnailBuilder;
class ThxSlideThumbnailInfo;
class ThxWinControl;
class ThxSlideThumbnailBuilderHandle;
class ThxSelectorImageCell;
class ThxScheduleItemCache;
class TzvFileMgr;

// ---------------------------------------------------------------------------
// Row ids

enum ThxScheduleViewType : uint8_t { vtPresentation = 0, vtSlide = 1 };

constexpr uint64_t kScheduleSlideRowBit = uint64_t(1) << 63;

inline int GetRecTypeRowID(int64_t RowID) { return (uint64_t(RowID) & kScheduleSlideRowBit) ? 1 : 0; }
inline int64_t GetTrueRowID(int64_t RowID) { return int64_t(uint64_t(RowID) & ~kScheduleSlideRowBit); }
inline int64_t DBRowIDToRowID(int64_t DBRowID, int RecType) {
  return RecType != 0 ? int64_t(uint64_t(DBRowID) | kScheduleSlideRowBit) : DBRowID;
}

// ---------------------------------------------------------------------------
// The remote delegate the list hands its row table and thumbnails to. With
// nothing registered nothing is published.
void RegisterRemoteDelegate(std::shared_ptr<IhxRemoteDelegate> Delegate);
std::shared_ptr<IhxRemoteDelegate> RemoteDelegate();

// ---------------------------------------------------------------------------
// Slide pictures of PowerPoint files

// What an extraction tells of the file besides its pictures.
struct ThxPowerPointExtractInfo {
  int SlideCount = 0;
  std::u16string AspectRatio;
  std::u16string Author;
  std::u16string Title;
  std::u16string ErrorMessage;
  // Set by the caller or not: after each slide the extractor calls it with
  // (slides done, slide count); true asks it to stop, and it then answers 1.
  std::function<bool(int Done, int Total)> Progress;
};

// Exports one picture per slide of a PowerPoint file into a folder, named
// by a common stem and the slide number ("Slide1.jpg" ...), as the
// presentations loader reads them. The PowerPoint layer registers it at
// start-up; without it no PowerPoint item of a schedule becomes ready.
class IhxPowerPointThumbnailExtractor {
 public:
  virtual ~IhxPowerPointThumbnailExtractor() = default;
  // UseFullPowerPoint: through PowerPoint itself rather than the viewer.
  // 0 on success; otherwise Info.ErrorMessage says why.
  virtual int ExtractThumbnails(ThxWinControl* Parent, int Width, bool UseFullPowerPoint, const std::string& Folder,
                                const std::string& FileName, ThxPowerPointExtractInfo& Info) = 0;
};
void RegisterPowerPointThumbnailExtractor(std::shared_ptr<IhxPowerPointThumbnailExtractor> Extractor);
std::shared_ptr<IhxPowerPointThumbnailExtractor> PowerPointThumbnailExtractor();
// The registered extractor's answer; with none registered it fails with a
// message naming the registration.
int ExtractPowerPointThumbnails(ThxWinControl* Parent, int Width, bool UseFullPowerPoint, const std::string& Folder,
                                const std::string& FileName, ThxPowerPointExtractInfo& Info);

// What the thumbnail side did, for tests and the probe.
struct ThxScheduleThumbCounts {
  int Renders = 0;      // pictures rendered
  int Saves = 0;        // pictures written into the schedule
  int Imports = 0;      // PowerPoint imports tried
  int StateWrites = 0;  // PowerPoint item states written by the paint check
  int Builds = 0;       // thumbnails the thread was asked to render
  // Builds when the thread last ended a save batch: equal to Builds once
  // everything asked for was offered for storing.
  int BuildsAtBatchEnd = 0;
};

// What one refresh hands from the refresh thread to the control; the
// consumer may take either list (leaving null).
class ThxScheduleExtraData : public ThxObject {
 public:
  explicit ThxScheduleExtraData(int Count);
  ~ThxScheduleExtraData() override;

  std::unique_ptr<ThxRSClientRowItems> RevList;
  std::unique_ptr<ThxBucketList> ErrorList;
  // The items of ErrorList in schedule order (the bucket list is a set).
  std::vector<int64_t> ErrorOrder;
};

// ---------------------------------------------------------------------------
// The data source

class ThxDataSourceSchedule : public ThxDataSourceSelector {
 public:
  // ParentSelector is the list's cache side, Selector its control side (the
  // same object in the product; a stand-in pair in tests).
  ThxDataSourceSchedule(ThxScheduleItemCache* ParentSelector, IhxBaseSelector* Selector);
  ~ThxDataSourceSchedule() override;

  // Closes what is open, then opens the file twice (the list's connection
  // and the thumbnail thread's) with DataPath's libraries attached; false
  // when it cannot be opened (nothing is open then).
  bool OpenDB(const std::string& AFileName, const std::string& DataPath);
  void CloseDB();
  bool Active() const { return FActive; }
  // The data path OpenDB was given.
  const std::string& DataPath() const { return FDataPath; }
  ThxSQLDB* DB() const { return FDB.get(); }
  ThxSQLDB* ThreadDB() const { return FThreadDB.get(); }
  ThxScheduleItemCache* ScheduleSelector() const { return FScheduleSelector; }
  ThxSlideThumbnailBuilderHandle* ThumbnailBuilder() const { return FThumbnailBuilder; }
  // The program's thumbnail builder (not owned), of which OpenDB makes the
  // schedule's handle; without one the rows show empty thumbnails.
  ThxSlideThumbnailBuilder* ThumbnailBuilderOwner() const { return FThumbnailBuilderOwner; }
  void SetThumbnailBuilderOwner(ThxSlideThumbnailBuilder* Value) { FThumbnailBuilderOwner = Value; }

  // Thumbnails and PowerPoint items (ZVctrl.ScheduleSelector.Thumbs.cpp).
  // The stored picture of Info: Column and RevColumn of the item's row (no
  // slide uid) or of its slide's, at the info's revision.
  static std::u16string BuildThumbnailQuery(const std::u16string& Column, const std::u16string& RevColumn,
                                            const ThxSlideThumbnailInfo& Info);
  bool DoFindImage(ThxSlideThumbnailInfo& Info, ThxBitmap* Image);
  // One call per picture, then one without (Info null) ending the batch.
  // A failed write rolls the batch back; the show controller lock taken at
  // its first picture is always given back at its end, also when the
  // schedule closed meanwhile, and a batch left open is ended before the
  // thread renders again.
  void DoThreadSaveImages(ThxSlideThumbnailInfo* Info);
  void DoThreadBuildImage(ThxSlideThumbnailInfo& Info, int ThumbWidth, int ThumbHeight);
  void ThumbnailsChanged();
  // Corrects Ready and ErrorNo of a painted row of a PowerPoint item from
  // its file (Info is the item's quick info). Item rows store a changed
  // state; nothing is written when the stored state stays.
  void CheckPowerPointItem(const ThxPresentationsQuickInfo* Info, bool& Ready, int& ErrorNo, int Index, bool ItemRow);
  // Stores the pictures of Presentation's PowerPoint file over its row
  // (Presentation is the item loaded on the thumbnail show controller); on
  // success the controller's items are cleared, so that the stored item is
  // loaded next. False when the file gave no pictures or the row went. A
  // failed import is not tried again until the file's size or time changes
  // or the item is refreshed.
  bool ImportPowerPointForThumbnail(ThxSQLDB& DB, const std::u16string& PowerPointFile, ThxPresentation* Presentation,
                                    ThxRelativePathType PathType);
  // Forgets a failed import of the item, so that it is tried again.
  void ForgetFailedImport(int64_t PresRowID);
  ThxScheduleThumbCounts ThumbCounts() const;
  // How many times an item is loaded again for a slide it lacks before
  // that slide is given up.
  static constexpr int kMissingSlideReloads = 1;

  void GetPresIDAndSlideNumFromIndex(int Index, int64_t& PresID, int& SlideNum) const;
  int64_t GetSlideNodeRowID(int64_t PresRowID, int Index) const;
  using ThxDataSourceSelector::PrepareRowData;
  bool PrepareRowData(int64_t PresRowID, int Index, const std::vector<std::u16string>& Fields, ThxDataSet& DataSet);
  // Nothing is loaded when ThumbnailCell (may be null) already holds the
  // revision for RowID.
  void GetThumbnail(ThxSlideThumbnailBuilderHandle* ThumbnailBuilder, ThxSelectorImageCell* ThumbnailCell,
                    int64_t RowID, int64_t NodeRowID, int64_t PresRowID, int64_t SlideRowID, int ThumbWidth,
                    int ThumbHeight, ThxDataSet& DataSet);

  // Overrides.
  void LoadRowIDs(ThxThread* Thread, ThxSelectorRefreshOptions Options, ThxDataSourceData& NewData,
                  int32_t SearchFlag, const std::u16string& SearchText) override;
  int GetRecType(int Index) override;
  bool SaveEditedRow(ThxDataSet& Data, int64_t RowID) override;
  bool DoPrepareRowData(int Index, const std::vector<std::u16string>& FieldNames, ThxDataSet& Data) override;
  void DoPrepareEnd() override;

  // The item node of a listed item, null when it is not listed.
  ThxSelectorNode* FindItemNode(int64_t PresRowID) const;
  // Forgets which item the thumbnail thread loaded last, so the next
  // thumbnail loads its item again (themes changed).
  // Any thread; the thumbnail thread takes it up before its next render.
  void ClearLastPresHash() { FForgetLastPresHash = true; }
  // The open connection, shared: a holder (a refresh pass) keeps it after
  // CloseDB lets go of it. Null while closed.
  std::shared_ptr<ThxSQLDB> SharedDB() const;

 private:
  bool FillRowData(ThxSelectorNode* Node, ThxDataSet& DataSet, const std::vector<std::u16string>& Fields);
  std::shared_ptr<ThxSQLDB> SharedThreadDB() const;
  // Made by OpenDB, freed by CloseDB (after saving what is pending).
  void InstallThumbnailBuilder();
  void FreeThumbnailBuilder();
  // Ends the open save batch: commits it (Commit) or rolls it back, and
  // gives the show controller lock back.
  void EndThumbnailBatch(bool Commit);
  bool ImportFailedBefore(int64_t PresRowID, const std::u16string& FileName);
  void RememberFailedImport(int64_t PresRowID, const std::u16string& FileName);
  // Runs on the main thread, later.
  void QueueOnMainThread(std::function<void()> Work);

  ThxScheduleItemCache* FScheduleSelector;
  // Guards the two connection pointers (not their use): a refresh pass
  // takes its own reference under it.
  mutable std::mutex FDBLock;
  std::shared_ptr<ThxSQLDB> FDB;
  std::shared_ptr<ThxSQLDB> FThreadDB;
  // Read by the thumbnail thread while the main thread opens and closes.
  std::atomic<bool> FActive{false};
  std::string FDataPath;
  // The thumbnail thread's alone (and CloseDB's, once the thread ended).
  std::u16string FLastPresHash;
  std::atomic<bool> FForgetLastPresHash{false};
  // Whether a save batch is open, and on which thread: the builder's other
  // thread asks both before it renders (only the batch's own thread ends
  // it there).
  std::atomic<bool> FTNBTranStarted{false};
  ThxSlideThumbnailBuilderHandle* FThumbnailBuilder = nullptr;
  ThxSlideThumbnailBuilder* FThumbnailBuilderOwner = nullptr;
  // The open save batch: its connection and the controller it locked.
  std::shared_ptr<ThxSQLDB> FTNBTranDB;
  ThxPaintedShowController* FTNBLockedController = nullptr;
  std::atomic<std::thread::id> FTNBThread;
  // Failed PowerPoint imports: the item row id, the file and its size and
  // time when it failed.
  struct TFailedImport {
    int64_t PresRowID;
    std::u16string FileName;
    uint64_t Size;
    double Time;
  };
  mutable std::mutex FFailedImportLock;
  std::vector<TFailedImport> FFailedImports;
  mutable std::mutex FCountLock;
  ThxScheduleThumbCounts FThumbCounts;
  IhxMsgHandlePtr FMainThreadHandle;
};

// ---------------------------------------------------------------------------
// Item cache and queries

class ThxScheduleItemCache {
 public:
  explicit ThxScheduleItemCache(IhxBaseSelector* Selector);
  virtual ~ThxScheduleItemCache();
  ThxScheduleItemCache(const ThxScheduleItemCache&) = delete;
  ThxScheduleItemCache& operator=(const ThxScheduleItemCache&) = delete;
  // The list's file manager, else the process-wide one.
  TzvFileMgr& FileManager() const;

  ThxDataSourceSchedule* ScheduleDataSource() const { return FScheduleDataSource; }
  void SetScheduleDataSource(ThxDataSourceSchedule* Value) { FScheduleDataSource = Value; }
  ThxPresentationsQuickInfoList& PresenationInfo() { return FPresenationInfo; }
  std::u16string SelectedPresHash();

  // The control's side; the list control gives the real ones.
  virtual ThxPresentation* GetDefaultTheme(ThxPresentationType PresentationType) { return nullptr; }
  virtual ThxPresentation* GlobalTheme() { return nullptr; }
  virtual void SetModified() {}
  virtual void NotifyConnections() {}
  virtual bool IsRowIDInView(int64_t RowID) { return true; }
  virtual void ScrollFocusedIntoView() {}
  // The active layout's "thumbnail" cell of the record type's view; null
  // when there is none.
  virtual ThxSelectorImageCell* GetThumbnailCell(int RecType) { return nullptr; }
  // The slide view's "title" cell as a slide row wants it drawn.
  virtual void SetSlideTitleCellStyle(TColor FillColor, TColor TextColor, const std::u16string& EmptyText,
                                      bool Bold) {}
  // The thumbnail side's view of the list: the hidden display control's
  // show controller (null: nothing is rendered), the live output's size,
  // the themes a thread draws with (its own references), the window an
  // extraction is parented to, and the repaints and refreshes it asks for
  // (on the main thread).
  virtual ThxPaintedShowController* ThumbnailShowController() { return nullptr; }
  virtual TRect ThumbnailTargetSize() { return TRect(0, 0, 640, 480); }
  virtual std::shared_ptr<ThxPresentation> DefaultThemeRef(ThxPresentationType PresentationType) { return nullptr; }
  virtual std::shared_ptr<ThxPresentation> GlobalThemeRef() { return nullptr; }
  virtual ThxWinControl* ThumbnailParentWindow() { return nullptr; }
  virtual void RepaintThumbnailRow(int64_t RowID) {}
  virtual void ScheduleRepaint() {}
  virtual void ScheduleRefresh() {}
  // A rendered thumbnail of the current presentation: taken into its
  // matching slide (or itself) under FPresLock.
  void TakeThreadThumbnail(ThxSlideThumbnailInfo& Info);
  // Before OpenDB makes the thumbnail builder handle (main thread).
  virtual void PrepareThumbnails() {}

  std::unique_ptr<ThxPresentation> LoadFromScheduleDB(int64_t PresID);
  // The same through DB, the connection an edit writes through (it sees
  // the edit's own rows).
  std::unique_ptr<ThxPresentation> LoadFromScheduleDB(ThxSQLDB& DB, int64_t PresID);
  std::unique_ptr<ThxPresentation> LoadFromSchedule(int64_t PresID, int SlideNum);
  ThxPresentation* LockPresentation();
  void UnLockPresentation();
  void RefreshCurrentPresentation(int64_t FilterPresRowID = 0);
  bool LoadPresentationIfNeeded(ThxPresentationType PresentationType, int RecType, int64_t PresRowID,
                                int64_t SlideRowID, int64_t Revision,
                                std::unique_ptr<ThxPresentationsQuickInfo>& PresInfo);

  bool GetScheduleInfo(int64_t RowID, ThxPresentationType& PresentationType, bool& Ready, int& ErrorNo,
                       int64_t& ThumbDesiredRev);
  bool GetScheduleInfo(int64_t RowID, ThxPresentationType& PresentationType);
  bool GetScheduleInfo(int Index, ThxPresentationType& PresentationType, int64_t& PresRowID, int64_t& SlideRowID,
                       bool& Interactive);
  // The found slide's Interactive flag is reported (also for an item row id).
  bool GetScheduleInfo(int64_t PresRowID, int SlideNum, ThxPresentationType& PresentationType, int64_t& SlideRowID,
                       bool& Interactive);
  bool GetScheduleInfo(int64_t PresRowID, int64_t SlideRowID, std::u16string& Title, std::u16string& Content,
                       int& TextStyle);
  bool IsInteractive(int64_t SlideRowID);

  void UpdateSelected(ThxPresentation* Presentation);
  // SlideSelector's rows are this list's row ids.
  void UpdateSelected(int64_t PresRowID, ThxBaseSelector* SlideSelector);
  void UpdatePresentationSelected(ThxPresentation* Presentation);

  // The owner's fields the data source reads.
  std::u16string FImageCollectionName;
  int FIconSize = 16;
  int FErrorIconSize = 16;
  int FThumbWidth = 64;
  int FThumbHeight = 36;
  bool FScheduleCheckView = false;
  std::unique_ptr<ThxBucketList> FScheduleCheckList;
  bool FPreferDBGlobal = false;
  TzvFileMgr* FFileMgr = nullptr;
  std::function<std::u16string(int64_t PresRowID)> OnGetActionStr;

 protected:
  IhxBaseSelector* FCacheSelector;
  ThxDataSourceSchedule* FScheduleDataSource = nullptr;
  std::unique_ptr<ThxPresentation> FPresentation;
  std::u16string FLastHash;
  ThxCriticalSection FPresLock;
  ThxPresentationsQuickInfoList FPresenationInfo;

 private:
  std::unique_ptr<ThxPresentation> LoadItem(ThxSQLDB* DB, int64_t PresID, ThxPresentation* GlobalTheme,
                                            ThxPresentation* DefaultTheme);
  void SelectRows(const std::vector<int64_t>& SlideRowIDs, int64_t FocusedRowID, int64_t PresRowID);
};

// ---------------------------------------------------------------------------
// Editing support

// An immediate transaction on DB for a scope: committed by Commit, else
// rolled back when the scope ends (also by an exception).
class ThxScheduleTransaction {
 public:
  explicit ThxScheduleTransaction(ThxSQLDB& DB, int AutoCommitCount = 0);
  ~ThxScheduleTransaction();
  ThxScheduleTransaction(const ThxScheduleTransaction&) = delete;
  ThxScheduleTransaction& operator=(const ThxScheduleTransaction&) = delete;
  void Commit();

 private:
  ThxSQLDB& FDB;
  bool FOpen = true;
};

// BeginUpdate/EndUpdate of a selector for a scope (painting and the
// refreshes it asks for wait until the end).
class ThxSelectorPaintLock {
 public:
  explicit ThxSelectorPaintLock(ThxBaseSelector& Selector);
  ~ThxSelectorPaintLock();
  ThxSelectorPaintLock(const ThxSelectorPaintLock&) = delete;
  ThxSelectorPaintLock& operator=(const ThxSelectorPaintLock&) = delete;

 private:
  ThxBaseSelector& FSelector;
};

// Where a drop lands: new items between items, over the row under the
// mouse (fill or replace that item or slide), or among an item's slides.
enum class ThxScheduleDropKind : uint8_t { sdkNew, sdkOver, sdkNode };

// A resolved drop: the item (0 for none), the slide's database row id (0
// for none), the order index the new rows take and the record type (0: new
// items or the item itself, 1: slides of PresRowID).
struct ThxScheduleDropTarget {
  int64_t PresRowID = 0;
  int64_t SlideRowID = 0;
  int OrderIndex = 0;
  int RecType = 0;
};

// What the schedule takes of the library lists when their rows are dropped
// on it or changed. The media, song, scripture and presentation lists
// implement these; row ids are the libraries' own, in display order.
class IhxScheduleMediaSource {
 public:
  virtual ~IhxScheduleMediaSource() = default;
  virtual std::vector<int64_t> SelectedMediaRowIDs() = 0;
  // The media library the row ids belong to.
  virtual ThxSQLDB* MediaLibraryDB() = 0;
};

class IhxScheduleSongSource {
 public:
  virtual ~IhxScheduleSongSource() = default;
  virtual std::vector<int64_t> SelectedSongRowIDs() = 0;
  // The data folder of the song library.
  virtual std::string SongDataPath() = 0;
  // Inserts the slides of the selected songs into Presentation at slide
  // Index (0-based).
  virtual void AddSelectedToPresentationAtIndex(ThxPresentation& Presentation, int Index) = 0;
};

class IhxScheduleScriptureSource {
 public:
  virtual ~IhxScheduleScriptureSource() = default;
  virtual bool HasFocusedRow() = 0;
  // The selected passage.
  virtual IhxScriptureVerses& SelectedVerses() = 0;
  virtual void AddSelectedToPresentationAtIndex(ThxPresentation& Presentation, int Index, const TRect& OutputSize,
                                                ThxPresentation* GlobalTheme) = 0;
};

class IhxSchedulePresentationSource {
 public:
  virtual ~IhxSchedulePresentationSource() = default;
  // File item row ids of the library.
  virtual std::vector<int64_t> SelectedPresentationRowIDs() = 0;
  virtual ThxSQLDB* PresentationLibraryDB() = 0;
  // The library the list shows: ptTheme for the theme library.
  virtual ThxPresentationType FolderType() = 0;
};

// ---------------------------------------------------------------------------
// The list control

class ThxScheduleSelector;

// Files offered by a drag from the desktop: what a drop of them would do.
enum class ThxScheduleFileDrop : uint8_t { sfdNone, sfdOpenSchedule, sfdAddFiles };

using ThxScheduleCanCloseEvent = std::function<void(ThxScheduleSelector* Sender, bool& CanClose)>;
using ThxScheduleActionToggleEvent =
    std::function<void(ThxScheduleSelector* Sender, int64_t RowID, const TRect& R)>;

// The operator's schedule list: an outline of the open schedule's items
// (thumbnail, type icon, error mark, title, notes) with one row per slide
// under items of several slides. Layout "Thumbnail" has the item view
// "Presentation" and the slide view "Slide"; UserZoom -1 is the compact
// layout. Thumbnails are always built at Round(scale x 192) pixels high, the
// cells scale them. The four item themes are copies shared with the
// thumbnail thread: they are replaced only under FPresLock and a reader
// takes its own reference. Views registered with AddConnection hear
// WM_SELECTOR_SCHEDULE_CHANGED when the database closes; a view may
// unregister itself while it is told. In the schedule-check view each item
// row has a check box and an action button. Main thread only.
class ThxScheduleSelector : public ThxBaseSelector, public ThxScheduleItemCache {
 public:
  explicit ThxScheduleSelector(ThxComponent* AOwner);
  ~ThxScheduleSelector() override;

  // State.
  bool Active() const;
  bool GetActive() const { return Active(); }
  bool Busy() const { return FBusy; }
  bool Modified() const { return FModified; }
  void SetModified(bool Value);
  void SetModified() override { SetModified(true); }
  bool ForceSaveAs() const { return FForceSaveAs; }
  void SetForceSaveAs(bool Value) { FForceSaveAs = Value; }
  bool Cancelled() const { return FCancelled; }
  ThxDataSourceSchedule* DataSourceSchedule() const { return FDataSourceSchedule.get(); }
  const std::string& DBLocation() const { return FDBLocation; }
  const std::string& DBFile() const { return FDBFile; }
  const std::string& FileName() const { return FFileName; }
  void SetFileName(const std::string& Value);
  bool PackFiles() const { return FPackFiles; }
  void SetPackFiles(bool Value) { FPackFiles = Value; }
  const IhxMsgHandlePtr& UpdateHandle() const { return FUpdateHandle; }
  void SetUpdateHandle(IhxMsgHandlePtr Value) { FUpdateHandle = std::move(Value); }

  // Look.
  const TRect& OutputSize() const { return FOutputSize; }
  void SetOutputSize(const TRect& Value);
  double ScreenAspectRatio() const { return FScreenAspectRatio; }
  int UserZoom() const { return FUserZoom; }
  void SetUserZoom(int Value);
  const std::u16string& ImageCollectionName() const { return FImageCollectionName; }
  void SetImageCollectionName(const std::u16string& Value);
  bool PreferDBGlobal() const { return FPreferDBGlobal; }
  void SetPreferDBGlobal(bool Value);
  bool ScheduleCheckView() const { return FScheduleCheckView; }
  // Before the content is made.
  void SetScheduleCheckView(bool Value);
  ThxBucketList* ScheduleCheckList() const { return FScheduleCheckList.get(); }
  int ThumbWidth() const { return FThumbWidth; }
  int ThumbHeight() const { return FThumbHeight; }
  int IconSize() const { return FIconSize; }
  int ErrorIconSize() const { return FErrorIconSize; }

  // Items and navigation. Item numbers count items only (1-based).
  ThxScheduleViewType ViewTypeForIndex(int Index);
  int PresentationCount() const;
  int64_t GetPresentationRowID(int Index) const;
  ThxPresentationType GetPresentationType(int Index);
  void Prev();
  void Next();
  // The named cell of the row's view edited in place; true when found.
  bool EditFieldAtIndex(const std::u16string& FieldName, int Index);
  bool EditTitleAtIndex(int Index) { return EditFieldAtIndex(u"title", Index); }
  bool EditNoteAtIndex(int Index) { return EditFieldAtIndex(u"notes", Index); }

  // Item themes.
  void SetGlobals(ThxPresentation* AGlobalTheme, ThxPresentation* PresentationTheme, ThxPresentation* SongTheme,
                  ThxPresentation* ScriptureTheme);
  ThxPresentation* GetDefaultTheme(ThxPresentationType PresentationType) override;
  ThxPresentation* GlobalTheme() override;
  ThxPresentation* GetGlobalTheme() { return GlobalTheme(); }
  // The reference a thread holds while it draws with a theme.
  std::shared_ptr<ThxPresentation> DefaultThemeRef(ThxPresentationType PresentationType) override;
  std::shared_ptr<ThxPresentation> GlobalThemeRef() override;
  // After a package was opened or imported: its thumbnails are spoilt when
  // its stored global theme is not the program's.
  void CheckGlobalThemeOfDB(ThxSQLDB& DB);

  // Check boxes of the schedule-check view: 0 none checked, 1 all, -1 some.
  int GetCheckBoxStatus() const;
  void SelectCheckBox(int64_t RowID, bool Checked);
  void SelectAllCheckBoxes();
  void DeSelectAllCheckBoxes();

  // Views told when the schedule database closes.
  void AddConnection(const IhxMsgHandlePtr& MsgHandler);
  void RemoveConnection(const IhxMsgHandlePtr& MsgHandler);
  int ConnectionCount() const;
  void NotifyConnections() override;

  // A slide of a PowerPoint item is focused while its item row is not
  // selected (such a slide is neither deleted nor dragged alone).
  bool IsPowerPointSlideSelected();
  // What dropping these files would do (shortcuts already resolved).
  ThxScheduleFileDrop FileDropAction(const std::vector<std::u16string>& FileNames) const;
  static bool IsAcceptableDropFile(const std::u16string& FileName);

  // Schedule files. A package (".zvsx") is worked on as its extracted copy
  // in a private "pres-" folder; a legacy ".zvs" file becomes a new package
  // database and must be saved with a new name (ForceSaveAs). Refusals warn
  // with a message box. FileName changes only when a file was opened or
  // written; a failed open or save leaves the open schedule as it was,
  // except that the package and legacy paths close it before reading.
  bool CreateNewSchedule();
  // True when the file was opened.
  bool OpenSchedule(const std::string& AFileName);
  // Works on a schedule database where it is (no package: nothing is
  // extracted, and nothing removed at close), with the libraries of
  // DataPath; the file name stays empty. True when it was opened.
  bool OpenScheduleDatabase(const std::string& ADBFile, const std::string& DataPath);
  bool SaveSchedule() { return SaveScheduleAs(FFileName, FPackFiles); }
  // True when written.
  bool SaveScheduleAs(const std::string& AFileName, bool PackFiles);
  // The answer of OnCloseSchedule (true without a handler or a schedule).
  bool CloseSchedule();
  // Adds the items of another schedule file to DB at OrderIndex; the number
  // added. A file that cannot be read appends its line to Errors.
  int ImportScheduleFile(ThxSQLDB& DB, const std::string& FileName, int OrderIndex, std::u16string& Errors);
  // Stores the items of a legacy file in DB from OrderIndex on, its media
  // extracted below MediaFolder; the number stored.
  int ReadLegacySchedule(ThxSQLDB& DB, const std::string& FileName, int OrderIndex, const std::string& MediaFolder);
  // Extracts a package into Folder and checks its database's version (the
  // version boxes); false when it must not be used. With CloseOnFailure a
  // refused version closes the open schedule.
  bool OpenPackageFile(ThxPresentationFile& PresentationFile, const std::string& AFileName, bool CloseOnFailure,
                       const std::string& ADBFile, const std::string& Folder);
  ThxPresentationFile* PresentationFile() const { return FPresentationFile.get(); }

  // Adding items (ZVctrl.ScheduleSelector.Add.cpp). Index forms take the
  // drop the last drag-over recorded; Index -1 adds without changing the
  // selection, else the added rows are selected from row max(Index, 1) on.
  // Every write runs in one transaction: a failure rolls it back and
  // raises after the locks are released.
  ThxScheduleDropKind CurrentDropKind() const;
  void DragIndexToPresInfo(int Index, int64_t& PresRowID, int64_t& SlideRowID);
  void DragIndexToPresInfo(int Index, ThxScheduleDropKind Kind, int64_t& PresRowID, int64_t& SlideRowID);
  // False when there is no valid target; Target then holds the defaults
  // (new items after the last item).
  bool ResolveDropTarget(ThxScheduleDropKind Kind, int64_t SlideRowID, int64_t PresRowID,
                         ThxScheduleDropTarget& Target);
  ThxScheduleDropTarget DragIndexToTarget();
  ThxScheduleDropTarget DragIndexToTarget(int Index, ThxScheduleDropKind Kind, bool NodeBottom,
                                          int64_t NodeParentRowID);
  void MakeRoomForDrop(ThxSQLDB& DB, int Count, ThxScheduleDropKind Kind, const ThxScheduleDropTarget& Target);
  void AddPresentation(ThxPresentation* Presentation, int Index);
  void AddPresentation(ThxPresentation* Presentation, const ThxScheduleDropTarget& Target, int Index);
  void AddMediaFromSelector(IhxScheduleMediaSource& MediaSelector, int Index);
  void AddMediaFromSelector(IhxScheduleMediaSource& MediaSelector, ThxScheduleDropKind Kind, int64_t PresRowID,
                            int64_t SlideRowID, int Index);
  void AddSongsFromSelector(IhxScheduleSongSource& SongSelector, int Index);
  void AddSongsFromSelector(IhxScheduleSongSource& SongSelector, ThxScheduleDropKind Kind, int64_t PresRowID,
                            int64_t SlideRowID, int Index);
  void AddScripturesFromSelector(IhxScheduleScriptureSource& ScriptureSelector, int Index);
  void AddScripturesFromSelector(IhxScheduleScriptureSource& ScriptureSelector, ThxScheduleDropKind Kind,
                                 int64_t PresRowID, int64_t SlideRowID, int Index);
  void AddPresentationFromSelector(IhxSchedulePresentationSource& PresentationSelector, int Index);
  void AddPresentationFromSelector(IhxSchedulePresentationSource& PresentationSelector, ThxScheduleDropKind Kind,
                                   int64_t PresRowID, int64_t SlideRowID, int Index);
  // Files dropped from the desktop; a new schedule is made when none is
  // open. Files of no known kind are skipped silently.
  void AddFilesFromList(const std::vector<std::u16string>& FileList);
  // 1 when stored; a file that gives no item adds its line to Errors.
  int AddMediaFile(ThxSQLDB& DB, const std::u16string& FileName, int OrderIndex,
                   ThxPresentationType PresentationType, std::u16string& Errors);
  int AddPowerPointFile(ThxSQLDB& DB, const std::u16string& FileName, int OrderIndex);
  ThxPresentationTypes GetSelectedTypes(int64_t DstPresRowID, bool& CanDropNode, bool& NeedKeyValidation);
  ThxPresentationTypes GetSelectedTypes(const std::vector<int64_t>& SelectedRecIDs, int64_t DstPresRowID,
                                        bool& CanDropNode, bool& NeedKeyValidation);
  ThxPresentationTypes SelectedTypes();
  ThxPresentationType DragDropType();
  ThxPresentationType DragDropType(const ThxScheduleDropTarget& Target);
  bool CanDuplicateSlides();
  void DuplicateSlides();

  // Moving and deleting rows (ZVctrl.ScheduleSelector.Rows.cpp). Every
  // multi-row write runs in one transaction: a failure rolls back, raises
  // and leaves the order indexes as they were.
  void DeleteRows(const std::vector<int64_t>& Rows);
  // Deletes one item row without closing its gap; its old order index.
  int DeleteItemRow(ThxSQLDB& DB, int64_t RowID);
  void MoveSelectedItemsUp();
  void MoveSelectedItemsDown();
  void MoveSelectedItems(int Index);
  void MoveSelectedItems(const std::vector<int64_t>& SelectedRecIDs, ThxScheduleDropKind Kind, int64_t PresRowID,
                         int64_t SlideRowID, int Index);

  // Rebuilding items from the libraries (ZVctrl.ScheduleSelector.Update.cpp).
  // DstList names the schedule items to rebuild; null: every copy of the
  // library row. One transaction each: a failure keeps the old items.
  struct ThxDBUpdate {
    std::unique_ptr<ThxSQLDB> DB;
    std::unique_ptr<ThxSQLDB> SrcDB;
    bool SelectionLocked = false;
    // The rows RunDBUpdate's refresh selects; none keeps the selection.
    std::unique_ptr<ThxBucketList> SelectRows;
  };
  // Locks the selection change, opens the schedule (and, with SrcType not
  // ptNone, the type's library) and starts an immediate transaction; a
  // failure undoes what was done and raises.
  void BeginDBUpdate(ThxDBUpdate& Update, ThxPresentationType SrcType = ptNone);
  // Commits (after the clean-ups when asked) and refreshes selecting
  // SelectRows; a failure rolls back and raises. Always unlocks and frees.
  void EndDBUpdate(ThxDBUpdate& Update, bool Cleanup, std::unique_ptr<ThxBucketList> SelectRows = nullptr);
  // The end of a failed update: rolled back, unlocked, freed.
  void AbortDBUpdate(ThxDBUpdate& Update);
  // Work between BeginDBUpdate and EndDBUpdate (with the clean-ups when
  // Cleanup); a failure of Work rolls back and raises.
  void RunDBUpdate(ThxPresentationType SrcType, bool Cleanup, const std::function<void(ThxDBUpdate&)>& Work);
  void UpdateSongsFromSelector(IhxScheduleSongSource& SongSelector);
  void UpdateSongsFromRowID(int64_t RowID, const std::vector<int64_t>* DstList, bool LyricsOnly);
  void UpdateSongsFromList(const std::vector<int64_t>& List, const std::vector<int64_t>* DstList, bool LyricsOnly);
  void UpdateSongsFromPresentation(ThxPresentation* Presentation);
  void UpdateMediaFromSelector(IhxScheduleMediaSource& MediaSelector);
  void UpdateMediaFromRowID(int64_t RowID, const std::vector<int64_t>* DstList);
  void UpdatePresentationsFromSelector(IhxSchedulePresentationSource& PresentationSelector);
  void UpdatePresentationsFromRowID(int64_t RowID, const std::vector<int64_t>* DstList);
  void UpdatePresentationsFromList(const std::vector<int64_t>& List, ThxPresentationType PresentationType,
                                   const std::vector<int64_t>* DstList);
  void UpdatePresentationsFromPresentation(ThxPresentation* Presentation);
  void UpdatePresentationsFromPresentationLow(ThxSQLDB& DB, ThxSQLDB* PresDB, ThxPresentation* aPresentation,
                                              int64_t PresentationID, const std::u16string& aUID,
                                              ThxPresentationType PresentationType,
                                              const std::vector<int64_t>* DstList, bool LyricsOnly);
  // Writes the edited item back when it is the focused item (same row
  // id); does not set Modified.
  void UpdatePresentation(ThxPresentation* Presentation);
  // The lock of the program's current song theme, held while a song is
  // rebuilt with it; with none registered LyricsOnly applies the list's
  // song theme.
  std::function<std::shared_ptr<ThxPresentation>()> OnCurrentSongTheme;

  // Overrides.
  void InitSelector() override;
  void UpdateLayouts() override;
  void DoThemeChanged() override;
  void Loaded() override;
  void ApplyRefreshedData(std::unique_ptr<ThxDataSourceData> Data) override;
  void DoSelChange() override;
  bool CanDelete() override;
  bool CanDragLow() override;
  void WndProc(TMessage& Message) override;
  bool IsRowIDInView(int64_t RowID) override { return ThxBaseSelector::IsRowIDInView(RowID); }
  void ScrollFocusedIntoView() override;

  // Thumbnails (ZVctrl.ScheduleSelector.Thumbs.cpp). The hidden display
  // control renders them; it is made once, at the first new, open or
  // SetGlobals, and lives as long as the list.
  void CreateThumbnailWindow();
  ThxPresentationWin* ThumbnailWindow() const { return FPresentationWinTN.get(); }
  // The program's thumbnail builder, handed to the data source.
  void SetThumbnailBuilderOwner(ThxSlideThumbnailBuilder* Value);
  // Rebuilds the thumbnails of the selected items (of the first selected
  // slide's item when only slides are selected).
  void RefreshThumbnails();
  // A new bitmap of the cached thumbnail (the caller owns it), or null
  // when it is not built yet (its build is queued). Width and Height do not
  // change the picture.
  std::unique_ptr<ThxBitmap> RequestRemoteThumbnail(int64_t PresRowID, int64_t SlideRowID, int Width, int Height);
  bool UpdateResourceConnections(const std::u16string& MediaUID, const std::u16string& FileName,
                                 ThxUpdateAction Action);
  bool UpdatePowerPointConnections(const std::u16string& FileName, ThxUpdateAction Action);
  void UpdatePowerPointReadyStatus();
  ThxPaintedShowController* ThumbnailShowController() override;
  void PrepareThumbnails() override { CreateThumbnailWindow(); }
  TRect ThumbnailTargetSize() override { return FOutputSize; }
  ThxWinControl* ThumbnailParentWindow() override;
  void RepaintThumbnailRow(int64_t RowID) override;
  void ScheduleRepaint() override;
  void ScheduleRefresh() override;
  void SetSlideTitleCellStyle(TColor FillColor, TColor TextColor, const std::u16string& EmptyText,
                              bool Bold) override;

  ThxNotifyEvent OnZoomChange, OnActiveChange, OnModifiedChange, OnFileNameChanged, OnCheckChange;
  ThxScheduleCanCloseEvent OnCloseSchedule;
  ThxScheduleActionToggleEvent OnActionToggle;

 private:
  void AddScheduleView(ThxSelectorLayout* Layout, const std::u16string& Name, bool ItemView, double Scale);
  void SizeView(ThxSelectorView* View, bool ItemView, float T, double Scale);
  bool DoDeleteSelected() override;
  // The drop kind and the item and slide under a drag index.
  struct ThxDragIndexInfo {
    ThxScheduleDropKind Kind;
    int64_t PresRowID = 0;
    int64_t SlideRowID = 0;
  };
  ThxDragIndexInfo DragIndexInfo(int Index);
  void MoveSelectedItemsBy(bool Up);
  // Row helpers (ZVctrl.ScheduleSelector.Rows.cpp).
  void MoveRow(ThxSQLDB& DB, int64_t RowID, const ThxBucketList& Selected, bool Up);
  void NewItemRevision(ThxSQLDB& DB, int64_t PresRowID);
  void CloseUpOrderGaps(ThxSQLDB& DB, const std::vector<int>& OldIndexes, bool Slides, int64_t SourceItem);
  void MoveSlidesToOtherItem(ThxSQLDB& DB, const std::vector<int64_t>& Slides, const ThxScheduleDropTarget& Target,
                             std::unique_ptr<ThxBucketList>& Select);
  void ReorderRows(ThxSQLDB& DB, const std::vector<int64_t>& Rows, bool Slides, ThxScheduleDropKind Kind,
                   int64_t PresRowID, int64_t SlideRowID);
  void MergeItemsInto(ThxSQLDB& DB, const std::vector<int64_t>& Items, ThxScheduleDropKind Kind,
                      const ThxScheduleDropTarget& Target);
  // The refresh after a write: at once, selecting Rows (taken) or, with
  // none, keeping the selection.
  void RefreshAfterWrite(std::unique_ptr<ThxBucketList> Rows);
  // The refresh after an add: at once, then rows From to From + Count - 1
  // (from row 1 at least) selected; with From -1 the selection stays.
  void RefreshSelectingRows(int From, int Count);
  int ItemSlideCount(int64_t PresRowID);
  // Writes a loaded item back over its row, at its order index.
  void StoreItemInPlace(ThxSQLDB& DB, ThxPresentation& Item);
  std::u16string MediaPath(ThxSQLDB& DB) const;
  std::u16string SharedMediaPath() const;
  void CheckViewClick(int X, int Y);
  void ToggleCheckBox(int64_t RowID);
  void CheckListChanged();
  int64_t ItemRowIDOfIndex(int Index) const;
  bool EnsureContent();
  // The computer setting "Default_Pack_Files" (true when unset).
  static bool DefaultPackFiles();
  bool OpenPackageSchedule(const std::string& AFileName);
  bool OpenLegacySchedule(const std::string& AFileName);
  int ImportPackageSchedule(ThxSQLDB& DB, const std::string& FileName, int OrderIndex);
  int ImportLegacySchedule(ThxSQLDB& DB, const std::string& FileName, int OrderIndex);
  // Opens the data source on the working database and shows its items.
  bool ShowOpenedSchedule();
  // Lets go of the package object and its working folder.
  void CloseWorkingCopy();

  std::string FDBLocation;
  std::string FDBFile;
  std::unique_ptr<ThxPresentationFile> FPresentationFile;
  ThxSlideThumbnailBuilder* FThumbnailBuilderOwner = nullptr;  // the program's; not owned
  std::unique_ptr<ThxDataSourceSchedule> FDataSourceSchedule;
  TRect FOutputSize{0, 0, 640, 480};
  double FScreenAspectRatio = 640.0 / 480.0;
  bool FCancelled = false;
  bool FBusy = false;
  bool FPackFiles = true;
  std::shared_ptr<ThxPresentation> FIGlobalTheme, FISongTheme, FIScriptureTheme, FIPresentationTheme;
  int FUserZoom = 0;
  bool FModified = false;
  bool FForceSaveAs = false;
  std::string FFileName;
  IhxMsgHandlePtr FUpdateHandle;
  std::vector<IhxMsgHandlePtr> FConnectionHandles;
  mutable std::mutex FConnectionLock;
  std::unique_ptr<ThxPresentationWin> FPresentationWinTN;
};

}  // namespace zv
