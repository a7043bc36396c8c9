// The platform's announcer: registers its service with the process's DNS-SD
// backend (Avahi) under the name asked for, with an empty TXT record. A
// registration the daemon refuses, at once or later because the name is
// taken, leaves the announcer inactive and says so in the log; the server
// then keeps listening unannounced.
#pragma once

#include <memory>

#include "HX.BonjourApi.h"
#include "HX.BonjourBase.h"

namespace zv {

class ThxBonjourAnnouncer final : public ThxBonjourAnnouncerBase {
 public:
  ThxBonjourAnnouncer() = default;
  ~ThxBonjourAnnouncer() override;

  // The name asked for at the last start.
  std::u16string ServiceNameSav() const { return FServiceNameSav; }

 protected:
  bool StartAnnouncement() override;
  void StopAnnouncement() override;

 private:
  void Replied(const ThxDNSSDReply& Reply);

  std::unique_ptr<IhxDNSSDService> FHandle;
  std::u16string FServiceNameSav;
};

}  // namespace zv
