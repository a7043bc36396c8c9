// A live server on 127.0.0.1 (any free port) with the real delegate, the
// recording main window, the DNS-SD stand-in and a stepped clock; tests
// talk to it through the wire-format test client. The test's thread is
// the main thread: waits pump its queue.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "HX.Bitmap.h"
#include "HX.LogList.h"
#include "HX.Sync.h"
#include "HX.SysUtils.h"
#include "Platform.MainThread.h"
#include "Platform.Ticks.h"
#include "ZV.RemoteLog.h"
#include "ZV.RemoteTestServer.h"

namespace zv::test {

inline void PumpMainThread() { RSPumpMainThread(); }
inline bool PumpUntil(const std::function<bool()>& Done, int TimeoutMs = 10000) { return RSPumpUntil(Done, TimeoutMs); }
inline std::u16string UIDDigest(const std::string& UID) { return RSUIDDigest(UID); }

struct TFoundationScope {
  TFoundationScope() {
    InitializeHXSync();
    InitializeHXLogList();
  }
  ~TFoundationScope() {
    FinalizeHXLogList();
    FinalizeHXSync();
  }
};

class RemoteServerFixture : public ::testing::Test {
 protected:
  explicit RemoteServerFixture(bool ARealClock = false)
      : RealClock(ARealClock),
        H(std::make_unique<ThxRemoteTestServer>(
            [this] { return RealClock ? int64_t(platform::MonotonicUs()) : ClockUs.load(); },
            [this] { return RealClock ? platform::MonotonicMs() : ClockMs.load(); })) {}

  std::unique_ptr<ThxRemoteTestClient> NewClient(const std::string& From = {}) { return H->NewClient(From); }
  void Known(const std::string& UID, ThxRSDevicePermissions Permissions = rsdpRemote) { H->Known(UID, Permissions); }
  // Connects a known device and reads its "paired" and first status.
  std::unique_ptr<ThxRemoteTestClient> Paired(const std::string& UID, ThxRSDevicePermissions Permissions = rsdpRemote) {
    Known(UID, Permissions);
    auto client = NewClient();
    client->Connect(UID, "Pad " + UID);
    EXPECT_TRUE(client->WaitFor("paired", 10000, PumpMainThread));
    EXPECT_TRUE(client->WaitFor("status", 10000, PumpMainThread));
    return client;
  }
  ThxRSConnectionStatus StateOf(const std::string& UID) {
    IhxRSClientDataPtr device = Server->FindClientData(UIDDigest(UID));
    return device ? device->Status() : ThxRSConnectionStatus(99);
  }
  void LoadSchedule(bool Bump = false) {
    Delegate->UpdateDataRowIDs(RSFixtureSchedule(Bump), false);
    H->DrainDelegate();
  }
  // The connection thread has handled everything sent before: it answers
  // "GetScheduleData" only after them.
  void Fence(ThxRemoteTestClient& Client, std::vector<TRSClientMessage>* Skipped = nullptr) {
    Client.SendAction("GetScheduleData");
    ASSERT_TRUE(Client.WaitFor("ScheduleData", 10000, PumpMainThread, Skipped));
    H->DrainDelegate();
  }

  TFoundationScope Foundation;
  std::atomic<int64_t> ClockUs{1000000};
  std::atomic<uint64_t> ClockMs{1000};
  const bool RealClock;
  std::unique_ptr<ThxRemoteTestServer> H;
  std::shared_ptr<ThxRemoteDelegate>& Delegate = H->Delegate;
  ThxRecordingMainRemote& Form = H->Form;
  std::shared_ptr<ThxRemoteServer>& Server = H->Server;
};

}  // namespace zv::test
