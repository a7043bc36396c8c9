// The program's remote control for a probe that runs the program
// (zvprobe_program.h): switched on in the profile's settings as the
// Options window and the Remote drop-down store it, the devices paired
// earlier written to the program's store, and the program's server
// waited for once its main window started.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ZV.RemoteServerHelper.h"

namespace zv::probe {

class TProgram;

// A device as the store keeps it once paired: its id digested as the
// server digests a connect message's. Raises Error for an empty id.
ThxRSStoredClient PairedDevice(const std::string& UID, const std::string& Name, int Type, bool Remote);

// The devices of the program's device list (a server of its own, paired
// and not connected, as the store loads them) written to Folder's store
// (ending in a delimiter), or read back from it as the server lists them.
void StorePairedDevicesIn(const std::string& Folder, const std::vector<ThxRSStoredClient>& Devices);
std::vector<ThxRSStoredClient> StoredPairedDevicesIn(const std::string& Folder);

// Before the main window starts (it reads both as it starts its server):
// the devices stored beside the computer's settings, where the program
// keeps them. DisplayName, when given, is the name the devices see, as
// the Options window's name field stores it (else the computer's, by
// default).
void StorePairedDevices(const std::vector<ThxRSStoredClient>& Devices);
void SwitchRemoteControlOn(const std::u16string& DisplayName = {});

// The main window started with its remote control on: the server
// listening and its announcement answered; its port.
uint16_t StartListening(TProgram& Program);

}  // namespace zv::probe
