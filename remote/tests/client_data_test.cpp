// A device record alone (its stamps and command queue) and the server's
// limits on connections: the paired list through the store, the cap of
// 128, and a device that stops reading.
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

TEST(RemoteClientData, StampsRiseStrictlyAndTheCommandQueueKeepsTheNewest500) {
  int64_t clock = 1000;
  auto device = std::make_shared<ThxRSClientData>(nullptr, [&clock] { return clock; });
  const int64_t a = device->NextStamp(), b = device->NextStamp();
  clock = 900;  // a clock that went back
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
};

TEST_F(RemoteLimits, ThePairedListGoesThroughTheStoreAndBack) {
  test::TempDir temp;
  ThxRemoteServerHelper store(temp.path() + "/");
  Known("stored-1", rsdpRemote);
  Known("stored-2", rsdpViewOnly);
  auto unpaired = NewClient();
  unpaired->Connect("not-stored", "Stranger");
  ASSERT_TRUE(unpaired->WaitFor("notPaired", 10000, PumpMainThread));
  store.SaveClients(*Server);
  ThxRemoteServer fresh;
  store.LoadClients(fresh);
  const std::vector<ThxRSStoredClient> loaded = fresh.CreateClientList(true);
  ASSERT_EQ(loaded.size(), 2u);
  for (const ThxRSStoredClient& c : loaded) EXPECT_NE(c.UID, test::UIDDigest("not-stored"));
  EXPECT_EQ(fresh.FindClientData(test::UIDDigest("stored-1"))->DevicePermissions(), rsdpRemote);
  EXPECT_EQ(fresh.FindClientData(test::UIDDigest("stored-2"))->Status(), rscsNotConnected);
}

TEST_F(RemoteLimits, AtMost128ConnectionsAreServed) {
  std::vector<std::unique_ptr<test::ThxRemoteTestClient>> clients;
  for (size_t i = 0; i < ThxRemoteServer::kMaxConnections; ++i) {
    clients.push_back(NewClient());
    clients.back()->Connect("many-" + std::to_string(i), "Many");
  }
  for (auto& client : clients) ASSERT_TRUE(client->WaitFor("notPaired", 10000, PumpMainThread));
  auto extra = NewClient();
  EXPECT_TRUE(extra->WaitClosed(10000, PumpMainThread));
  for (auto& client : clients) EXPECT_FALSE(client->Closed());
  clients.pop_back();
  ASSERT_TRUE(PumpUntil([this] { return Server->ConnectionCount() < ThxRemoteServer::kMaxConnections; }));
  auto next = NewClient();
  next->Connect("many-next", "Many");
  EXPECT_TRUE(next->WaitFor("notPaired", 10000, PumpMainThread));
}

TEST_F(RemoteLimits, ADeviceThatStopsReadingIsClosedAndTheMainThreadGoesOn) {
  Known("stuck");
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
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
  H->DrainDelegate();
  const std::string ask = "{\"action\":\"getCurrentImage\",\"imagehash\":\"\"}\n";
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
