// The pictures of every list that shows slides or library items as
// thumbnails. One builder serves the program; each list owns a handle of it.
// Through its handle a list asks for a thumbnail (answered from pictures
// built recently in memory, its own handle's first, then the lists' own
// picture sources, then the two cache databases), queues what it could not
// get, and is told on the main thread when pictures arrive. Each handle has
// one idle-priority "SlideThumbBuilder" thread that renders one picture at a
// time through the list's OnThreadBuildImage handler and shares it with the
// other handles that wanted the same picture; new pictures are written to
// the cache databases in batches of 40 (or when the thread runs out of work).
//
// The cache databases: "slide.thumb.5.db" in the profile's shared thumbnail
// folder (presentations, slides, songs; checked against the item revision,
// the global theme revision uid and a feature flag) and "media.thumb.2.db" in
// its thumbnail folder (media items; checked against revision and a valid
// flag). The profile side (folders, the song library with its attached
// databases, Media.db) comes through IzvThumbnailProfile, which the storage
// library implements.
//
// One re-entrant builder lock guards the handles' lists; a thumbnail thread
// waiting for it sleeps until the outermost release or its own abort.
// Deletions asked for from any thread are taken off the lists inside the
// next outermost unlock, and their rows deleted right after it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "HX.IntLists.h"
#include "HX.MsgHandler.h"
#include "HX.Thread.h"
#include "ZV.PresentationsTypes.h"

namespace zv {

class ThxBitmap;
class ThxMemoryStream;
class ThxPresentation;
class ThxSlide;
class ThxSQLDB;
class ThxSlideThumbnailBuilder;
class ThxSlideThumbnailBuilderHandle;

enum ThxSlideThumbnailType : uint8_t { sttPresentation = 0, sttSlide = 1, sttSong = 2, sttMedia = 3 };

// What the builder needs of the active profile.
class IzvThumbnailProfile {
 public:
  virtual ~IzvThumbnailProfile() = default;
  // Folders, each ending with "/".
  virtual std::string SharedDataOptionsThumbnailPath() const = 0;
  virtual std::string ThumbnailPath() const = 0;
  virtual std::string DataPath() const = 0;
  // Songs.db with the song keys, words, media and presentation-layout
  // databases attached (tables song, word, media, presentation, slide on one
  // connection); none when the profile has no song library.
  virtual std::unique_ptr<ThxSQLDB> OpenSongLibrary() const = 0;
  // DataPath's Media.db; none when it does not exist.
  virtual std::unique_ptr<ThxSQLDB> OpenMediaLibrary() const = 0;
};

// Extra data a list keeps with its thumbnails.
class ThxSlideThumbnailInfoDataEx {
 public:
  virtual ~ThxSlideThumbnailInfoDataEx() = default;
  virtual std::unique_ptr<ThxSlideThumbnailInfoDataEx> Clone() const = 0;
};

class ThxSlideThumbnailInfo;
using ThxSlideThumbnailInfoPtr = std::shared_ptr<ThxSlideThumbnailInfo>;

// One thumbnail and its picture; freed with its last reference.
class ThxSlideThumbnailInfo {
 public:
  ThxSlideThumbnailInfo();
  virtual ~ThxSlideThumbnailInfo();
  ThxSlideThumbnailInfo(const ThxSlideThumbnailInfo&) = delete;
  ThxSlideThumbnailInfo& operator=(const ThxSlideThumbnailInfo&) = delete;

  // Identity and extra data, then AssignContent; WantSave is not copied.
  virtual void Assign(const ThxSlideThumbnailInfo& Src);
  // GlobalRevUID, FeatureFlag, the picture and the JPEG stream.
  virtual void AssignContent(const ThxSlideThumbnailInfo& Src);
  ThxSlideThumbnailInfoPtr Clone() const;

  // Made empty on first use.
  ThxBitmap& Image();
  bool HasImage() const;
  // The picture as JPEG, made on first use and kept.
  ThxMemoryStream& Stream();

  ThxSlideThumbnailBuilderHandle* Handle = nullptr;
  ThxPresentationType PresentationType = ptNone;
  std::u16string PresentationUID;
  std::u16string PresentationRevUID;
  std::u16string SlideUID;
  int64_t Revision = 0;
  int32_t Size = 0;
  int64_t RowID = 0;
  int64_t PresRowID = 0;
  int64_t SlideRowID = 0;
  ThxSlideThumbnailType ThumbItemType = sttPresentation;
  int64_t ThumbRowID = 0;
  bool WantSave = false;
  std::u16string GlobalRevUID;
  int64_t FeatureFlag = 0;
  std::unique_ptr<ThxSlideThumbnailInfoDataEx> DataEx;

 private:
  mutable std::recursive_mutex FLock;
  std::unique_ptr<ThxBitmap> FImage;
  std::unique_ptr<ThxMemoryStream> FStream;
};

// The media item types (ptVideo to ptAudio, not the web page the model
// counts as media too): their pictures are per item.
inline bool IsMediaItemType(ThxPresentationType Type) { return Type >= ptVideo && Type <= ptAudio; }

// The presentation types whose revision uid identifies their picture.
bool KeepsPresentationRevUID(ThxPresentationType Type);

// The handle's thread.
class IhxThumbThread {
 public:
  virtual ~IhxThumbThread() = default;
  virtual void Disconnect() = 0;
  // Asks the pass to stop; true when the loop paused within 5 ms (or there
  // is no thread).
  virtual bool AbortThread() = 0;
  virtual void UnPauseThread() = 0;
};

using ThxThumbInfoEvent =
    std::function<void(ThxSlideThumbnailBuilderHandle* Sender, ThxSlideThumbnailInfo* Info)>;
using ThxThumbFindImageEvent = std::function<bool(ThxSlideThumbnailBuilderHandle* Sender,
                                                  ThxSlideThumbnailInfo& Info, ThxBitmap* Image)>;
using ThxThumbNotifyEvent = std::function<void(ThxSlideThumbnailBuilderHandle* Sender)>;

class ThxSlideThumbnailBuilderHandle {
 public:
  explicit ThxSlideThumbnailBuilderHandle(ThxSlideThumbnailBuilder* Owner);
  ~ThxSlideThumbnailBuilderHandle();
  ThxSlideThumbnailBuilderHandle(const ThxSlideThumbnailBuilderHandle&) = delete;
  ThxSlideThumbnailBuilderHandle& operator=(const ThxSlideThumbnailBuilderHandle&) = delete;

  ThxSlideThumbnailBuilder* Owner() const { return FOwner; }
  void Lock();
  void UnLock();
  // On the handle's own thread: waits for the builder lock until it is free
  // or the thread is asked to abort (false); elsewhere it waits.
  bool TryLock();

  ThxSlideThumbnailInfoPtr CreateThumbnailInfo(ThxPresentation& Presentation, int32_t Size);
  ThxSlideThumbnailInfoPtr CreateThumbnailInfo(ThxSlide& Slide, int32_t Size);
  ThxSlideThumbnailInfoPtr CreateThumbnailInfo(ThxSQLDB& DB, int64_t RowID, int64_t PresRowID,
                                               int64_t SlideRowID, int32_t Size);
  ThxSlideThumbnailInfoPtr CreateThumbnailInfoForPresSelector(ThxSQLDB& DB, int64_t RowID, int64_t PresRowID,
                                                              int32_t Size);
  ThxSlideThumbnailInfoPtr CreateThumbnailInfoForFileSelector(int64_t RowID, int32_t Size,
                                                              ThxPresentationType PresentationType,
                                                              const std::u16string& UID, int64_t Revision);

  // True for a valid picture; the picture, or a placeholder, goes to Image.
  bool GetThumbnail(ThxSlideThumbnailInfo& ThumbnailInfo, ThxBitmap* Image, bool ConditionalLoad);
  bool GetExistsInResourceCache(ThxSlideThumbnailInfo& ThumbnailInfo, bool ConditionalLoad);
  int BuildThumbnail(const ThxSlideThumbnailInfo& ThumbnailInfo);
  std::unique_ptr<ThxInt64List> GetAndClearChangeList();
  void RemoveInvalidWantedThumbnails(const std::function<bool(int64_t RowID)>& IsRowIDInViewFunc);
  void Reset(bool WantSave);

  bool WantAllOnChange = false;
  bool WantSaveCache = true;
  ThxThumbNotifyEvent OnDestroy;
  ThxThumbFindImageEvent OnFindImage;
  ThxThumbInfoEvent OnThreadSaveImages;
  ThxThumbInfoEvent OnThreadBuildImage;
  ThxThumbInfoEvent OnThreadQuickAddImage;
  ThxThumbNotifyEvent OnChange;

  // A find asks a handle's OnFindImage after the builder lock is left:
  // BeginFind (under that lock) refuses once the handle goes, and the
  // handle goes only after every find that began has ended (EndFind).
  bool BeginFind();
  void EndFind();

  std::shared_ptr<IhxThumbThread> ThumbThread() const { return FThumbThread; }
  // Counts for tests and the probe: the wanted and cached entries.
  int WantedCount() const;
  int CachedCount() const;

 private:
  friend class ThxSlideThumbnailBuilder;

  void StartThread();
  void StopThread();
  void RunPass(const std::shared_ptr<std::atomic<bool>>& Abort);
  void ThreadLoop(const std::atomic<bool>& Abort);
  void DrainSaveQueue();
  bool PickNextWanted();
  bool IsBuildingElsewhere(const ThxSlideThumbnailInfo& Info);
  void AddNewCachedThumbnail(const ThxSlideThumbnailInfoPtr& Info);
  void AddNewCachedThumbnailLow(const ThxSlideThumbnailInfoPtr& Info);
  void AddNewCachedThumbnailIndirect(const ThxSlideThumbnailInfo& Info);
  bool FindThumbnailInCache(ThxSlideThumbnailInfo& Info, ThxBitmap* Image, int IndirectLevel);
  void QueueSaveImage(const ThxSlideThumbnailInfoPtr& Info);
  void WakeThread(bool Force);
  void QueueOnChange();
  void DropDeleted(ThxSlideThumbnailType ItemType, const ThxInt64List& RowIDs);
  bool Aborted() const;
  void CloseFinds();

  ThxSlideThumbnailBuilder* FOwner;
  // A leaf lock: no other lock is taken under it, no handler runs under it.
  std::mutex FFindLock;
  std::condition_variable FFindsEnded;
  int FFinds = 0;
  bool FFindsClosed = false;
  std::vector<ThxSlideThumbnailInfoPtr> FWantedList;
  std::vector<ThxSlideThumbnailInfoPtr> FThumbsCached;
  std::atomic<bool> FDestroying{false};
  std::unique_ptr<ThxInt64List> FChangeList;
  std::mutex FSaveQueueLock;
  std::deque<ThxSlideThumbnailInfoPtr> FSaveImageQueue;
  std::shared_ptr<std::atomic<bool>> FAbortEvent;
  IhxMsgHandlePtr FMsgHandler;
  std::shared_ptr<IhxThumbThread> FThumbThread;
  ThxSlideThumbnailInfoPtr FThreadThumbnailWanted;
};

class ThxSlideThumbnailBuilder {
 public:
  static constexpr int QueueCapacity = 1000;
  static constexpr int FlushCount = 40;

  ThxSlideThumbnailBuilder();
  ~ThxSlideThumbnailBuilder();
  ThxSlideThumbnailBuilder(const ThxSlideThumbnailBuilder&) = delete;
  ThxSlideThumbnailBuilder& operator=(const ThxSlideThumbnailBuilder&) = delete;

  // Opens the two cache files (created with their schema when missing or
  // without their thumbnails table) and the profile's libraries.
  void Init(const IzvThumbnailProfile& Profile);
  // The same for the profile the registered maker gives (the storage
  // library registers the active profile's at start-up); nothing registered
  // raises.
  void Init();
  static void RegisterThumbnailProfile(std::function<std::unique_ptr<IzvThumbnailProfile>()> Maker);
  void DeInit();
  void Reset(bool WantSave);
  bool Active() const { return FActive.load(); }

  ThxSlideThumbnailBuilderHandle* CreateHandle();
  void CloseHandle(ThxSlideThumbnailBuilderHandle*& Handle);
  int HandleCount() const;

  void SetFeatureFlag(int64_t AFeatureFlag);
  int64_t FeatureFlag() const { return FLastFeatureFlag.load(); }
  void SetGlobalRevUID(const std::u16string& GlobalRevUID);
  std::u16string GlobalRevUID();

  void DeleteThumbnails(ThxSlideThumbnailType ItemType, const ThxInt64List& List);
  void DeleteThumbnail(ThxSlideThumbnailType ItemType, int64_t RowID);

  void Lock();
  bool TryLock();
  void UnLock();

  // The cache databases.
  const std::string& ThumbDBFileName() const { return FThumbDBFileName; }
  const std::string& MediaThumbDBFileName() const { return FMediaThumbDBFileName; }
  static std::string OpenSlideThumbDB(const std::string& Base);
  static std::string OpenMediaThumbDB(const std::string& Base);
  // ItemID 0: the item is not kept in a cache.
  void ResolveCacheItem(const ThxSlideThumbnailInfo& Info, ThxSlideThumbnailType& ItemType,
                        bool CheckRevision, int64_t& ItemID);
  bool FindCachedThumbnail(const ThxSlideThumbnailInfo& Info, ThxBitmap* Bitmap, bool ConditionalLoad);
  // Null commits the flush's transactions.
  void SaveThumbnail(const ThxSlideThumbnailInfo* Info);
  void DeleteThumbnailsNow(ThxSlideThumbnailType ItemType, const ThxInt64List& RowIDs);
  static void StoreFeatureFlag(const std::string& FileName, int64_t Flag);
  static void StoreGlobalRevUID(const std::u16string& Uid, const std::string& FileName);

  void FlushAll();
  // The SQL of the last deletion, for tests and the probe.
  std::u16string LastDeleteSQL();

 private:
  friend class ThxSlideThumbnailBuilderHandle;

  // The re-entrant builder lock: an owner and a depth, with a wait that
  // also ends on a handle's abort.
  bool AcquireLock(bool Wait, const std::atomic<bool>* Abort);
  void NotifyLockWaiters();
  // Off every handle's lists, under the builder lock.
  void DropDeleted(ThxSlideThumbnailType ItemType, const ThxInt64List& RowIDs);
  // The rows of the caches, in turn with the flushes (never under the builder lock).
  void DeleteRows(ThxSlideThumbnailType ItemType, const ThxInt64List& RowIDs);
  void FlushIfMany();
  void SaveMarked();
  ThxSlideThumbnailInfoPtr PopNextToSave(bool& WantSaveCache);
  void CloseConnections();
  void EndFlushTransactions(bool Commit);

  std::atomic<bool> FActive{false};
  std::string FThumbDBFileName;
  std::string FMediaThumbDBFileName;
  std::string FDataPath;
  std::unique_ptr<ThxSQLDB> FDB;
  std::unique_ptr<ThxSQLDB> FDBShared;
  std::unique_ptr<ThxSQLDB> FDBSongs;
  std::unique_ptr<ThxSQLDB> FDBMedia;
  bool FDBInTransaction = false;
  bool FDBSharedInTransaction = false;

  std::mutex FLockState;
  std::condition_variable FLockFree;
  std::thread::id FLockOwner;
  int FLockDepth = 0;

  // Serialises flushes, deletions of rows and the swaps of the connections
  // (the connections themselves lock each statement).
  std::recursive_mutex FFlushLock;
  std::mutex FLastDeleteLock;
  std::vector<ThxSlideThumbnailBuilderHandle*> FHandleList;
  std::u16string FLastGlobalRevUID;
  std::atomic<int64_t> FLastFeatureFlag{-1};
  std::mutex FDeleteQueueLock;
  std::deque<std::pair<ThxSlideThumbnailType, ThxInt64List>> FDeleteQueue;
  std::u16string FLastDeleteSQL;
};

}  // namespace zv
