#include "ZV.DemoDownloadHelper.h"

#include <algorithm>
#include <mutex>

#include "HX.DataSet.h"
#include "HX.Digest.h"
#include "HX.Downloader.h"
#include "HX.Files.h"
#include "HX.Strings.h"
#include "HX.ThreadServices.h"
#include "Platform.MainThread.h"
#include "ZV.DBSchemas.h"
#include "ZV.DemoDownloadHelper.Job.h"
#include "ZV.FileBuilder6.h"
#include "ZV.FileMgr.h"
#include "ZV.PresentationsLoader.h"

namespace zv {

// ---- File list -------------------------------------------------------------------

void ThxDemoDownloadHelperFileList::Add(const std::string& Src, const std::string& Dst, bool MovedIn,
                                        int64_t RowID) {
  FItems.push_back({Src, Dst, MovedIn, RowID});
}

std::string ThxDemoDownloadHelperFileList::FindFileItem(const std::string& Src) const {
  const std::u16string key = FoldCase(Utf8ToUtf16(Src));
  for (const ThxDemoDownloadHelperFileItem& item : FItems)
    if (FoldCase(Utf8ToUtf16(item.SrcFileName)) == key) return item.DstFileName;
  return "";
}

// ---- Package paths ---------------------------------------------------------------

namespace {

struct TResourceToken {
  const char* Token;
  const char* Folder;
};
// Tried in this order; "<media>" is the package's shared media.
constexpr TResourceToken kResourceTokens[] = {
    {"<videos>", "Videos"},       {"<images>", "Images"}, {"<audio>", "Audio"},
    {"<presentations>", "Presentations"}, {"<themes>", "Themes"}, {"<schedules>", "Schedules"},
    {"<media>", "SharedMedia"},
};

bool StartsWithNoCase(const std::string& Text, const std::string& Prefix) {
  if (Text.size() < Prefix.size()) return false;
  for (size_t i = 0; i < Prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(Text[i])) != std::tolower(static_cast<unsigned char>(Prefix[i])))
      return false;
  return true;
}

}  // namespace

bool DemoPathRestIsSafe(const std::string& Rest) {
  if (Rest.empty() || Rest[0] == '/' || Rest[0] == '\\') return false;
  if (Rest.size() > 1 && Rest[1] == ':') return false;
  size_t start = 0;
  while (start <= Rest.size()) {
    size_t end = Rest.find_first_of("/\\", start);
    if (end == std::string::npos) end = Rest.size();
    const std::string step = Rest.substr(start, end - start);
    if (step == "..") return false;
    for (const char c : step)
      if (static_cast<unsigned char>(c) < 0x20) return false;
    start = end + 1;
  }
  const char last = Rest.back();
  return last != '/' && last != '\\';
}

bool ThxDemoDownloadHelper::PackageFileOf(const std::string& Location, const std::string& TokenPath,
                                          std::string& FileName) {
  for (const TResourceToken& token : kResourceTokens) {
    const std::string name = token.Token;
    if (!StartsWithNoCase(TokenPath, name)) continue;
    // The token is followed by one delimiter, then the path below it.
    std::string rest = TokenPath.substr(name.size());
    if (rest.empty() || (rest[0] != '\\' && rest[0] != '/')) return false;
    rest.erase(0, 1);
    if (!DemoPathRestIsSafe(rest)) return false;
    std::replace(rest.begin(), rest.end(), '\\', '/');
    FileName = AddPathDelimiter(Location) + "Resources/" + token.Folder + "/" + rest;
    return true;
  }
  return false;
}

// ---- Shared state and the worker ---------------------------------------------------

class ThxDemoDownloadHelper::TWorker {
 public:
  ThxThreadMsg* Thread = nullptr;
};

ThxDemoDownloadHelper::ThxDemoDownloadHelper(ThxDemoDownloadHelperSetup Setup)
    : FState(std::make_shared<TState>()), FWorker(new TWorker) {
  FState->FileMgr = Setup.FileMgr;
  FState->FileBuilder = Setup.FileBuilder;
  FState->PackageURL = std::move(Setup.PackageURL);
  FState->AbortEvent = ThxEventObj::Create(false);
  FWorker->Thread = NewThread<ThxThreadMsg>().release();
  FWorker->Thread->SetName("InstallDemoData");
}

ThxDemoDownloadHelper::~ThxDemoDownloadHelper() {
  AbortInstall();
  // A worker still busy after the wait is let go: the job it runs holds the
  // state it needs, and its events find no helper.
  FWorker->Thread->DestroyNoWait(kDestroyWaitMs);
  delete FWorker;
}

ThxDemoDownloadHelperStatus ThxDemoDownloadHelper::GetStatus(TzvFileMgr* FileMgr, TDateTime& RemindDate,
                                                             int64_t PackageID) {
  TzvFileMgr& mgr = FileMgr ? *FileMgr : zv::FileMgr();
  return ReadDemoPackageStatus(mgr.DataPath() + DatabaseFileName(ldbPackages), PackageID, RemindDate);
}

void ThxDemoDownloadHelper::SetStatus(TzvFileMgr* FileMgr, ThxDemoDownloadHelperStatus Status, TDateTime RemindDate,
                                      int64_t PackageID) {
  TzvFileMgr& mgr = FileMgr ? *FileMgr : zv::FileMgr();
  SetStatus(mgr.DataPath(), Status, RemindDate, PackageID);
}

void ThxDemoDownloadHelper::SetStatus(const std::string& DataPath, ThxDemoDownloadHelperStatus Status,
                                      TDateTime RemindDate, int64_t PackageID) {
  WriteDemoPackageStatus(AddPathDelimiter(DataPath) + DatabaseFileName(ldbPackages), Status, PackageID, RemindDate);
}

ThxDemoDownloadHelperStatus ThxDemoDownloadHelper::GetStatus(TDateTime& RemindDate) {
  return GetStatus(FState->FileMgr, RemindDate);
}

void ThxDemoDownloadHelper::SetStatus(ThxDemoDownloadHelperStatus Status, TDateTime RemindDate) {
  SetStatus(FState->FileMgr, Status, RemindDate);
}

void ThxDemoDownloadHelper::Install() { Start(true); }
void ThxDemoDownloadHelper::UnInstall() { Start(false); }

void ThxDemoDownloadHelper::Start(bool IsInstall) {
  FState->AbortEvent->ResetEvent();
  {
    std::lock_guard guard(FState->Lock);
    FState->Aborted = false;
    FState->Error = dderNone;
  }
  std::shared_ptr<TState> state = FState;
  std::weak_ptr<ThxDemoDownloadHelper> owner = weak_from_this();
  ThxThreadMsg* thread = FWorker->Thread;
  FWorker->Thread->RunNoWait(ThxProc([state, owner, thread, IsInstall] {
    TzvDemoJob job(*state, owner, thread);
    if (IsInstall)
      job.RunInstall();
    else
      job.RunRemove();
  }));
}

void ThxDemoDownloadHelper::AbortInstall() { FState->AbortEvent->SetEvent(); }

int ThxDemoDownloadHelper::Progress() const {
  std::lock_guard guard(FState->Lock);
  return FState->Progress;
}

std::u16string ThxDemoDownloadHelper::ProgressMsg() const {
  std::lock_guard guard(FState->Lock);
  return FState->Msg;
}

int ThxDemoDownloadHelper::Error() const {
  std::lock_guard guard(FState->Lock);
  return FState->Error;
}

bool ThxDemoDownloadHelper::Aborted() const {
  std::lock_guard guard(FState->Lock);
  return FState->Aborted;
}

void ThxDemoDownloadHelper::SetOnJobProgress(std::function<void(int Progress)> Event) {
  std::lock_guard guard(FState->Lock);
  FState->OnJobProgress = std::move(Event);
}

// ---- Old library songs ---------------------------------------------------------------

std::u16string ThxDemoDownloadHelper::SongFingerprint(const std::u16string& Title, const std::u16string& Author,
                                                      const std::u16string& Copyright,
                                                      const std::u16string& Administrator,
                                                      const std::u16string& ReferenceNumber, int64_t VendorID,
                                                      const std::u16string& Words) {
  if (!ReferenceNumber.empty()) return u"CCLI-" + ReferenceNumber;
  const std::u16string text =
      Title + Author + Copyright + Administrator + Utf8ToUtf16(std::to_string(VendorID)) + Words;
  return u"PCI-" + HashText(hkSHA1, text);
}

// A song row of an older library counts as installed from its package while
// it has no presentation of its own and still carries the fingerprint the
// package gave it; otherwise the user changed it and it becomes the user's
// (its vendor id is cleared, so that removing the package keeps it).
bool ThxDemoDownloadHelper::FixOldSongs(ThxDataSet& Song, ThxDataSet& Words, std::vector<int64_t>& Packages) {
  ThxField* vendor = Song.FindField(u"vendor_id");
  if (!vendor || vendor->AsInt64() <= 0) return false;
  ThxField* presentation = Song.FindField(u"presentation_id");
  if (presentation && presentation->AsInt64() > 0) {
    vendor->SetAsInt64(0);
  } else {
    ThxSongData data = ThxPresentationsLoader::SongDataSetToSongData(Song);
    if (ThxField* words = Words.FindField(u"words")) data.Words = words->AsString();
    const std::u16string fingerprint = SongFingerprint(data.Title, data.Author, data.Copyright, data.Administrator,
                                                       data.ReferenceNumber, data.VendorID, data.Words);
    if (fingerprint != data.GlobalUID) vendor->SetAsInt64(0);
  }
  const int64_t id = vendor->AsInt64();
  if (id <= 0) return true;
  if (std::find(Packages.begin(), Packages.end(), id) == Packages.end()) Packages.push_back(id);
  return false;
}

void ThxDemoDownloadHelper::SetInstalled(const std::string& DataPath, int64_t Number, double When) {
  SetStatus(DataPath, ddhsInstalled, TDateTime(When), Number);
}

// ---- Registration -----------------------------------------------------------------------

void RegisterDemoDownloadServices() {
  RegisterDemoDownloadHelper([] { return std::make_shared<ThxDemoDownloadHelper>(); });
  RegisterDemoContentFixes(std::make_shared<ThxDemoDownloadHelper>());
}

void UnregisterDemoDownloadServices() {
  RegisterDemoDownloadHelper(nullptr);
  RegisterDemoContentFixes(nullptr);
}

}  // namespace zv
