// The announcer of one DNS-SD service: name, type, port and whether to
// rename on a clash; switching Active on starts the announcement and keeps
// its result, switching it off stops it. The name and domain the daemon
// reports arrive on the announcement thread, so they are read and written
// under a lock of their own.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace zv {

class ThxBonjourAnnouncerBase {
 public:
  ThxBonjourAnnouncerBase() = default;
  // A derived announcer stops itself in its own destructor.
  virtual ~ThxBonjourAnnouncerBase() = default;
  ThxBonjourAnnouncerBase(const ThxBonjourAnnouncerBase&) = delete;
  ThxBonjourAnnouncerBase& operator=(const ThxBonjourAnnouncerBase&) = delete;

  bool Active() const { return FActive.load(); }
  void SetActive(bool Value);

  bool AutoRename() const { return FAutoRename; }
  void SetAutoRename(bool Value) { FAutoRename = Value; }
  std::u16string ServiceName() const;
  // Used from the next start on.
  void SetServiceName(const std::u16string& Value);
  const std::u16string& ServiceType() const { return FServiceType; }
  void SetServiceType(const std::u16string& Value) { FServiceType = Value; }
  uint16_t Port() const { return FPort; }
  void SetPort(uint16_t Value) { FPort = Value; }
  std::u16string Domain() const;

 protected:
  virtual bool StartAnnouncement() = 0;
  virtual void StopAnnouncement() = 0;
  // The daemon's answer, from the announcement thread.
  void SetReplied(const std::u16string& Name, const std::u16string& ADomain);
  void SetInactive() { FActive.store(false); }

 private:
  std::atomic<bool> FActive{false};
  bool FAutoRename = false;
  mutable std::mutex FNameLock;
  std::u16string FServiceName;
  std::u16string FDomain;
  std::u16string FServiceType;
  uint16_t FPort = 0;
};

}  // namespace zv
