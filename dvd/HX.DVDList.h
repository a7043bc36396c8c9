// The program's one list of the optical drives that hold a DVD-Video disc,
// with the disc id of each. A clip names its disc by id, never by drive,
// so players, the editor and the library ask this list which drive holds
// a disc now. The list follows the optical drive list's change notices,
// posts message 36889 to every registered handle once per change, keeps
// which drive was used last, and owns the anti-spin-down thread.
//
// A drive is its device name ("sr0"), compared without letter case
// ("/dev/sr0" is accepted). ThxDVDListWin follows the platform's drive
// list (udev and the mount table, or the in-tree list in tests) through a
// subscription of its own; a watch thread only waits for notices and
// queues DeviceChanged to the main thread, where every refresh runs. We
// never mount: a disc is read where the system mounted it.
//
// Locks, outermost first: FDVDLock (re-entrant; guards both lists), then
// the anti-spin-down thread's lock. Disc ids are read outside FDVDLock and
// applied under it, so a spinning-up disc never holds the lock that
// GetDrive (asked from prepare threads) waits on. Nothing raises for an
// unknown drive or disc: the answers are -1, "0" or "".
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "HX.AntiSpindown.h"
#include "HX.DateTime.h"
#include "HX.MsgHandler.h"
#include "Platform.Event.h"
#include "Platform.OpticalDrives.h"

namespace zv {

// Posted to every registered handle after a change (wParam 0, lParam 0).
constexpr int64_t kDVDListChangedMessage = 36889;

struct ThxDVDListItem {
  std::u16string Drive;         // device name: "sr0"
  std::u16string SerialNumber;  // disc id
  TDateTime AddTime = 0;        // seen first, or the drive last chosen
  bool Touched = false;
  std::string DeviceNode;      // "/dev/sr0": what the spin-down reads
  std::u16string DisplayName;  // "LABEL (sr0)"
};

// What one look at a drive found: its disc id read outside the lock.
struct ThxDVDDriveScan {
  std::u16string Drive;
  std::string DeviceNode;
  std::u16string DisplayName;
  std::u16string SerialNumber;
};

class ThxDVDListBase {
 public:
  ThxDVDListBase();
  virtual ~ThxDVDListBase();
  ThxDVDListBase(const ThxDVDListBase&) = delete;
  ThxDVDListBase& operator=(const ThxDVDListBase&) = delete;

  void Lock() { FDVDLock.lock(); }
  void Unlock() { FDVDLock.unlock(); }
  void AddNotifyHandle(const IhxMsgHandlePtr& Handle);
  void RemoveNotifyHandle(const IhxMsgHandlePtr& Handle);
  int IndexOfDrive(const std::u16string& Drive);
  int IndexOfSerialNumber(const std::u16string& SerialNumber);
  std::u16string GetSerialNumber(const std::u16string& Drive);
  std::u16string GetDrive(const std::u16string& SerialNumber);
  std::u16string LastDrive();
  void SetLastDrive(const std::u16string& Value);
  bool AntiSpinDown();
  void SetAntiSpinDown(bool Value);
  // A copy of the items (the editor's drive combo, the probe).
  std::vector<ThxDVDListItem> Items();

  void RefreshDrives();
  void DeviceChanged();
  ThxAntiSpindownBase& AntiSpindownThread() { return *FAntiSpinDownThread; }

 protected:
  // Every drive to look at, with its disc id (read without the lock).
  virtual std::vector<ThxDVDDriveScan> GetDriveLetters() = 0;
  // The derived constructor's last step (the base cannot call the override).
  void Start();
  void NotifyChanged();

 private:
  void UpdateDrive(const ThxDVDDriveScan& Scan);
  void HandDrivesToThread();

  std::recursive_mutex FDVDLock;
  std::vector<ThxDVDListItem> FDriveList;
  std::vector<IhxMsgHandlePtr> FNotifyHandles;
  ThxThreadPtr<ThxAntiSpindownWin> FAntiSpinDownThread;
  bool FInDeviceAdd = false;
};

class ThxDVDListWin : public ThxDVDListBase {
 public:
  // Null: the registered (or the system's) optical drive list.
  explicit ThxDVDListWin(std::shared_ptr<platform::IhxOpticalDriveList> Drives = nullptr);
  ~ThxDVDListWin() override;

 protected:
  std::vector<ThxDVDDriveScan> GetDriveLetters() override;

 private:
  void Watch();

  std::shared_ptr<platform::IhxOpticalDriveList> FDrives;
  std::shared_ptr<platform::ThxOpticalDriveSubscription> FSubscription;
  platform::Event FStop;
  std::thread FWatcher;
};

// The program's list, made on the first call (on the main thread) and kept
// until FreeGlobalDVDList (the start-up's finalisation).
ThxDVDListBase& GlobalDVDList();
// Null until GlobalDVDList made it (for callers on other threads).
ThxDVDListBase* GlobalDVDListIfMade();
void FreeGlobalDVDList();

}  // namespace zv
