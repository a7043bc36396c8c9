// The DNS-SD daemon a probe's announcements reach, as the program reaches
// the system's: a D-Bus bus of the probe's own (dbus-daemon, in a scratch
// folder) made the system bus of this process (DBUS_SYSTEM_BUS_ADDRESS, as
// the Avahi client library reads it), with zvfake-avahi (built beside the
// probe) owning the daemon's name on it, or no daemon at all. Both
// processes end with the object (and with the probe, should it die first).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "zvprobe.h"

namespace zv::probe {

class TProbeDNSSD {
 public:
  enum class TDaemon { Accepting, NameTaken, None };
  explicit TProbeDNSSD(TDaemon Daemon);
  ~TProbeDNSSD();
  TProbeDNSSD(const TProbeDNSSD&) = delete;
  TProbeDNSSD& operator=(const TProbeDNSSD&) = delete;

  // What the daemon has announced, one "NAME TYPE PORT" each (written
  // before it tells the client that a name is established).
  std::vector<std::string> Records() const;

 private:
  pid_t Start(const std::vector<std::string>& Command, const std::string& Output, const std::string& Ready);
  static void Stop(pid_t& Pid);

  ScratchFolder FFolder{"zvprobe-dnssd"};
  pid_t FBus = -1, FDaemon = -1;
  bool FHadAddress = false;
  std::string FSavedAddress;
};

}  // namespace zv::probe
