// The library folder scanner: keeps the media, presentation and theme
// libraries in step with the files in their folders under the profile's
// resource root. One idle-priority "FileBuilder" thread scans a folder when
// its folder watch reports a change (every folder after a reset): new files
// get rows, changed files get their rows rewritten, rows of vanished files
// go with their presentations, and the presentations that show those files
// are told (the loader's connection updates). The same object adds files to
// a library and deletes library items with their files.
//
// Guarantees:
// - A pass, an add and a delete of one folder never run at the same time in
//   two processes: each holds the folder's lock file "fb." + the folder
//   name in lower case + ".lck" in the profile's locks folder (the package
//   import takes the same name). A pass that cannot have it within 2000 ms
//   skips the folder until the next change.
// - A pass deletes rows only after a complete listing of its folder: an
//   unreadable or missing folder (a share gone) deletes nothing, and
//   neither does the empty folder the folder watch makes in place of one
//   that was moved away (until the next reset).
// - File keys are the path-token form of a file; the token compares without
//   letter case and the rest exactly, so "A.mp4" and "a.mp4" are two files
//   and the marker "a.mp4.$del" concerns only "a.mp4".
// - Symbolic links to folders are not followed: a link to a parent folder
//   cannot make the listing recurse.
// - Adds and deletes pause the scanner first (up to 8000 ms); a thread that
//   does not pause is left to end on its own with the folder list it walks
//   (each thread shares ownership of its list), and a new thread registers
//   the folder watches again.
// - An unchanged file (same size, a time equal at two-second precision,
//   same sub-folder) is never written.
//
// Linux meanings: hidden is a name beginning with "."; a marker is the file
// name followed by ".$del" (hidden or not); read-only is the absence of the
// owner's write permission; a shortcut is what the shell-link unit
// resolves. Poster frames and PowerPoint information belong to higher
// layers, which register them here; using them with nothing registered
// raises EzvServiceMissing naming the registration. The thumbnail caches
// are reached through the builder the main window binds (none bound: this
// process keeps no caches, nothing to delete); the helper program is told
// of changed data through the process's helper connection unless another
// notice is bound.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HX.DataSet.h"
#include "HX.DateTime.h"
#include "HX.FolderWatch.h"
#include "HX.IntLists.h"
#include "HX.LockFile.h"
#include "HX.MessageDlg.h"
#include "HX.SQLiteDB.h"
#include "HX.Thread.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.PresentationsTypes.h"

namespace zv {

class TzvFileMgr;
class ThxBucketList;
class ThxShowResource;
class ThxPresentation;
class ThxSlideThumbnailBuilder;

// ---- Services of higher layers -------------------------------------------------

// The media layer's poster-frame store.
class IhxPosterFrameCache {
 public:
  virtual ~IhxPosterFrameCache() = default;
  // Deletes the cached poster-frame pictures of a media uid.
  virtual void DeletePosterFrame(const std::u16string& UID) = 0;
};
void RegisterPosterFrameCache(std::shared_ptr<IhxPosterFrameCache> Cache);
// The registered cache; null while none is.
std::shared_ptr<IhxPosterFrameCache> RegisteredPosterFrameCache();

// The PowerPoint layer's file information: it reads .ppt and .pptx files
// for their title, slide size, words and author.
class IhxPowerPointInfoReader {
 public:
  virtual ~IhxPowerPointInfoReader() = default;
  // Title, aspect ratio text, slide words and author; true on success.
  virtual bool GetPowerPointInfo(const std::u16string& FileName, std::u16string& Title, std::u16string& AspectRatio,
                                 std::u16string& Words, std::u16string& Author) = 0;
};
void RegisterPowerPointInfoReader(std::shared_ptr<IhxPowerPointInfoReader> Reader);
// The registered reader; null while none is.
std::shared_ptr<IhxPowerPointInfoReader> RegisteredPowerPointInfoReader();

// ---- Types -----------------------------------------------------------------------

using ThxConvertPathEvent = std::function<std::string(const std::string& Path)>;
using ThxUpdateResourceConnectionsEvent =
    std::function<bool(const std::u16string& MediaUID, const std::u16string& FileName, ThxUpdateAction Action)>;
using ThxUpdatePowerPointConnectionsEvent =
    std::function<bool(const std::u16string& FileName, ThxUpdateAction Action)>;
// Fills ResultList with one answer per destination (mrYes, mrNo ...);
// answers mrCancel, mrYesToAll, mrNoToAll or another modal result.
using ThxOnOverwriteEvent = std::function<TModalResult(
    const std::vector<std::string>& DstFiles, const std::vector<std::string>& SrcFiles, std::vector<uint8_t>& ResultList)>;
// The "library data changed" notice to the helper program.
using ThxDataChangedNotice =
    std::function<void(const std::u16string& ProfileName, int32_t RecType, int64_t RowID)>;

struct ThxFileTypes {
  std::string FolderName;
  ThxPresentationType FileType = ptNone;
};

// One watched library folder: its name below the base folder and its watch
// registration with one scanner thread.
class ThxFileBuilderFolder {
 public:
  // Creates the folder on disk when missing (with its parents).
  ThxFileBuilderFolder(ThxThreadFolderWatch& Thread, const std::string& BaseFolder, std::string FolderName,
                       ThxPresentationType FileType);
  ~ThxFileBuilderFolder();
  ThxFileBuilderFolder(const ThxFileBuilderFolder&) = delete;
  ThxFileBuilderFolder& operator=(const ThxFileBuilderFolder&) = delete;

  const std::string& FolderName() const { return FFolderName; }
  ThxPresentationType FileType() const { return FFileType; }
  bool Changed() const { return FWatchItem && FWatchItem->Changed(); }
  // Whether the folder on disk is still the one this object was made for.
  // The folder watch makes a watched folder again when it went away, so an
  // empty folder there may stand for a library that was moved, not emptied.
  bool IsOriginalFolder() const;

 private:
  std::string FFolderName;
  std::string FPath;
  ThxPresentationType FFileType;
  uint64_t FDevice = 0, FInode = 0;
  ThxThreadFileWatchItem* FWatchItem = nullptr;
};
using ThxFileBuilderFolderList = std::vector<std::unique_ptr<ThxFileBuilderFolder>>;

// The builder's events and bindings, read by a pass, an add or a delete as
// one copy taken when it begins.
struct ThxFileBuilderEvents {
  ThxConvertPathEvent FOnAbsolutePathToRelativePath;
  ThxConvertPathEvent FOnRelativePathToAbsolutePath;
  ThxUpdateResourceConnectionsEvent FOnUpdateResourceConnections;
  ThxUpdatePowerPointConnectionsEvent FOnUpdatePowerPointConnections;
  ThxOnOverwriteEvent FOnOverwriteEvent;
  ThxDataChangedNotice FOnDataChanged;
  std::shared_ptr<ThxSlideThumbnailBuilder> FThumbnailBuilder;
};

// What one scanner thread works on: fixed when it is made, shared by the
// builder and that thread.
struct ThxFileBuilderSetup {
  TzvFileMgr* FileMgr = nullptr;
  std::string BaseFolder;
  ThxFileBuilderFolderList Folders;
  std::atomic<bool> InitialScan{false};
};

// Counts of one pass, add or delete (what the probe prints).
struct ThxFileBuilderCounts {
  int Inserted = 0;
  int Updated = 0;
  int Deleted = 0;
  int Skipped = 0;  // folders skipped for their lock
};

// ---- The scanner -------------------------------------------------------------------

class ThxFileBuilder6 {
 public:
  ThxFileBuilder6();
  ~ThxFileBuilder6();
  ThxFileBuilder6(const ThxFileBuilder6&) = delete;
  ThxFileBuilder6& operator=(const ThxFileBuilder6&) = delete;

  // Folder names are resolved without letter case to the profile's resource
  // folders ("videos" is the profile's "Videos"), else to a folder of that
  // name under the resource root.
  void ResetBuilder(TzvFileMgr& FileMgr, const std::vector<ThxFileTypes>& Folders);
  void Refresh();
  void ResetThread();
  void StartThread();

  void AddFiles(const std::vector<std::string>& SrcFiles, ThxPresentationType FileType, ThxBucketList& SelectedList,
                bool ShortCutsOnly, int64_t UserID);
  bool DeleteFiles(const ThxInt64List& SelectedList, ThxPresentationType FileType, bool CheckForUse);
  bool DeleteFilesLow(const ThxInt64List& SelectedList, ThxPresentationType FileType, bool CheckForUse,
                      bool SkipOnUse);

  static void AddFileWords(ThxSQLDB& DB, ThxDataSet& DataSet, int64_t FileID, const std::u16string& Words);
  static void AddFileWords(ThxSQLDB& DB, ThxShowResource* Resource, int64_t FileID, const std::u16string& Words);
  static int64_t UpdatePresentationInfo(TzvFileMgr* FileMgr, ThxSQLDB& DB, ThxPresentation* Presentation,
                                        const std::u16string& FileName, int64_t RowID, bool FileBased);

  // Events and bindings (any thread; a running pass keeps the ones it began with).
  void SetOnAbsolutePathToRelativePath(ThxConvertPathEvent Event);
  void SetOnRelativePathToAbsolutePath(ThxConvertPathEvent Event);
  void SetOnUpdateResourceConnections(ThxUpdateResourceConnectionsEvent Event);
  void SetOnUpdatePowerPointConnections(ThxUpdatePowerPointConnectionsEvent Event);
  void SetOnOverwriteEvent(ThxOnOverwriteEvent Event);
  // Replaces the helper connection's DataChanged (the probe and tests record instead).
  void SetOnDataChanged(ThxDataChangedNotice Notice);
  void SetThumbnailBuilder(std::shared_ptr<ThxSlideThumbnailBuilder> Builder);

  const std::string& BaseFolder() const { return FBaseFolder; }
  // The watched folders' resolved names, in order.
  std::vector<ThxFileTypes> Folders() const { return FFolders; }
  ThxThreadFolderWatch* FileThread() const { return FFileThread.get(); }

  // Scan steps finished by the scanner threads, and a wait for a count to
  // be reached (false after TimeoutMs); what tests and the probe wait on.
  uint64_t ScanCount() const;
  bool WaitForScanCount(uint64_t Count, uint32_t TimeoutMs) const;
  // The counts of the last scan step, add and delete, and the error that
  // ended the last one ("" when none; the loop itself swallows it).
  ThxFileBuilderCounts LastCounts() const;
  std::string LastScanError() const;

  static constexpr uint32_t kPauseWaitMs = 8000;
  static constexpr uint32_t kAbandonWaitMs = 1000;
  static constexpr uint32_t kDestroyWaitMs = 4000;
  static constexpr uint32_t kFolderLockWaitMs = 2000;

 private:
  struct Shared;
  struct Slot;
  void MakeThread();
  void MakeSetup();
  ThxFileBuilderEvents CopyEvents() const;
  std::shared_ptr<ThxFileBuilderSetup> CurrentSetup() const;

  ThxThreadPtr<ThxThreadFolderWatch> FFileThread;
  std::string FBaseFolder;
  std::vector<ThxFileTypes> FFolders;
  TzvFileMgr* FFileMgr = nullptr;
  std::shared_ptr<Shared> FShared;
  std::shared_ptr<Slot> FSlot;  // the current thread's setup
};

// The process's scanner, made on first use; FreeFileBuilder6 frees it (the
// start-up object calls it at shut-down).
ThxFileBuilder6& FileBuilder6();
void FreeFileBuilder6();

// ---- The work of one pass, add or delete -----------------------------------------------
// Shared by the scanner thread and the callers' threads; one object per
// operation, on the thread that runs it.

class ThxFileBuilderWork {
 public:
  ThxFileBuilderWork(const ThxFileBuilderSetup& Setup, ThxFileBuilderEvents Events,
                     std::function<bool()> Aborted);

  // One folder pass (lock file, listing, rows, markers, clean-ups).
  void FolderPass(const ThxFileBuilderFolder& Folder);
  void AddFiles(const ThxFileBuilderFolder& Folder, const std::vector<std::string>& SrcFiles,
                ThxBucketList& SelectedList, bool ShortCutsOnly, int64_t UserID);
  bool DeleteFilesLow(const ThxInt64List& SelectedList, ThxPresentationType FileType, bool CheckForUse,
                      bool SkipOnUse);
  const ThxFileBuilderCounts& Counts() const { return FCounts; }
  // Tells the helper program that data changed (the active profile, row 0).
  void NotifyDataChanged(ThxPresentationType RecType);

  // A marked file's name followed by this is its deletion marker.
  static constexpr char kMarkerSuffix[] = ".$del";

 private:
  // A library connection with its table, uid column and the dataset of all
  // the table's columns that the queries fill.
  struct Library {
    ThxPresentationType FileType = ptNone;
    std::unique_ptr<ThxSQLDB> DB;
    std::u16string Table, UIDField;
    ThxDataSet Row;
    bool PresentationsDeleted = false;
    bool Media() const { return FileType == ptVideo || FileType == ptImage || FileType == ptAudio; }
    bool Themes() const { return FileType == ptTheme; }
  };
  struct ListedFile {
    std::string Key;  // the path-token form
    int64_t Size = 0;
    TDateTime TimeUTC = 0;
    bool Marker = false;
    mutable bool Seen = false;
  };
  // Files by their key index (the token folded, the rest exact).
  struct Listing {
    std::map<std::string, ListedFile> Files;
    bool Complete = true;  // every folder was read whole
    const ListedFile* Find(const std::string& Key) const;
  };
  struct Thumbnails {
    ThxInt64List Items;
    ThxInt64List Slides;
  };
  struct HeldLock {
    ThxLockFileInfo Info;
    ~HeldLock() { ReleaseLockFile(Info); }
  };

  std::string ToRelative(const std::string& Path) const;
  std::string ToAbsolute(const std::string& Path) const;
  std::string FolderOf(const std::string& Key) const;
  std::string LockFileName(const std::string& FolderName) const;
  std::u16string ProfileName() const;

  std::unique_ptr<Library> OpenLibrary(ThxPresentationType FileType);
  bool ListFolder(const std::string& Folder, Listing& Files);
  void ReadRows(Library& Lib);
  // Whether the folder pass would write anything for the rows read and the
  // listing: a row to update or delete, a file to add or a marker to handle.
  // Shortcut and alias rows, which the pass resolves itself, always count.
  bool PassHasWork(Library& Lib, const Listing& Files);
  // The rows of a library file by its key (a shortcut by its alias).
  void FindLibraryRows(Library& Lib, const std::string& Key);
  bool UpdateRow(Library& Lib, const ListedFile& File);
  void InsertRow(Library& Lib, const ListedFile& File);
  // Writes the current record describing File (listed or added under Key)
  // with Size and TimeUTC; Source is an added file's source. False, and
  // nothing written, when the file gets no row.
  bool WriteRow(Library& Lib, const std::string& File, const std::string& Key, int64_t Size, TDateTime TimeUTC,
                bool NewRow, const std::string& Source, bool& IsPowerPoint);
  void SetFileFields(Library& Lib, const std::string& Key, int64_t Size, TDateTime TimeUTC);
  // Reads the package or PowerPoint information of File into the row;
  // false when a new row must not exist (a non-theme in the themes folder).
  bool ReadFileInfo(Library& Lib, const std::string& File, bool NewRow, bool& IsPowerPoint, std::u16string& Words);
  void DeleteVanishedRow(Library& Lib, const std::string& Key, Thumbnails& Thumbs);
  void HandleMarker(const Listing& Files, const ListedFile& Marker);
  void CollectThumbnails(Library& Lib, Thumbnails& Thumbs);
  void DeleteThumbnails(ThxPresentationType FileType, const Thumbnails& Thumbs);
  void Cleanups(Library& Lib);
  void CleanupMedia(Library& Lib);

  // The connection update of a changed or new row, and the helper's notice
  // when none ran or none answered true.
  void NotifyChange(Library& Lib, const std::u16string& FileName, bool IsPowerPoint, ThxUpdateAction Action);
  bool ResourceConnectionUpdate(ThxSQLDB& DB, const std::u16string& MediaUID, const std::u16string& FileName,
                                ThxUpdateAction Action);
  bool PowerPointConnectionUpdate(const std::u16string& FileName, ThxUpdateAction Action);

  const ThxFileBuilderSetup& FSetup;
  ThxFileBuilderEvents FEvents;
  std::function<bool()> FAborted;
  ThxFileBuilderCounts FCounts;
};

}  // namespace zv
