/*
 * Connects the announcer's start and stop to a registration with the process's DNS-SD backend,
 * whose later replies update the name, the domain and the active state and whose refusals go to
 * the log.
 */
#include "HX.Bonjour.h"

#include "HX.LogList.h"

namespace zv {

namespace {

void Log(const std::u16string& Text) {
  if (ThxLogList* log = GlobalLogList()) log->AddList({Text});
}

}  // namespace

// The reply callback captures this, so the registration has to end while the members still exist.
ThxBonjourAnnouncer::~ThxBonjourAnnouncer() { StopAnnouncement(); }

bool ThxBonjourAnnouncer::StartAnnouncement() {
  FServiceNameSav = ServiceName();
  if (!IsBonjourAvailable()) {
    Log(u"Remote control announcement: the DNS-SD library is missing");
    return false;
  }
  std::u16string error;
  // A reply may arrive before FHandle is assigned; Replied therefore does not touch it.
  FHandle = DNSSDBackend().Register(FServiceNameSav, ServiceType(), Port(), AutoRename(),
                                    [this](const ThxDNSSDReply& Reply) { Replied(Reply); }, error);
  if (!FHandle) {
    Log(u"Remote control announcement of \"" + FServiceNameSav + u"\" was refused: " + error);
    return false;
  }
  return true;
}

void ThxBonjourAnnouncer::StopAnnouncement() { FHandle.reset(); }

void ThxBonjourAnnouncer::Replied(const ThxDNSSDReply& Reply) {
  if (Reply.Established) {
    SetReplied(Reply.ServiceName, Reply.Domain);
    return;
  }
  SetInactive();
  Log(u"Remote control announcement of \"" + Reply.ServiceName + u"\" stopped: " + Reply.Error);
}

}  // namespace zv
