// AutoPlay inhibition. Windows opens its AutoPlay handling when a disc is
// inserted; the program asked it not to while it runs. There is no AutoPlay
// here: creating and disconnecting the inhibitor log that once and do
// nothing else. AllowAutoPlay still answers as the shell's callback did
// (S_FALSE, cancel, for discs, media and unknown content; S_OK otherwise),
// and the start-up check keeps the CancelAutoplay entry of the key store's
// local-machine hive, so a shared hive stays as the Windows program kept it.
#pragma once

#include <cstdint>
#include <string>

namespace zv {

constexpr const char* kAutoPlayInhibitorClassID = "AAEF4D44-1836-47C7-86E5-12714002322D";
constexpr const char* kCancelAutoplayKey =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\AutoplayHandlers\\CancelAutoplay\\CLSID";
constexpr int32_t kAutoPlayAllow = 0;   // S_OK
constexpr int32_t kAutoPlayCancel = 1;  // S_FALSE

class TAutoPlayInhibitor {
 public:
  TAutoPlayInhibitor();
  void Disconnect();
  int32_t AllowAutoPlay(const std::u16string& Path, uint32_t ContentType, const std::u16string& Label,
                        uint32_t SerialNumber) const;
};

// Whether the CancelAutoplay value of our class id exists; with CanCreate
// a missing one is written as an empty text. False when the hive cannot be
// read or written (no administrator rights for the shared hive).
bool CheckCancelAutoplayRegistry(bool CanCreate);

}  // namespace zv
