// DNS Service Discovery for the remote-control server: the calls the
// announcer needs, behind a backend so that the program uses Avahi (the
// system's mDNS daemon, over its client library) and the tests a fake of
// their own. On Linux the announcement thread is Avahi's threaded poll: the
// register reply runs there, never on the caller's thread.
//
// Available means the DNS-SD library is there, as dnssd.dll loaded is on
// Windows. Avahi's client library is linked into the program, so its
// backend is always available; a daemon that is not running is the
// daemon's refusal of each registration (the server then listens
// unannounced), and its version reads 0. The daemon's answer to the
// version question is remembered until ResetBonjourLoad, which lets the
// next question try again (a daemon started meanwhile is then found).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zv {

struct ThxDNSSDReply {
  bool Established = false;  // false: the name was taken or the daemon refused it
  std::u16string ServiceName;
  std::u16string Domain;
  std::u16string Error;
};
using ThxDNSSDReplyProc = std::function<void(const ThxDNSSDReply&)>;

// One registration; freeing it ends the announcement, and no reply runs
// after the free has returned.
class IhxDNSSDService {
 public:
  virtual ~IhxDNSSDService() = default;
};

class IhxDNSSDBackend {
 public:
  virtual ~IhxDNSSDBackend() = default;
  // The library is there.
  virtual bool Available() = 0;
  // The daemon's version line, e.g. "avahi 0.8"; empty when no daemon answers.
  virtual std::u16string VersionText() = 0;
  // Null, with Error set, when the registration was refused at once. An
  // empty Name means the computer's name. TXT is empty; AutoRename false
  // leaves a taken name to the reply (Established false).
  virtual std::unique_ptr<IhxDNSSDService> Register(const std::u16string& Name, const std::u16string& Type,
                                                    uint16_t Port, bool AutoRename, ThxDNSSDReplyProc Reply,
                                                    std::u16string& Error) = 0;
};

// The process's backend: Avahi unless a test installed another.
IhxDNSSDBackend& DNSSDBackend();
// Installs Backend (null: back to Avahi); the caller keeps it alive.
void SetDNSSDBackend(IhxDNSSDBackend* Backend);

bool IsBonjourAvailable();
void ResetBonjourLoad();
// major x 10000 + minor x 100 of the daemon's version; 0 when no daemon answers.
uint32_t GetBonjourDaemonVersion();

}  // namespace zv
