// The NDI sources on the network as live inputs: id "qvMID:NDI@" + the
// source name, shown as the name + " (NDI)".
//
// Init makes the NDI finder (only with the runtime loaded and initialised);
// the first enumeration starts the discovery thread, which asks the finder
// once a second whether the set of sources changed and then fires
// OnChanged. DeInit stops and joins that thread before it destroys the
// finder, so the finder is never used after it went. NDI sources have no
// format list (an empty one is cached).
//
// Lock order: a look (FLookLock, so that two looks never both report one
// change) before the feed list's lock, before the enumerator's lock.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "HX.FeedBase.h"
#include "HX.Thread.h"

namespace zv {

constexpr const char16_t* kNDIDevicePrefix = u"qvMID:NDI@";

class ThxFeedNDISourceInterface : public IhxFeedDeviceData {
 public:
  ThxFeedNDISourceInterface(std::u16string DisplayName, std::u16string URLAddress)
      : FDisplayName(std::move(DisplayName)), FURLAddress(std::move(URLAddress)) {}
  const std::u16string& GetDisplayName() const { return FDisplayName; }
  const std::u16string& GetURLAddress() const { return FURLAddress; }

 private:
  std::u16string FDisplayName, FURLAddress;
};

class ThxFeedNDI : public ThxFeedBase {
 public:
  ~ThxFeedNDI() override;
  bool Init() override;
  void DeInit() override;
  // NDI's four-character codes and the sub-types (RGBA is DirectShow's
  // RGB32, BGRA, BGRX and RGBX our own; UYVA and any unknown code UYVY).
  static void FourCCToSubType(uint32_t FourCC, TGUID& SubType);
  // Any sub-type NDI has no code for gives UYVY.
  static uint32_t SubTypeToFourCC(const TGUID& SubType);
  // One look of the discovery thread: fires OnChanged when the finder saw
  // the sources change. Public so that tests step it.
  void CheckSources();

 protected:
  bool DoLoadDevices() override;
  std::unique_ptr<ThxFeedFormats> DoCreateFormatList(const std::u16string&, int) override { return nullptr; }

 private:
  void AddCurrentSources();

  std::mutex FLookLock;
  void* FFindInstance = nullptr;
  ThxThreadPtr<ThxThreadLoopProc> FDeviceDiscoveryThread;
};

}  // namespace zv
