/*
 * Makes item lists for paths and optical drives and answers for them with names, paths and picture
 * indexes. Drive questions go through one ShellDrives object, which caches the platform's list and
 * re-reads it after a change notice or on request; DriveOf searches that cache. FreePIDL hands
 * items to a deferral object that empties its backlog from a timer, and goes over to freeing at
 * once when that object is destroyed with the application. The cache, the flags and the image
 * lists are function-level statics used without locks.
 */
#include "UPTShellUtils.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <memory>

#include "HX.LogList.h"
#include "HX.SVGFile.h"
#include "HX.SysUtils.h"
#include "HX.VersionInfo.h"
#include "Platform.Ticks.h"
#include "UPTUnicode.h"

namespace zv {
namespace {

// ---- The drive list as the shell last read it ----------------------------

void LogDriveListFailure(const std::string& Reason) {
  if (ThxLogList* log = GlobalLogList())
    log->AddList({u"Optical drive list: the refresh after a change failed", Utf8ToUtf16(Reason)});
}

class ShellDrives {
 public:
  // The reference is to the cache itself: a later reload or a swap of the list changes what it
  // shows, so callers copy what they want to keep.
  const std::vector<platform::ThxOpticalDrive>& Current() {
    Bind();
    // Without an event loop nobody watches the descriptor: the notices are
    // taken here, which costs one read that does not block, not a rescan.
    if (!FNotifier && FList && FList->TakeChanges()) FLoaded = false;
    // Passing false means a failed read is logged and not raised, so asking for a name or an icon
    // does not throw for it.
    if (!FLoaded) Reload(false);
    return FDrives;
  }

  void Refresh() {
    Bind();
    Reload(true);
  }

  void Add(ThxShellDriveNotify* Notify) {
    FNotifies.push_back(Notify);
    Bind();
  }
  void Remove(ThxShellDriveNotify* Notify) { std::erase(FNotifies, Notify); }

 private:
  // Follows the registered list (tests swap it) and watches its descriptor
  // from the event loop when there is one.
  void Bind() {
    // Stays null when the lookup throws. That then counts as a swap to no list: the cached drives
    // are dropped and lookups find nothing.
    std::shared_ptr<platform::IhxOpticalDriveList> list;
    try {
      list = platform::GetOpticalDriveList();
    } catch (const std::exception& e) {
      if (!FBindFailureLogged) LogDriveListFailure(e.what());
      // Bind runs on each query; without this flag a lasting failure would fill the log.
      FBindFailureLogged = true;
    }
    if (list == FList) return;
    // Goes while FList still holds the list whose descriptor it watches. The pointer may be null
    // here, which delete accepts.
    delete FNotifier.data();
    FList = list;
    FDrives.clear();
    FLoaded = false;
    if (FList && FList->ChangeFd() >= 0 && QCoreApplication::instance()) {
      // A child of the application, so it goes with it.
      FNotifier = new QSocketNotifier(FList->ChangeFd(), QSocketNotifier::Read, QCoreApplication::instance());
      QObject::connect(FNotifier.data(), &QSocketNotifier::activated, [this] { ChangeNotice(); });
    }
  }

  void ChangeNotice() {
    if (!FList || !FList->TakeChanges()) return;
    try {
      FDrives = FList->Drives();
    } catch (const std::exception& e) {
      // The cache is unchanged after a failure, so the notifies are not called.
      LogDriveListFailure(e.what());
      return;
    }
    FLoaded = true;
    // A handler may destroy itself or another notify, and Remove would then change the vector
    // under the loop. Hence the copy, and the lookup in the live list before each call.
    const std::vector<ThxShellDriveNotify*> notifies = FNotifies;
    for (ThxShellDriveNotify* notify : notifies)
      if (std::find(FNotifies.begin(), FNotifies.end(), notify) != FNotifies.end()) notify->Changed();
  }

  void Reload(bool Raise) {
    // Set before the read, so that a failed read is not repeated by each query; the next try comes
    // with a change notice, a swap of the list or Refresh.
    FLoaded = true;
    if (!FList) return;
    try {
      // If Drives() throws, the assignment never happens and the previous drives stay.
      FDrives = FList->Drives();
    } catch (const std::exception& e) {
      if (Raise) throw Exception(std::string("The optical drive list cannot be read: ") + e.what());
      LogDriveListFailure(e.what());
    }
  }

  std::shared_ptr<platform::IhxOpticalDriveList> FList;
  std::vector<platform::ThxOpticalDrive> FDrives;
  bool FLoaded = false;
  bool FBindFailureLogged = false;
  // A QPointer because the application object deletes the notifier as its child; it then reads
  // null and Current goes back to polling.
  QPointer<QSocketNotifier> FNotifier;
  std::vector<ThxShellDriveNotify*> FNotifies;
};

ShellDrives& Drives() {
  static ShellDrives drives;
  return drives;
}

// The pointer leads into the cache, so it must be used before the next call that can reload it.
const platform::ThxOpticalDrive* DriveOf(const std::u16string& DeviceNode) {
  const std::string node = Utf16ToUtf8(DeviceNode);
  for (const auto& drive : Drives().Current())
    if (drive.DeviceNode == node) return &drive;
  return nullptr;
}

std::u16string BaseName(const std::u16string& Path) {
  if (Path == u"/") return Path;
  const size_t slash = Path.find_last_of(u'/');
  return slash == std::u16string::npos ? Path : Path.substr(slash + 1);
}

std::u16string DriveDisplayName(const platform::ThxOpticalDrive& Drive, TPIDLNameKind Kind) {
  if (Kind == pnkForParsing) return Utf8ToUtf16(Drive.DeviceNode);
  const std::u16string label = Utf8ToUtf16(Drive.DiscLabel);
  // Empty for a disc without a label: the fallback names below are for showing, not for editing.
  if (Kind == pnkInFolderForEditing) return label;
  std::u16string name = !label.empty()       ? label
                        : Drive.Name.empty() ? u"CD/DVD Drive"
                                             : Utf8ToUtf16(Drive.Name);
  return name + u" (" + BaseName(Utf8ToUtf16(Drive.DeviceNode)) + u")";
}

// ---- The deferral object --------------------------------------------------

TShellMemFreeOnIdle*& DeferralObject() {
  static TShellMemFreeOnIdle* object = nullptr;
  return object;
}

bool& FreeAtOnce() {
  static bool flag = false;
  return flag;
}

// ---- The system image lists -----------------------------------------------

std::string& IconFolder() {
  static std::string folder;
  return folder;
}

std::unique_ptr<TImageList>& SysImageList(TSysImageSize Size) {
  static std::unique_ptr<TImageList> lists[2];
  return lists[Size == sisLarge ? 1 : 0];
}

}  // namespace

void SetShellIconFolder(const std::string& Folder) { IconFolder() = Folder; }

// Accepts one to four numbers of at most 65535, separated by single dots. "1.2" packs to
// 0x00010002 and is then shifted up by 32 bits to 0x0001000200000000. Empty text, "1..2", "1.2."
// and a fifth number give false.
bool ReadFileVersion(const std::u16string& FileName, uint64_t& Version) {
  const std::optional<ThxVersionBlock> block = GetFileVersionBlock(FileName);
  if (!block) return false;
  const std::optional<std::u16string> text = VerQueryText(*block, u"\\StringFileInfo\\040904B0\\FileVersion");
  if (!text) return false;
  uint64_t packed = 0;
  int parts = 0;
  uint32_t part = 0;
  bool digits = false;
  for (size_t i = 0; i <= text->size(); ++i) {
    // A dot is supplied after the last character, so the final number is stored by the same branch
    // as the others.
    const char16_t c = i < text->size() ? (*text)[i] : u'.';
    if (c >= u'0' && c <= u'9') {
      part = part * 10 + (c - u'0');
      digits = true;
      // Checked at each digit, so part cannot overflow however long the number is.
      if (part > 0xFFFF) return false;
    } else if (c == u'.' && digits && parts < 4) {
      packed = (packed << 16) | part;
      ++parts;
      part = 0;
      digits = false;
    } else {
      return false;
    }
  }
  // At least one part has been stored by now, so the shift is at most 48 bits.
  Version = packed << (16 * (4 - parts));
  return true;
}

void FreePIDL(PItemIDList P) {
  if (!P) return;
  if (FreeAtOnce() || !QCoreApplication::instance()) {
    delete P;
    return;
  }
  if (!DeferralObject()) {
    DeferralObject() = new TShellMemFreeOnIdle();
    // Owned by the application object: it goes when the application does,
    // before the event loop's machinery.
    qAddPostRoutine([] { delete DeferralObject(); });
  }
  DeferralObject()->DeferredFree(P);
}

HRESULT PathToPIDL(const std::u16string& Path, PItemIDList& PIDL) {
  PIDL = nullptr;
  if (Path.empty()) return E_INVALIDARG;
  // Asked before the file system, since a device node is an absolute path too and would otherwise
  // become a Path item.
  if (DriveOf(Path)) {
    PIDL = new TItemIDList{TItemIDKind::Drive, Path};
    return S_OK;
  }
  if (Path.front() != u'/') return E_INVALIDARG;
  struct stat st {};
  if (stat(Utf16ToUtf8(Path).c_str(), &st) != 0) return HRESULT_FILE_NOT_FOUND;
  // Trailing slashes are cut because BaseName takes what follows the last one: "/home/music/"
  // would get an empty name. The root "/" stays whole.
  std::u16string path = Path;
  while (path.size() > 1 && path.back() == u'/') path.pop_back();
  PIDL = new TItemIDList{TItemIDKind::Path, path};
  return S_OK;
}

void PIDLToPath(PItemIDList PIDL, std::u16string& Path) {
  Path.clear();
  // Stands in for null, which GetPathFromPIDL itself answers with an empty path.
  const TItemIDList desktop;
  GetPathFromPIDL(PIDL ? PIDL : &desktop, Path);
}

void GetPIDLDisplayName(PItemIDList PIDL, TPIDLNameKind Kind, std::u16string& Name) {
  Name.clear();
  const TItemIDList desktop;
  const TItemIDList& item = PIDL ? *PIDL : desktop;
  switch (item.Kind) {
    case TItemIDKind::Desktop:
      if (Kind == pnkForParsing)
        PIDLToPath(nullptr, Name);
      else
        Name = u"Desktop";
      break;
    case TItemIDKind::Path:
      Name = Kind == pnkForParsing ? item.Path : BaseName(item.Path);
      break;
    case TItemIDKind::Drive:
      if (const platform::ThxOpticalDrive* drive = DriveOf(item.Path)) Name = DriveDisplayName(*drive, Kind);
      break;
  }
}

int GetSysIconIndex(PItemIDList PIDL, uint32_t /*Flags*/) {
  if (!PIDL || PIDL->Kind == TItemIDKind::Desktop) return siFolder;
  if (PIDL->Kind == TItemIDKind::Drive) {
    const platform::ThxOpticalDrive* drive = DriveOf(PIDL->Path);
    // A drive no longer in the list still gets the plain drive picture.
    return drive && drive->DiscPresent ? siDisc : siDrive;
  }
  struct stat st {};
  // stat follows links, so a link to a folder shows as a folder; a path that cannot be read shows
  // as a file.
  return stat(Utf16ToUtf8(PIDL->Path).c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? siFolder : siFile;
}

TImageList* GetSysImageList(TSysImageSize Size) {
  std::unique_ptr<TImageList>& list = SysImageList(Size);
  if (!list) {
    const int pixels = Size == sisLarge ? 32 : 16;
    list = std::make_unique<TImageList>(pixels, pixels);
    // The order must match TSysIcon, whose values are used as indexes into the list.
    static const char* const files[] = {"file", "folder", "drive", "disc", "overlay1", "overlay2"};
    for (const char* file : files)
      list->Add(IconFolder().empty() ? QImage()
                                     : SVGFileImage(IconFolder() + "/" + file + ".svg", pixels, pixels));
    list->SetOverlayImage(siOverlay1, 1);
    list->SetOverlayImage(siOverlay2, 2);
  }
  return list.get();
}

// Does not call the notifies; those run from ChangeNotice.
void RefreshDrivesFolder() { Drives().Refresh(); }

std::vector<std::u16string> GetOpticalDriveRoots() {
  std::vector<std::u16string> roots;
  for (const auto& drive : Drives().Current()) roots.push_back(Utf8ToUtf16(drive.DeviceNode));
  return roots;
}

bool FindOpticalDrive(const std::u16string& DeviceNode, platform::ThxOpticalDrive& Drive) {
  const platform::ThxOpticalDrive* drive = DriveOf(DeviceNode);
  if (drive) Drive = *drive;
  return drive != nullptr;
}

ThxShellDriveNotify::ThxShellDriveNotify(std::function<void()> OnChange) : FOnChange(std::move(OnChange)) {
  Drives().Add(this);
}

ThxShellDriveNotify::~ThxShellDriveNotify() { Drives().Remove(this); }

TShellMemFreeOnIdle::TShellMemFreeOnIdle()
    : GetTickCount([] { return static_cast<uint32_t>(platform::MonotonicMs()); }), FIdleTimer(new QTimer()) {
  // A zero-time timer fires once the event loop has nothing else to do: the
  // application's idle time.
  FIdleTimer->setInterval(0);
  FIdleTimer->setSingleShot(true);
  QObject::connect(FIdleTimer, &QTimer::timeout, [this] {
    bool done = true;
    HandleIdle(done);
    if (!done) FIdleTimer->start();
  });
}

TShellMemFreeOnIdle::~TShellMemFreeOnIdle() {
  // Only the process's own object ends the deferring (a test's does not).
  if (DeferralObject() == this) {
    // Set before the backlog is freed and never reset, so later FreePIDL calls delete directly and
    // do not create a second deferral object.
    FreeAtOnce() = true;
    DeferralObject() = nullptr;
  }
  for (auto it = FList.rbegin(); it != FList.rend(); ++it) delete *it;
  FList.clear();
  delete FIdleTimer;
}

void TShellMemFreeOnIdle::DeferredFree(PItemIDList P) {
  FList.push_back(P);
  if (!FIdleTimer->isActive()) FIdleTimer->start();
}

// Frees from the back, newest first. With 1200 items and a reading of 260 ms after the first 500,
// it stops with 700 left and Done false, and the timer handler starts the next run.
void TShellMemFreeOnIdle::HandleIdle(bool& Done) {
  Done = true;
  if (FList.empty()) return;
  const uint32_t start = GetTickCount();
  int countdown = 500;
  while (!FList.empty()) {
    delete FList.back();
    FList.pop_back();
    // From a start of 0xFFFFFFF0 to a reading of 0x10 the difference below is 32 ms.
    if (--countdown == 0) {
      // Unsigned difference: right across a wrap of the 32-bit clock.
      if (static_cast<uint32_t>(GetTickCount() - start) > 250) {
        Done = false;
        return;
      }
      countdown = 500;
    }
  }
}

TShellMemFreeOnIdle* ShellMemFreeOnIdle() { return DeferralObject(); }

}  // namespace zv
