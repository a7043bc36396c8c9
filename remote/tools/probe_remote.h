// What the remote probe's commands share: their script files and the
// devices' states as the operator's list names them.
#pragma once

#include <string>
#include <vector>

#include "ZV.RemoteServer.h"

namespace zv::probe {

// A script's lines, trailing blanks cut, empty lines and '#' lines left out.
std::vector<std::string> RemoteScriptLines(const std::string& File);

std::string DeviceStateText(ThxRSConnectionStatus Status);

}  // namespace zv::probe
