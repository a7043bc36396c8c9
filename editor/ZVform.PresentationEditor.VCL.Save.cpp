// Saving from the editor: into the open schedule, into the song library,
// or into the presentation or theme library (its database row and, for a
// file-based item, its package file) under the folder's save lock.
#include <QAction>

#include <filesystem>

#include "HX.Collections.h"
#include "HX.DateTime.h"
#include "HX.Files.h"
#include "HX.IntLists.h"
#include "HX.LockFile.h"
#include "HX.MessageDlg.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "ZV.FileBuilder6.h"
#include "ZV.FileMgr.h"
#include "HX.LibraryConsts.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsFile.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ProfileDB.h"
#include "ZV.ShowController.h"
#include "ZV.ShowControllerPainting.h"
#include "ZV.SlideThumbnailBuilder.h"
#include "ZV.SongActivity.h"
#include "HX.DataSet.h"
#include "ZVctrl.OutlineEdit.VCL.h"
#include "ZVctrl.PresentationSelector.VCL.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVctrl.SongSelector.VCL.h"
#include "ZVform.PresentationEditor.VCL.h"

namespace zv {

namespace {

// The library folder scanner paused for a scope and restarted after it.
class TPausedScanner {
 public:
  // A null builder is accepted and turns the whole scope into a no-op, so callers need no test of
  // their own.
  explicit TPausedScanner(ThxFileBuilder6* Builder) : FBuilder(Builder) {
    if (FBuilder) FBuilder->ResetThread();
  }
  ~TPausedScanner() {
    if (FBuilder) FBuilder->StartThread();
  }
  // A copy would restart the scanner a second time from its own destructor, so each pause belongs
  // to one object.
  TPausedScanner(const TPausedScanner&) = delete;
  TPausedScanner& operator=(const TPausedScanner&) = delete;

 private:
  ThxFileBuilder6* FBuilder;
};

// Takes the save lock without waiting, creating its folder when the first
// try fails; the save goes on whether it was taken or not.
void TakeSaveLock(const std::string& FileName, ThxLockFileInfo& Info) {
  if (TakeLockFileExclusive(FileName, Info, 0)) return;
  ForceDirectories(ExtractFilePath(FileName));
  TakeLockFileExclusive(FileName, Info, 0);
}

}  // namespace

// An item loaded from the schedule is excluded because Save already writes that one straight back
// to the schedule.
bool TForm_PresentationEditor::GetCanApplyToSchedule() const {
  return FLoadContext != pelcSchedule && FScheduleSelector && FScheduleSelector->Active();
}

// Returns false just for an empty title; with no presentation open there is nothing to write and
// the answer is true. An exception from SaveSong or SaveLibrary passes through before the saved
// state is recorded, so the editor still counts as unsaved.
bool TForm_PresentationEditor::Save() {
  if (!FPresentationWin || !ShowController() || !FPresentation) return true;
  // The letters typed last reach the slides before anything is written.
  DeliverOwedOutlineChange();
  // A title made of blanks counts as empty, but the title itself is not trimmed here. Focus moves
  // to the box just when it can take it.
  if (Trim(FPresentation->Title()).empty()) {
    if (Edit_Title->Visible() && Edit_Title->Enabled()) Edit_Title->SetFocus();
    ThxMessageDlg::hxMessageDlg(u"Please enter a valid title.", mtWarning, {mbOK}, 0, mrOk);
    return false;
  }
  if (FLoadContext == pelcSchedule) {
    // The revision is raised here for the schedule alone; the two library paths raise it
    // themselves inside their transactions.
    FPresentation->UpdateRevision();
    if (FScheduleSelector) FScheduleSelector->UpdatePresentation(FPresentation);
  } else {
    switch (FPresentation->PresentationType()) {
      case ptSong:
        SaveSong();
        break;
      case ptPresentation:
      case ptPresentationTheme:
      case ptSongTheme:
      case ptScriptureTheme:
        SaveLibrary();
        break;
      default:
        break;
    }
  }
  // Reached once the writing has returned. The undo revision becomes the mark of the saved state,
  // and FImportUnsaved is reset separately because RunImport clears the undo stack and so leaves
  // no revision to tell that something changed.
  FDidSave = true;
  FLastSavedUndoRevID = GetLastEditRevID();
  FImportUnsaved = false;
  if (std::shared_ptr<IhxUndoStack> stack = UndoStack()) stack->SetForceNewSequenceNext();
  UpdateCaption();
  ActionApplyUpdate();
  if (AfterSaveCallback) AfterSaveCallback();
  return true;
}

// Writes the song in a transaction, then uses the row id this gives for the collection, the
// activity log and the selector. The loader lives in an inner scope, so it is gone before those
// later steps open the same data path.
void TForm_PresentationEditor::SaveSong() {
  if (!FSongSelector) return;
  const std::string dataPath = FSongSelector->DataPath();
  // Taken before the write, which overwrites FRowID: a new song goes in with 0 and comes out with,
  // say, 12, and the activity log below still has to know that it was new.
  const bool isNew = FRowID == 0;
  {
    ThxPresentationsLoader loader;
    loader.InitSongLoading(dataPath, false, true);
    if (!loader.SongDB()) throw Exception("The song library could not be opened");
    // A new song has no stored pictures, so this is for a row that exists and a presentation with
    // a database id. The slide ids are read before the save, while the table still holds the
    // slides the old pictures were made for.
    if (!isNew && FPresentation->dbid() > 0 && FThumbnailBuilder) {
      // The song's pictures are made again from what is saved now.
      ThxInt64List presentations, slides;
      presentations.Add(uint64_t(FPresentation->dbid()));
      std::unique_ptr<ThxDataSet> rows = loader.SongDB()->ExecSQLResultTable(
          FormatSQL(u"SELECT rowid FROM slide WHERE presentation_id=%d", FPresentation->dbid()));
      // First is false for an empty result, which leaves the list empty and skips the slide
      // deletion below.
      for (bool more = rows->First(); more; more = rows->Next()) slides.Add(uint64_t(rows->GetField(0)->AsInt64()));
      FThumbnailBuilder->DeleteThumbnails(sttPresentation, presentations);
      if (slides.Count() > 0) FThumbnailBuilder->DeleteThumbnails(sttSlide, slides);
    }
    RunInOwnTransaction(*loader.SongDB(), [&] {
      FPresentation->SetVendorID(0);
      FPresentation->UpdateRevision();
      // FRowID says which row to write, 0 for a new one, and takes the id the song ended up under.
      FRowID = loader.PresentationToSongLow(&FileMgr(), FPresentation, FRowID, false);
    });
  }
  // The song joins the collection on view when the editor works on songs and a real collection is
  // chosen; ids of 0 and below mean none.
  if (FResourceContext == rSong && FSongSelector->CollectionID() > 0) {
    ThxInt64List ids;
    ids.Add(uint64_t(FRowID));
    ThxCollectionLoader::IncludeCollectionIds(ids, nullptr, lrtSongs, dataPath, FSongSelector->CollectionID());
  }
  ThxSongData song = ThxPresentationsLoader::PresentationToSongData(FPresentation);
  // The row id is set on the copy by hand, from the id just saved, because the log entries and
  // FSongData below rely on it.
  song.RowID = FRowID;
  GetSongActivity().WriteSongAction(dataPath, song, !isNew, saCopy);
  // FPrinted was set when the song was printed; the print is logged here, where the song has its
  // row id.
  if (FPrinted) GetSongActivity().WriteSongAction(dataPath, song, false, saPrint);
  FSongData = song;
  // The row id is handed over before the refresh, which would otherwise run without it. The
  // refresh is skipped just when both library and collection are -1.
  FSongSelector->SetNextRowID(FRowID);
  if (FSongSelector->LibraryID() != -1 || FSongSelector->CollectionID() != -1) FSongSelector->RefreshData();
  if (GetCanApplyToSchedule() && CheckBox_ApplyToSchedule->Checked())
    FScheduleSelector->UpdateSongsFromPresentation(FPresentation);
}

// Writes the item into its library database and, when file-based, first rebuilds its package file.
// Both happen inside one transaction, so a package that cannot be written throws before the
// library row is touched.
void TForm_PresentationEditor::SaveLibrary() {
  if (!FPresentationSelector) return;
  // Any folder type other than ptPresentation is handled as themes; this one choice picks the
  // lock, the database and the resource type, which must agree.
  const bool themes = FPresentationSelector->FolderType() != ptPresentation;
  const char* lockName = themes ? "Themes" : "Presentations";
  const ThxLibraryResourceType resourceType = themes ? lrtThemes : lrtPresentations;
  const std::string dataPath = FPresentationSelector->DataPath();
  {
    // The order of these locals matters: they are destroyed in reverse, so the database closes
    // first, then the lock is released, and the scanner starts again last.
    TPausedScanner paused(FFileBuilder);
    ThxLockFileInfo lock;
    TakeSaveLock(ExcludeTrailingPathDelimiter(FileMgr().SharedDataLocksPath()) + "/fb." + lockName + ".lck", lock);
    // The lock record releases the lock (only when taken) on every way out.
    std::u16string table, field;
    std::unique_ptr<ThxSQLDB> db =
        TzvDatabase::OpenFileTypeDB(dataPath, themes ? ptTheme : ptPresentation, false, table, field);
    if (!db) throw Exception("The library could not be opened");
    RunInOwnTransaction(*db, [&] {
      ThxPresentationSelectorInfo info;
      // No row for FRowID means a new item: the info is reset to drop whatever the lookup left,
      // and the same fresh UID goes to the info and the presentation so that they match.
      if (!ThxPresentationsLoader::GetPresentationInfo(&FileMgr(), *db, FPresentationSelector->FolderType(), FRowID,
                                                       info, false)) {
        info = ThxPresentationSelectorInfo();
        info.FileUID = CreateUID();
        info.PresentationType = FPresentation->PresentationType();
        FIsNew = true;
        FPresentation->SetUID(info.FileUID);
      }
      FPresentation->SetVendorID(0);
      FPresentation->UpdateRevision();
      const std::string fileName = Utf16ToUtf8(info.FileName);
      if (info.FileBased) {
        // Read before the file is replaced, so that the old time can be put back after the write.
        FPresentation->SetModifiedDate(GetFileDateUTC(fileName));
        const std::string folder =
            CreateUniqueFolder(FileMgr().DataCacheTempPath(), Utf16ToUtf8(info.FileUID) + "-") + "/";
        ThxPresentationFile package;
        package.SetCleanUpOnClose(true);
        {
          // The inner scope closes the package database before SaveAs packs the folder; an open
          // one could leave data unwritten.
          std::unique_ptr<ThxSQLDB> packageDB = package.CreateDB(folder);
          ThxPresentationsLoader::PresentationToDB(&FileMgr(), *packageDB, FPresentation, 0, 0, true, true);
        }
        // On failure the package is closed first, so its temporary folder is cleaned up before the
        // exception leaves.
        if (!package.SaveAs(&FileMgr(), fileName, nullptr)) {
          package.Close();
          throw Exception("The package file " + fileName + " could not be written");
        }
        // A package made by this save keeps the time it was written at.
        if (FPresentation->ModifiedDate() != 0) SetFileDateUTC(fileName, FPresentation->ModifiedDate());
        package.Close();
        // The library row takes the package's time, which it stamps back
        // on the file as local time: the time the file has now.
        TFileTime stamp{};
        // With a zone two hours ahead of UTC, a file time of 10:00 UTC becomes a modified date of
        // 12:00.
        DateTimeToFileTimeSafe(stamp, GetFileDateUTC(fileName));
        FPresentation->SetModifiedDate(FileTimeToLocalDateTime(stamp));
      }
      // The library's own id goes in before the write and is replaced by the id the write returns;
      // the info row and the theme connections below use the returned one.
      FPresentation->Setdbid(info.PresentationID);
      FPresentation->Setdbid(
          ThxPresentationsLoader::PresentationToDB(&FileMgr(), *db, FPresentation, 0, 0, false, false));
      FRowID = ThxFileBuilder6::UpdatePresentationInfo(&FileMgr(), *db, FPresentation, info.FileName, info.RowID,
                                                       info.FileBased);
      if (FPresentationSelector->FolderType() == ptTheme)
        ThxPresentationsLoader::UpdateThemeConnections(*db, FPresentation->dbid(), info.PresentationType, utaUpdate);
    });
  }
  // The scanner runs again and the lock is released by now. The context must match the kind of
  // library: a theme saved while the context is rPresentation joins no collection.
  const bool collection = (FResourceContext == rPresentation && !themes) || (FResourceContext == rTheme && themes);
  if (collection && FPresentationSelector->CollectionID() > 0) {
    ThxInt64List ids;
    ids.Add(uint64_t(FRowID));
    ThxCollectionLoader::IncludeCollectionIds(ids, nullptr, resourceType, dataPath,
                                              FPresentationSelector->CollectionID());
  }
  FPresentationSelector->SetNextRowID(FRowID);
  if (FPresentationSelector->LibraryID() != -1 || FPresentationSelector->CollectionID() != -1)
    FPresentationSelector->RefreshData();
  const ThxPresentationType type = FPresentation->PresentationType();
  // Save sends exactly these four types here, so the type test lets each of them through.
  if (GetCanApplyToSchedule() && CheckBox_ApplyToSchedule->Checked() &&
      (type == ptPresentation || type == ptPresentationTheme || type == ptSongTheme || type == ptScriptureTheme))
    FScheduleSelector->UpdatePresentationsFromPresentation(FPresentation);
}

}  // namespace zv
