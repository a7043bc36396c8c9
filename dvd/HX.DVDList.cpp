/*
 * Keeps the list of drives that hold a DVD-Video disc and tells registered handles when it
 * changes. RefreshDrives scans through GetDriveLetters, merges the result with UpdateDrive and
 * drops what was not seen again. ThxDVDListWin supplies the scan and a watcher thread, which
 * queues DeviceChanged instead of running it itself. FDVDLock guards the list, the handles and
 * FInDeviceAdd; methods that hold it call others that take it again, so it must allow that.
 */
#include "HX.DVDList.h"

#include <poll.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "HX.DVDDiscID.h"
#include "HX.LogList.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "Platform.MainThread.h"
#include "Platform.Thread.h"

namespace zv {
namespace {

// Device names are ASCII ("sr0"): compared without letter case.
std::string LowerName(const std::u16string& Drive) {
  std::string name = platform::OpticalDriveName(Utf16ToUtf8(Drive));
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

}  // namespace

// ---- ThxDVDListBase ------------------------------------------------------------

ThxDVDListBase::ThxDVDListBase() : FAntiSpinDownThread(NewThread<ThxAntiSpindownWin>(true)) {
  FAntiSpinDownThread->SetAutoRepeatTime(kAntiSpinDownRepeatMs);
}

ThxDVDListBase::~ThxDVDListBase() {
  // The thread ends (or is abandoned with its own copy of the drives)
  // before the lists and the lock go.
  FAntiSpinDownThread.release()->DestroyNoWait(8000);
}

void ThxDVDListBase::Start() { RefreshDrives(); }

// A handle is stored once, so adding it twice does not double its messages and one removal is
// enough.
void ThxDVDListBase::AddNotifyHandle(const IhxMsgHandlePtr& Handle) {
  if (!Handle) return;
  std::lock_guard guard(FDVDLock);
  if (std::find(FNotifyHandles.begin(), FNotifyHandles.end(), Handle) == FNotifyHandles.end())
    FNotifyHandles.push_back(Handle);
}

void ThxDVDListBase::RemoveNotifyHandle(const IhxMsgHandlePtr& Handle) {
  std::lock_guard guard(FDVDLock);
  std::erase(FNotifyHandles, Handle);
}

// The index holds only while the list is unchanged, so code that uses it takes FDVDLock around
// both the search and the access, as GetSerialNumber does.
int ThxDVDListBase::IndexOfDrive(const std::u16string& Drive) {
  const std::string wanted = LowerName(Drive);
  std::lock_guard guard(FDVDLock);
  for (size_t i = 0; i < FDriveList.size(); ++i)
    if (LowerName(FDriveList[i].Drive) == wanted) return static_cast<int>(i);
  return -1;
}

int ThxDVDListBase::IndexOfSerialNumber(const std::u16string& SerialNumber) {
  std::lock_guard guard(FDVDLock);
  for (size_t i = 0; i < FDriveList.size(); ++i)
    if (FDriveList[i].SerialNumber == SerialNumber) return static_cast<int>(i);
  return -1;
}

std::u16string ThxDVDListBase::GetSerialNumber(const std::u16string& Drive) {
  std::lock_guard guard(FDVDLock);
  const int index = IndexOfDrive(Drive);
  return index < 0 ? kNoDVDDiscID : FDriveList[index].SerialNumber;
}

// When two drives hold the same disc, the first one listed is answered.
std::u16string ThxDVDListBase::GetDrive(const std::u16string& SerialNumber) {
  std::lock_guard guard(FDVDLock);
  const int index = IndexOfSerialNumber(SerialNumber);
  return index < 0 ? u"" : FDriveList[index].Drive;
}

std::u16string ThxDVDListBase::LastDrive() {
  std::lock_guard guard(FDVDLock);
  const ThxDVDListItem* last = nullptr;
  for (const ThxDVDListItem& item : FDriveList)
    if (!last || item.AddTime > last->AddTime) last = &item;
  return last ? last->Drive : u"";
}

void ThxDVDListBase::SetLastDrive(const std::u16string& Value) {
  std::lock_guard guard(FDVDLock);
  for (ThxDVDListItem& item : FDriveList)
    if (item.Drive == Value) {
      item.AddTime = NowSafe();
      return;
    }
}

bool ThxDVDListBase::AntiSpinDown() { return FAntiSpinDownThread->Active(); }

void ThxDVDListBase::SetAntiSpinDown(bool Value) { FAntiSpinDownThread->SetActive(Value); }

std::vector<ThxDVDListItem> ThxDVDListBase::Items() {
  std::lock_guard guard(FDVDLock);
  return FDriveList;
}

void ThxDVDListBase::RefreshDrives() {
  // The discs are read before the lock is taken.
  const std::vector<ThxDVDDriveScan> scans = GetDriveLetters();
  std::lock_guard guard(FDVDLock);
  // A drive that is not reported, or is reported without a disc id, keeps false here and is
  // removed below.
  for (ThxDVDListItem& item : FDriveList) item.Touched = false;
  for (const ThxDVDDriveScan& scan : scans) UpdateDrive(scan);
  // Backwards, so that erasing an element does not shift those still to be checked.
  for (size_t i = FDriveList.size(); i-- > 0;)
    if (!FDriveList[i].Touched) FDriveList.erase(FDriveList.begin() + static_cast<std::ptrdiff_t>(i));
  HandDrivesToThread();
}

void ThxDVDListBase::UpdateDrive(const ThxDVDDriveScan& Scan) {
  std::lock_guard guard(FDVDLock);
  if (Scan.SerialNumber != kNoDVDDiscID && !Scan.SerialNumber.empty()) {
    const int index = IndexOfDrive(Scan.Drive);
    const bool isNew = index < 0;
    ThxDVDListItem fresh;
    ThxDVDListItem& item = isNew ? fresh : FDriveList[index];
    // A different disc in a listed drive is new there too.
    const bool newDisc = isNew || item.SerialNumber != Scan.SerialNumber;
    item.Drive = Scan.Drive;
    item.SerialNumber = Scan.SerialNumber;
    item.DeviceNode = Scan.DeviceNode;
    item.DisplayName = Scan.DisplayName;
    item.Touched = true;
    // During DeviceChanged a disc that stayed in place keeps its time: when sr0 is unchanged and
    // sr1 gets a disc, only sr1 is stamped and LastDrive names it. Outside it, each disc found is
    // stamped.
    if (newDisc || !FInDeviceAdd) item.AddTime = NowSafe();
    // item is fresh here, not an element of the vector, so growing the vector does not invalidate
    // it.
    if (isNew) FDriveList.push_back(item);
    HandDrivesToThread();
  }
  NotifyChanged();
}

void ThxDVDListBase::HandDrivesToThread() {
  std::vector<std::string> drives;
  for (const ThxDVDListItem& item : FDriveList) drives.push_back(item.DeviceNode);
  FAntiSpinDownThread->InitDriveList(drives);
}

void ThxDVDListBase::NotifyChanged() {
  std::vector<IhxMsgHandlePtr> handles;
  {
    std::lock_guard guard(FDVDLock);
    if (FInDeviceAdd) return;
    handles = FNotifyHandles;
  }
  for (const IhxMsgHandlePtr& handle : handles) handle->PostMessage(kDVDListChangedMessage, 0, 0);
}

// The flag holds back the message UpdateDrive would post for each scanned drive, so three drives
// cause one round of messages at the end rather than three. It must be cleared before
// NotifyChanged, which otherwise returns without posting, and also when the refresh raises, or
// later changes would stay silent.
void ThxDVDListBase::DeviceChanged() {
  {
    std::lock_guard guard(FDVDLock);
    FInDeviceAdd = true;
  }
  try {
    RefreshDrives();
  } catch (...) {
    std::lock_guard guard(FDVDLock);
    FInDeviceAdd = false;
    throw;
  }
  {
    std::lock_guard guard(FDVDLock);
    FInDeviceAdd = false;
  }
  NotifyChanged();
}

// ---- ThxDVDListWin ---------------------------------------------------------------

ThxDVDListWin::ThxDVDListWin(std::shared_ptr<platform::IhxOpticalDriveList> Drives)
    : FDrives(std::move(Drives)), FStop(true, false) {
  if (!FDrives) {
    try {
      FDrives = platform::GetOpticalDriveList();
    } catch (const std::exception& e) {
      if (ThxLogList* log = GlobalLogList())
        log->AddList({u"DVD drive list: the optical drives cannot be read", Utf8ToUtf16(e.what())});
    }
  }
  if (FDrives) {
    // Subscribed and watched before the first scan in Start, so that a change during that scan is
    // not missed.
    FSubscription = FDrives->Subscribe();
    if (FSubscription->Fd() >= 0) FWatcher = std::thread([this] { Watch(); });
  }
  // Called here and not in the base constructor, where GetDriveLetters could not yet reach this
  // class.
  Start();
}

// The order matters: once the watcher is joined it can queue nothing more, so removing the queued
// calls leaves none that would run DeviceChanged on a destroyed list.
ThxDVDListWin::~ThxDVDListWin() {
  FStop.Set();
  if (FWatcher.joinable()) FWatcher.join();
  platform::RemoveQueuedProcs(this);
}

void ThxDVDListWin::Watch() {
  platform::SetCurrentThreadName("DVDListWatch");
  for (;;) {
    pollfd fds[2] = {{FStop.Fd(), POLLIN, 0}, {FSubscription->Fd(), POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[0].revents) return;
    if (FSubscription->TakeChanges()) platform::QueueProc([this] { DeviceChanged(); }, this);
  }
}

// Failing to read the drives gives an empty result, after which RefreshDrives drops the whole
// list. Drives without a disc are included with the id "0", which UpdateDrive does not store.
std::vector<ThxDVDDriveScan> ThxDVDListWin::GetDriveLetters() {
  std::vector<ThxDVDDriveScan> scans;
  if (!FDrives) return scans;
  std::vector<platform::ThxOpticalDrive> drives;
  try {
    drives = FDrives->Drives();
  } catch (const std::exception& e) {
    if (ThxLogList* log = GlobalLogList())
      log->AddList({u"DVD drive list: the optical drives cannot be read", Utf8ToUtf16(e.what())});
    return scans;
  }
  for (const platform::ThxOpticalDrive& drive : drives) {
    ThxDVDDriveScan scan;
    scan.Drive = Utf8ToUtf16(platform::OpticalDriveName(drive.DeviceNode));
    scan.DeviceNode = drive.DeviceNode;
    const std::u16string label = Utf8ToUtf16(drive.DiscLabel);
    scan.DisplayName = (label.empty() ? Utf8ToUtf16(drive.Name) : label) + u" (" + scan.Drive + u")";
    scan.SerialNumber = drive.DiscPresent ? GetDVDDiscIDOfFolder(drive.MountPath) : kNoDVDDiscID;
    scans.push_back(std::move(scan));
  }
  return scans;
}

// ---- The program's list --------------------------------------------------------------

namespace {
std::mutex gGlobalLock;
std::unique_ptr<ThxDVDListBase> gGlobalList;
}  // namespace

ThxDVDListBase& GlobalDVDList() {
  std::lock_guard guard(gGlobalLock);
  if (!gGlobalList) gGlobalList = std::make_unique<ThxDVDListWin>();
  return *gGlobalList;
}

ThxDVDListBase* GlobalDVDListIfMade() {
  std::lock_guard guard(gGlobalLock);
  return gGlobalList.get();
}

// The list is moved out under the lock but destroyed after its release, because the destructor
// waits for the watcher; meanwhile GlobalDVDListIfMade answers null instead of blocking.
void FreeGlobalDVDList() {
  std::unique_ptr<ThxDVDListBase> list;
  {
    std::lock_guard guard(gGlobalLock);
    list = std::move(gGlobalList);
  }
}

}  // namespace zv
