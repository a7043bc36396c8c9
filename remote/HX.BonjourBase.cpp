#include "HX.BonjourBase.h"

namespace zv {

void ThxBonjourAnnouncerBase::SetActive(bool Value) {
  if (Value == FActive.load()) return;
  if (Value) {
    // A refusal may arrive from the announcement thread while the start
    // still runs; it must not be overwritten by the start's own answer.
    FActive.store(true);
    if (!StartAnnouncement()) FActive.store(false);
  } else {
    FActive.store(false);
    StopAnnouncement();
  }
}

std::u16string ThxBonjourAnnouncerBase::ServiceName() const {
  std::lock_guard<std::mutex> guard(FNameLock);
  return FServiceName;
}

void ThxBonjourAnnouncerBase::SetServiceName(const std::u16string& Value) {
  std::lock_guard<std::mutex> guard(FNameLock);
  FServiceName = Value;
}

std::u16string ThxBonjourAnnouncerBase::Domain() const {
  std::lock_guard<std::mutex> guard(FNameLock);
  return FDomain;
}

void ThxBonjourAnnouncerBase::SetReplied(const std::u16string& Name, const std::u16string& ADomain) {
  std::lock_guard<std::mutex> guard(FNameLock);
  FServiceName = Name;
  FDomain = ADomain;
}

}  // namespace zv
