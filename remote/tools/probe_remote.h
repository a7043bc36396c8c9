// What the remote probe's commands share: their script files, the
// paired-device store as the server fills it, and the devices' states as
// the operator's list names them.
#pragma once

#include <string>
#include <vector>

#include "ZV.RemoteServer.h"
#include "ZV.RemoteServerHelper.h"

namespace zv::probe {

// A script's lines, trailing blanks cut, empty lines and '#' lines left out.
std::vector<std::string> RemoteScriptLines(const std::string& File);

// The server's device list as the store sees it: devices kept in memory.
class TMemoryClientList final : public IhxRemoteClientList {
 public:
  std::vector<ThxRSStoredClient> Clients;
  void Lock() override {}
  void UnLock() override {}
  void AddClientData(const ThxRSStoredClient& Client, ThxRSConnectionStatus) override { Clients.push_back(Client); }
  std::vector<ThxRSStoredClient> CreateClientList(bool) override { return Clients; }
};

// A device as the store keeps it once paired: its id digested as the
// server digests a connect message's. Raises Error for an empty id.
ThxRSStoredClient PairedDevice(const std::string& UID, const std::string& Name, int Type, bool Remote);

std::string DeviceStateText(ThxRSConnectionStatus Status);

}  // namespace zv::probe
