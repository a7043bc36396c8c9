#include "Platform.WindowsVersion.h"

#include <atomic>

namespace zv::platform {
namespace {

// Major and minor in one word, so a reader never sees half an override.
std::atomic<int> gVersion{kWindowsVersionMajor * 1000 + kWindowsVersionMinor};

}  // namespace

ThxWindowsVersion WindowsVersion() {
  const int packed = gVersion.load();
  return {packed / 1000, packed % 1000};
}

void OverrideWindowsVersion(int Major, int Minor) { gVersion.store(Major * 1000 + Minor); }

void ResetWindowsVersion() { OverrideWindowsVersion(kWindowsVersionMajor, kWindowsVersionMinor); }

}  // namespace zv::platform
