// The server over loopback sockets: pairing before anything, permissions,
// the answers of a service pass, the device states and their transitions,
// the port tries, the connection limits and the silent-device rule.
#include <set>

#include "remote_server_fixture.h"

namespace zv {
namespace {

using test::PumpMainThread;
using test::PumpUntil;
using test::TRSClientMessage;

// Exercises the server from both ends: JSON lines go in through a test client's socket, and the
// checks look at the answers, the device states and the calls the recording main window got. The
// fixture's clock moves only when a test adds to ClockUs, so time limits are crossed by steps,
// while the waits' own timeouts run in real milliseconds. Before asserting that something did not
// happen, tests often use Fence, which waits until the connection has handled the earlier lines
// and then drains the delegate's queue. The last test makes its own servers instead, to switch
// them on and off.
class RemoteServer : public test::RemoteServerFixture {};

std::set<std::string> Actions(const std::vector<TRSClientMessage>& Messages) {
  std::set<std::string> actions;
  for (const TRSClientMessage& m : Messages) actions.insert(m.Action);
  return actions;
}

TEST_F(RemoteServer, AnUnpairedDeviceGetsOnlyNotPairedUntilTheOperatorPairsIt) {
  // With a schedule loaded, the requests below go unanswered because of the pairing and not for
  // want of data.
  LoadSchedule();
  auto client = NewClient();
  client->Send({{"action", "connect"}, {"uid", "phone-1"}, {"device_name", "Pad"}, {"device_type", 2}, {"requestrev", "5"}});
  auto first = client->Next(10000, PumpMainThread);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Action, "notPaired");
  EXPECT_EQ(first->JSON["requestrev"], "5");
  EXPECT_EQ(StateOf("phone-1"), rscsNotPaired);
  EXPECT_EQ(Server->NonPairedRev(), 1);

  client->SendAction("GetScheduleData");
  client->Send({{"action", "getCurrentImage"}, {"imagehash", ""}});
  client->SendAction("nextSlide");
  client->Send({{"action", "status"}, {"logo", true}});
  client->Send({{"action", "getSlideImage"}, {"rectype", 0}, {"pres_rowid", "100"}, {"slide_rowid", "1001"}, {"revision", "1"}});
  // The same connection's next "connect" is answered only after those.
  client->Connect("phone-1", "Pad");
  // Next takes the first message that arrives, so an answer to any of the five requests in between
  // would turn up here in place of notPaired.
  auto second = client->Next(10000, PumpMainThread);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->Action, "notPaired");
  // Drains work already handed to the delegate; without this an empty call list could just mean
  // that a call is still queued.
  PumpUntil([this] { return Delegate->QueuedRequests() == 0; });
  EXPECT_TRUE(Form.Calls().empty());
  EXPECT_FALSE(Delegate->PublishedStatus().LogoScreen);

  Server->PairClientData(Server->FindClientData(test::UIDDigest("phone-1")));
  EXPECT_EQ(StateOf("phone-1"), rscsConnected);
  // Pairing answers on the connection that is already open, paired first and then status; the
  // device does not send connect again.
  auto paired = client->Next(10000, PumpMainThread);
  ASSERT_TRUE(paired);
  EXPECT_EQ(paired->Action, "paired");
  auto status = client->Next(10000, PumpMainThread);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->Action, "status");
  // A device paired by the operator starts as view-only: 0 is what a view-only device is told, 1
  // what a remote one is.
  EXPECT_EQ(status->JSON["permissions"], 0);
  EXPECT_GE(Server->SaveRev(), 1);

  // A reconnect of the paired device is answered without the operator.
  client.reset();
  // The old connection must be seen to end first, or the new one would be a takeover of a
  // connected device rather than a plain reconnect.
  ASSERT_TRUE(PumpUntil([this] { return StateOf("phone-1") == rscsNotConnected; }));
  auto again = NewClient();
  again->Connect("phone-1", "Pad");
  auto p = again->Next(10000, PumpMainThread);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Action, "paired");
  auto s = again->Next(10000, PumpMainThread);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->Action, "status");
}

TEST_F(RemoteServer, AViewOnlyDeviceIsAnsweredWithAStatusAndNeverReachesTheMainWindow) {
  LoadSchedule();
  auto client = Paired("viewer", rsdpViewOnly);
  // Each refused command still gets a status, which tells the device its permissions, in place of
  // silence.
  for (const char* action : {"nextSlide", "gotoSlide 2", "Play"}) {
    client->SendAction(action);
    auto answer = client->Next(10000, PumpMainThread);
    ASSERT_TRUE(answer) << action;
    EXPECT_EQ(answer->Action, "status") << action;
    EXPECT_EQ(answer->JSON["permissions"], 0);
  }
  client->Send({{"action", "status"}, {"black", true}});
  EXPECT_TRUE(client->WaitFor("status", 10000, PumpMainThread));
  client->Send({{"action", "getSlideImage"}, {"rectype", 0}, {"pres_rowid", "100"}, {"slide_rowid", "1001"}, {"revision", "1"}});
  EXPECT_TRUE(client->WaitFor("status", 10000, PumpMainThread));
  Fence(*client);
  EXPECT_TRUE(Form.Calls().empty());
  EXPECT_FALSE(Delegate->PublishedStatus().BlackScreen);
}

TEST_F(RemoteServer, ControlCommandsOfARemoteDeviceReachTheMainWindowOnce) {
  auto client = Paired("remote");
  // The number may follow the word directly or after a space: gotoSlide3 gives 3 and gotoSchedule
  // 2 gives 2.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"nextSlide", "RemoteNextSlide"},       {"prevSlide", "RemotePrevSlide"},
      {"gotoSlide3", "RemoteGotoSlideNo(3)"}, {"gotoSchedule 2", "RemoteGotoScheduleNo(2)"},
      {"Toggle", "RemotePlayPauseToggle"},    {"gotoStartPresentation", "RemoteGotoStartOfPres"}};
  for (const auto& [action, call] : cases) client->SendAction(action);
  client->SendAction("gotoSlide");  // no number: nothing
  Fence(*client);
  std::vector<std::string> expected;
  for (const auto& c : cases) expected.push_back(c.second);
  // Comparing the whole list checks order and count too: six calls in sending order, none twice
  // and none for the bare gotoSlide.
  EXPECT_EQ(Form.Calls(), expected);
}

TEST_F(RemoteServer, StaleRevisionsGetAStatusAndAHeldHashGetsSlideImageOK) {
  LoadSchedule();
  auto client = Paired("imgs");
  // Revision 1 is the one accepted below. Asking for 7 gets a status and no image, and the window
  // is not asked to render.
  client->Send({{"action", "getSlideImage"}, {"rectype", 0}, {"pres_rowid", "100"}, {"slide_rowid", "1001"}, {"revision", "7"}});
  auto stale = client->Next(10000, PumpMainThread);
  ASSERT_TRUE(stale);
  EXPECT_EQ(stale->Action, "status");

  client->Send({{"action", "getSlideImage"}, {"rectype", 0}, {"pres_rowid", "100"}, {"slide_rowid", "1001"}, {"revision", "1"}});
  auto image = client->WaitFor("slideImage", 10000, PumpMainThread);
  ASSERT_TRUE(image);
  const std::string hash = image->JSON["imagehash"];
  EXPECT_EQ(test::RSClientSha1(image->Payload), hash);
  EXPECT_EQ(image->JSON["size"], image->Payload.size());
  EXPECT_EQ(image->Payload.substr(0, 2), "\xFF\xD8");

  client->Send({{"action", "getSlideImage"}, {"rectype", 0}, {"pres_rowid", "100"}, {"slide_rowid", "1001"}, {"revision", "1"}, {"imagehash", hash}});
  auto ok = client->WaitFor("slideImageOK", 10000, PumpMainThread);
  ASSERT_TRUE(ok);
  // The device already holds these bytes, so the reply has size 0 and no image is sent again.
  EXPECT_EQ(ok->JSON["size"], 0);
  EXPECT_TRUE(ok->KeyOrder.ends_with(",size,action")) << ok->KeyOrder;
  EXPECT_FALSE(ok->JSON.contains("requestrev"));
  // One render for three requests: the stale one never got that far, and the last one was answered
  // from what the first render left.
  EXPECT_EQ(Form.CallCount("RemoteGetSlideImage"), 1u);
}

TEST_F(RemoteServer, TwoDevicesAskingForOneSlideCauseOneRender) {
  LoadSchedule();
  auto a = Paired("a");
  auto b = Paired("b");
  // The window now records the request but gives no image, so the first ask is still open when the
  // second device sends the same one.
  Form.SetAnswer(false);
  const nlohmann::ordered_json ask = {{"action", "getSlideImage"}, {"rectype", 0}, {"pres_rowid", "200"}, {"slide_rowid", "2002"}, {"revision", "1"}};
  a->Send(ask);
  Fence(*a);
  b->Send(ask);
  Fence(*b);
  EXPECT_EQ(Form.CallCount("RemoteGetSlideImage(200,2002)"), 1u);
  const auto bitmap = test::RSFixtureImage(200, 2002);
  Delegate->UpdateSlideImage(rsrtSchedule, 200, 2002, 32, 18, *bitmap);
  auto ia = a->WaitFor("slideImage", 10000, PumpMainThread);
  auto ib = b->WaitFor("slideImage", 10000, PumpMainThread);
  ASSERT_TRUE(ia && ib);
  EXPECT_EQ(ia->Payload, ib->Payload);
  EXPECT_EQ(Form.CallCount("RemoteGetSlideImage"), 1u);
}

TEST_F(RemoteServer, SlideInfoIsAskedOnceAndThenAnsweredFromTheTable) {
  LoadSchedule();
  auto client = Paired("texts");
  const nlohmann::ordered_json ask = {{"action", "getSlideInfo"}, {"rectype", 0}, {"pres_rowid", "100"}, {"slide_rowid", "1002"}, {"revision", "1"}};
  client->Send(ask);
  auto info = client->WaitFor("slideInfo", 10000, PumpMainThread);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->JSON["title"], "Item 100 slide 1002");
  // The colour travels as a decimal string: 0x00FF0000 is sent as 16711680.
  EXPECT_EQ(info->JSON["label_bkcolor"], std::to_string(0x00FF0000));
  client->Send(ask);
  auto cached = client->WaitFor("slideInfo", 10000, PumpMainThread);
  ASSERT_TRUE(cached);
  // slideInfo has the requestrev key even though the request gave none, unlike slideImageOK, which
  // leaves it out.
  EXPECT_TRUE(cached->JSON.contains("requestrev"));
  EXPECT_EQ(Form.CallCount("RemoteGetSlideInfo"), 1u);
}

TEST_F(RemoteServer, LogoAndBlackInOneStatusGiveOnlyTheLogo) {
  auto client = Paired("lb");
  client->Send({{"action", "status"}, {"logo", true}, {"black", true}, {"rectype", 0}, {"pres_rowid", "0"}, {"slide_rowid", "0"}});
  Fence(*client);
  EXPECT_EQ(Form.Calls(), std::vector<std::string>{"RemoteLogoChange(1)"});
}

TEST_F(RemoteServer, AStatusForSlideTwoGoesToTheFixturesSlideRow) {
  LoadSchedule();
  auto client = Paired("goto");
  // Numbers count from 1: pres_no 1 is the first row, 100, and slide_no 2 its second slide, 1002.
  // The call takes the slide's row id before the item's.
  client->Send({{"action", "status"}, {"rectype", 0}, {"pres_no", "1"}, {"slide_no", "2"}});
  Fence(*client);
  EXPECT_EQ(Form.Calls(), std::vector<std::string>{"RemoteGotoSlideRowID(0,1002,100)"});
}

TEST_F(RemoteServer, TablesAndTheCurrentImageAreSentWithTheirPayloads) {
  LoadSchedule();
  auto client = Paired("tables");
  client->SendAction("GetScheduleData");
  auto data = client->WaitFor("ScheduleData", 10000, PumpMainThread);
  ASSERT_TRUE(data);
  const test::TRSClientTable table = test::ParseRSClientTable(data->Payload);
  ASSERT_TRUE(table.Valid);
  ASSERT_EQ(table.Rows.size(), 2u);
  EXPECT_EQ(table.Rows[0].RowID, 100);
  ASSERT_EQ(table.Rows[0].Slides.size(), 3u);
  EXPECT_EQ(table.Rows[0].Slides[1].first, 1002);
  // 12 bytes of header, 28 for each of two rows and 16 for each of five slides: 12 + 56 + 80 =
  // 148.
  EXPECT_EQ(data->Payload.size(), 12u + 2 * 28 + 5 * 16);

  client->SendAction("GetLiveData");
  auto live = client->WaitFor("LiveData", 10000, PumpMainThread);
  ASSERT_TRUE(live);
  EXPECT_EQ(live->Payload.size(), 12u);

  client->Send({{"action", "getCurrentImage"}, {"imagehash", ""}});
  auto image = client->WaitFor("currentImage", 10000, PumpMainThread);
  ASSERT_TRUE(image);
  EXPECT_EQ(test::RSClientSha1(image->Payload), image->JSON["imagehash"]);
  client->Send({{"action", "getCurrentImage"}, {"imagehash", image->JSON["imagehash"]}});
  EXPECT_TRUE(client->WaitFor("currentImageOK", 10000, PumpMainThread));
  // Unreadable: counts as an empty hash.
  client->Send({{"action", "getCurrentImage"}, {"imagehash", 5}});
  EXPECT_TRUE(client->WaitFor("currentImage", 10000, PumpMainThread));
}

TEST_F(RemoteServer, ASilentDeviceIsClosedAfterSixSecondsAndBecomesNotConnected) {
  auto client = Paired("quiet");
  ASSERT_EQ(StateOf("quiet"), rscsConnected);
  ClockUs += 5900000;
  client->SendAction("heartbeat");
  Fence(*client);
  EXPECT_FALSE(client->Closed());
  // The fence's answer was a request: silence from now on.
  ClockUs += 6100000;
  ASSERT_TRUE(client->WaitClosed(10000, PumpMainThread));
  EXPECT_TRUE(PumpUntil([this] { return StateOf("quiet") == rscsNotConnected; }));
}

TEST_F(RemoteServer, APairedDeviceSilentRightAfterItsConnectIsClosedAfterSixSeconds) {
  auto client = Paired("mute");
  // The connect itself starts the count; the device sends nothing afterwards. The first step stops
  // 0.1 s short of the limit, and the second ends 0.1 s beyond it.
  ClockUs += ThxRSClientData::kSilentUs - 100000;
  EXPECT_FALSE(client->WaitClosed(300, PumpMainThread));
  ClockUs += 200000;
  ASSERT_TRUE(client->WaitClosed(10000, PumpMainThread));
  EXPECT_TRUE(PumpUntil([this] { return StateOf("mute") == rscsNotConnected; }));
}

TEST_F(RemoteServer, AnUnpairedDeviceIsClosedTwoMinutesAfterItCameAndLeavesTheList) {
  auto client = NewClient();
  client->Connect("waiting", "Pad");
  ASSERT_TRUE(client->WaitFor("notPaired", 10000, PumpMainThread));
  // This jump is far beyond six seconds, so the silent-device rule does not hold for an unpaired
  // device. The heartbeat does not extend its stay either: the later step of 2 s ends 1 s past the
  // wait counted from its arrival.
  ClockUs += ThxRemoteServer::kUnpairedWaitUs - 1000000;
  client->SendAction("heartbeat");
  EXPECT_FALSE(client->WaitClosed(300, PumpMainThread));
  ClockUs += 2000000;
  ASSERT_TRUE(client->WaitClosed(10000, PumpMainThread));
  EXPECT_TRUE(PumpUntil([this] { return Server->IndexOfClientData(test::UIDDigest("waiting")) < 0; }));
}

TEST_F(RemoteServer, UnknownUidsFromOneAddressAreAnsweredSlowerAfterThreeTries) {
  auto guesser = NewClient("127.0.0.2");
  for (int i = 0; i < ThxRemoteServer::kFreeConnectFailures; ++i) {
    guesser->Connect("guess-" + std::to_string(i), "G");
    ASSERT_TRUE(guesser->WaitFor("notPaired", 10000, PumpMainThread)) << i;
  }
  // The clock stands still: the next answer waits for its turn.
  guesser->Connect("guess-a", "G");
  EXPECT_FALSE(guesser->WaitFor("notPaired", 300, PumpMainThread));
  // Another address is answered meanwhile.
  auto other = NewClient("127.0.0.3");
  other->Connect("elsewhere", "E");
  EXPECT_TRUE(other->WaitFor("notPaired", 10000, PumpMainThread));
  // The waits grow from this value: guess-a needs one penalty, guess-b two and guess-c four. Each
  // of the later two is first tried at half its wait, where no answer may come, and then at the
  // full wait.
  const int64_t penalty = ThxRemoteServer::kFailurePenaltyUs;
  ClockUs += penalty;
  EXPECT_TRUE(guesser->WaitFor("notPaired", 10000, PumpMainThread));
  // Each failure doubles the wait.
  guesser->Connect("guess-b", "G");
  ClockUs += penalty;
  EXPECT_FALSE(guesser->WaitFor("notPaired", 300, PumpMainThread));
  ClockUs += penalty;
  EXPECT_TRUE(guesser->WaitFor("notPaired", 10000, PumpMainThread));
  // A further connection from the address waits its turn as well.
  auto second = NewClient("127.0.0.2");
  second->Connect("guess-c", "G");
  ClockUs += 2 * penalty;
  EXPECT_FALSE(second->WaitFor("notPaired", 300, PumpMainThread));
  ClockUs += 2 * penalty;
  EXPECT_TRUE(second->WaitFor("notPaired", 10000, PumpMainThread));
  // Forgotten a minute after the last failure.
  ClockUs += ThxRemoteServer::kFailureMemoryUs + 1;
  auto later = NewClient("127.0.0.2");
  later->Connect("guess-d", "G");
  EXPECT_TRUE(later->WaitFor("notPaired", 10000, PumpMainThread));
}

TEST_F(RemoteServer, AQuietServerSendsAHeartbeatAfterTwoSeconds) {
  auto client = Paired("beat");
  client->SendAction("unknownAction");  // a request that has no answer
  Fence(*client);
  client->SendAction("unknownAction");
  // 2.1 s passes the two seconds after which the server speaks up but not the six after which a
  // silent device is closed, so the connection is still there to receive it.
  ClockUs += 2100000;
  EXPECT_TRUE(client->WaitFor("heartbeat", 10000, PumpMainThread));
}

TEST_F(RemoteServer, UnpairingAConnectedDeviceClosesItAndListsItAsNotPaired) {
  auto client = Paired("gone");
  const int save = Server->SaveRev();
  Server->UnPairClientData(Server->FindClientData(test::UIDDigest("gone")));
  EXPECT_EQ(Server->SaveRev(), save + 1);
  ASSERT_TRUE(client->WaitClosed(10000, PumpMainThread));
  ASSERT_TRUE(PumpUntil([this] { return StateOf("gone") == rscsNotPaired; }));
  // Listed until that state's own connection ends; removing it then does nothing.
  Server->RemoveClientData(Server->FindClientData(test::UIDDigest("gone")));
  EXPECT_EQ(StateOf("gone"), rscsNotPaired);
  // A not-connected device is removed at once.
  Known("idle");
  Server->RemoveClientData(Server->FindClientData(test::UIDDigest("idle")));
  EXPECT_EQ(Server->IndexOfClientData(test::UIDDigest("idle")), -1);
}

TEST_F(RemoteServer, PairingADeviceWithoutALiveConnectionMakesItNotConnected) {
  auto client = NewClient();
  client->Connect("brief", "Pad");
  ASSERT_TRUE(client->WaitFor("notPaired", 10000, PumpMainThread));
  // The pointer is taken while the device is still listed and is kept, so its state can be read
  // below even if the server has dropped the record.
  IhxRSClientDataPtr device = Server->FindClientData(test::UIDDigest("brief"));
  ASSERT_TRUE(device);
  client->Close();
  // The connection's end and the removal of the record are separate steps; waiting for the first
  // does not settle whether the second has happened yet.
  ASSERT_TRUE(PumpUntil([&] { return !device->HasLiveConnection(); }));
  Server->PairClientData(device);
  // Either the pairing came first (then it is not connected) or the
  // connection's end removed the record (then pairing did nothing).
  EXPECT_NE(device->Status(), rscsConnected);
}

TEST_F(RemoteServer, ASecondConnectionReplacesTheFirstAndTheSurvivorIsServed) {
  auto first = Paired("twice");
  auto second = NewClient();
  second->Connect("twice", "Pad");
  ASSERT_TRUE(second->WaitFor("paired", 10000, PumpMainThread));
  ASSERT_TRUE(first->WaitClosed(10000, PumpMainThread));
  // Runs what the first connection's end may have queued. That late end must not mark the device
  // as not connected, since the second connection now serves it.
  PumpMainThread();
  EXPECT_EQ(StateOf("twice"), rscsConnected);
  second->SendAction("nextSlide");
  Fence(*second);
  EXPECT_EQ(Form.Calls(), std::vector<std::string>{"RemoteNextSlide"});
}

TEST_F(RemoteServer, APermissionChangeSendsAStatus) {
  auto client = Paired("perm", rsdpViewOnly);
  Server->SetClientDataPermissions(Server->FindClientData(test::UIDDigest("perm")), rsdpRemote);
  auto status = client->WaitFor("status", 10000, PumpMainThread);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->JSON["permissions"], 1);
}

TEST_F(RemoteServer, AConnectionWithoutAValidConnectIsClosedAfterTenSeconds) {
  auto client = NewClient();
  // An empty uid does not count as a connect. The connection stays open until the wait is over,
  // and the nextSlide sent meanwhile never reaches the main window.
  client->Send({{"action", "connect"}, {"uid", ""}});
  client->SendAction("nextSlide");
  EXPECT_FALSE(client->WaitClosed(200, PumpMainThread));
  ClockUs += ThxRemoteServer::kConnectWaitUs + 1;
  EXPECT_TRUE(client->WaitClosed(10000, PumpMainThread));
  EXPECT_TRUE(Form.Calls().empty());
}

TEST_F(RemoteServer, ChangeMessagesArePostedAfterTheOutermostUnlock) {
  // Only the three-integer PostMessage records anything. The other overrides exist because the
  // interface demands them, so a notice sent by another route would leave Posted empty and fail
  // the count below.
  struct THandle final : IhxMsgHandle {
    std::vector<std::array<int64_t, 3>> Posted;
    void PostMessage(int64_t m, int64_t w, int64_t l) override { Posted.push_back({m, w, l}); }
    void Queue(int64_t, int64_t, int64_t) override {}
    void Queue(uint16_t, const TOmniValue&) override {}
    void Queue(TMethod) override {}
    void Direct(int64_t, int64_t, int64_t) override {}
    void Direct(uint16_t, const TOmniValue&) override {}
    void Direct(TMethod) override {}
    void PostMessage(uint16_t, const TOmniValue&) override {}
    void PostMessage(TMethod) override {}
    void SendMessage(int64_t, int64_t, int64_t) override {}
    void SendMessage(uint16_t, const TOmniValue&) override {}
    void SendMessage(TMethod) override {}
    void Disconnect() override {}
  };
  auto handle = std::make_shared<THandle>();
  Server->AddChangeHandle(handle);
  Server->AddChangeHandle(handle);
  const int rev = Server->ChangeRev();
  // Two list changes under one lock are gathered: nothing is posted while it is held, and the
  // unlock posts one message for both.
  Server->Lock();
  Known("x1");
  Known("x2");
  EXPECT_TRUE(handle->Posted.empty());
  Server->UnLock();
  ASSERT_EQ(handle->Posted.size(), 1u);
  EXPECT_EQ(handle->Posted[0], (std::array<int64_t, 3>{37074, 3, rev + 1}));
  EXPECT_EQ(Server->ChangeRev(), rev + 1);
}

TEST_F(RemoteServer, TheClientListIsSortedByStateThenName) {
  // beta goes in before Alpha, and the connected device comes last of all, so the expected order
  // can only come from sorting: connected, not connected, not paired, and by name within a state.
  Server->AddClientData({test::UIDDigest("b"), u"beta", rsdtMAC, rsdpRemote}, rscsNotConnected);
  Server->AddClientData({test::UIDDigest("a"), u"Alpha", rsdtMAC, rsdpRemote}, rscsNotConnected);
  Server->AddClientData({test::UIDDigest("c"), u"Gamma", rsdtMAC, rsdpRemote}, rscsNotPaired);
  auto client = Paired("z");
  std::vector<std::u16string> names;
  for (const ThxRSStoredClient& c : Server->CreateClientList(true)) names.push_back(c.DeviceName);
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Pad z", u"Alpha", u"beta", u"Gamma"}));
  EXPECT_EQ(Server->CreateClientList(false).size(), 3u);
  EXPECT_EQ(ThxRemoteServer::StatusToStr(rscsNotPaired), u"Not Paired");
  EXPECT_EQ(ThxRemoteServer::StatusToStr(rscsUnPairing), u"");
}

TEST_F(RemoteServer, LogLinesNameTheDeviceAndPeerButNeverItsUid) {
  Known("secret-uid-123");
  auto client = NewClient();
  client->Connect("secret-uid-123", "Tablet");
  ASSERT_TRUE(client->WaitFor("status", 10000, PumpMainThread));
  client->SendAction("nextSlide");
  Fence(*client);
  client.reset();
  ASSERT_TRUE(PumpUntil([this] { return StateOf("secret-uid-123") == rscsNotConnected; }));
  bool named = false;
  for (const std::u16string& line : RemoteLog().Lines()) {
    EXPECT_EQ(line.find(u"secret-uid-123"), std::u16string::npos) << Utf16ToUtf8(line);
    // Neither the uid nor its digest may appear; the digest is what the server looks devices up
    // by.
    EXPECT_EQ(line.find(test::UIDDigest("secret-uid-123")), std::u16string::npos) << Utf16ToUtf8(line);
    named = named || line == u"Device disconnected: Tablet";
  }
  EXPECT_TRUE(named);
}

// A server on 127.0.0.1, any free port, switched on.
std::shared_ptr<ThxRemoteServer> SwitchedOn() {
  auto server = std::make_shared<ThxRemoteServer>();
  server->SetListenAddress("127.0.0.1");
  // Port 0 lets the system pick a free port. Address and chooser are set before SetActive, which
  // is when the port is opened.
  server->SetPortChooser([] { return uint16_t(0); });
  server->SetActive(true);
  return server;
}

TEST(RemoteServerSwitch, TriesPortsAndStaysOffWithoutDNSSD) {
  InitializeHXSync();
  {
    test::ThxFakeDNSSD fake(test::ThxFakeDNSSD::Absent);
    test::ThxFakeDNSSDScope scope{fake};
    auto server = SwitchedOn();
    EXPECT_FALSE(server->GetActive());
    EXPECT_EQ(server->Port(), 0);
  }
  {
    // The library without a running daemon: served, unannounced.
    test::ThxFakeDNSSD fake(test::ThxFakeDNSSD::NoDaemon);
    test::ThxFakeDNSSDScope scope{fake};
    auto server = SwitchedOn();
    EXPECT_TRUE(server->GetActive());
    EXPECT_FALSE(server->Announced());
    ASSERT_NE(server->Port(), 0);
    test::ThxRemoteTestClient client("127.0.0.1", server->Port());
    EXPECT_TRUE(test::RSPumpUntil([&] { return server->AcceptedCount() == 1; }));
    server->Shutdown();
  }
  {
    test::ThxFakeDNSSD fake;
    test::ThxFakeDNSSDScope scope{fake};
    // A port that is taken: every try fails until the chooser gives a free one.
    auto holder = SwitchedOn();
    ASSERT_TRUE(holder->GetActive());
    EXPECT_TRUE(holder->Announced());
    const uint16_t taken = holder->Port();
    int tries = 0;
    auto server = std::make_shared<ThxRemoteServer>();
    server->SetListenAddress("127.0.0.1");
    // 100 tries get the taken port and the 101st gets 0, so switching on succeeds at the last try
    // allowed.
    server->SetPortChooser([&] { return ++tries < 101 ? taken : uint16_t(0); });
    server->SetActive(true);
    EXPECT_TRUE(server->GetActive());
    EXPECT_EQ(tries, 101);
    server->SetActive(false);
    tries = 0;
    // With the port always taken the chooser is asked 101 times and no more, after which the
    // server stays off.
    server->SetPortChooser([&] { return ++tries, taken; });
    server->SetActive(true);
    EXPECT_FALSE(server->GetActive());
    EXPECT_EQ(tries, 101);
    // Only holder's record is left: switching server off withdrew its own, and the failed attempt
    // announced nothing.
    ASSERT_EQ(fake.Records().size(), 1u);
    EXPECT_EQ(fake.Records()[0].Type, u"_zvnremote._tcp");
    holder->Shutdown();
    EXPECT_TRUE(fake.Records().empty());
  }
  FinalizeHXSync();
}

}  // namespace
}  // namespace zv
