/*
 * Prepares the stored devices and settings that the program's remote control starts from, then
 * starts the program and waits for its server. The store functions use a ThxRemoteServer of their
 * own merely as a list to fill, save or load, whereas StartListening watches the global one.
 * Pairing and switching on therefore come first and StartListening last.
 */
#include "zvprobe_remoteprogram.h"

#include <memory>

#include "ZV.FileMgr.h"
#include "ZV.Options.h"
#include "ZV.RemoteServer.h"
#include "ZV.RemoteServerData.h"
#include "main.h"
#include "zvprobe.h"
#include "zvprobe_program.h"

namespace zv::probe {

// The device goes through a connect message and ReadConnectMsg, so the stored UID is the one that
// parser yields and not the raw text given. A null result becomes an Error.
ThxRSStoredClient PairedDevice(const std::string& UID, const std::string& Name, int Type, bool Remote) {
  ThxJSONObject connect = ThxRemoteServerData::CreateJSONAction(u"connect");
  connect["uid"] = UID;
  connect["device_name"] = Name;
  connect["device_type"] = Type;
  std::unique_ptr<ThxRSConnectInfo> info = ThxRemoteServerData::ReadConnectMsg(connect);
  if (!info) throw Error("a device with an empty uid cannot be paired");
  return {info->UID, info->DeviceName, info->DeviceType, Remote ? rsdpRemote : rsdpViewOnly};
}

void StorePairedDevicesIn(const std::string& Folder, const std::vector<ThxRSStoredClient>& Devices) {
  // A new list: devices already in Folder's store are not loaded into it first.
  const auto list = std::make_shared<ThxRemoteServer>();
  for (const ThxRSStoredClient& device : Devices) {
    // A device paired again replaces what was kept of it.
    list->RemoveClientData(list->FindClientData(device.UID));
    list->AddClientData(device, rscsNotConnected);
  }
  ThxRemoteServerHelper(Folder).SaveClients(*list);
}

std::vector<ThxRSStoredClient> StoredPairedDevicesIn(const std::string& Folder) {
  const auto list = std::make_shared<ThxRemoteServer>();
  ThxRemoteServerHelper(Folder).LoadClients(*list);
  // The lock is held while the device list is copied out, and released before the copy is
  // returned.
  list->Lock();
  std::vector<ThxRSStoredClient> devices = list->CreateClientList(false);
  list->UnLock();
  return devices;
}

void StorePairedDevices(const std::vector<ThxRSStoredClient>& Devices) {
  // An empty list leaves the store as it is; it does not clear it.
  if (Devices.empty()) return;
  StorePairedDevicesIn(FileMgr().ComputerSettingsPath(), Devices);
}

// The Options window's "Enable Remote Control" and the drop-down's switch.
void SwitchRemoteControlOn(const std::u16string& DisplayName) {
  TzvOptions& options = GlobalOptions();
  ThxPropertySet& settings = *options.RemoteControlSettings();
  // An empty name leaves the field alone, so a name stored earlier stays.
  if (!DisplayName.empty()) settings.Field(u"Settings", u"Display_Name", dtStr, true)->SetAsString(DisplayName);
  settings.Field(u"Settings", u"Enabled", dtBoolean, true)->SetAsBoolean(true);
  settings.Field(u"Settings", u"Active", dtBoolean, true)->SetAsBoolean(true);
  // Saved once, after the fields are set, so that they reach the store together.
  options.SaveRemoteControlSettings(options);
}

uint16_t StartListening(TProgram& Program) {
  TFormZevarinthalMain& form = Program.StartMainWindow();
  if (!form.FormLiveOutput()) throw Error("the profile load made no outputs");
  const std::shared_ptr<ThxRemoteServer> server = GlobalRemoteServer();
  // Pump keeps serving the main thread while it waits and raises Error after its default 30
  // seconds. The port is read only after the wait, since it may be 0 until then.
  Pump([&] { return server->GetActive() && server->Port() != 0 && server->Announced(); },
       "the program's remote-control server");
  return server->Port();
}

}  // namespace zv::probe
