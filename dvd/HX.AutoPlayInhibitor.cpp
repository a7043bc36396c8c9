/*
 * Answers AutoPlay queries from a fixed content mask, logs creation and disconnection, and looks
 * up or writes the CancelAutoplay entry. These parts share no state; only the two log flags
 * outlast a call.
 */
#include "HX.AutoPlayInhibitor.h"

#include <atomic>

#include "HX.LogList.h"
#include "Platform.KeyStore.h"

namespace zv {
namespace {

// ARCONTENT_AUTORUNINF to ARCONTENT_AUTOPLAYVIDEO: 0x2 to 0x200.
constexpr uint32_t kCancelledContent = 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x40 | 0x80 | 0x100 | 0x200;

void LogOnce(std::atomic<bool>& Logged, const char16_t* Text) {
  // The atomic exchange lets one caller through, even with several inhibitors or threads.
  if (Logged.exchange(true)) return;
  if (ThxLogList* log = GlobalLogList()) log->AddList({Text});
}

std::atomic<bool> gCreateLogged{false};
std::atomic<bool> gDisconnectLogged{false};

}  // namespace

TAutoPlayInhibitor::TAutoPlayInhibitor() {
  LogOnce(gCreateLogged, u"AutoPlay inhibitor: this system has no AutoPlay to inhibit; nothing registered");
}

void TAutoPlayInhibitor::Disconnect() {
  LogOnce(gDisconnectLogged, u"AutoPlay inhibitor: disconnected (nothing was registered)");
}

int32_t TAutoPlayInhibitor::AllowAutoPlay(const std::u16string&, uint32_t ContentType, const std::u16string&,
                                          uint32_t) const {
  // One matching bit is enough: 0x408 cancels because of 0x8, while 0x400 alone or 0 is allowed.
  return (ContentType & kCancelledContent) != 0 ? kAutoPlayCancel : kAutoPlayAllow;
}

bool CheckCancelAutoplayRegistry(bool CanCreate) {
  using platform::ThxKeyStore;
  try {
    ThxKeyStore store(platform::ThxKeyHive::LocalMachine);
    // A pure query stops at a missing key; with CanCreate the check is skipped, since the write
    // below follows anyway.
    if (!CanCreate && !store.KeyExists(kCancelAutoplayKey)) return false;
    if (store.ReadValue(kCancelAutoplayKey, kAutoPlayInhibitorClassID)) return true;
    if (!CanCreate) return false;
    store.WriteValue(kCancelAutoplayKey, kAutoPlayInhibitorClassID, platform::ThxKeyValue::FromString(""));
    return true;
  } catch (const platform::EKeyStoreError&) {
    return false;
  }
}

}  // namespace zv
