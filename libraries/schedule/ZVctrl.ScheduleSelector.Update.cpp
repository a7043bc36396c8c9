// The schedule list's rebuilds: the copies of a song, a media item or a
// library presentation brought back in step with the library row they were
// made from, an edited item written back, and the transaction frame the row
// edits share. Every rebuild is one transaction: a failure keeps the old
// items.
#include <algorithm>

#include "HX.DataSet.h"
#include "HX.GUID.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.ProfileDB.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZVctrl.ScheduleSelector.h"

namespace zv {

namespace {

// Both kind tests compare enum positions, so they hold only while ptVideo to ptAudio, and ptTheme
// to ptScriptureTheme below, stay unbroken runs. A new enum value placed inside a run joins that
// group.
bool IsMediaType(ThxPresentationType Type) { return Type >= ptVideo && Type <= ptAudio; }
bool IsThemeType(ThxPresentationType Type) { return Type >= ptTheme && Type <= ptScriptureTheme; }

// Reads the first column of each row into a vector, which is empty when the query finds nothing.
// Having the ids in hand first lets the worker delete and store presentation rows while it walks
// them.
std::vector<int64_t> IDsOf(ThxSQLDB& DB, const std::u16string& SQL) {
  std::vector<int64_t> ids;
  std::unique_ptr<ThxDataSet> rows = DB.ExecSQLResultTable(SQL);
  for (bool more = rows->First(); more; more = rows->Next()) ids.push_back(rows->GetField(0)->AsInt64());
  return ids;
}

}  // namespace

// ---------------------------------------------------------------------------
// Transaction frame

void ThxScheduleSelector::BeginDBUpdate(ThxDBUpdate& Update, ThxPresentationType SrcType) {
  // The lock comes first and the flag records it, so whichever of EndDBUpdate or AbortDBUpdate
  // finishes the update knows that it owes one unlock.
  LockSelection();
  Update.SelectionLocked = true;
  try {
    const std::string dataPath = FDataSourceSchedule ? FDataSourceSchedule->DataPath() : std::string();
    Update.DB = TzvDatabase::OpenPresentationLayout(FDBFile, dataPath);
    // The library alone, without the extra files of its kind: a song is
    // read in an immediate transaction of its own, which would wait for
    // ever on a media library the schedule's transaction holds.
    if (SrcType == ptSong) {
      Update.SrcDB = ThxPresentationsLoader::OpenSongDB(dataPath, true, false);
    } else if (SrcType != ptNone) {
      // With ptNone neither branch runs and SrcDB stays null. Callers that bring their own
      // presentation object use that, as they read no library.
      std::u16string table, field;
      Update.SrcDB = TzvDatabase::OpenFileTypeDB(dataPath, int32_t(SrcType), false, table, field);
    }
    // The write transaction starts last, once the library is open, so a failure further up has
    // nothing to roll back and the handler only has to drop connections and the lock.
    Update.DB->BeginTransactionImmediate();
  } catch (...) {
    // Nothing of a failed start stays: the selection change is not left
    // locked and the connections go.
    Update.SrcDB.reset();
    Update.DB.reset();
    Update.SelectionLocked = false;
    UnLockSelection();
    throw;
  }
}

// Works from any state of the update: each step tests what is still held, so a missing connection,
// a closed transaction or a released lock is passed over. A rollback error is swallowed because
// callers are already handling an exception, and theirs is the one to be rethrown.
void ThxScheduleSelector::AbortDBUpdate(ThxDBUpdate& Update) {
  if (Update.DB && Update.DB->TransactionLevel() > 0) {
    try {
      Update.DB->Rollback();
    } catch (...) {
    }
  }
  Update.SrcDB.reset();
  Update.DB.reset();
  if (Update.SelectionLocked) {
    // Cleared before unlocking, so a second call cannot release the selection twice.
    Update.SelectionLocked = false;
    UnLockSelection();
  }
}

void ThxScheduleSelector::EndDBUpdate(ThxDBUpdate& Update, bool Cleanup, std::unique_ptr<ThxBucketList> SelectRows) {
  try {
    // The cleanup runs before the commit, so what it removes is undone together with the edit if
    // either of them fails.
    if (Cleanup) {
      ThxPresentationsLoader::CleanupThemes(*Update.DB);
      ThxPresentationsLoader::CleanupResources(*Update.DB);
    }
    Update.DB->Commit();
  } catch (...) {
    AbortDBUpdate(Update);
    throw;
  }
  // From here the edit is committed. Both connections are closed before the refresh, and a refresh
  // that throws gives back the selection lock but does not undo the stored data.
  Update.SrcDB.reset();
  Update.DB.reset();
  try {
    RefreshAfterWrite(std::move(SelectRows));
  } catch (...) {
    if (Update.SelectionLocked) UnLockSelection();
    Update.SelectionLocked = false;
    throw;
  }
  if (Update.SelectionLocked) UnLockSelection();
  Update.SelectionLocked = false;
}

// Runs Work between the begin and the end of an update. BeginDBUpdate and EndDBUpdate clean up
// after their own failures, so only an exception from Work is caught here. Work may fill
// SelectRows in the update, which is then handed on to the refresh.
void ThxScheduleSelector::RunDBUpdate(ThxPresentationType SrcType, bool Cleanup,
                                      const std::function<void(ThxDBUpdate&)>& Work) {
  ThxDBUpdate update;
  BeginDBUpdate(update, SrcType);
  // A refused edit changed nothing, so it does not mark the schedule.
  const bool wasModified = FModified;
  try {
    Work(update);
  } catch (...) {
    AbortDBUpdate(update);
    SetModified(wasModified);
    throw;
  }
  EndDBUpdate(update, Cleanup, std::move(update.SelectRows));
}

// ---------------------------------------------------------------------------
// Songs

void ThxScheduleSelector::UpdateSongsFromSelector(IhxScheduleSongSource& SongSelector) {
  UpdateSongsFromList(SongSelector.SelectedSongRowIDs(), nullptr, false);
}

// A null DstList means each schedule row with the song's uid; otherwise just the listed rows are
// rebuilt.
void ThxScheduleSelector::UpdateSongsFromRowID(int64_t RowID, const std::vector<int64_t>* DstList, bool LyricsOnly) {
  UpdateSongsFromList({RowID}, DstList, LyricsOnly);
}

void ThxScheduleSelector::UpdateSongsFromList(const std::vector<int64_t>& List, const std::vector<int64_t>* DstList,
                                              bool LyricsOnly) {
  // Leaves before a transaction is opened, so an empty selection neither locks the database nor
  // refreshes the list.
  if (List.empty() || !Active()) return;
  RunDBUpdate(ptSong, true, [&](ThxDBUpdate& Update) {
    if (!Update.SrcDB) throw Exception(u"The song library cannot be opened.");
    for (int64_t id : List) {
      const std::u16string uid =
          Update.SrcDB->ExecSQLResultString(FormatSQL(u"SELECT song_item_uid FROM song WHERE rowid=%d LIMIT 1", id));
      // Without a uid the song cannot be matched to its copies, so it is passed over and the rest
      // of the list goes on.
      if (uid.empty()) continue;
      UpdatePresentationsFromPresentationLow(*Update.DB, Update.SrcDB.get(), nullptr, id, uid, ptSong, DstList,
                                             LyricsOnly);
    }
  });
}

void ThxScheduleSelector::UpdateSongsFromPresentation(ThxPresentation* Presentation) {
  if (!Presentation || !Active()) return;
  // The worker takes the content from the object, and the uid too unless that is empty, so the
  // library, row id and uid arguments are left blank.
  RunDBUpdate(ptNone, true, [&](ThxDBUpdate& Update) {
    UpdatePresentationsFromPresentationLow(*Update.DB, nullptr, Presentation, 0, std::u16string(), ptSong, nullptr,
                                           false);
  });
}

// ---------------------------------------------------------------------------
// Media and library presentations

void ThxScheduleSelector::UpdateMediaFromSelector(IhxScheduleMediaSource& MediaSelector) {
  // ptVideo is passed whatever the selection holds: it chooses the library to open and sends the
  // worker down its media branch.
  UpdatePresentationsFromList(MediaSelector.SelectedMediaRowIDs(), ptVideo, nullptr);
}

void ThxScheduleSelector::UpdateMediaFromRowID(int64_t RowID, const std::vector<int64_t>* DstList) {
  UpdatePresentationsFromList({RowID}, ptVideo, DstList);
}

void ThxScheduleSelector::UpdatePresentationsFromSelector(IhxSchedulePresentationSource& PresentationSelector) {
  UpdatePresentationsFromList(PresentationSelector.SelectedPresentationRowIDs(), PresentationSelector.FolderType(),
                              nullptr);
}

void ThxScheduleSelector::UpdatePresentationsFromRowID(int64_t RowID, const std::vector<int64_t>* DstList) {
  UpdatePresentationsFromList({RowID}, ptPresentation, DstList);
}

void ThxScheduleSelector::UpdatePresentationsFromList(const std::vector<int64_t>& List,
                                                      ThxPresentationType PresentationType,
                                                      const std::vector<int64_t>* DstList) {
  if (List.empty() || !Active()) return;
  RunDBUpdate(PresentationType, true, [&](ThxDBUpdate& Update) {
    if (!Update.SrcDB) throw Exception(u"The library of the items cannot be opened.");
    for (int64_t id : List) {
      std::unique_ptr<ThxDataSet> row;
      // For media the id is the row of the media table itself. Otherwise it is a file_item row and
      // the join turns it into a presentation row: if file_item 7 has presentation_id 42, the
      // worker is given 42. A file_item with a nonzero error_no yields no row and is skipped.
      if (IsMediaType(PresentationType))
        row = Update.SrcDB->ExecSQLResultTable(FormatSQL(u"SELECT rowid, media_uid uid FROM media WHERE rowid=%d", id));
      else
        row = Update.SrcDB->ExecSQLResultTable(
            FormatSQL(u"SELECT presentation.rowid rowid, presentation.presentation_uid uid, "
                      u"presentation.presentation_rev_uid FROM file_item INNER JOIN presentation ON "
                      u"presentation.rowid=file_item.presentation_id WHERE file_item.rowid=%d AND "
                      u"file_item.error_no=0 LIMIT 1",
                      id));
      if (!row->First()) continue;
      const int64_t rowID = row->FindField(u"rowid")->AsInt64();
      if (rowID == 0) continue;
      UpdatePresentationsFromPresentationLow(*Update.DB, Update.SrcDB.get(), nullptr, rowID,
                                             row->FindField(u"uid")->AsString(), PresentationType, DstList, false);
    }
  });
}

void ThxScheduleSelector::UpdatePresentationsFromPresentation(ThxPresentation* Presentation) {
  if (!Presentation || !Active()) return;
  RunDBUpdate(ptNone, true, [&](ThxDBUpdate& Update) {
    UpdatePresentationsFromPresentationLow(*Update.DB, nullptr, Presentation, 0, std::u16string(), ptPresentation,
                                           nullptr, false);
  });
}

// ---------------------------------------------------------------------------
// The worker

void ThxScheduleSelector::UpdatePresentationsFromPresentationLow(
    ThxSQLDB& DB, ThxSQLDB* PresDB, ThxPresentation* aPresentation, int64_t PresentationID, const std::u16string& aUID,
    ThxPresentationType PresentationType, const std::vector<int64_t>* DstList, bool LyricsOnly) {
  // The object's own uid wins, and the passed one is the fallback for an object without a uid or
  // for no object at all.
  const std::u16string uid = aPresentation && !aPresentation->UID().empty() ? aPresentation->UID() : aUID;
  // A given list is used as it stands, without checking its rows against the uid. A list that is
  // given but empty means no targets, not all of them.
  const std::vector<int64_t> targets =
      DstList ? *DstList
              : IDsOf(DB, FormatSQL(u"SELECT rowid FROM presentation WHERE presentation_uid=%s", SingleQuoted(uid)));
  // Leaving before SetModified keeps a schedule that holds no copy of the item from being marked
  // as changed.
  if (targets.empty()) return;
  SetModified(true);

  std::unique_ptr<ThxPresentation> content;
  if (aPresentation) {
    // Works on a copy, so the caller's object is not altered by the steps below.
    content = ThxPresentationsLoader::CopyPresentation(aPresentation, aPresentation->CurrentSlideNum());
  } else if (!PresDB) {
    return;
  } else if (PresentationType == ptSong) {
    content.reset(ThxPresentationsLoader::SongToPresentationLow(FFileMgr, nullptr, *PresDB, PresentationID,
                                                                GlobalTheme(), GetDefaultTheme(ptSong)));
    if (content && LyricsOnly) {
      // The program's current song theme, held while it is applied.
      std::shared_ptr<ThxPresentation> theme = OnCurrentSongTheme ? OnCurrentSongTheme() : DefaultThemeRef(ptSong);
      if (theme) {
        theme->Lock();
        try {
          content->UpdateTheme(GlobalTheme(), theme.get(), true);
        } catch (...) {
          theme->UnLock();
          throw;
        }
        theme->UnLock();
      }
      content->ResetSlide(false);
      content->SetAutoTheme(true);
    }
  } else if (IsMediaType(PresentationType)) {
    content.reset(ThxPresentationsLoader::MediaToPresentation(FFileMgr, nullptr, *PresDB, PresentationID, nullptr,
                                                              nullptr, false, 0, GlobalTheme(),
                                                              GetDefaultTheme(PresentationType)));
  } else {
    ThxPresentationsLoader loader;
    content.reset(loader.DBToPresentationLow(FFileMgr, nullptr, PresDB, std::string(), GlobalTheme(),
                                             GetDefaultTheme(PresentationType), SharedMediaPath(), std::u16string(),
                                             PresentationID, false, false));
  }
  if (!content) return;

  // Judged by the loaded content and not by the PresentationType argument, since
  // UpdatePresentationsFromPresentation passes ptPresentation for whatever object it is given.
  const bool theme = IsThemeType(content->PresentationType());
  int64_t firstTheme = 0;
  std::vector<int64_t> themedItems;
  const std::u16string mediaPath = MediaPath(DB);
  for (int64_t row : targets) {
    // Each row gets its own copy: one object stored into several rows kept
    // the previous row's ids on the slides the next row did not match.
    std::unique_ptr<ThxPresentation> copy =
        ThxPresentationsLoader::CopyPresentation(content.get(), content->CurrentSlideNum());
    if (theme) {
      DB.ExecSQL(FormatSQL(u"DELETE FROM slide WHERE modified_theme_id=%d", row));
      // Several copies of a theme are merged into one. With targets 5, 8 and 9, row 5 is loaded
      // for its ids and stored anew, and firstTheme takes the returned id. Slides using 8 or 9 are
      // then pointed at firstTheme and those two rows are deleted.
      if (firstTheme == 0) {
        std::unique_ptr<ThxPresentation> old(ThxPresentationsLoader::DBToPresentation(
            FFileMgr, nullptr, &DB, std::string(), GlobalTheme(), nullptr, mediaPath, std::u16string(), row,
            FPreferDBGlobal, true));
        if (old) ThxPresentationsLoader::AssignRowIDs(copy.get(), old.get());
        firstTheme = ThxPresentationsLoader::PresentationToDB(FFileMgr, DB, copy.get(), 1, 0, false, true);
      } else {
        std::unique_ptr<ThxDataSet> slides =
            DB.ExecSQLResultTable(FormatSQL(u"SELECT rowid, presentation_id FROM slide WHERE theme_id=%d;", row));
        for (bool more = slides->First(); more; more = slides->Next()) {
          DB.ExecSQL(FormatSQL(u"UPDATE slide SET theme_id=%d, thumbnail_desired_rev=%d WHERE rowid=%d;", firstTheme,
                               int64_t(GetGlobalGUID().GetSeq64Int()), slides->FindField(u"rowid")->AsInt64()));
          const int64_t item = slides->FindField(u"presentation_id")->AsInt64();
          // Many slides can belong to one item. The search keeps each item in the list once, so
          // its thumbnail revision is raised once after the loop.
          if (std::find(themedItems.begin(), themedItems.end(), item) == themedItems.end())
            themedItems.push_back(item);
        }
        // Deleted only after its slides have been moved, as they would otherwise refer to a theme
        // row that is gone.
        DB.ExecSQL(FormatSQL(u"DELETE FROM presentation WHERE rowid=%d;", row));
      }
      continue;
    }
    // A row that is no longer an item is left alone: it would have been
    // stored at order index 0.
    std::unique_ptr<ThxPresentation> old = LoadFromScheduleDB(DB, row);
    if (!old) continue;
    // The order matters: the old item has to be loaded and its ids passed to the copy before its
    // row is deleted. The deletion returns the order index, which puts the new item back in the
    // same place in the list.
    ThxPresentationsLoader::AssignRowIDs(copy.get(), old.get());
    const int order = DeleteItemRow(DB, row);
    ThxPresentationsLoader::PresentationToDB(FFileMgr, DB, copy.get(), 0, order, false, true);
  }
  if (theme) {
    ClearThumbnailCache(false);
    for (int64_t item : themedItems)
      DB.ExecSQL(FormatSQL(u"UPDATE presentation SET thumbnail_desired_rev=%d WHERE rowid=%d;",
                           int64_t(GetGlobalGUID().GetSeq64Int()), item));
  }
}

// ---------------------------------------------------------------------------
// An edited item written back

void ThxScheduleSelector::UpdatePresentation(ThxPresentation* Presentation) {
  if (!Active() || !Presentation) return;
  LockSelection();
  // Taken before the write, so that the refresh at the end can be given the selection as it was.
  std::unique_ptr<ThxBucketList> keep = BuildSelectionList();
  Presentation->Lock();
  // Gives back the holds in the reverse order of taking them. The argument tells whether the hold
  // from LockPresentation is still out; every path must call this exactly once.
  auto release = [&](bool Presentationlocked) {
    if (Presentationlocked) UnLockPresentation();
    Presentation->UnLock();
    UnLockSelection();
  };
  ThxPresentation* current = LockPresentation();
  // Only the focused item is written: another item's presentation would be
  // stored at the focused item's order index.
  if (!current || current->dbid() != Presentation->dbid()) {
    release(true);
    return;
  }
  try {
    std::unique_ptr<ThxSQLDB> db =
        TzvDatabase::OpenPresentationLayout(FDBFile, FDataSourceSchedule->DataPath());
    ThxScheduleTransaction transaction(*db);
    // The stored order index is read and passed back unchanged, so saving an edit does not move
    // the item.
    const int order = int(
        db->ExecSQLResultInt(FormatSQL(u"SELECT order_index FROM presentation WHERE rowid=%d", current->dbid())));
    ThxPresentationsLoader::PresentationToDB(FFileMgr, *db, Presentation, 0, order, false, true);
    transaction.Commit();
    // The object in memory is changed only after the commit, so a failed write leaves it as it
    // was. The hash is then taken from the updated object and so describes the edited content.
    ThxPresentationsLoader::UpdatePresentation(current, Presentation);
    FLastHash = ThxPresentationsLoader::PresentationToHash(current);
  } catch (...) {
    release(true);
    throw;
  }
  // The focused presentation is released before the refresh, while the selection and the edited
  // object stay locked. That is why the paths below call release with false: true would unlock it
  // a second time.
  UnLockPresentation();
  try {
    RefreshDataInline(std::move(keep));
  } catch (...) {
    release(false);
    throw;
  }
  release(false);
}

}  // namespace zv
