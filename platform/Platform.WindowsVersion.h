// The Windows version code this system answers where the program branches
// on the running Windows (stored DVD navigator states are tagged with it).
// Linux is no Windows: the code is a fixed 77 with major version 0 and
// minor 77, a value no Windows release ever had, so a state saved by a
// Windows navigator never matches one of ours and the reverse. Tests may
// pretend another version to check the branches; the override is
// process-wide and thread-safe, and ResetWindowsVersion takes it back.
#pragma once

namespace zv::platform {

constexpr int kWindowsVersionMajor = 0;
constexpr int kWindowsVersionMinor = 77;

struct ThxWindowsVersion {
  int Major = kWindowsVersionMajor;
  int Minor = kWindowsVersionMinor;
};

ThxWindowsVersion WindowsVersion();
// Tests only: the version answered until ResetWindowsVersion.
void OverrideWindowsVersion(int Major, int Minor);
void ResetWindowsVersion();

}  // namespace zv::platform
