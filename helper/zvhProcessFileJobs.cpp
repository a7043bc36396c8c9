/*
 * Carries out the work on one library row: copying a source file in, importing a presentation or
 * PowerPoint file, hashing a file and reading media details. Each Execute settles a result and
 * hands over to the base Execute as its last step, where 0 means success, 1 leaves the row as it
 * was and other values are error numbers. Copy, PowerPoint and media details write their row
 * during Execute, while presentation import and hash keep the outcome in the object and write it
 * in Done. Row updates run in immediate transactions, and a failed one is rolled back and logged
 * instead of being raised to the caller.
 */
#include "zvhProcessFileJobs.h"

#include <unistd.h>

#include "HX.Digest.h"
#include "HX.FileList.h"
#include "HX.Files.h"
#include "HX.PropertySet.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.FileMgr.h"
#include "ZV.OptionsBase.h"
#include "ZV.PresentationsFile.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ProfileDB.h"
#include "ZV.SlideElementVideo.h"
#include "ZVctrl.ScheduleSelector.h"
#include "zvhLog.h"

namespace zv {
namespace {

// Runs Write inside an immediate transaction of DB; false (rolled back and
// logged) when it raised.
template <class F>
bool WriteRow(ThxSQLDB& DB, int64_t RowID, F Write) {
  try {
    // An immediate transaction takes SQLite's write lock here, so a locked database fails before
    // Write has touched anything, which matters when Write also moves files.
    DB.BeginTransactionImmediate();
    Write();
    DB.Commit();
    return true;
  } catch (const std::exception& e) {
    // Rollback can raise as well, for instance when the transaction never began. Swallowing that
    // keeps the first error for the log and the false return.
    try {
      DB.Rollback();
    } catch (...) {
    }
    HelperLog("cannot write row " + std::to_string(RowID) + ": " + e.what());
    return false;
  }
}

std::string Quoted(const std::string& Name) { return "<" + Name + ">"; }

bool UserSettingOn(TzvOptionsBase* Options, const char16_t* Name) {
  // Missing options, a missing property set and an unset value all count as off.
  ThxPropertySet* user = Options ? Options->UserSettings() : nullptr;
  return user && user->GetPropertyValue(u"User_Settings", Name, ThxVariant::Bool(false)).ToBoolean();
}

}  // namespace

// ---------------------------------------------------------------------------
// Copy

TzvhProcessCopyFile::TzvhProcessCopyFile(ThxPresentationType RecType, int64_t RowID, std::string SrcFileName,
                                         std::string DstFileName)
    : TzvhProcessFile(RecType, RowID), FSrcFileName(std::move(SrcFileName)), FDstFileName(std::move(DstFileName)) {}

std::string TzvhProcessCopyFile::Fields() const { return "source=" + FSrcFileName + " destination=" + FDstFileName; }

void TzvhProcessCopyFile::Execute() {
  // Starts as not done, so every path that fails or stops early leaves the row pending; only a
  // committed row update changes it to 0.
  SetResult(1);
  if (const IzvhProcessStatusPtr& status = Status()) {
    // The two paths share what the fixed texts leave over, less 20 each. With a label of 600 and
    // texts of 20 and 60, each path gets (600 - 20 - 60) / 2 - 20 = 240.
    const int width = (status->LabelWidth() - status->TextWidth(u" -> ") - status->TextWidth(u"Copying ")) / 2 - 20;
    SetInfo(u"Copying " + status->ShortenPath(Utf8ToUtf16(FSrcFileName), width) + u" -> " +
                status->ShortenPath(Utf8ToUtf16(FDstFileName), width),
            u"", 0);
  }
  // The copy grows in the temp folder under the destination's name, so a partial file never
  // appears in the library.
  const std::string temp = TempFolder() + ExtractFileName(FDstFileName) + ".tmp";
  // The copy reports total before done, while FileProgress takes done first.
  const bool copied = CopyFileProgress(FSrcFileName, temp, [this](int64_t total, int64_t done) {
    return FileProgress(done, total);
  });
  if (!Aborted()) {
    if (!copied) {
      HelperLog("cannot copy " + FSrcFileName + " into the library; the row stays pending");
    } else {
      std::u16string table;
      try {
        std::unique_ptr<ThxSQLDB> db = OpenRowDB(table);
        // These types still need an import after the copy, so they get ready=0; an image, for
        // example, is ready=1 at once.
        const bool needsImport = FRecType == ptPresentation || FRecType == ptPowerPoint || FRecType == ptTheme;
        if (WriteRow(*db, FRowID, [&] {
              // The row is updated before the file is moved: if the SQL fails, the destination has
              // not been touched yet.
              db->ExecSQL(FormatSQL(u"UPDATE %s SET source_filename=null, ready=%d WHERE rowid=%d", table,
                                    needsImport ? 0 : 1, FRowID));
              ForceDirectories(ExtractFilePath(FDstFileName));
              DeleteFileName(FDstFileName);
              // Raising here makes WriteRow roll back, so source_filename keeps its value and the
              // copy can be tried again.
              if (!MoveFileReplace(temp, FDstFileName))
                throw Exception("cannot move the copy to " + FDstFileName);
            }))
          SetResult(0);
      } catch (const std::exception& e) {
        HelperLog(std::string("copy: ") + e.what());
      }
    }
  }
  // After success the temp file has already been moved away; in every other case it is removed
  // here.
  if (Result() != 0) DeleteFileName(temp);
  TzvhProcessFile::Execute();
}

// ---------------------------------------------------------------------------
// Presentation import

TzvhProcessImportPres::TzvhProcessImportPres(ThxPresentationType RecType, int64_t RowID, std::string FileName,
                                             std::u16string UID, int64_t PresID)
    : TzvhProcessFile(RecType, RowID), FFileName(std::move(FileName)), FUID(std::move(UID)), FPresID(PresID) {}

std::string TzvhProcessImportPres::Fields() const {
  return "file=" + FFileName + " uid=" + Utf16ToUtf8(FUID) + " presentation=" + std::to_string(FPresID);
}

void TzvhProcessImportPres::Execute() {
  SetInfo(Utf8ToUtf16("Importing Presentation file " + Quoted(FFileName)), u"", 0);
  try {
    // The import's own return value becomes the job's result and decides in Done what the row
    // gets. An exception counts as 1, so the row is not marked with an error.
    SetResult(ThxPresentationFile::ImportPresentation(FileMgr(), FFileName, FRowID, FUID, FPresID, TempFolder(),
                                                      FRecType));
  } catch (const std::exception& e) {
    HelperLog("import of " + FFileName + " failed: " + e.what());
    SetResult(1);
  }
  SetProgress(100);
  TzvhProcessFile::Execute();
}

void TzvhProcessImportPres::Done() {
  // Result 1 writes nothing. Result 0 gives ready=1 and error_no=0, while a result of 110 would
  // give ready=0 and error_no=110.
  if (Result() != 1) {
    std::u16string table;
    try {
      std::unique_ptr<ThxSQLDB> db = OpenRowDB(table);
      WriteRow(*db, FRowID, [&] {
        db->ExecSQL(FormatSQL(u"UPDATE %s SET ready=%d, error_no=%d, error_msg='', revision=%d WHERE rowid=%d", table,
                              Result() == 0 ? 1 : 0, Result(), NewRowRevision(), FRowID));
      });
    } catch (const std::exception& e) {
      HelperLog(std::string("import: ") + e.what());
    }
  }
  TzvhProcessFile::Done();
}

// ---------------------------------------------------------------------------
// PowerPoint import

TzvhProcessPowerPoint::TzvhProcessPowerPoint(ThxPresentationType RecType, int64_t RowID, std::string FileName,
                                             std::u16string UID, int64_t PresID)
    : TzvhProcessFile(RecType, RowID), FFileName(std::move(FileName)), FUID(std::move(UID)), FPresID(PresID) {}

std::string TzvhProcessPowerPoint::Fields() const {
  return "file=" + FFileName + " uid=" + Utf16ToUtf8(FUID) + " presentation=" + std::to_string(FPresID);
}

void TzvhProcessPowerPoint::Execute() {
  SetInfo(Utf8ToUtf16("Reading PowerPoint file " + Quoted(FFileName)), u"", 0);
  // Returns true once the job is aborted, which is how the stop reaches the extraction.
  auto progress = [this](int done, int total) {
    SetProgress(PercentOf(done, total));
    return Aborted();
  };
  // The call writes the row itself, in the same transaction as the imported presentation.
  SetResult(ImportPowerPointFile(*FileMgr(), Options(), Thread(), progress, TempFolder(), FPresID, FUID, FRowID,
                                 FFileName));
  TzvhProcessFile::Execute();
}

// Returns 0 on success, 1 when stopped, 110 when the loader gave no presentation, 108 after an
// exception, or the code of the extraction. Thread may be null; then no abort check is made here.
int ImportPowerPointFile(TzvFileMgr& FileMgr, TzvOptionsBase* Options, ThxThread* Thread,
                         const std::function<bool(int Done, int Total)>& Progress, const std::string& TempFolder,
                         int64_t PresID, const std::u16string& UID, int64_t RowID, const std::string& FileName) {
  const std::string pptRoot = AddPathDelimiter(TempFolder) + "pcPPT";
  int result = 0;
  try {
    const std::string work = AddPathDelimiter(CreateUniqueFolder(pptRoot, Utf16ToUtf8(UID) + "-"));
    ForceDirectories(work);
    // Both user settings must be on; either one alone gives the reduced extraction.
    const bool full = UserSettingOn(Options, u"Use_Full_PowerPoint") &&
                      UserSettingOn(Options, u"Build_Thumbnails_with_PowerPoint");
    ThxPowerPointExtractInfo info;
    info.Progress = Progress;
    result = ExtractPowerPointThumbnails(nullptr, 1024, full, work, FileName, info);
    const std::string own = work + ExtractFileName(FileName);
    CopyFileProgress(FileName, own + ".tmp");
    if (Thread && Thread->GetAbortThread()) {
      result = 1;
    } else {
      DeleteFileName(own);
      MoveFileReplace(own + ".tmp", own);
      std::u16string table, uidField;
      std::unique_ptr<ThxSQLDB> db = TzvDatabase::OpenFileTypeDB(FileMgr.DataPath(), ptPresentation, false, table,
                                                                 uidField);
      if (!db) throw Exception(u"The presentations library is missing");
      try {
        db->BeginTransactionImmediate();
        int64_t presID = 0;
        // A failed extraction skips the loader but still goes on to the row update, so the error
        // gets recorded with presentation_id=0.
        if (result == 0) {
          presID = ThxPresentationsLoader::PowerPointFilesToDB(
              &FileMgr, *db, Utf8ToUtf16(FileName), Utf8ToUtf16(work), UID, info.Title, info.Author,
              info.AspectRatio, 0, info.SlideCount, false, PresID);
          if (presID == 0) result = 110;
        }
        if (result != 1) {
          // The row becomes ready=1 even with an error, unlike in the presentation import;
          // error_no and error_msg carry the failure. Result 110, for example, is stored as
          // ready=1, error_no=110, presentation_id=0.
          db->ExecSQL(FormatSQL(u"UPDATE %s SET ready=%d, error_no=%d, error_msg=%s, revision=%d", table, 1, result,
                                SingleQuoted(info.ErrorMessage), NewRowRevision()) +
                      FormatSQL(u", presentation_id=%d", presID) + FormatSQL(u" WHERE rowid=%d", RowID));
          // Gives a PowerPoint that could not export a moment before the next file.
          if (info.SlideCount == 0 && Thread && Thread->AbortEvent()) Thread->AbortEvent()->WaitFor(1500);
        }
        // The loader works on the same connection, so its presentation and the row's
        // presentation_id are committed together or not at all.
        db->Commit();
      } catch (const std::exception& e) {
        HelperLog("PowerPoint import of " + FileName + ": " + e.what());
        result = 108;
        try {
          db->Rollback();
        } catch (...) {
        }
      }
    }
  } catch (const std::exception& e) {
    HelperLog("PowerPoint import of " + FileName + ": " + e.what());
    // An error code already returned by the extraction is kept; only a 0 turns into 108.
    if (result == 0) result = 108;
  }
  char cwd[4096];
  const std::string keep = getcwd(cwd, sizeof cwd) ? AddPathDelimiter(cwd) + "support_ppt.txt" : std::string();
  // A support_ppt.txt in the current directory keeps the work files for inspection. Otherwise all
  // of pcPPT is emptied, not just this run's folder, so imports sharing a TempFolder must not
  // overlap. If getcwd fails, the folder is emptied too.
  if (keep.empty() || !FileExists(keep)) DeleteFolderFiles(AddPathDelimiter(pptRoot) + "*.*", true);
  return result;
}

// ---------------------------------------------------------------------------
// Hash

TzvhProcessHash::TzvhProcessHash(ThxPresentationType RecType, int64_t RowID, std::string FileName)
    : TzvhProcessFile(RecType, RowID), FFileName(std::move(FileName)) {}

std::string TzvhProcessHash::Fields() const { return "file=" + FFileName; }

void TzvhProcessHash::Execute() {
  // Hashing reads the whole file, so it runs at idle priority and yields to other work.
  if (ThxThreadLoopProc* thread = Thread()) thread->SetPriority(TThreadPriority::Idle);
  SetInfo(Utf8ToUtf16("Building unique id for file " + Quoted(FFileName)), u"", 0);
  std::u16string hash;
  const bool hashed = HashFileProgress(hkSHA256, Utf8ToUtf16(FFileName), hash,
                                       [this](int64_t total, int64_t done) { return FileProgress(done, total); });
  // A hash that finished just as the job was aborted is dropped, and FSHA256Hash is set only
  // together with result 0.
  if (hashed && !Aborted()) {
    FSHA256Hash = hash;
    SetResult(0);
  } else {
    SetResult(1);
  }
  TzvhProcessFile::Execute();
}

void TzvhProcessHash::Done() {
  // Without a complete hash the row stays untouched; with one, file_hash and ready=1 are set in a
  // single update.
  if (Result() == 0) {
    std::u16string table;
    try {
      std::unique_ptr<ThxSQLDB> db = OpenRowDB(table);
      WriteRow(*db, FRowID, [&] {
        db->ExecSQL(FormatSQL(u"UPDATE %s SET file_hash=%s, ready=%d, error_no=%d WHERE rowid=%d", table,
                              SingleQuoted(FSHA256Hash), 1, 0, FRowID));
      });
    } catch (const std::exception& e) {
      HelperLog(std::string("hash: ") + e.what());
    }
  }
  // The base Done runs whether or not the row could be written.
  TzvhProcessFile::Done();
}

// ---------------------------------------------------------------------------
// Media details

TzvhProcessMediaDetailInfo::TzvhProcessMediaDetailInfo(ThxPresentationType RecType, int64_t RowID,
                                                       std::string FileName, ThxVideoAlphaChannelMode AlphaChannelMode,
                                                       std::u16string UID)
    : TzvhProcessFile(RecType, RowID),
      FFileName(std::move(FileName)),
      FAlphaChannelMode(AlphaChannelMode),
      FUID(std::move(UID)) {}

std::string TzvhProcessMediaDetailInfo::Fields() const { return "file=" + FFileName + " uid=" + Utf16ToUtf8(FUID); }

void TzvhProcessMediaDetailInfo::Execute() {
  SetResult(1);
  const std::u16string prefix = u"Getting media info for ";
  std::u16string path = Utf8ToUtf16(FFileName);
  // Without a status display the path is shown in full.
  if (const IzvhProcessStatusPtr& status = Status())
    path = status->ShortenPath(path, status->LabelWidth() - status->TextWidth(prefix) - 20);
  SetInfo(prefix + path, u"", 0);
  SetProgress(0);
  ThxMediaDetailInfo info;
  bool read = false;
  try {
    GetPosterFrameOrInfo(Utf8ToUtf16(FFileName), FUID, FAlphaChannelMode, info, true, FRecType == ptImage, -1);
    // Reached only when the call did not raise, so the defaults in info are not written as real
    // values after a failure.
    read = true;
  } catch (const std::exception& e) {
    HelperLog("media details of " + FFileName + ": " + e.what());
  }
  if (read && !Aborted()) {
    std::u16string table;
    try {
      std::unique_ptr<ThxSQLDB> db = OpenRowDB(table);
      // want_mediainfo is cleared in the same update that stores the values, so a failed read or
      // write leaves the request standing and the result at 1.
      if (WriteRow(*db, FRowID, [&] {
            db->ExecSQL(FormatSQL(
                u"UPDATE %s SET want_mediainfo=0, width=%d, height=%d, duration=%d, video_stream_count=%d, "
                u"audio_stream_count=%d, video_stream_type=%d, audio_stream_type=%d, audio_stream_profile=%d "
                u"WHERE rowid=%d",
                table, info.Width, info.Height, info.Duration, info.vStreamCount, info.aStreamCount, info.vStreamType,
                info.aStreamType, info.aStreamProfile, FRowID));
          }))
        SetResult(0);
    } catch (const std::exception& e) {
      HelperLog(std::string("media details: ") + e.what());
    }
  }
  // Progress ends at 100 after a failure too; only the result tells the outcome.
  SetProgress(100);
  TzvhProcessFile::Execute();
}

}  // namespace zv
