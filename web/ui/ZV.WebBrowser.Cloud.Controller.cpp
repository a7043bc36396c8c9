#include "ZV.WebBrowser.Cloud.Controller.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <array>
#include <mutex>

#include "HX.Downloader.h"
#include "HX.Files.h"
#include "HX.MsgHandler.h"
#include "HX.SQLRevisions.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HX.ThreadServices.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileMgr.h"
#include "ZV.ProfileDB.h"
#include "ZVctrl.WebBrowser.Cloud.VCL.h"
#include "ZVform.WebBrowser.Cloud.Popup.VCL.h"
#include "mainIntf.h"

namespace zv {

namespace {

struct TPaths {
  std::string Data, ComputerFile, UserFile;
};

TPaths& Paths() {
  static TPaths paths;
  return paths;
}

std::unique_ptr<ThxThreadAction>& PreCheckDownload() {
  static std::unique_ptr<ThxThreadAction> action;
  return action;
}

std::string FileMgrValue(std::string (*Read)(TzvFileMgr&)) {
  try {
    return Read(FileMgr());
  } catch (const std::exception&) {
    return "";  // no file manager: nothing to read or save
  }
}

std::u16string Quoted(const std::u16string& Text) { return SingleQuoted(Text); }

// rowid and location_flag of the first row, when there is one.
bool ReadMediaRow(ThxSQLDB& DB, const std::u16string& SQL, int64_t& RowID, ThxwbcAvailabilityStatus& Status) {
  std::unique_ptr<ThxDataSet> rows = DB.ExecSQLResultTable(SQL);
  if (!rows || !rows->First()) return false;
  const int64_t row = rows->GetField(0)->AsInt64();
  switch (rows->GetField(1)->AsInteger()) {
    case 1:
      Status = csDoesExist;
      RowID = row;
      break;
    case 2:
      Status = csDownloading;
      RowID = row;
      break;
    default:
      break;  // a row in another state leaves the answer as it was
  }
  return true;
}

}  // namespace

TzvWebBrowserCloudController::TzvWebBrowserCloudController() {
  FMsgHandle = ThxMsgHandler::CreateMsgHandle([this](const IhxMsgHandleMsgPtr& Msg) {
    if (Msg) DoRevisionMessage(*Msg);
  });
  LoadVariables();
}

TzvWebBrowserCloudController::~TzvWebBrowserCloudController() {
  // Here, while the files are still this class's: the base destructor no
  // longer reaches GetVariablesFile.
  if (SaveTimerActive()) SaveVariables();
  ThxMsgHandler::RemoveHandle(FMsgHandle);
  FSongDB.reset();
  FMediaDB.reset();
}

void TzvWebBrowserCloudController::Init() {
  // The running refresh goes first. Its end is waited for on this thread,
  // which meanwhile runs what other threads queued for it: with the new
  // refresh already made, that could be the new one's done step and the
  // free it posts, so that the new refresh was gone before its abort event
  // was handed over.
  PreCheckDownload().reset();
  SetInstance(nullptr);
  SetInstance(std::make_unique<TzvWebBrowserCloudController>());
  const std::u16string local = PreCheckPagePath();
  const std::string extensions = ExtensionsURL();
  if (local.empty() || extensions.empty()) return;
  const std::string file = Utf16ToUtf8(local), host = extensions + "precheck.html";
  // The worker starts with the action, before the action's abort event can
  // be handed to it: it takes the event under the holder's lock (copying the
  // pointer while it is assigned corrupted its count); without one yet the
  // download runs without an abort.
  struct TAbortHolder {
    std::mutex Lock;
    IhxEventObjPtr Event;
  };
  auto holder = std::make_shared<TAbortHolder>();
  // Which refresh a done step belongs to: its free touches only that one.
  static uint64_t generation = 0;
  const uint64_t mine = ++generation;
  auto action = std::make_unique<ThxThreadAction>(
      "PreCheckHTMLFileDownload",
      [file, host, holder] {
        IhxEventObjPtr aborted;
        {
          std::lock_guard guard(holder->Lock);
          aborted = holder->Event;
        }
        ThxFileUpdater::UpdateFile(file, host, false, false, nullptr, aborted);
      },
      [mine] {
        // Freed after its own done step has returned, unless a newer
        // refresh has taken its place meanwhile.
        if (TzvWebBrowserCloudController* c = ZvInstance())
          c->FMsgHandle->PostMessage([mine] {
            if (generation == mine) PreCheckDownload().reset();
          });
      });
  {
    std::lock_guard guard(holder->Lock);
    holder->Event = action->ThreadAbortedEvent();
  }
  PreCheckDownload() = std::move(action);
}

void TzvWebBrowserCloudController::DeInit() {
  CloseDB();
  PreCheckDownload().reset();
}

void TzvWebBrowserCloudController::CloseDB() {
  TzvWebBrowserCloudController* c = ZvInstance();
  if (!c) return;
  c->FSongDB.reset();
  c->FMediaDB.reset();
}

void TzvWebBrowserCloudController::SetLibraryDataPath(const std::string& Path) {
  CloseDB();
  Paths().Data = Path;
}

void TzvWebBrowserCloudController::SetVariablesFiles(const std::string& ComputerFile, const std::string& UserFile) {
  Paths().ComputerFile = ComputerFile;
  Paths().UserFile = UserFile;
}

TzvWebBrowserCloudController* TzvWebBrowserCloudController::ZvInstance() {
  return dynamic_cast<TzvWebBrowserCloudController*>(Instance());
}

std::string TzvWebBrowserCloudController::GetVariablesFile(int Index) {
  const TPaths& p = Paths();
  switch (Index) {
    case 0:
      return !p.ComputerFile.empty() ? p.ComputerFile
                                     : FileMgrValue([](TzvFileMgr& F) { return F.WebVarsComputerFile(); });
    case 1:
      return !p.UserFile.empty() ? p.UserFile : FileMgrValue([](TzvFileMgr& F) { return F.WebVarsUserFile(); });
    default:
      return "";
  }
}

// ---- Browsers ----------------------------------------------------------------------

void TzvWebBrowserCloudController::CreateBrowser(const std::u16string& Title, const std::u16string&,
                                                 ThxComponent*& Browser, TPoint, bool) {
  auto* owner = dynamic_cast<ThxComponent*>(MainWindowIntf());
  auto* form = new TForm_WebBrowserCloudPopup(owner);
  form->SetCaption(Title);
  Browser = form->Browser();
}

void TzvWebBrowserCloudController::ShowBrowser(const std::u16string& Title, const std::u16string&,
                                               ThxComponent* Browser, TPoint, bool) {
  TForm_WebBrowserCloudPopup* form = nullptr;
  for (ThxComponent* c = Browser; c && !form; c = c->Owner()) form = dynamic_cast<TForm_WebBrowserCloudPopup*>(c);
  if (!form) return;
  form->SetCaption(Title);
  form->ShowCloudModal();
  // The request came in the opener's page message, and the popup's loop
  // ran inside it: the popup goes once that message has been handled, not
  // in the middle of it. Its name is given up now (a new request of that
  // name opens a new popup), and should its owner free it first, the
  // window's end says so.
  form->Browser()->SetOnlineName(u"");
  QPointer<QWidget> window = form->Widget();
  QTimer::singleShot(0, qApp, [form, window] {
    if (window) delete form;
  });
}

int64_t TzvWebBrowserCloudController::DoImport(const ThxJSONObject& Msg) {
  const TzvCloudStoreSteps& steps = CloudStoreSteps();
  if (!steps.ImportJSON) {
    LogCloudStepMissing("import");
    return 0;
  }
  return steps.ImportJSON(Msg);
}

void TzvWebBrowserCloudController::DoViewInLibrary(const ThxJSONObject& Msg) {
  const std::u16string type = WebMsgText(Msg, u"mediatype");
  int64_t row = 0;
  ThxwbcAvailabilityStatus status = csDoesNotExist;
  if (!GetRowIDStatus(type, WebMsgText(Msg, u"id"), WebMsgText(Msg, u"key"), row, status)) return;
  IhxMain* main = MainWindowIntf();
  if (!main) return;
  const std::u16string lower = CloudLowerCase(type);
  if (lower == u"song")
    main->ViewInSongLibrary(true, row);
  else if (lower == u"media")
    main->ViewInMediaLibrary(true, row);
}

// ---- Availability ----------------------------------------------------------------------

ThxSQLDB* TzvWebBrowserCloudController::OpenLibrary(std::unique_ptr<ThxSQLDB>& DB, int FileIndex,
                                                    const char16_t* Table, int64_t Data, int32_t& Revision) {
  if (DB) return DB.get();
  std::string data = Paths().Data;
  if (data.empty()) data = FileMgrValue([](TzvFileMgr& F) { return F.DataPath(); });
  if (data.empty()) return nullptr;
  data = AddPathDelimiter(data);
  // Without its own file the set would open another file as the main one.
  if (!FileExists(data + DatabaseFileName(FileIndex))) return nullptr;
  const int files[] = {FileIndex};
  try {
    DB = TzvDatabase::OpenFileTypeDB(data, std::span<const int>(files));
    if (!DB) return nullptr;
    const std::u16string key = DB->SQLDBPrefix(DatabaseAliasName(FileIndex)) + u"." + Table;
    Revision = DB->GetRevision(key, 0);
    DB->AddRevisionMonitor(key, FMsgHandle, 0, Revision, Data);
  } catch (const std::exception& e) {
    LogCloud(u"Cloud availability: cannot open " + Utf8ToUtf16(data + DatabaseFileName(FileIndex)) + u": " +
             Utf8ToUtf16(e.what()));
    DB.reset();
  }
  return DB.get();
}

bool TzvWebBrowserCloudController::GetRowIDStatus(const std::u16string& MediaType, const std::u16string& OnlineID,
                                                  const std::u16string& Key, int64_t& RowID,
                                                  ThxwbcAvailabilityStatus& Status) {
  ThxJSONObject key;
  const bool isObject = ParseWebMsg(Key, key);
  const std::u16string type = CloudLowerCase(MediaType);
  try {
    if (type == u"song") return SongStatus(key, isObject, RowID, Status);
    if (type == u"media") return MediaStatus(OnlineID, key, isObject, RowID, Status);
  } catch (const std::exception& e) {
    LogCloud(u"Cloud availability look-up failed: " + Utf8ToUtf16(e.what()));
    Status = csDoesNotExist;
    RowID = 0;
    return true;
  }
  return false;
}

bool TzvWebBrowserCloudController::SongStatus(const ThxJSONObject& Key, bool KeyIsObject, int64_t& RowID,
                                              ThxwbcAvailabilityStatus& Status) {
  ThxSQLDB* db = OpenLibrary(FSongDB, ldbSongs, u"song", 0, FLastSongRevision);
  if (!db) {
    RowID = 0;
    Status = csDoesNotExist;
    return true;
  }
  if (RowID != 0 && db->ExecSQLResultInt(FormatSQL(u"SELECT rowid FROM song WHERE rowid=%d LIMIT 1", RowID)) != RowID)
    RowID = 0;
  if (RowID == 0 && KeyIsObject) {
    const std::u16string title = JSONGetString(Key, u"title");
    const std::u16string author = JSONJoinArray(Key, u"authors", u" | ", 0);
    RowID = db->ExecSQLResultInt(
        FormatSQL(u"SELECT rowid FROM song WHERE title=%s AND author=%s LIMIT 1", Quoted(title), Quoted(author)));
  }
  Status = RowID != 0 ? csDoesExist : csDoesNotExist;
  return true;
}

bool TzvWebBrowserCloudController::MediaStatus(const std::u16string& OnlineID, const ThxJSONObject& Key,
                                               bool KeyIsObject, int64_t& RowID, ThxwbcAvailabilityStatus& Status) {
  ThxSQLDB* db = OpenLibrary(FMediaDB, ldbMedia, u"media", 1, FLastMediaRevision);
  Status = csDoesNotExist;
  if (!db) {
    RowID = 0;
    return true;
  }
  bool found = false;
  if (RowID != 0)
    found = ReadMediaRow(*db, FormatSQL(u"SELECT rowid, location_flag FROM media WHERE rowid=%d LIMIT 1", RowID),
                         RowID, Status);
  if (!found && !OnlineID.empty())
    found = ReadMediaRow(
        *db, FormatSQL(u"SELECT rowid, location_flag FROM media WHERE source_productid=%s LIMIT 1", Quoted(OnlineID)),
        RowID, Status);
  if (found) return true;
  Status = csDoesNotExist;
  RowID = 0;
  const ThxJSONObject* hashes = KeyIsObject ? JSONGetArray(Key, u"hashes") : nullptr;
  if (!hashes) return true;
  for (const ThxJSONObject& hash : *hashes) {
    if (!hash.is_string()) continue;
    const std::u16string text = Utf8ToUtf16(hash.get<std::string>());
    if (ReadMediaRow(*db, FormatSQL(u"SELECT rowid, location_flag FROM media WHERE file_hash=%s LIMIT 1", Quoted(text)),
                     RowID, Status))
      break;
  }
  return true;
}

// ---- Library changes --------------------------------------------------------------------

void TzvWebBrowserCloudController::RefreshBrowsers(const char16_t* MediaType) {
  for (IhxWebBrowserCloud* browser : Browsers()) browser->RefreshStatus(MediaType);
}

void TzvWebBrowserCloudController::DoRevisionMessage(const IhxMsgHandleMsg& Msg) {
  if (Msg.GetMsg() != WM_SQL_REVISION_CHANGED) return;
  const int64_t data = Msg.GetwParam();
  if (data != 0 && data != 1) return;
  std::unique_ptr<ThxSQLDB>& db = data == 0 ? FSongDB : FMediaDB;
  int32_t& last = data == 0 ? FLastSongRevision : FLastMediaRevision;
  const int index = data == 0 ? ldbSongs : ldbMedia;
  const char16_t* table = data == 0 ? u"song" : u"media";
  const char16_t* type = data == 0 ? u"song" : u"media";
  if (!db) {
    RefreshBrowsers(type);
    return;
  }
  int32_t revision = last;
  try {
    // A read: the deferred transaction takes no write lock.
    db->BeginTransaction();
    revision = db->GetRevision(db->SQLDBPrefix(DatabaseAliasName(index)) + u"." + table, 0);
    db->Rollback();
  } catch (const std::exception& e) {
    if (db->TransactionLevel() > 0) db->Rollback();
    LogCloud(u"Cloud availability: cannot read the revision: " + Utf8ToUtf16(e.what()));
    return;
  }
  if (revision == last) return;
  last = revision;
  RefreshBrowsers(type);
}

}  // namespace zv
