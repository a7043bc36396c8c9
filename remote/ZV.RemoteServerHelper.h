// The devices the operator paired with the remote-control server, kept
// across runs in "RemoteControlClients.2.db" in the computer-settings
// folder: loaded into the server at start, saved whole (one transaction)
// whenever the paired list changes.
//
// Only the digest of a device's uid is stored (40 lower-case hex
// characters); a stored row without a well-formed digest is skipped and
// logged. The server's list is copied under its lock and written after the
// lock is let go, since the write may wait up to a minute for the
// cross-process lock. A file that lacks the table gets it.
#pragma once

#include <string>
#include <vector>

#include "ZV.RemoteServerTypes.h"

namespace zv {

// One device as the store reads and writes it.
struct ThxRSStoredClient {
  std::u16string UID;  // the digest
  std::u16string DeviceName;
  ThxRSDeviceType DeviceType = rsdtUnknown;
  ThxRSDevicePermissions DevicePermissions = rsdpViewOnly;
};

// What the store needs of the server's device list.
class IhxRemoteClientList {
 public:
  virtual ~IhxRemoteClientList() = default;
  virtual void Lock() = 0;
  virtual void UnLock() = 0;
  // Under the lock.
  virtual void AddClientData(const ThxRSStoredClient& Client, ThxRSConnectionStatus State) = 0;
  // Under the lock: the paired devices (connected, then not connected, and
  // those unpairing), each read under its own lock; unpaired ones only
  // when IncludeUnpaired.
  virtual std::vector<ThxRSStoredClient> CreateClientList(bool IncludeUnpaired) = 0;
};

class ThxRemoteServerHelper {
 public:
  // FilePath: the folder, ending in a delimiter.
  explicit ThxRemoteServerHelper(const std::string& FilePath);

  const std::string& DBFileName() const { return FDBFileName; }
  void EnsureClientTable();
  void LoadClients(IhxRemoteClientList& RemoteServer);
  // Raises the failure after rolling back; the stored rows stay as they were.
  void SaveClients(IhxRemoteClientList& RemoteServer);

 private:
  std::string FDBFileName;
};

// The CREATE statement of the store's table, exactly as written.
extern const char16_t* const kRemoteClientTableSQL;
bool IsRemoteUIDDigest(std::u16string_view Text);

}  // namespace zv
