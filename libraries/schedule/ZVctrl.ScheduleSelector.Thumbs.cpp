// The schedule list's thumbnails and PowerPoint items: the builder handle's
// callbacks, the hidden display control that renders on the handle's
// thread, the PowerPoint check of painted rows and the import of PowerPoint
// files, the thumbnail refresh, remote thumbnails and the updates after
// library media or PowerPoint files changed.
#include <filesystem>
#include <utility>

#include "HX.Bitmap.h"
#include "HX.BitmapFieldImage.h"
#include "HX.Context.h"
#include "HX.DataSet.h"
#include "HX.DateTime.h"
#include "HX.FileList.h"
#include "HX.Files.h"
#include "HX.GUID.h"
#include "HX.HelperConnection.h"
#include "HX.LogList.h"
#include "HX.MsgHandler.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HXctrl.SelectorLayout.h"
#include "HXctrl.SelectorViews.h"
#include "ZV.LibraryListCommon.h"
#include "ZV.Options.h"
#include "ZV.ProfileDB.h"
#include "ZV.Presentations.h"
#include "ZV.ShowController.h"
#include "ZV.ShowControllerPainting.h"
#include "ZV.SlideElementImage.h"
#include "ZV.SlideThumbnailBuilder.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVctrl.ScheduleSelector.h"

namespace zv {

namespace {

// Stored in error_no for a PowerPoint item whose file is missing. Being non-zero, it also keeps
// RenderScheduleThumbnail from importing that item, because an import needs error_no 0.
constexpr int kFileNotFound = 107;
constexpr int kExtractWidth = 1024;
constexpr int kThumbnailWindowSize = 192;

// The lock and the slot are function statics, made at their first use, so an extractor can be
// registered during static initialisation without depending on the order of the source files.
std::mutex& ExtractorLock() {
  static std::mutex lock;
  return lock;
}
std::shared_ptr<IhxPowerPointThumbnailExtractor>& ExtractorSlot() {
  static std::shared_ptr<IhxPowerPointThumbnailExtractor> slot;
  return slot;
}

// Without a global log list the text is dropped, so the error paths can call this at any time.
void Log(const std::u16string& Text) {
  if (ThxLogList* log = GlobalLogList()) log->AddList({Text});
}

std::u16string ErrorText(const std::exception& E) { return Utf8ToUtf16(E.what()); }

// A file that was not found keeps size 0 and time 0. The failed-import records store these values
// too, so a file that appears later differs from its record and is tried again.
struct TFileState {
  bool Found = false;
  uint64_t Size = 0;
  TDateTime Time = 0;
};

// Any attributes; the name is compared exactly, so names that differ only
// in case are different files.
TFileState LookUpFile(const std::u16string& FileName) {
  TFileState state;
  if (FileName.empty()) return state;
  ThxFileSearch search(Utf16ToUtf8(FileName), 0x1FF);
  if (!search.Found()) return state;
  state.Found = true;
  state.Size = search.Size();
  state.Time = search.TimeStamp();
  return state;
}


// A missing property set counts as false, the same as a setting that was never stored.
bool UserSetting(const char16_t* Name) {
  ThxPropertySet* user = GlobalOptions().UserSettings();
  return user && user->GetPropertyValue(u"User_Settings", Name, ThxVariant::Bool(false)).ToBoolean();
}

// Used as a new thumbnail_desired_rev. A picture stored under the old revision no longer matches
// the item, which makes the next paint ask for a new one.
int64_t NewSequenceNumber() { return int64_t(GetGlobalGUID().GetSeq64Int()); }

// Gives the name of the file to read, while OrgFileName gives the name that decides the path type.
// Both answer an empty string for null or for a resource of another class, because dynamic_cast
// then gives null.
std::u16string ImageFileName(ThxShowResource* Resource) {
  auto* file = dynamic_cast<ThxImageResource*>(Resource);
  return file ? file->FileName() : std::u16string();
}

std::u16string OrgFileName(ThxShowResource* Resource) {
  auto* file = dynamic_cast<ThxImageResource*>(Resource);
  return file ? file->OrgFileName() : std::u16string();
}

}  // namespace

// ---------------------------------------------------------------------------
// The extractor's registration point

void RegisterPowerPointThumbnailExtractor(std::shared_ptr<IhxPowerPointThumbnailExtractor> Extractor) {
  // A later registration replaces the earlier one, and null takes the extractor away. An
  // extraction already running goes on with the old one, since it holds its own reference.
  std::lock_guard<std::mutex> lock(ExtractorLock());
  ExtractorSlot() = std::move(Extractor);
}

std::shared_ptr<IhxPowerPointThumbnailExtractor> PowerPointThumbnailExtractor() {
  std::lock_guard<std::mutex> lock(ExtractorLock());
  return ExtractorSlot();
}

// Answers 0 on success, which is the only result the import accepts. A missing extractor and a
// thrown exception both become -1 with the reason in Info.ErrorMessage, so the caller has one
// failure path to handle.
int ExtractPowerPointThumbnails(ThxWinControl* Parent, int Width, bool UseFullPowerPoint, const std::string& Folder,
                                const std::string& FileName, ThxPowerPointExtractInfo& Info) {
  // The copied reference keeps the extractor alive for the whole call without holding the
  // registration lock, which would otherwise block RegisterPowerPointThumbnailExtractor during a
  // long extraction.
  std::shared_ptr<IhxPowerPointThumbnailExtractor> extractor = PowerPointThumbnailExtractor();
  if (!extractor) {
    Info.ErrorMessage =
        u"No PowerPoint slide extractor is registered: the PowerPoint layer registers one with "
        u"RegisterPowerPointThumbnailExtractor at start-up";
    return -1;
  }
  try {
    return extractor->ExtractThumbnails(Parent, Width, UseFullPowerPoint, Folder, FileName, Info);
  } catch (const std::exception& E) {
    Info.ErrorMessage = ErrorText(E);
    return -1;
  }
}

// ---------------------------------------------------------------------------
// The builder handle

void ThxDataSourceSchedule::InstallThumbnailBuilder() {
  if (!FMainThreadHandle)
    if (IhxMsgHandlerPtr handler = GlobalMsgHandler()) FMainThreadHandle = handler->NewMethodHandle();
  if (!FThumbnailBuilderOwner || FThumbnailBuilder) return;
  FScheduleSelector->PrepareThumbnails();
  ThxSlideThumbnailBuilderHandle* handle = FThumbnailBuilderOwner->CreateHandle();
  handle->OnDestroy = [this](ThxSlideThumbnailBuilderHandle* Sender) {
    // Covers a handle that is destroyed from the builder's side. The comparison keeps an old
    // handle from clearing the pointer to a newer one.
    if (FThumbnailBuilder == Sender) FThumbnailBuilder = nullptr;
  };
  handle->OnFindImage = [this](ThxSlideThumbnailBuilderHandle*, ThxSlideThumbnailInfo& Info, ThxBitmap* Image) {
    return DoFindImage(Info, Image);
  };
  handle->OnThreadSaveImages = [this](ThxSlideThumbnailBuilderHandle*, ThxSlideThumbnailInfo* Info) {
    DoThreadSaveImages(Info);
  };
  handle->OnThreadBuildImage = [this](ThxSlideThumbnailBuilderHandle*, ThxSlideThumbnailInfo* Info) {
    // The thumbnail size is read at each build, so a changed size applies from the next picture
    // without a new handle.
    if (Info) DoThreadBuildImage(*Info, FScheduleSelector->FThumbWidth, FScheduleSelector->FThumbHeight);
  };
  handle->OnChange = [this](ThxSlideThumbnailBuilderHandle*) { ThumbnailsChanged(); };
  FThumbnailBuilder = handle;
}

// The handle's thread ends its last batch (the final call of a batch always
// comes) before the handle goes.
void ThxDataSourceSchedule::FreeThumbnailBuilder() {
  if (!FThumbnailBuilder) return;
  // The member is cleared before the handle is closed, so a change notice that arrives meanwhile
  // finds no builder in ThumbnailsChanged and returns.
  CloseThumbnailHandle(std::exchange(FThumbnailBuilder, nullptr));
  if (FTNBTranStarted) Log(u"Schedule: a thumbnail batch was still open when the schedule closed");
}

// Hands out a counted reference taken under FDBLock. A caller on the thumbnail thread keeps a
// usable connection for its whole job, even if FThreadDB is replaced or reset in the meantime.
// Callers must test for null.
std::shared_ptr<ThxSQLDB> ThxDataSourceSchedule::SharedThreadDB() const {
  std::lock_guard<std::mutex> lock(FDBLock);
  return FThreadDB;
}

// The handle is made on the main thread (InstallThumbnailBuilder) and
// disconnected when the data source goes, so that nothing queued runs on a
// freed list.
void ThxDataSourceSchedule::QueueOnMainThread(std::function<void()> Work) {
  if (FMainThreadHandle) FMainThreadHandle->Queue(std::move(Work));
}

ThxScheduleThumbCounts ThxDataSourceSchedule::ThumbCounts() const {
  std::lock_guard<std::mutex> lock(FCountLock);
  return FThumbCounts;
}

// Takes the list of changed row ids and empties it in one call, so each change is handled once. An
// id with no index above 0 is not in the list at present and is skipped.
void ThxDataSourceSchedule::ThumbnailsChanged() {
  if (!FThumbnailBuilder || !FActive) return;
  std::unique_ptr<ThxInt64List> changed = FThumbnailBuilder->GetAndClearChangeList();
  if (!changed) return;
  for (int i = 0; i < changed->Count(); ++i) {
    const int64_t rowID = int64_t((*changed)[i]);
    if (GetIndex(rowID) > 0) FScheduleSelector->RepaintThumbnailRow(rowID);
  }
}

// ---------------------------------------------------------------------------
// Stored thumbnails

std::u16string ThxDataSourceSchedule::BuildThumbnailQuery(const std::u16string& Column,
                                                          const std::u16string& RevColumn,
                                                          const ThxSlideThumbnailInfo& Info) {
  // Types that keep a revision UID must match on it as well. For the others the condition stays
  // empty and the UID alone identifies the item.
  const std::u16string revUID =
      KeepsPresentationRevUID(Info.PresentationType)
          ? FormatSQL(u"AND presentation.presentation_rev_uid=%s", SingleQuoted(Info.PresentationRevUID))
          : std::u16string();
  if (!Info.SlideUID.empty())
    return FormatSQL(
        u"SELECT slide.%s FROM slide LEFT JOIN presentation ON slide.presentation_id=presentation.rowid WHERE "
        u"presentation.presentation_uid=%s %s AND slide.slide_uid=%s AND slide.%s=%d LIMIT 1",
        Column, SingleQuoted(Info.PresentationUID), revUID, SingleQuoted(Info.SlideUID), RevColumn, Info.Revision);
  return FormatSQL(u"SELECT %s FROM presentation WHERE presentation_uid=%s %s AND %s=%d LIMIT 1", Column,
                   SingleQuoted(Info.PresentationUID), revUID, RevColumn, Info.Revision);
}

// Answers true only for a stored picture of the wanted revision and of exactly the wanted height.
// For example, a stored picture 90 high is refused when Info.Size is 120, and the builder has to
// make a new one. Errors are logged and count as not found.
bool ThxDataSourceSchedule::DoFindImage(ThxSlideThumbnailInfo& Info, ThxBitmap* Image) {
  std::shared_ptr<ThxSQLDB> db = SharedThreadDB();
  if (!FActive || !db) return false;
  try {
    std::unique_ptr<ThxDataSet> row = db->ExecSQLResultTable(BuildThumbnailQuery(u"thumbnail", u"thumbnail_rev", Info));
    if (!row->First() || row->FieldCount() == 0) return false;
    IhxFieldImage* image = row->GetField(0)->GetBitmap();
    ThxBitmap* stored = image ? BitmapOfFieldImage(image) : nullptr;
    if (!stored || stored->IsEmpty() || stored->Height() != Info.Size) return false;
    // Image may be null, in which case the call only tells whether a usable picture is stored.
    if (Image) Image->Assign(*stored);
    return true;
  } catch (const std::exception& E) {
    Log(u"Schedule: a stored thumbnail could not be read: " + ErrorText(E));
    return false;
  }
}

// Ends the batch on every path: the members are moved to locals and reset first, so a failing
// Commit cannot leave the batch marked as open. The controller is unlocked last, after the
// transaction has ended, so whoever waits for the lock does not then meet the batch's open
// transaction.
void ThxDataSourceSchedule::EndThumbnailBatch(bool Commit) {
  std::shared_ptr<ThxSQLDB> db = std::move(FTNBTranDB);
  ThxPaintedShowController* controller = FTNBLockedController;
  FTNBTranDB.reset();
  FTNBLockedController = nullptr;
  FTNBTranStarted = false;
  if (db) {
    try {
      if (Commit)
        db->Commit();
      else
        db->Rollback();
    } catch (const std::exception& E) {
      Log(u"Schedule: thumbnails were not stored: " + ErrorText(E));
      try {
        // A failed commit can leave the transaction open, so it is rolled back if the level says
        // so. A second failure is swallowed because the controller still has to be unlocked below.
        if (db->TransactionLevel() > 0) db->Rollback();
      } catch (...) {
      }
    }
  }
  if (controller) controller->UnLock();
}

// The batch keeps its own reference to the connection and always gives the
// controller lock back at its end, so that a schedule closed (or a write
// failed) in the middle of a batch never leaves the schedule save waiting.
void ThxDataSourceSchedule::DoThreadSaveImages(ThxSlideThumbnailInfo* Info) {
  // The builder calls this once per finished picture and once with null at the end of the batch.
  // The first picture that can be stored opens the transaction and takes the controller lock, the
  // following ones share both, and the null call commits. No exception leaves the method.
  try {
    if (!Info) {
      if (FTNBTranStarted) EndThumbnailBatch(true);
      std::lock_guard<std::mutex> lock(FCountLock);
      FThumbCounts.BuildsAtBatchEnd = FThumbCounts.Builds;
      return;
    }
    // An open batch stays on the connection it began with, even if the shared one has changed
    // since. Otherwise the update would run outside the batch's transaction.
    std::shared_ptr<ThxSQLDB> db = FTNBTranStarted ? FTNBTranDB : SharedThreadDB();
    if (!FActive || !db) return;
    // A picture that could not be rendered is not stored as done.
    if (!Info->HasImage() || Info->Image().IsEmpty()) return;
    // The controller lock is taken before the transaction begins, and it is given back at once if
    // the begin fails, because EndThumbnailBatch does not know of it until the members below are
    // set.
    if (!FTNBTranStarted) {
      ThxPaintedShowController* controller = FScheduleSelector->ThumbnailShowController();
      if (controller) controller->Lock();
      try {
        db->BeginTransactionImmediate(50);
      } catch (...) {
        if (controller) controller->UnLock();
        throw;
      }
      FTNBLockedController = controller;
      FTNBTranDB = db;
      // DoThreadBuildImage compares this with its own thread, so that only the thread that opened
      // the batch ends it early.
      FTNBThread = std::this_thread::get_id();
      FTNBTranStarted = true;
    }
    // Only a row that still wants this revision is written. If a picture was rendered for revision
    // 7 and the row has since moved on to 8, no row matches and the outdated picture is dropped.
    // The batch stays open for the next picture.
    const std::u16string rows =
        db->QueryIDCondition(BuildThumbnailQuery(u"rowid", u"thumbnail_desired_rev", *Info), u"rowid");
    if (rows.empty()) return;
    const bool slide = !Info->SlideUID.empty();
    ThxMemoryStream& stream = Info->Stream();
    // The blob has to be read from its start, whatever position the stream was left at.
    stream.SetPosition(0);
    db->UpdateBlob(FormatSQL(slide ? u"UPDATE slide SET thumbnail=?, thumbnail_rev=%d WHERE %s"
                                   : u"UPDATE presentation SET thumbnail=?, thumbnail_rev=%d WHERE %s",
                             Info->Revision, rows),
                   stream);
    std::lock_guard<std::mutex> lock(FCountLock);
    // Counts blobs written, before the batch is committed.
    ++FThumbCounts.Saves;
  } catch (const std::exception& E) {
    Log(u"Schedule: a thumbnail was not stored: " + ErrorText(E));
    // The rollback also undoes the earlier pictures of this batch. Their rows keep the old
    // thumbnail_rev, so DoFindImage does not find them and they are built again when needed.
    if (FTNBTranStarted) EndThumbnailBatch(false);
  } catch (...) {
    if (FTNBTranStarted) EndThumbnailBatch(false);
  }
}

// ---------------------------------------------------------------------------
// Rendering

namespace {

struct TItemState {
  ThxPresentationType Type = ptNone;
  bool Ready = false;
  int ErrorNo = 0;
};

// Reads the state straight from the database, not from a loaded copy. A missing row and the type
// ptNone both answer false, on which the render gives up.
bool ReadItemState(ThxSQLDB& DB, int64_t PresRowID, TItemState& State) {
  std::unique_ptr<ThxDataSet> row = DB.ExecSQLResultTable(
      FormatSQL(u"SELECT presentation_type, ready, error_no FROM presentation WHERE rowid=%d LIMIT 1", PresRowID));
  if (!row->First()) return false;
  State.Type = ThxPresentationType(row->FieldByName(u"presentation_type")->AsInteger());
  State.Ready = row->FieldByName(u"ready")->AsInteger() != 0;
  State.ErrorNo = row->FieldByName(u"error_no")->AsInteger();
  return State.Type != ptNone;
}

}  // namespace

// One render under the controller lock. Answers whether a render was tried;
// Retry tells that the device failed and was reset, so the caller may try
// once more.
static bool RenderScheduleThumbnail(ThxDataSourceSchedule& Source, ThxScheduleItemCache& List, ThxSQLDB& DB,
                                    ThxPaintedShowController& Controller, std::u16string& LastPresHash,
                                    ThxSlideThumbnailInfo& Info, int ThumbWidth, int ThumbHeight, bool& Retry);

// Runs on the handle's thread. It makes sure that no batch is open, then lets
// RenderThumbnailWithReset call RenderScheduleThumbnail, again after a device reset if needed. The
// picture is left in Info, and DoThreadSaveImages stores it later.
void ThxDataSourceSchedule::DoThreadBuildImage(ThxSlideThumbnailInfo& Info, int ThumbWidth, int ThumbHeight) {
  // An open batch holds the controller lock and a transaction on the same connection. The render
  // may import a PowerPoint file in a transaction of its own, and a device reset waits for the
  // main thread, which may want that lock. So the batch is committed first.
  if (FTNBTranStarted && FTNBThread == std::this_thread::get_id()) EndThumbnailBatch(true);
  {
    std::lock_guard<std::mutex> lock(FCountLock);
    ++FThumbCounts.Builds;
  }
  std::shared_ptr<ThxSQLDB> db = SharedThreadDB();
  ThxPaintedShowController* controller = FScheduleSelector->ThumbnailShowController();
  if (!FActive || !db || !controller || Info.PresRowID == 0) return;
  // The flag is read and cleared in one step, so a request that arrives just afterwards is kept
  // for the next build. An empty hash makes the render load the item again.
  if (FForgetLastPresHash.exchange(false)) FLastPresHash.clear();
  bool rendered = false;
  try {
    // The callback answers false when nothing was rendered, which ends the attempt. Answering true
    // with Good set to false reports a failed device, which is what makes a reset necessary.
    rendered = RenderThumbnailWithReset(controller, [&](bool& Good) {
      bool retry = false;
      if (!RenderScheduleThumbnail(*this, *FScheduleSelector, *db, *controller, FLastPresHash, Info, ThumbWidth,
                                   ThumbHeight, retry))
        return false;
      Good = !retry;
      return true;
    });
  } catch (const std::exception& E) {
    Log(u"Schedule: a thumbnail could not be rendered: " + ErrorText(E));
    // After an exception the controller may hold a partly loaded item, so the next build must not
    // trust the remembered hash.
    FLastPresHash.clear();
    return;
  }
  if (rendered) {
    std::lock_guard<std::mutex> lock(FCountLock);
    ++FThumbCounts.Renders;
  }
}

static bool RenderScheduleThumbnail(ThxDataSourceSchedule& Source, ThxScheduleItemCache& List, ThxSQLDB& DB,
                                    ThxPaintedShowController& Controller, std::u16string& LastPresHash,
                                    ThxSlideThumbnailInfo& Info, int ThumbWidth, int ThumbHeight, bool& Retry) {
  // Held for the whole render, because item and slide point into the controller's list and must
  // stay valid until the picture has been copied.
  ThxScopedModelLock<ThxShowController> lock(&Controller);
  Controller.SetOutputSize(TRect(0, 0, ThumbWidth, ThumbHeight));
  Controller.SetTargetSize(List.ThumbnailTargetSize());
  ThxPresentation* item = nullptr;
  ThxSlide* slide = nullptr;
  int reloads = 0;
  bool imported = false;
  // Each pass reads the item's state and hash again. The loop repeats after an import or when the
  // slide is missing, and both cases are bounded, by imported and by reloads.
  for (;;) {
    TItemState state;
    if (!ReadItemState(DB, Info.PresRowID, state)) return false;
    const std::u16string hash = ThxPresentationsLoader::PresDBToHash(DB, Info.PresRowID);
    item = Controller.FindPresentationByDBID(Info.PresRowID);
    // Consecutive thumbnails of one unchanged item reuse the loaded copy. It is loaded again when
    // the stored content gives another hash or when the controller no longer has the item.
    if (hash != LastPresHash || !item) {
      Controller.ClearPresentations();
      const std::shared_ptr<ThxPresentation> global = List.GlobalThemeRef();
      const std::shared_ptr<ThxPresentation> theme = List.DefaultThemeRef(state.Type);
      ThxPresentationsLoader::DBToPresentation(List.FFileMgr, &Controller.PresentationList(), &DB, std::string(),
                                               global.get(), theme.get(), Utf8ToUtf16(DB.DBFilePath() + "media/"),
                                               u"", Info.PresRowID, List.FPreferDBGlobal, true);
      // Set only after the load has succeeded, so the hash does not stand for content that was
      // never loaded.
      LastPresHash = hash;
      item = Controller.FindPresentationByDBID(Info.PresRowID);
    }
    if (!item) return false;
    // Not ready with error 0 means that the slides have yet to be extracted. A non-zero error is
    // left alone, so an item whose file is missing is not imported again and again.
    if (state.Type == ptPowerPoint && !state.Ready && state.ErrorNo == 0) {
      ThxShowResource* resource = ThxPresentationsLoader::GetPowerPointResource(item);
      const ThxRelativePathType kind =
          TzvFileMgr::GetRelativePathType(Utf16ToUtf8(OrgFileName(resource)));
      // A file of the presentation library is imported by the library.
      if (kind != rptPresentations) {
        // One import per render: a stored item that is still not ready is
        // left to the next paint.
        if (imported || !Source.ImportPowerPointForThumbnail(DB, ImageFileName(resource), item, kind)) return false;
        imported = true;
        // The import clears the controller's presentations, so item must not be used after it.
        // Clearing the hash and starting over loads the newly stored slides.
        LastPresHash.clear();
        continue;
      }
    }
    const ThxPresentationType type = item->PresentationType();
    // A slide row id of 0 asks for the item's own thumbnail, which is taken from its first slide.
    if (Info.SlideRowID == 0) {
      // The loaded content may be newer than the request. If the thumbnail was queued for revision
      // 5 and the item now wants 6, the picture shows the state of 6 and is labelled so. With 5,
      // DoThreadSaveImages would find no row that wants it.
      if (item->ThumbDesiredRev() != Info.Revision) Info.Revision = item->ThumbDesiredRev();
      Controller.SetClearScreen(type != ptPowerPoint && type != ptWeb);
      item->SetWantThumbnail(true);
      item->SetCurrentSlideNumLow(1);
      slide = item->CurrentSlide();
      break;
    }
    slide = item->FindSlideByID(Info.SlideRowID);
    if (slide) {
      if (slide->ThumbDesiredRev() != Info.Revision) Info.Revision = slide->ThumbDesiredRev();
      item->SetWantThumbnail(false);
      Controller.SetClearScreen(false);
      break;
    }
    // The slide was deleted or moved to another item after its thumbnail
    // was queued: the item is read again, and a slide still missing then is
    // given up, so the thread goes on with the next thumbnail.
    if (reloads >= ThxDataSourceSchedule::kMissingSlideReloads) return false;
    ++reloads;
    LastPresHash.clear();
  }
  // Covers an item without a current slide, for instance one that has no slides at all.
  if (!slide) return false;
  {
    ThxScopedLoad load(item);
    Controller.GoLive(lsSlide, slide, false, true);
  }
  if (!Controller.ThumbnailResultGood) {
    // The device is reset by the caller, without the controller's lock: the
    // reset waits for the main thread, which may be waiting for that lock.
    Retry = true;
    return true;
  }
  // If no picture was made, Info's image is left as it was. DoThreadSaveImages skips an empty one,
  // so a failed render is not stored as done.
  const ThxBitmap* picture = Info.SlideRowID != 0 ? slide->Thumbnail() : item->Thumbnail();
  if (picture) Info.Image().Assign(*picture);
  // Passes the new picture on to remote clients. This is how a client gets an image for which
  // RequestRemoteThumbnail first answered null.
  if (!List.FScheduleCheckView)
    if (std::shared_ptr<IhxRemoteDelegate> delegate = RemoteDelegate())
      delegate->UpdateSlideImage(rsrtSchedule, Info.PresRowID, Info.SlideRowID, Info.Image().Width(),
                                 Info.Image().Height(), Info.Image());
  // The list takes the picture over only if its thumbnail size is still the one this render used.
  // After a resize the picture would have the wrong size.
  if (ThumbWidth == List.FThumbWidth && ThumbHeight == List.FThumbHeight) List.TakeThreadThumbnail(Info);
  return true;
}

// Copies a picture from the thumbnail thread into the item the list has loaded, under FPresLock.
// If another item is loaded by now, nothing is done. The target gets a bitmap of its own, and both
// of its revisions are set to the same value, which marks the picture as current.
void ThxScheduleItemCache::TakeThreadThumbnail(ThxSlideThumbnailInfo& Info) {
  std::lock_guard<ThxCriticalSection> lock(FPresLock);
  if (!FPresentation || FPresentation->dbid() != Info.PresRowID) return;
  auto take = [&Info](auto& Target) {
    auto picture = std::make_unique<ThxBitmap>();
    picture->Assign(Info.Image());
    Target.SetThumbnail(std::move(picture));
    Target.SetThumbRev(Info.Revision);
    Target.SetThumbDesiredRev(Info.Revision);
  };
  if (Info.SlideRowID != 0) {
    if (ThxSlide* slide = FPresentation->FindSlideByID(Info.SlideRowID)) take(*slide);
  } else {
    take(*FPresentation);
  }
}

// ---------------------------------------------------------------------------
// PowerPoint items

bool ThxDataSourceSchedule::ImportFailedBefore(int64_t PresRowID, const std::u16string& FileName) {
  const TFileState file = LookUpFile(FileName);
  std::lock_guard<std::mutex> lock(FFailedImportLock);
  for (const TFailedImport& failed : FFailedImports)
    if (failed.PresRowID == PresRowID && failed.FileName == FileName)
      return failed.Size == file.Size && CompareFileDates(failed.Time, file.Time) == 0;
  return false;
}

void ThxDataSourceSchedule::RememberFailedImport(int64_t PresRowID, const std::u16string& FileName) {
  const TFileState file = LookUpFile(FileName);
  std::lock_guard<std::mutex> lock(FFailedImportLock);
  // The item's older records go first, so there is at most one per item. ImportFailedBefore and
  // CheckPowerPointItem rely on that.
  std::erase_if(FFailedImports, [PresRowID](const TFailedImport& f) { return f.PresRowID == PresRowID; });
  FFailedImports.push_back({PresRowID, FileName, file.Size, file.Time});
}

// Allows the import again even though the file is unchanged. RefreshThumbnails uses it to let the
// user force a new attempt.
void ThxDataSourceSchedule::ForgetFailedImport(int64_t PresRowID) {
  std::lock_guard<std::mutex> lock(FFailedImportLock);
  std::erase_if(FFailedImports, [PresRowID](const TFailedImport& f) { return f.PresRowID == PresRowID; });
}

// Called by RenderScheduleThumbnail while it holds the controller lock. It extracts the slides
// into a temporary folder, builds a new presentation from them and stores it over the old row
// under the same identity. The answer is true only if the new slides were committed; the caller
// must then load the item again.
bool ThxDataSourceSchedule::ImportPowerPointForThumbnail(ThxSQLDB& DB, const std::u16string& PowerPointFile,
                                                         ThxPresentation* Presentation,
                                                         ThxRelativePathType PathType) {
  if (!Presentation) return false;
  // Copied now because Presentation belongs to the controller's list, which is cleared near the
  // end, while the row id is still needed after that.
  const int64_t rowID = Presentation->dbid();
  // Without a new file to read, an extraction that failed would only fail
  // again (and queue the next attempt): it waits for the file or a refresh.
  if (ImportFailedBefore(rowID, PowerPointFile)) return false;
  {
    std::lock_guard<std::mutex> lock(FCountLock);
    ++FThumbCounts.Imports;
  }
  TzvFileMgr& fileMgr = FScheduleSelector->FileManager();
  std::string folder;
  try {
    folder = AddPathDelimiter(CreateUniqueFolder(fileMgr.TempPath() + "pcPPT", Utf16ToUtf8(CreateUID()) + "-"));
  } catch (const std::exception& E) {
    Log(u"Schedule: no folder for the slides of " + PowerPointFile + u": " + ErrorText(E));
    return false;
  }
  // Removes the folder on every way out, exceptions included. It is declared before the new
  // presentation is built, so the extracted files are still there while the database write reads
  // them. The error_code form keeps the destructor from throwing.
  struct TFolderRemover {
    std::string Folder;
    ~TFolderRemover() {
      std::error_code ec;
      std::filesystem::remove_all(Folder, ec);
    }
  } remover{folder};

  ThxPowerPointExtractInfo extracted;
  // Both settings must be on: allowing the full PowerPoint in general is not enough to use it for
  // thumbnails.
  const bool full = UserSetting(u"Use_Full_PowerPoint") && UserSetting(u"Build_Thumbnails_with_PowerPoint");
  const int result = ExtractPowerPointThumbnails(FScheduleSelector->ThumbnailParentWindow(), kExtractWidth, full,
                                                 folder, Utf16ToUtf8(PowerPointFile), extracted);
  if (result != 0) {
    Log(u"Schedule: the slides of " + PowerPointFile + u" were not extracted: " + extracted.ErrorMessage);
    RememberFailedImport(rowID, PowerPointFile);
    return false;
  }
  try {
    std::unique_ptr<ThxPresentation> fresh(ThxPresentationsLoader::PowerPointFilesToPresentationLow(
        &fileMgr, nullptr, PowerPointFile, Utf8ToUtf16(folder), Presentation->UID(), extracted.Title,
        extracted.Author, extracted.AspectRatio, extracted.SlideCount));
    if (!fresh) return false;
    // The new presentation takes over both UIDs because the thumbnail queries look items up by
    // them.
    fresh->SetUID(Presentation->UID());
    fresh->SetRevUID(Presentation->RevUID());
    // The slides are new: a new layout revision makes every cached copy of
    // the item (the list's, the thumbnail thread's) be read again.
    fresh->SetLayoutRev(NewRevisionNumber());
    // The picture keeps the revision the paint asked for, so that one
    // change of the file gives one new revision.
    fresh->SetThumbDesiredRev(Presentation->ThumbDesiredRev());
    ThxPresentationsLoader::AssignRowIDs(fresh.get(), Presentation);
    fresh->SetNotes(Presentation->Notes());
    const std::string fileName = Utf16ToUtf8(PowerPointFile);
    const std::string ownMedia = DB.DBFilePath() + "media/";
    // A file inside the schedule's own media folder, or one with a media path, keeps the item's
    // present title. For any other file the title read from the PowerPoint file stays.
    if (fileName.compare(0, ownMedia.size(), ownMedia) == 0 || PathType == rptMedia)
      fresh->SetTitle(Presentation->Title());

    ThxScheduleTransaction transaction(DB);
    // The item can be deleted while the extraction runs. Checking inside the transaction keeps the
    // write from bringing it back, and leaving without Commit stores nothing.
    if (DB.ExecSQLResultInt(FormatSQL(u"SELECT rowid FROM presentation WHERE rowid=%d", rowID)) == 0) return false;
    // The item keeps its place: its stored order index.
    const int64_t orderIndex =
        DB.ExecSQLResultInt(FormatSQL(u"SELECT order_index FROM presentation WHERE rowid=%d", rowID));
    ThxPresentationsLoader loader;
    loader.PresentationToDBLow(&fileMgr, DB, fresh.get(), 0, int(orderIndex), false, true);
    transaction.Commit();
  } catch (const std::exception& E) {
    Log(u"Schedule: the slides of " + PowerPointFile + u" were not stored: " + ErrorText(E));
    RememberFailedImport(rowID, PowerPointFile);
    return false;
  }
  ForgetFailedImport(rowID);
  // The stored item replaces the loaded one; its summary is read again.
  if (ThxShowController* controller = Presentation->ShowController()) controller->ClearPresentations();
  FScheduleSelector->PresenationInfo().RemoveRowID(true, rowID);
  // This code runs on the thumbnail thread, while the list may only be refreshed on the main
  // thread.
  QueueOnMainThread([this] { FScheduleSelector->ScheduleRefresh(); });
  return true;
}

// Ready and ErrorNo come in with the stored state and go out with the state to show. The file on
// disk is compared with the stored size and date. Files of the presentation library take their
// state from the library, other files have theirs set back so that the thumbnail thread imports
// them again. The database is changed only when ItemRow is true.
void ThxDataSourceSchedule::CheckPowerPointItem(const ThxPresentationsQuickInfo* Info, bool& Ready, int& ErrorNo,
                                                int Index, bool ItemRow) {
  // An item without a PowerPoint file has nothing to check.
  if (!Info || !FActive || Info->PowerPointFileName.empty()) return;
  const TFileState file = LookUpFile(Info->PowerPointFileName);
  if (!file.Found) {
    // A missing file is only reported to the caller here. Nothing is written, so the stored state
    // applies again as soon as the file is back.
    Ready = true;
    ErrorNo = kFileNotFound;
    return;
  }
  // The stored values are kept because Ready and ErrorNo change below, and the decisions to write
  // compare against what the database holds.
  const bool storedReady = Ready;
  const int storedError = ErrorNo;
  // The date counts only for an item that is ready. With a stored size of 4096, a file of 5000
  // bytes is stale in either case, while a new date at the same size is stale only when slides
  // have already been imported.
  const bool stale = int64_t(file.Size) != Info->PowerPointSize ||
                     (Ready && CompareFileDates(file.Time, Info->PowerPointModifiedDate) != 0);
  if (stale) {
    Ready = false;
    ErrorNo = 0;
  }
  std::shared_ptr<ThxSQLDB> db = SharedDB();
  if (!db) return;
  TzvFileMgr& fileMgr = FScheduleSelector->FileManager();
  const std::string relative = fileMgr.AbsolutePathToRelativePath(Utf16ToUtf8(Info->PowerPointFileName));
  // The library imports its own files, so this branch always returns and never reaches the
  // schedule's own reset below.
  if (TzvFileMgr::GetRelativePathType(relative) == rptPresentations) {
    try {
      std::unique_ptr<ThxDataSet> row = db->ExecSQLResultTable(FormatSQL(
          u"SELECT ready, error_no, presentation_id FROM %s.file_item WHERE file_item_uid=%s OR (path=%s AND "
          u"filename=%s) LIMIT 1",
          u"presentations", SingleQuoted(Info->PowerPointUID),
          SingleQuoted(Utf8ToUtf16(TzvFileMgr::ExtractRelativePath(relative))),
          SingleQuoted(Utf8ToUtf16(TzvFileMgr::ExtractRelativeFileName(relative)))));
      if (!row->First()) {
        Ready = true;
        ErrorNo = kFileNotFound;
        return;
      }
      const bool libraryReady = row->FieldByName(u"ready")->AsInteger() != 0;
      const int libraryError = row->FieldByName(u"error_no")->AsInteger();
      // Compares with the state after the stale test. A changed file has set Ready to false here,
      // so a library that is ready again differs and leads to the replacement below, even if the
      // stored row already said ready.
      if (libraryReady == Ready && libraryError == ErrorNo) return;
      Ready = libraryReady;
      ErrorNo = libraryError;
      if (!ItemRow) return;
      if (!libraryReady || libraryError != 0) {
        // The stale test may have changed only the local values. For a stored state of not ready
        // with error 5, a stale file gives error 0 here; if the library also reports 5, the row is
        // already right and is not written on each paint.
        if (libraryReady == storedReady && libraryError == storedError) return;
        db->ExecSQL(FormatSQL(u"UPDATE presentation SET ready=%d, error_no=%d WHERE rowid=%d", int(Ready), ErrorNo,
                              Info->RowID));
        std::lock_guard<std::mutex> lock(FCountLock);
        ++FThumbCounts.StateWrites;
        return;
      }
      // The library's ready presentation replaces the item, at its stored
      // order index (the row position is wrong below an expanded item).
      const std::shared_ptr<ThxPresentation> global = FScheduleSelector->GlobalThemeRef();
      std::unique_ptr<ThxPresentation> library(ThxPresentationsLoader::DBToPresentation(
          &fileMgr, nullptr, nullptr, fileMgr.DataPath() + "PresentationLayouts.db", global.get(), nullptr,
          Utf8ToUtf16(fileMgr.MediaDataPath()), u"", row->FieldByName(u"presentation_id")->AsInt64(), false,
          false));
      // The old item supplies the row ids for the library's presentation, so that it takes the old
      // one's place. If either of the two cannot be loaded, the stored item stays as it is.
      std::unique_ptr<ThxPresentation> old = FScheduleSelector->LoadFromScheduleDB(Info->RowID);
      if (!library || !old) return;
      ThxPresentationsLoader::AssignRowIDs(library.get(), old.get());
      ThxScheduleTransaction transaction(*db);
      const int64_t orderIndex =
          db->ExecSQLResultInt(FormatSQL(u"SELECT order_index FROM presentation WHERE rowid=%d", Info->RowID));
      ThxPresentationsLoader::PresentationToDB(&fileMgr, *db, library.get(), 0, int(orderIndex), false, true);
      transaction.Commit();
      {
        std::lock_guard<std::mutex> lock(FCountLock);
        ++FThumbCounts.StateWrites;
      }
      // The cached summary still describes the replaced item. It is dropped before the refresh is
      // queued, so the refresh reads the new one.
      FScheduleSelector->PresenationInfo().RemoveRowID(true, Info->RowID);
      QueueOnMainThread([this] {
        FScheduleSelector->ScheduleRefresh();
        FScheduleSelector->ScheduleRepaint();
      });
    } catch (const std::exception& E) {
      Log(u"Schedule: the library state of " + Info->PowerPointFileName + u" was not read: " + ErrorText(E));
    }
    return;
  }
  // A file that is up to date needs no write, and a row that is not the item's own leaves the
  // write to the item row.
  if (!stale || !ItemRow) return;
  // Written only when the stored state changes, or when the file changed
  // since an import failed; otherwise every paint would give the item a new
  // revision and queue another import.
  const bool stateChanges = storedReady != Ready || storedError != ErrorNo;
  bool fileChangedSinceFailure = false;
  {
    std::lock_guard<std::mutex> lock(FFailedImportLock);
    for (const TFailedImport& failed : FFailedImports)
      if (failed.PresRowID == Info->RowID)
        fileChangedSinceFailure =
            failed.Size != file.Size || CompareFileDates(failed.Time, file.Time) != 0;
  }
  if (!stateChanges && !fileChangedSinceFailure) return;
  try {
    // The new desired revision makes the row ask for a new thumbnail. Ready 0 with error 0 then
    // makes RenderScheduleThumbnail import the file before it renders.
    db->ExecSQL(FormatSQL(u"UPDATE presentation SET thumbnail_desired_rev=%d, ready=%d, error_no=%d WHERE rowid=%d",
                          NewSequenceNumber(), int(Ready), ErrorNo, Info->RowID));
    // Forgotten only after the update has succeeded. If the update throws, the record stays and
    // the next paint tries again.
    if (fileChangedSinceFailure) ForgetFailedImport(Info->RowID);
    std::lock_guard<std::mutex> lock(FCountLock);
    ++FThumbCounts.StateWrites;
  } catch (const std::exception& E) {
    Log(u"Schedule: the state of item " + FormatSQL(u"%d", Info->RowID) + u" was not stored: " + ErrorText(E));
  }
  (void)Index;
}

// ---------------------------------------------------------------------------
// The list's side

void ThxScheduleSelector::CreateThumbnailWindow() {
  if (FPresentationWinTN) return;
  // Without a render device the rows show empty thumbnails; a later open
  // tries again.
  std::unique_ptr<ThxPresentationWin> window;
  try {
    window = CreateThumbnailDisplay(this, kThumbnailWindowSize, FOutputSize, FOutputSize);
  } catch (const std::exception& E) {
    Log(u"Schedule: the thumbnail display could not be made: " + ErrorText(E));
    return;
  }
  if (ThxPaintedShowController* controller = window->ShowController()) controller->MainShowController = true;
  FPresentationWinTN = std::move(window);
}

ThxPaintedShowController* ThxScheduleSelector::ThumbnailShowController() {
  return FPresentationWinTN ? FPresentationWinTN->ShowController() : nullptr;
}

ThxWinControl* ThxScheduleSelector::ThumbnailParentWindow() { return this; }

void ThxScheduleSelector::SetThumbnailBuilderOwner(ThxSlideThumbnailBuilder* Value) {
  // Kept for a data source made later (the list makes it with its window).
  FThumbnailBuilderOwner = Value;
  if (FDataSourceSchedule) FDataSourceSchedule->SetThumbnailBuilderOwner(Value);
}

// The row is looked up again at the time of the repaint, because it may have moved or left the
// list since its thumbnail was queued.
void ThxScheduleSelector::RepaintThumbnailRow(int64_t RowID) {
  if (!FDataSourceSchedule) return;
  const int index = FDataSourceSchedule->GetIndex(RowID);
  if (index > 0) InvalidateIndex(index);
}

void ThxScheduleSelector::ScheduleRepaint() { Invalidate(); }

void ThxScheduleSelector::ScheduleRefresh() {
  // Queued calls can arrive after the list was closed, so an inactive list ignores them.
  if (Active()) RefreshData();
}

// A repaint is enough, because painting the rows checks their PowerPoint files again.
void ThxScheduleSelector::UpdatePowerPointReadyStatus() { Invalidate(); }

namespace {

// A connection of its own on the open schedule's database.
std::unique_ptr<ThxSQLDB> OpenScheduleConnection(ThxDataSourceSchedule& Source) {
  ThxSQLDB* db = Source.DB();
  if (!db) return nullptr;
  return TzvDatabase::OpenPresentationLayout(db->DBFileName(), Source.DataPath());
}

}  // namespace

// Works on whole items. If only slides are selected, the item of the first one is refreshed; in a
// mixed selection the slides are skipped and the selected items are used. All changes go into one
// transaction, so a failure leaves every row as it was.
void ThxScheduleSelector::RefreshThumbnails() {
  if (!Active()) return;
  std::vector<int64_t> selected = SelectedRowIDs();
  std::vector<int64_t> items;
  // The record type is part of the row id: 1 marks a slide and 0 an item. The test for an empty
  // selection is needed because all_of is true for an empty range.
  const bool onlySlides = !selected.empty() && std::all_of(selected.begin(), selected.end(), [](int64_t RowID) {
    return GetRecTypeRowID(RowID) == 1;
  });
  if (onlySlides) {
    const int index = FDataSourceSchedule->GetIndex(selected.front());
    ThxSelectorNode* node = index > 0 ? FDataSourceSchedule->GetNodeAtIndex(index) : nullptr;
    if (node && node->ParentNode()) items.push_back(node->ParentNode()->RowID());
  } else {
    for (int64_t rowID : selected)
      if (GetRecTypeRowID(rowID) == 0) items.push_back(rowID);
  }
  try {
    std::unique_ptr<ThxSQLDB> db = OpenScheduleConnection(*FDataSourceSchedule);
    if (!db) return;
    ThxScheduleTransaction transaction(*db);
    for (int64_t rowID : items) {
      ThxPresentationType type = ptNone;
      bool ready = false;
      int errorNo = 0;
      int64_t revision = 0;
      if (!GetScheduleInfo(rowID, type, ready, errorNo, revision)) continue;
      // Without this, ImportFailedBefore would refuse the file for as long as it is unchanged, and
      // the refresh would have no effect.
      FDataSourceSchedule->ForgetFailedImport(rowID);
      if (type != ptPowerPoint) {
        ThxPresentationsLoader::SpoilThumbnailsForPresentation(*db, rowID);
        continue;
      }
      std::unique_ptr<ThxPresentationsQuickInfo> info;
      if (!LoadPresentationIfNeeded(type, 0, rowID, 0, revision, info) || !info) continue;
      ready = false;
      errorNo = 0;
      // Starts with a comma because it is placed after error_no in the UPDATE below. Revision 42
      // for row 9 gives "SET ready=0, error_no=0 , thumbnail_desired_rev=42 WHERE rowid=9"; an
      // empty text leaves the statement valid and the revision unchanged.
      std::u16string newRevision = FormatSQL(u", thumbnail_desired_rev=%d", NewSequenceNumber());
      if (LookUpFile(info->PowerPointFileName).Found) {
        TzvFileMgr& fileMgr = FileManager();
        const std::string relative = fileMgr.AbsolutePathToRelativePath(Utf16ToUtf8(info->PowerPointFileName));
        if (TzvFileMgr::GetRelativePathType(relative) == rptPresentations) {
          db->ExecSQL(FormatSQL(
              u"UPDATE %s.file_item SET ready=%d, error_no=%d WHERE file_item_uid=%s OR (path=%s AND filename=%s)",
              u"presentations", 0, 0, SingleQuoted(info->PowerPointUID),
              SingleQuoted(Utf8ToUtf16(TzvFileMgr::ExtractRelativePath(relative))),
              SingleQuoted(Utf8ToUtf16(TzvFileMgr::ExtractRelativeFileName(relative)))));
          // The library's entry was set back to not ready, and the helper is told so that the file
          // can be processed again. The item keeps its revision, because CheckPowerPointItem
          // replaces it once the library is ready.
          GetHelperConnection().DataChanged(Utf8ToUtf16(fileMgr.ActiveProfileName()), int32_t(ptPresentation), 0);
          newRevision.clear();
        }
      } else {
        // The same pair of values that CheckPowerPointItem reports for a missing file, so the
        // stored and the painted state agree.
        ready = true;
        errorNo = kFileNotFound;
      }
      db->ExecSQL(FormatSQL(u"UPDATE presentation SET ready=%d, error_no=%d %s WHERE rowid=%d", int(ready), errorNo,
                            newRevision, rowID));
    }
    transaction.Commit();
  } catch (const std::exception& E) {
    Log(u"Schedule: thumbnails were not refreshed: " + ErrorText(E));
    return;
  }
  Invalidate();
}

// Does not wait for a render. A finished picture is returned at once; otherwise the build is
// queued and null is returned. The requested size is not used: pictures have the height of the
// list's own thumbnails.
std::unique_ptr<ThxBitmap> ThxScheduleSelector::RequestRemoteThumbnail(int64_t PresRowID, int64_t SlideRowID, int,
                                                                      int) {
  if (!Active()) return nullptr;
  ThxSlideThumbnailBuilderHandle* builder = FDataSourceSchedule->ThumbnailBuilder();
  ThxSQLDB* db = FDataSourceSchedule->DB();
  if (!builder || !db) return nullptr;
  // Slides and items share one id space in the list, so a slide's database id is converted with
  // record type 1. The item's id is used as it is.
  const int64_t rowID = SlideRowID != 0 ? DBRowIDToRowID(SlideRowID, 1) : PresRowID;
  ThxSlideThumbnailInfoPtr info = builder->CreateThumbnailInfo(*db, rowID, PresRowID, SlideRowID, FThumbHeight);
  if (!info) return nullptr;
  auto bitmap = std::make_unique<ThxBitmap>();
  if (builder->GetThumbnail(*info, bitmap.get(), false) && !bitmap->IsEmpty()) return bitmap;
  builder->BuildThumbnail(*info);
  return nullptr;
}

// Answers whether a connection of the schedule was changed. After an exception the answer is
// false, even if a change had been found, because the transaction was not committed.
bool ThxScheduleSelector::UpdateResourceConnections(const std::u16string& MediaUID, const std::u16string& FileName,
                                                    ThxUpdateAction Action) {
  if (!Active()) return false;
  bool changed = false;
  try {
    std::unique_ptr<ThxSQLDB> db = OpenScheduleConnection(*FDataSourceSchedule);
    if (!db) return false;
    ThxScheduleTransaction transaction(*db);
    changed = ThxPresentationsLoader::UpdateResourceConnections(FFileMgr, *db, MediaUID, FileName, Action, true);
    if (changed) Invalidate();
    transaction.Commit();
  } catch (const std::exception& E) {
    Log(u"Schedule: media connections were not updated: " + ErrorText(E));
    return false;
  }
  return changed;
}

// Answers whether the schedule has PowerPoint resources for this original file name, not whether
// rows were changed. So the answer stays true when no item uses them or when a later statement
// fails and is logged.
bool ThxScheduleSelector::UpdatePowerPointConnections(const std::u16string& FileName, ThxUpdateAction Action) {
  if (!Active()) return false;
  bool result = false;
  try {
    std::unique_ptr<ThxSQLDB> db = OpenScheduleConnection(*FDataSourceSchedule);
    if (!db) return false;
    ThxScheduleTransaction transaction(*db);
    ThxInt64List resources;
    // Only resources without a stored file name of their own are taken. The LEFT JOIN lets a
    // missing name show up as NULL, and an empty name counts the same.
    db->ExecSQLWithIntArray(
        FormatSQL(u"SELECT resource_id FROM resource_powerpoint LEFT JOIN file f ON f.rowid=file_id WHERE "
                  u"original_filename=%s AND (f.filename IS NULL OR f.filename='')",
                  SingleQuoted(FileName)),
        resources, slaCopy, false);
    if (resources.Count() == 0) return false;
    result = true;
    // A check only asks whether the file is in use, so it leaves before anything is written.
    if (Action == utaCheck) return true;
    ThxInt64List items;
    // Goes from the resources to the items that show them: a resource can be an element's
    // background, foreground or shape, the element belongs to a slide, and the slide to an item.
    // DISTINCT lists an item once however many of its slides match.
    db->ExecSQLWithIntArray(
        FormatSQL(u"SELECT DISTINCT presentation_id FROM slide WHERE rowid in (SELECT slide_id FROM element WHERE "
                  u"%s OR %s OR %s)",
                  SQLIDListCondition(resources, u"background_resource_id"),
                  SQLIDListCondition(resources, u"foreground_resource_id"),
                  SQLIDListCondition(resources, u"shape_resource_id")),
        items, slaCopy, false);
    if (items.Count() == 0) return true;
    const std::u16string rows = SQLIDListCondition(items, u"rowid");
    switch (Action) {
      // Deletes the whole items, not just the slides that use the file.
      case utaDelete: db->ExecSQL(FormatSQL(u"DELETE FROM presentation WHERE %s;", rows)); break;
      // Ready 0 with error 0 is the state in which RenderScheduleThumbnail imports the file, so
      // the slides are read again at the next render.
      case utaAdd: db->ExecSQL(FormatSQL(u"UPDATE presentation SET ready=0, error_no=0 WHERE %s;", rows)); break;
      case utaUpdate: {
        // FileName arrives as a relative path, as it is stored, and has to be made absolute before
        // the file can be looked up. A missing file gets the error number, which keeps the
        // renderer from trying to import it.
        const std::string absolute = FileManager().RelativePathToAbsolutePath(Utf16ToUtf8(FileName));
        if (LookUpFile(Utf8ToUtf16(absolute)).Found)
          db->ExecSQL(FormatSQL(u"UPDATE presentation SET ready=0, error_no=0 WHERE %s;", rows));
        else
          db->ExecSQL(FormatSQL(u"UPDATE presentation SET ready=0, error_no=%d WHERE %s;", kFileNotFound, rows));
        break;
      }
      default: break;
    }
    transaction.Commit();
  } catch (const std::exception& E) {
    Log(u"Schedule: PowerPoint connections were not updated: " + ErrorText(E));
  }
  return result;
}

}  // namespace zv
