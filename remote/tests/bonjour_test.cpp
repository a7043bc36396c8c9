// The service announcement over the in-tree DNS-SD stand-in: what is
// registered, a taken name, no daemon, and switching off and on.
#include <gtest/gtest.h>

#include "HX.Bonjour.h"
#include "HX.LogList.h"
#include "HX.Sync.h"
#include "ZV.FakeDNSSD.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Gives each test a fresh fake DNS-SD and a fresh log list. The announcers are locals of the test
// bodies, so they are gone before the destructor takes the log list and the sync support down.
class RemoteAnnounce : public ::testing::Test {
 protected:
  RemoteAnnounce() {
    InitializeHXSync();
    InitializeHXLogList();
  }
  ~RemoteAnnounce() override {
    FinalizeHXLogList();
    FinalizeHXSync();
  }
  // Name, type and port are set before SetActive, since a name set later waits for the next start.
  // The outcome arrives as a reply, so Active() is only worth checking after the wait; with
  // nothing registered there is no reply to wait for.
  void Start(ThxBonjourAnnouncer& Announcer, const std::u16string& Name) {
    Announcer.SetServiceName(Name);
    Announcer.SetServiceType(u"_zvnremote._tcp");
    Announcer.SetPort(54345);
    Announcer.SetActive(true);
    if (Fake.Registrations() > 0) Fake.WaitForReplies(Fake.Registrations());
  }
  test::ThxFakeDNSSD Fake;
  // Built from Fake, so it must stay declared after it; it is then also destroyed first.
  test::ThxFakeDNSSDScope Scope{Fake};
};

TEST_F(RemoteAnnounce, RegistersTheTypeOnThePortAndStopsWhenSwitchedOff) {
  ThxBonjourAnnouncer announcer;
  Start(announcer, u"Main hall");
  EXPECT_TRUE(announcer.Active());
  // ASSERT, because the next lines index the first record.
  ASSERT_EQ(Fake.Records().size(), 1u);
  EXPECT_EQ(Fake.Records()[0].Type, u"_zvnremote._tcp");
  EXPECT_EQ(Fake.Records()[0].Port, 54345);
  EXPECT_EQ(announcer.Domain(), u"local");
  // A new name is used only from the next start.
  announcer.SetServiceName(u"Chapel");
  EXPECT_EQ(Fake.Records()[0].Name, u"Main hall");
  announcer.SetActive(false);
  EXPECT_TRUE(Fake.Records().empty());
  announcer.SetActive(true);
  // The count includes the reply to the first start, so 2 waits for the second.
  Fake.WaitForReplies(2);
  EXPECT_EQ(Fake.Records()[0].Name, u"Chapel");
}

TEST_F(RemoteAnnounce, ATakenNameLeavesItInactiveAndLogged) {
  Fake.SetMode(test::ThxFakeDNSSD::NameTaken);
  ThxBonjourAnnouncer announcer;
  Start(announcer, u"Main hall");
  EXPECT_FALSE(announcer.Active());
  EXPECT_NE(GlobalLogList()->GetText().find(u"\"Main hall\" stopped"), std::u16string::npos);

  // The name is still taken here; with auto rename the announcer stays active and ServiceName()
  // gives the name it ended up with, not the one set.
  ThxBonjourAnnouncer renaming;
  renaming.SetAutoRename(true);
  Start(renaming, u"Main hall");
  EXPECT_TRUE(renaming.Active());
  EXPECT_EQ(renaming.ServiceName(), u"Main hall #2");
}

TEST_F(RemoteAnnounce, WithoutTheLibraryOrItsDaemonNothingIsAnnounced) {
  // Available tells the two cases apart: a missing daemon still leaves the library available,
  // while the daemon version is 0 in both.
  struct TCase {
    test::ThxFakeDNSSD::Mode Mode;
    bool Available;
    const char16_t* Logged;
  } cases[] = {{test::ThxFakeDNSSD::Absent, false, u"library is missing"},
               {test::ThxFakeDNSSD::NoDaemon, true, u"\"Main hall\" was refused"}};
  for (const TCase& c : cases) {
    Fake.SetMode(c.Mode);
    EXPECT_EQ(IsBonjourAvailable(), c.Available) << int(c.Mode);
    EXPECT_EQ(GetBonjourDaemonVersion(), 0u);
    ThxBonjourAnnouncer announcer;
    Start(announcer, u"Main hall");
    EXPECT_FALSE(announcer.Active());
    // The log list is not reset between the cases, so each looks for a text of its own.
    EXPECT_NE(GlobalLogList()->GetText().find(c.Logged), std::u16string::npos) << int(c.Mode);
  }
  Fake.SetMode(test::ThxFakeDNSSD::Accepting);
  EXPECT_EQ(GetBonjourDaemonVersion(), 10200u);
}

// A plain TEST without the fixture, so that no fake is in place of the linked library.
TEST(RemoteAnnounceAvahi, TheLinkedClientLibraryIsAlwaysThere) {
  // Whether or not a daemon runs on this machine.
  SetDNSSDBackend(nullptr);
  EXPECT_TRUE(IsBonjourAvailable());
}

// The probe announces through the Avahi client library to a fake daemon on
// a bus of its own.
TEST(RemoteAnnounceProbe, PrintsWhatTheFakeDaemonDid) {
  const test::ProcessResult ok = test::RunProbe("zvprobe-remote", {"announce", "Hall", "5000", "--fake", "ok"});
  EXPECT_EQ(test::ProbeValue(ok.out, "active"), "true") << ok.out << ok.err;
  EXPECT_NE(ok.out.find("record: Hall _zvnremote._tcp 5000"), std::string::npos);
  const test::ProcessResult taken = test::RunProbe("zvprobe-remote", {"announce", "Hall", "5000", "--fake", "taken"});
  EXPECT_EQ(test::ProbeValue(taken.out, "active"), "false");
  EXPECT_NE(taken.out.find("log: "), std::string::npos);
  EXPECT_NE(taken.out.find("already taken"), std::string::npos) << taken.out;
  // A refused name must leave no record line, whatever the log says.
  EXPECT_EQ(taken.out.find("record: "), std::string::npos);
  // The client library is linked: without a daemon it is there, and refused.
  const test::ProcessResult none = test::RunProbe("zvprobe-remote", {"announce", "Hall", "5000", "--fake", "nodaemon"});
  // Available and active are checked apart: the library answers, yet the announcement fails and
  // the reason is printed.
  EXPECT_EQ(test::ProbeValue(none.out, "available"), "true");
  EXPECT_EQ(test::ProbeValue(none.out, "active"), "false");
  EXPECT_NE(none.out.find("refused: Daemon not running"), std::string::npos) << none.out;
}

}  // namespace
}  // namespace zv
