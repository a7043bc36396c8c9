/*
 * Transfers files on the job's thread and records the outcome where the request came from. The
 * store job does everything in Execute: it downloads to a temporary file, compares hashes, moves
 * the file into the library and updates the row, with Result at 1 until the commit. The Bible and
 * update jobs only transfer in Execute and keep FErrorNo for Done, which writes the request or
 * update state. Their factories return null when nothing is pending.
 */
#include "zvhProcessDownloads.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "HX.AppUpdateHelper.h"
#include "HX.DataSet.h"
#include "HX.DateTime.h"
#include "HX.Digest.h"
#include "HX.Downloader.h"
#include "HX.Files.h"
#include "HX.HttpGetFile.h"
#include "HX.InternetUtils.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.VersionInfo.h"
#include "HX.WebBrowser.Cloud.Shared.h"
#include "ZV.AccountSession.h"
#include "ZV.BibleDownloadHelper.h"
#include "ZV.FileMgr.h"
#include "ZV.ZevarinthalConnection.h"
#include "zvhLog.h"

namespace zv {
namespace {

// The address without its query, for logs.
std::string WithoutQuery(const std::string& URL) { return URL.substr(0, URL.find('?')); }

// Goes through a file time to get UTC, the zone of the file dates it is compared with.
TDateTime NowUTC() {
  TFileTime ft;
  LocalDateTimeToFileTime(ft, NowSafe());
  return FileTimeToDateTimeSafe(ft);
}

// The same time of day one calendar month later (the day clamped to the
// month's length).
TDateTime OneMonthLater(TDateTime Value) {
  int year = 0, month = 0, day = 0;
  DecodeDateSafe(Value, year, month, day);
  if (++month > 12) {
    month = 1;
    ++year;
  }
  // 31 January gives 28 or 29 February, and 15 December gives 15 January of the next year.
  return ReplaceDatePart(year, month, std::min(day, DaysInMonth(year, month)), Value);
}

// Hex digits match in either case and with blanks around them. Two empty strings match too, so a
// missing hash must be ruled out by the caller.
bool SameHash(const std::u16string& A, const std::u16string& B) { return FoldCase(Trim(A)) == FoldCase(Trim(B)); }

}  // namespace

std::u16string HelperFileVersion() { return VersionInfo().FileVersion; }

// ---------------------------------------------------------------------------
// Store download

TzvhProcessDownloadFile::TzvhProcessDownloadFile(ThxPresentationType RecType, int64_t RowID, int ProductID,
                                                 std::u16string Title, std::string Path, std::u16string FileName,
                                                 std::u16string FileFormat, std::vector<std::u16string> Hashes)
    : TzvhProcessFile(RecType, RowID),
      FProductID(ProductID),
      FTitle(std::move(Title)),
      FPath(std::move(Path)),
      FFileName(std::move(FileName)),
      FFileFormat(std::move(FileFormat)),
      FHashes(std::move(Hashes)) {}

std::string TzvhProcessDownloadFile::Fields() const {
  return "product=" + std::to_string(FProductID) + " title=" + Utf16ToUtf8(FTitle) + " path=" + FPath +
         " file=" + Utf16ToUtf8(FFileName) + " format=" + Utf16ToUtf8(FFileFormat) +
         " hash=" + (FHashes.empty() ? std::string() : Utf16ToUtf8(FHashes.front()));
}

// The configured base address may come with or without its final slash.
std::string TzvhProcessDownloadFile::DownloadURL(const std::u16string& LoginHash) const {
  std::u16string base = CloudEndpoints().StoreBaseURL;
  if (!base.empty() && base.back() != u'/') base += u'/';
  return Utf16ToUtf8(base + FormatSQL(u"component/download?detailid=%d&format=%s&iguid=%s", FProductID,
                                      URLEncode(FFileFormat), URLEncode(LoginHash)));
}

void TzvhProcessDownloadFile::Execute() {
  // Stands until the row is committed, so an early end counts as not done and Done keeps the row
  // from being chosen again in this run.
  SetResult(1);
  const TzvAccountIdentity identity = ReadKeptAccountIdentity();
  if (identity.LoginHash.empty()) {
    // Nobody is signed in to the store: the row waits for a later run.
    HelperLog("store download of row " + std::to_string(FRowID) + " waits: nobody is signed in");
    return;
  }
  SetInfo(u"Downloading " + FTitle, u"", 0);
  const std::string format = Utf16ToUtf8(FFileFormat);
  // Nothing enters the library before its hash is checked; the row id in the name ties the
  // temporary file to its row.
  const std::string temp = UniqueFileName(TempFolder(), "", "." + std::to_string(FRowID) + "." + format);
  const std::string url = DownloadURL(identity.LoginHash);
  ThxThreadLoopProc* thread = Thread();
  FErrorNo = static_cast<int>(ThxFileUpdater::UpdateFile(
      temp, url, false, true, [this](ThxWebUpdater* Updater) { SetProgress(static_cast<int>(Updater->Progress())); },
      thread ? thread->AbortEvent() : nullptr));
  // A stopped job leaves the row as it was, so a later run can choose it again; only the temporary
  // file is removed.
  if (!Aborted()) {
    std::u16string digest;
    if (FErrorNo == 0) {
      if (!HashFile(hkSHA256, Utf8ToUtf16(temp), digest)) {
        FErrorNo = hgfError;
      } else {
        // A file the store published no hash for cannot be trusted either.
        bool known = false;
        // One match among the hashes is enough; with an empty list known stays false and the file
        // is refused.
        for (const std::u16string& hash : FHashes) known = known || SameHash(hash, digest);
        if (!known) {
          HelperLog("the store file of row " + std::to_string(FRowID) + " from " + WithoutQuery(url) +
                    " is not the published one; it is deleted");
          FErrorNo = hgfError;
        }
      }
    }
    if (FErrorNo != 0) DeleteFileName(temp);
    std::u16string table;
    try {
      std::unique_ptr<ThxSQLDB> db = OpenRowDB(table);
      // Takes the write lock before the file is moved, so a busy database ends the job with the
      // library folder unchanged.
      db->BeginTransactionImmediate();
      try {
        if (FErrorNo != 0) {
          // With ready=1 and an error number the row no longer meets the pgCloud condition, so the
          // download is not repeated by itself.
          db->ExecSQL(FormatSQL(u"UPDATE %s SET ready=%d, error_no=%d WHERE rowid=%d", table, 1, FErrorNo, FRowID));
        } else {
          // FPath is a folder token, for instance the one for videos: resolved here for the disk,
          // but stored unresolved in the row.
          const std::string folder = AddPathDelimiter(FileMgr()->RelativePathToAbsolutePath(FPath));
          ForceDirectories(folder);
          const std::string target = NumberedFileName(folder, Utf16ToUtf8(FFileName), "." + format, "(%d)", true);
          DeleteFileName(target);
          if (!MoveFileReplace(temp, target)) throw Exception("cannot move the download to " + target);
          std::error_code ec;
          const auto size = static_cast<int64_t>(std::filesystem::file_size(target, ec));
          // Read back from the target, because NumberedFileName may have put a number into the
          // name.
          const std::u16string name = Utf8ToUtf16(FileNameNoExt(ExtractFileName(target)) + "." + format);
          // The row becomes a local one: location_flag 1 and cleared source fields.
          // want_mediainfo=1 makes a media row match pgPriority2 next, and the stored file_hash
          // spares it the pgIdle hash job.
          db->ExecSQL(FormatSQL(
              u"UPDATE %s SET path=%s, filename=%s, source_filename=null, source_file_hash=null, thumbnail_url=null, "
              u"location_flag=1, file_hash=%s, ready=%d, error_no=0, revision=%d, want_mediainfo=%d, filesize=%d, "
              u"modified_date=%d WHERE rowid=%d",
              table, SingleQuoted(Utf8ToUtf16(FPath)), SingleQuoted(name), SingleQuoted(digest), 1, NewRowRevision(),
              1, ec ? 0 : size, DateTimeUTCToSQLTime(GetFileDateUTC(target)), FRowID));
        }
        db->Commit();
        SetResult(0);
      } catch (...) {
        db->Rollback();
        throw;
      }
    } catch (const std::exception& e) {
      HelperLog("store download of row " + std::to_string(FRowID) + ": " + e.what());
    }
  }
  // After a successful move there is nothing left under this name; this serves stops and
  // exceptions.
  DeleteFileName(temp);
  TzvhProcessFile::Execute();
}

// ---------------------------------------------------------------------------
// Bibles

TzvhProcessBibles::TzvhProcessBibles(int64_t TranslationID, std::u16string TranslationAbbrv, ThxLockFileInfo Lock)
    : FTranslationID(TranslationID), FTranslationAbbrv(std::move(TranslationAbbrv)) {
  LockInfo() = std::move(Lock);
}

// Walks the requests in order and builds a job for one of them. Null means no request database, no
// request that can be taken, or a read error, which is logged.
TzvhProcessPtr TzvhProcessBibles::CreateNewProcess(TzvFileMgr& FileMgr) {
  if (FileMgr.BibleDownloadDBFileName().empty()) return nullptr;
  try {
    ThxBibleDownloadHelper requests(FileMgr.BibleDownloadDBFileName());
    std::unique_ptr<ThxDataSet> rows = requests.CreateDownloadDataSet();
    if (!rows) return nullptr;
    const std::string locks = AddPathDelimiter(FileMgr.BibleLocksPath());
    ForceDirectories(locks);
    for (bool more = rows->First(); more; more = rows->Next()) {
      const int64_t id = rows->FieldByName(u"translation_id")->AsInt64();
      const std::u16string abbrv = rows->FieldByName(u"translation_abbrv")->AsString();
      // A refused request gets status 301 and the walk goes on to the next one.
      if (!IsValidBibleAbbreviation(abbrv) || id <= 0) {
        // Its file would leave the plug-in folder: never downloaded.
        requests.SetDownloadStatus(301, id);
        continue;
      }
      ThxLockFileInfo lock;
      // No waiting: a request whose lock is held elsewhere is passed over.
      if (!TakeLockFileExclusive(locks + "zvh.bible." + std::to_string(id) + ".lck", lock, 0)) continue;
      return std::make_shared<TzvhProcessBibles>(id, abbrv, std::move(lock));
    }
  } catch (const std::exception& e) {
    HelperLog(std::string("cannot read the Bible download requests: ") + e.what());
  }
  return nullptr;
}

void TzvhProcessBibles::Execute() {
  SetInfo(u"Downloading " + FTranslationAbbrv, u"", 0);
  std::string base = BiblesURL();
  if (!base.empty() && base.back() != '/') base += '/';
  const std::string abbrv = Utf16ToUtf8(FTranslationAbbrv);
  ThxThreadLoopProc* thread = Thread();
  // For the abbreviation ABC this fetches ABC.zvb and writes it as ABC.new in the plug-in folder.
  FErrorNo = static_cast<int>(ThxFileUpdater::UpdateFile(
      AddPathDelimiter(FileMgr()->BiblePluginsPath()) + abbrv + ".new", base + abbrv + ".zvb", false, true,
      [this](ThxWebUpdater* Updater) { SetProgress(static_cast<int>(Updater->Progress())); },
      thread ? thread->AbortEvent() : nullptr));
  TzvhBaseProcess::Execute();
}

// Runs only for a job that was not stopped, so a stopped request stays pending. A failure to
// record is logged and the status row still completes.
void TzvhProcessBibles::Done() {
  try {
    ThxBibleDownloadHelper requests(FileMgr()->BibleDownloadDBFileName());
    requests.SetDownloadStatus(FErrorNo, FTranslationID);
  } catch (const std::exception& e) {
    HelperLog(std::string("cannot record the Bible download: ") + e.what());
  }
  TzvhBaseProcess::Done();
}

// ---------------------------------------------------------------------------
// Program updates

TzvhProcessUpdates::TzvhProcessUpdates(std::u16string Version, std::u16string FileName, std::u16string HostURL)
    : FVersion(std::move(Version)), FFileName(std::move(FileName)), FHostURL(std::move(HostURL)) {}

TzvhProcessPtr TzvhProcessUpdates::CreateNewProcess(TzvFileMgr& FileMgr) {
  if (FileMgr.UpdatesPath().empty()) return nullptr;
  try {
    ForceDirectories(FileMgr.UpdatesPath());
    ThxAppUpdateHelper helper(FileMgr.UpdatesPath(), HelperFileVersion(), std::string());
    ThxAppUpdateHelperFlag flag = auNone;
    std::u16string fileName, hostURL;
    int32_t errorNo = 0;
    const std::u16string version = helper.GetVersionInfo(u"", flag, fileName, hostURL, errorNo);
    // A recorded error also ends here, so a failed version is not fetched again until the state
    // changes.
    if (flag != auDownload || errorNo != 0) return nullptr;
    // The name is joined to the updates folder and the host address.
    if (!SafeFileNamePart(fileName)) {
      // The stored error makes the next call stop at the check above.
      helper.SetDownloadStatus(version, auDownload, 301);
      return nullptr;
    }
    return std::make_shared<TzvhProcessUpdates>(version, fileName, hostURL);
  } catch (const std::exception& e) {
    HelperLog(std::string("cannot read the update state: ") + e.what());
    return nullptr;
  }
}

void TzvhProcessUpdates::Execute() {
  SetInfo(Utf8ToUtf16("Downloading new version <" + Utf16ToUtf8(FVersion) + ">"), u"", 0);
  const std::string folder = AddPathDelimiter(FileMgr()->UpdatesPath());
  // Installers of a month ago and older go, except the one downloaded now.
  const TDateTime now = NowUTC();
  std::error_code ec;
  // With ec a folder that cannot be opened gives an empty walk instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    const std::u16string name = Utf8ToUtf16(entry.path().filename().string());
    const std::u16string folded = FoldCase(name);
    if (folded.rfind(u"zevarinthal", 0) != 0 || folded.size() < 4 || folded.substr(folded.size() - 4) != u".exe")
      continue;
    if (folded == FoldCase(FFileName)) continue;
    const std::string file = folder + Utf16ToUtf8(name);
    // An installer dated 10 March 12:00 goes from 10 April 12:00 on.
    if (!(OneMonthLater(GetFileDateUTC(file)) > now)) DeleteFileName(file);
  }
  std::u16string host = FHostURL;
  if (!host.empty() && host.back() != u'/') host += u'/';
  ThxThreadLoopProc* thread = Thread();
  // The installer gets its final name here and its hash check in Done.
  FErrorNo = static_cast<int>(ThxFileUpdater::UpdateFile(
      folder + Utf16ToUtf8(FFileName), Utf16ToUtf8(host + FFileName), false, true,
      [this](ThxWebUpdater* Updater) { SetProgress(static_cast<int>(Updater->Progress())); },
      thread ? thread->AbortEvent() : nullptr));
  TzvhBaseProcess::Execute();
}

void TzvhProcessUpdates::Done() {
  const std::string folder = AddPathDelimiter(FileMgr()->UpdatesPath());
  try {
    ThxAppUpdateHelper helper(folder, HelperFileVersion(), Utf16ToUtf8(FHostURL));
    if (FErrorNo == 0) {
      const std::string file = folder + Utf16ToUtf8(FFileName);
      std::u16string expected, digest;
      {
        // The block closes this connection before SetDownloadStatus is called.
        ThxSQLDB state(helper.DBFileName(), u"", true);
        expected = state.ExecSQLResultString(
            FormatSQL(u"SELECT sha256 FROM update_info WHERE version=%s LIMIT 1", SingleQuoted(FVersion)));
      }
      // A version without a published hash is treated like a mismatch, and so is a file that
      // cannot be hashed.
      if (expected.empty() || !HashFile(hkSHA256, Utf8ToUtf16(file), digest) || !SameHash(expected, digest)) {
        HelperLog("the downloaded installer " + Utf16ToUtf8(FFileName) + " is not the published one; it is deleted");
        DeleteFileName(file);
        FErrorNo = hgfError;
      }
    }
    // Success moves the state on to auInstall with error 0; a failure keeps auDownload with its
    // number, which CreateNewProcess then declines.
    helper.SetDownloadStatus(FVersion, FErrorNo != 0 ? auDownload : auInstall, FErrorNo);
  } catch (const std::exception& e) {
    HelperLog(std::string("cannot record the update download: ") + e.what());
  }
  // Outside the try, so the notice goes out even when the state could not be recorded.
  GetZevarinthalConnection().PostNotice(kHelperNoticeFinished, FErrorNo);
  TzvhBaseProcess::Done();
}

}  // namespace zv
