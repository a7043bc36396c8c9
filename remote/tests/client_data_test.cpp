// A device record alone (its stamps and command queue) and the server's
// limits on connections: the paired list through the store, floods of
// connections from one address and from many, and a device that stops
// reading.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "HX.Streams.h"
#include "ZV.RemoteServerHelper.h"
#include "remote_server_fixture.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using test::PumpMainThread;
using test::PumpUntil;

// Drives one device record with a clock that the test sets by hand, then a live server through the
// RemoteLimits fixture. The flood tests share a pattern: open sockets from chosen loopback
// addresses, pump the main thread until AcceptedCount shows that the server has taken them, and
// then judge who is still open. Without that wait the checks could run before the limits had come
// into play. Known and Paired set up devices the server recognises; a client from NewClient stays
// a guest unless it connects with a known uid.
TEST(RemoteClientData, StampsRiseStrictlyAndTheCommandQueueKeepsTheNewest500) {
  int64_t clock = 1000;
  auto device = std::make_shared<ThxRSClientData>(nullptr, [&clock] { return clock; });
  // Declarators are initialised from left to right, so a takes its stamp before b. The clock reads
  // 1000 both times, which makes b 1000 + 1.
  const int64_t a = device->NextStamp(), b = device->NextStamp();
  clock = 900;  // a clock that went back
  // The clock now reads 900, below the last stamp 1001, so the next stamp must follow the last one
  // and not the clock.
  const int64_t c = device->NextStamp();
  EXPECT_EQ(a, 1000);
  EXPECT_EQ(b, 1001);
  EXPECT_EQ(c, 1002);
  ThxRSStatus status;
  for (int i = 0; i < 510; ++i) {
    status.SlideRowID = i;
    device->StatusChanged(status);
  }
  EXPECT_EQ(device->QueuedCommands(), ThxRSClientData::kCommandQueueSize);
}

class RemoteLimits : public test::RemoteServerFixture {
 protected:
  RemoteLimits() : RemoteServerFixture(true) {}
  // Silent sockets from one address, opened one after another.
  std::vector<std::unique_ptr<test::ThxRemoteTestClient>> Flood(int Count, const std::string& From) {
    std::vector<std::unique_ptr<test::ThxRemoteTestClient>> flood;
    // The order of the vector is the order of opening: front() is the oldest connection and back()
    // the newest, which the tests below rely on.
    for (int i = 0; i < Count; ++i) flood.push_back(NewClient(From));
    return flood;
  }
};

TEST_F(RemoteLimits, ThePairedListGoesThroughTheStoreAndBack) {
  test::TempDir temp;
  ThxRemoteServerHelper store(temp.path() + "/");
  Known("stored-1", rsdpRemote);
  Known("stored-2", rsdpViewOnly);
  auto unpaired = NewClient();
  unpaired->Connect("not-stored", "Stranger");
  // The stranger must have been answered before the save. Otherwise its absence from the loaded
  // list would prove nothing.
  ASSERT_TRUE(unpaired->WaitFor("notPaired", 10000, PumpMainThread));
  store.SaveClients(*Server);
  // A second server starts without the fixture's devices, so what it lists has come through the
  // store.
  ThxRemoteServer fresh;
  store.LoadClients(fresh);
  const std::vector<ThxRSStoredClient> loaded = fresh.CreateClientList(true);
  ASSERT_EQ(loaded.size(), 2u);
  for (const ThxRSStoredClient& c : loaded) EXPECT_NE(c.UID, test::UIDDigest("not-stored"));
  EXPECT_EQ(fresh.FindClientData(test::UIDDigest("stored-1"))->DevicePermissions(), rsdpRemote);
  EXPECT_EQ(fresh.FindClientData(test::UIDDigest("stored-2"))->Status(), rscsNotConnected);
}

TEST_F(RemoteLimits, TwoHundredConnectionsFromOneAddressDoNotKeepAKnownDeviceOut) {
  Known("regular");
  const auto flood = Flood(200, "127.0.0.1");
  ASSERT_TRUE(PumpUntil([this] { return Server->AcceptedCount() >= 200; }, 30000));
  auto device = NewClient();
  device->Connect("regular", "Regular");
  EXPECT_TRUE(device->WaitFor("paired", 10000, PumpMainThread));
  // The newest guests of the address stay, the older ones were closed.
  EXPECT_FALSE(flood.back()->WaitClosed(300, PumpMainThread));
  EXPECT_TRUE(flood.front()->WaitClosed(10000, PumpMainThread));
  // The one extra place is the paired device, which does not count as a guest.
  EXPECT_LE(Server->ConnectionCount(), ThxRemoteServer::kMaxGuestsPerPeer + 1);
}

TEST_F(RemoteLimits, AFloodClosesOnlyTheOldestConnectionsOfItsOwnAddress) {
  auto waiting = NewClient("127.0.0.3");
  waiting->Connect("newcomer", "Newcomer");
  ASSERT_TRUE(waiting->WaitFor("notPaired", 10000, PumpMainThread));
  auto paired = Paired("regular");
  const auto flood = Flood(200, "127.0.0.2");
  // The 200 of the flood, the waiting newcomer and the paired device make 202.
  ASSERT_TRUE(PumpUntil([this] { return Server->AcceptedCount() >= 202; }, 30000));
  EXPECT_FALSE(flood.back()->WaitClosed(300, PumpMainThread));
  EXPECT_FALSE(waiting->Closed());
  EXPECT_FALSE(paired->Closed());
  EXPECT_EQ(StateOf("newcomer"), rscsNotPaired);
  EXPECT_LE(Server->ConnectionCount(), ThxRemoteServer::kMaxGuestsPerPeer + 2);
}

TEST_F(RemoteLimits, GuestsNeverPushOutPairedDevicesAndAllStayWithin128) {
  constexpr int kPaired = 40;
  std::vector<std::unique_ptr<test::ThxRemoteTestClient>> paired;
  for (int i = 0; i < kPaired; ++i) paired.push_back(Paired("device-" + std::to_string(i)));
  // Twelve addresses with eight guests each: more than the places left.
  std::vector<std::unique_ptr<test::ThxRemoteTestClient>> guests;
  // 12 addresses with 8 guests make 96, and with the 40 paired devices 136, which is 8 over the
  // limit of 128.
  for (int a = 1; a <= 12; ++a)
    for (auto& guest : Flood(int(ThxRemoteServer::kMaxGuestsPerPeer), "127.0.1." + std::to_string(a)))
      guests.push_back(std::move(guest));
  // AcceptedCount also includes connections closed since, so it can reach 136 while
  // ConnectionCount stays within the limit.
  ASSERT_TRUE(PumpUntil([&] { return Server->AcceptedCount() >= size_t(kPaired) + guests.size(); }, 30000));
  EXPECT_FALSE(guests.back()->WaitClosed(300, PumpMainThread)) << "the newest guest is served";
  EXPECT_LE(Server->ConnectionCount(), ThxRemoteServer::kMaxConnections);
  for (auto& device : paired) EXPECT_FALSE(device->Closed());
  EXPECT_EQ(Server->ConnectedCount(), kPaired);
}

TEST_F(RemoteLimits, ADeviceThatStopsReadingIsClosedAndTheMainThreadGoesOn) {
  Known("stuck");
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // A small receive buffer, set before connect(), fills soon, so that the server's writes come to
  // a halt.
  const int small = 4096;
  ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(Server->Port());
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  const std::string connect = "{\"action\":\"connect\",\"uid\":\"stuck\",\"device_name\":\"Stuck\"}\n";
  ASSERT_EQ(::send(fd, connect.data(), connect.size(), MSG_NOSIGNAL), ssize_t(connect.size()));
  ASSERT_TRUE(PumpUntil([this] { return StateOf("stuck") == rscsConnected; }));
  // A large picture, asked again and again, and never read.
  auto big = std::make_unique<ThxMemoryStream>();
  const std::string noise(4 << 20, 'j');
  big->Write(noise.data(), int64_t(noise.size()));
  Delegate->TakeCurrentImageStream(std::move(big));
  // The queue is run here so that the big picture is in place before the device asks for it.
  H->DrainDelegate();
  const std::string ask = "{\"action\":\"getCurrentImage\",\"imagehash\":\"\"}\n";
  // MSG_DONTWAIT keeps this thread from blocking on a full send buffer. The results are ignored,
  // since the server may have closed the connection by then.
  for (int i = 0; i < 8; ++i) ::send(fd, ask.data(), ask.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  // The main thread keeps working meanwhile: a paired device is answered.
  auto other = Paired("other");
  other->SendAction("nextSlide");
  EXPECT_TRUE(Form.WaitForCall("RemoteNextSlide", 10000, PumpMainThread));
  EXPECT_TRUE(PumpUntil([this] { return StateOf("stuck") == rscsNotConnected; }, 20000))
      << "a write that cannot finish within 5 s closes the connection";
  ::close(fd);
}

}  // namespace
}  // namespace zv
