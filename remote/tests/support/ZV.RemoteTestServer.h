// A remote-control server for tests, the probe and the benches: the real
// server on 127.0.0.1 (any free port) with the real delegate, the
// recording main window and the DNS-SD stand-in, on the caller's thread as
// the main thread; and a load run of well-behaved and bad devices.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ZV.FakeDNSSD.h"
#include "ZV.RecordingMainRemote.h"
#include "ZV.RemoteDelegate.h"
#include "ZV.RemoteServer.h"
#include "ZV.RemoteTestClient.h"

namespace zv::test {

// Runs the main thread's queue until Done, or false after TimeoutMs.
bool RSPumpUntil(const std::function<bool()>& Done, int TimeoutMs = 10000);
void RSPumpMainThread();
std::u16string RSUIDDigest(const std::string& UID);

class ThxRemoteTestServer {
 public:
  // Null clocks: the monotonic clock.
  ThxRemoteTestServer(ThxRSClockUs ClockUs = nullptr, std::function<uint64_t()> ClockMs = nullptr);
  ~ThxRemoteTestServer();
  ThxRemoteTestServer(const ThxRemoteTestServer&) = delete;
  ThxRemoteTestServer& operator=(const ThxRemoteTestServer&) = delete;

  uint16_t Port() const { return Server->Port(); }
  // From: the client's local address (127.0.0.1 when empty).
  std::unique_ptr<ThxRemoteTestClient> NewClient(const std::string& From = {}) const;
  // A device the operator paired earlier (as the store loads it).
  void Known(const std::string& UID, ThxRSDevicePermissions Permissions = rsdpRemote, const std::string& Name = "Known");
  IhxRSClientDataPtr FindByName(const std::u16string& Name);
  void DrainDelegate();

  ThxFakeDNSSD Fake;
  ThxFakeDNSSDScope Scope{Fake};
  std::shared_ptr<ThxRemoteDelegate> Delegate;
  ThxRecordingMainRemote Form;
  std::shared_ptr<ThxRemoteServer> Server;
};

struct TRSLoadResult {
  int Answered = 0;
  int Expected = 0;
  int GoodClosed = 0;
  int BadClosed = 0;
  int Bad = 0;
  double WorstMs = 0;
  bool ServerUp = false;
  size_t Commands = 0;  // "nextSlide" calls that reached the main window
  uint64_t Refused = 0;  // requests the delegate's full queue refused
  size_t ResidentGrowthKB = 0;
};

// Good devices send a heartbeat, "GetScheduleData", "getCurrentImage" and
// "nextSlide" per round and wait for both answers; bad ones send endless
// lines, half lines and floods. Returns once every bad one is closed (or
// 20 s passed).
TRSLoadResult RSRunLoad(ThxRemoteTestServer& Server, int Good, int Bad, int Rounds);

}  // namespace zv::test
