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

#include "HX.Digest.h"
#include "HX.LogList.h"
#include "HX.Sync.h"
#include "HX.SysUtils.h"
#include "HX.Bitmap.h"
#include "Platform.MainThread.h"
#include "Platform.Ticks.h"
#include "ZV.RemoteLog.h"
#include "ZV.FakeDNSSD.h"
#include "ZV.RecordingMainRemote.h"
#include "ZV.RemoteDelegate.h"
#include "ZV.RemoteServer.h"
#include "ZV.RemoteTestClient.h"
#include "mainIntf_Remote.h"

namespace zv::test {

inline void PumpMainThread() { platform::CheckSynchronize(); }

// Runs the main thread's queue until Done, or false after TimeoutMs.
inline bool PumpUntil(const std::function<bool()>& Done, int TimeoutMs = 10000) {
  const uint64_t deadline = platform::MonotonicMs() + uint64_t(TimeoutMs);
  for (;;) {
    platform::CheckSynchronize();
    if (Done()) return true;
    if (platform::MonotonicMs() >= deadline) return false;
    platform::WaitAndCheckSynchronize(5);
  }
}

inline std::u16string UIDDigest(const std::string& UID) { return HashText(hkSHA1, Utf8ToUtf16(UID)); }

class RemoteServerFixture : public ::testing::Test {
 protected:
  RemoteServerFixture() {
    InitializeHXSync();
    InitializeHXLogList();
    Delegate = std::make_shared<ThxRemoteDelegate>(
        [this] { return RealClock ? platform::MonotonicMs() : ClockMs.load(); });
    Form.SetDelegate(Delegate);
    SetMainWindowRemoteIntf(&Form);
    Server = std::make_shared<ThxRemoteServer>(
        [this] { return RealClock ? int64_t(platform::MonotonicUs()) : ClockUs.load(); });
    Server->SetListenAddress("127.0.0.1");
    Server->SetPortChooser([] { return uint16_t(0); });
    Server->SetDisplayName(u"Test");
    Server->SetDelegate(Delegate);
    Delegate->SetActive(true);
  }
  ~RemoteServerFixture() override {
    Server->Shutdown();
    SetMainWindowRemoteIntf(nullptr);
    platform::CheckSynchronize();
    Server.reset();
    Delegate.reset();
    FinalizeHXLogList();
    FinalizeHXSync();
  }

  std::unique_ptr<ThxRemoteTestClient> NewClient() {
    return std::make_unique<ThxRemoteTestClient>("127.0.0.1", Server->Port());
  }
  // A device the operator paired earlier (as the store loads it).
  void Known(const std::string& UID, ThxRSDevicePermissions Permissions = rsdpRemote) {
    Server->AddClientData({UIDDigest(UID), u"Known", rsdtApplePhone, Permissions}, rscsNotConnected);
  }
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
    PumpUntil([this] { return Delegate->QueuedRequests() == 0; });
  }
  // The connection thread has handled everything sent before: it answers
  // "GetScheduleData" only after them.
  void Fence(ThxRemoteTestClient& Client, std::vector<TRSClientMessage>* Skipped = nullptr) {
    Client.SendAction("GetScheduleData");
    ASSERT_TRUE(Client.WaitFor("ScheduleData", 10000, PumpMainThread, Skipped));
    PumpUntil([this] { return Delegate->QueuedRequests() == 0; });
  }

  ThxFakeDNSSD Fake;
  ThxFakeDNSSDScope Scope{Fake};
  // Set by a derived fixture's constructor, before any connection.
  std::atomic<bool> RealClock{false};
  std::atomic<int64_t> ClockUs{1000000};
  std::atomic<uint64_t> ClockMs{1000};
  std::shared_ptr<ThxRemoteDelegate> Delegate;
  ThxRecordingMainRemote Form;
  std::shared_ptr<ThxRemoteServer> Server;
};

}  // namespace zv::test
