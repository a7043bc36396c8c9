/*
 * Checks the URL functions and the test for an internet connection. The URL part compares texts.
 * The connection part goes from a replaced state source to a private message bus on which a fake
 * NetworkManager answers and signals from its own thread. The state source and the bus address are
 * shared by the whole process, so a test that sets one resets it at its end. For the same process
 * getenv is replaced by a version that counts reads of the bus address.
 */
#include <gtest/gtest.h>

#include <dbus/dbus.h>
#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "HX.InternetUtils.h"
#include "HX.SysUtils.h"
#include "zv_test_support.h"
#include "zv_xvfb.h"

// Every read of the system bus's address variable in this test program is
// counted: the check must take it as the program loaded, never while it
// runs (another thread may be setting variables then).
namespace {
// Atomic, as getenv may be called on several threads at once. It is initialised at compile time,
// so calls made before main find it ready.
std::atomic<int> gBusAddressReads{0};
}
// A definition in the program takes precedence over the C library's, for the shared libraries it
// loads too, so reads made inside those are counted as well.
extern "C" char* getenv(const char* Name) noexcept {
  using TGetenv = char* (*)(const char*);
  // RTLD_NEXT finds the definition that comes after this one, the C library's; calling getenv by
  // name here would recurse without end. The static keeps the lookup to a single one.
  static const auto real = reinterpret_cast<TGetenv>(dlsym(RTLD_NEXT, "getenv"));
  if (std::strcmp(Name, "DBUS_SYSTEM_BUS_ADDRESS") == 0) ++gBusAddressReads;
  return real(Name);
}

namespace zv {
namespace {

struct CodecCase {
  std::u16string Plain, Encoded;
};

class URLCodec : public ::testing::TestWithParam<CodecCase> {};

// One table serves both directions, so a case belongs here only if decoding gives back exactly the
// plain text. The last but one case is two UTF-16 units that must be joined to one character
// first, giving four bytes and not two groups of three.
TEST_P(URLCodec, EncodesAsUTF8PercentBytesAndReadsThemBack) {
  EXPECT_EQ(URLEncode(GetParam().Plain), GetParam().Encoded);
  EXPECT_EQ(URLDecode(GetParam().Encoded), GetParam().Plain);
}

INSTANTIATE_TEST_SUITE_P(Cases, URLCodec,
                         ::testing::Values(CodecCase{u"a b", u"a%20b"}, CodecCase{u"\u00fc", u"%C3%BC"},
                                           CodecCase{u"\u20ac", u"%E2%82%AC"}, CodecCase{u"a/b-c_d.e", u"a/b-c_d.e"},
                                           CodecCase{u"x+y&z", u"x%2By%26z"},
                                           CodecCase{u"\U0001F600", u"%F0%9F%98%80"}, CodecCase{u"", u""}));

TEST(URLDecode, BrokenEscapesAndPlusStayAsWritten) {
  EXPECT_EQ(URLDecode(u"100%"), u"100%");
  // Covers both ways an escape can be broken: two characters that are no hex digits, and a text
  // that ends after one digit.
  EXPECT_EQ(URLDecode(u"%zz%4"), u"%zz%4");
  EXPECT_EQ(URLDecode(u"%41+"), u"A+");
  // A byte run that is no UTF-8 keeps each byte as its character.
  EXPECT_EQ(URLDecode(u"%FC"), u"\u00fc");
}

TEST(URLParameters, GetDecodesAndKeepsPlus) {
  std::u16string value;
  EXPECT_TRUE(GetURLParameter(u"https://h/p?a=1&n=two%20words+x#f", u"n", value));
  EXPECT_EQ(value, u"two words+x");
  EXPECT_FALSE(GetURLParameter(u"https://h/p?a=1", u"b", value));
  // The text must be an address as a whole; a query after something else is not searched.
  EXPECT_FALSE(GetURLParameter(u"no address?a=1", u"a", value));
}

struct SetCase {
  std::u16string URL, Name, Value, Expected;
};

class SetParameter : public ::testing::TestWithParam<SetCase> {};

// A parameter that already has the wanted value leaves the URL as it is, order included. With
// another value the old entry is removed and the new one appended, so a=1&b=2 becomes b=2&a=3.
// Name and value are both percent-encoded, and the new entry goes in before the fragment.
TEST_P(SetParameter, ReplacesAtTheEndAndKeepsTheFragmentLast) {
  std::u16string url = GetParam().URL;
  SetURLParameter(url, GetParam().Name, GetParam().Value);
  EXPECT_EQ(url, GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetParameter,
    ::testing::Values(SetCase{u"https://h/p", u"a", u"1", u"https://h/p?a=1"},
                      SetCase{u"https://h/p?a=1&b=2", u"a", u"1", u"https://h/p?a=1&b=2"},
                      SetCase{u"https://h/p?a=1&b=2", u"a", u"3", u"https://h/p?b=2&a=3"},
                      SetCase{u"https://h/p?a=1#top", u"b c", u"d&e", u"https://h/p?a=1&b%20c=d%26e#top"},
                      // A second "?" is part of the query and stays.
                      SetCase{u"https://h/p?a=1?x&b=2", u"c", u"3", u"https://h/p?a=1?x&b=2&c=3"}));

// All entries of the name go in one call, here Name=1, NAME without a value and name=3. The result
// tells whether something was removed, and the URL is unchanged when it is false.
TEST(URLParameters, RemoveIgnoresCaseAndTakesTheQuestionMarkWithTheLast) {
  std::u16string url = u"https://h/p?Name=1&b=2&NAME&name=3#f";
  EXPECT_TRUE(RemoveURLParameter(url, u"name"));
  EXPECT_EQ(url, u"https://h/p?b=2#f");
  EXPECT_TRUE(RemoveURLParameter(url, u"B"));
  EXPECT_EQ(url, u"https://h/p#f");
  EXPECT_FALSE(RemoveURLParameter(url, u"b"));
  EXPECT_EQ(url, u"https://h/p#f");
  // "ab" is not "a".
  url = u"https://h/p?ab=1";
  EXPECT_FALSE(RemoveURLParameter(url, u"a"));
}

TEST(URLParts, HostPathAndSlashes) {
  EXPECT_EQ(URLHost(u"https://user:pw@example.org:8443/a/b/?q=1"), u"example.org");
  EXPECT_EQ(URLHostAndPath(u"https://example.org/a/b/?q=1"), u"example.org/a/b");
  const TURI uri = ParseURL(u"https://user:pw@example.org:8443/a?x=1&y=2#frag");
  EXPECT_EQ(uri.Scheme, u"https");
  EXPECT_EQ(uri.Username, u"user");
  EXPECT_EQ(uri.Password, u"pw");
  EXPECT_EQ(uri.Port, u"8443");
  EXPECT_EQ(uri.Path, u"/a");
  EXPECT_EQ(uri.Bookmark, u"frag");
  EXPECT_EQ(uri.Params, (std::vector<std::u16string>{u"x=1", u"y=2"}));
  // Text that is not a full address gives an empty result, not an error, so callers have to ask
  // Empty before using the parts.
  EXPECT_TRUE(ParseURL(u"example.org").Empty());
  EXPECT_TRUE(ParseURL(u"ht tp://::/").Empty());
  // Just one slash is taken off, so a doubled one leaves a slash behind.
  EXPECT_EQ(ExcludeTrailingURLSlash(u"a//"), u"a/");
  EXPECT_EQ(IncludeTrailingURLSlash(u""), u"/");
  EXPECT_EQ(IncludeTrailingURLSlash(u"a/"), u"a/");
  EXPECT_EQ(FileNameToURL(u"/tmp/a\\b.txt"), u"file:///tmp/a/b.txt");
  // This check is a loose one: a slash in the text is enough here, with no scheme needed.
  EXPECT_TRUE(IsURL(u"a/b"));
  EXPECT_FALSE(IsURL(u"ab"));
}

// Addresses can carry passwords in their query, so the text for the log ends before the question
// mark; the fragment goes with it.
TEST(URLForLog, NeverCarriesTheQuery) {
  EXPECT_EQ(URLForLog("https://h/login?user=a&password=secret#x"), "https://h/login");
}

struct StateCase {
  int State;
  bool Connected;
};

class ConnectedState : public ::testing::TestWithParam<StateCase> {};

// An unknown state, -1, counts as connected, so a system that cannot tell its state does not block
// transfers. So do the states between disconnected and fully connected, such as 30.
TEST_P(ConnectedState, OnlyAsleepAndDisconnectedAreOffline) {
  SetNetworkStateSource([] { return GetParam().State; });
  EXPECT_EQ(IsInternetConnected(), GetParam().Connected);
  // Without this the later tests would still ask the lambda and not the real check.
  SetNetworkStateSource(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConnectedState,
                         ::testing::Values(StateCase{-1, true}, StateCase{10, false}, StateCase{20, false},
                                           StateCase{30, true}, StateCase{60, true}, StateCase{70, true}));

// The real check (no state source) follows the system bus at the address
// the program started with, so a variable set meanwhile on another thread
// (the web engine sets some when it starts) meets no read of the
// environment.
TEST(InternetCheck, ReadsNoEnvironmentWhileAnotherThreadSetsIt) {
  SetNetworkManagerBus({});
  // Set to 0 after the bus has been chosen, so the count covers just the checks below.
  gBusAddressReads = 0;
  std::atomic<bool> done{false};
  std::thread setter([&] {
    // Keeps changing the environment until told to stop, so that the checks overlap with it. A
    // getenv running beside a setenv may read memory that is being moved.
    for (int i = 0; !done.load(); ++i) ::setenv("ZV_INTERNET_CHECK_TEST", std::to_string(i % 7).c_str(), 1);
  });
  // The results are ignored, as they depend on the machine the test runs on.
  for (int i = 0; i < 5; ++i) (void)IsInternetConnected();
  done = true;
  setter.join();
  ::unsetenv("ZV_INTERNET_CHECK_TEST");
  EXPECT_EQ(gBusAddressReads, 0) << "the bus address was read while the check ran";
}

// A bus of the test's own: dbus-daemon on a socket in a temporary folder,
// letting anyone own and call anything; ended with the object (and with the
// test program, should it crash).
class PrivateBus {
 public:
  // Address stays empty when the bus does not come up, which the fixture takes as the sign to skip
  // its tests.
  PrivateBus() {
    const std::string socket = FDir.file("bus");
    std::ofstream(FDir.file("bus.conf"))
        << "<busconfig><type>session</type><listen>unix:path=" << socket << "</listen>"
        << "<auth>EXTERNAL</auth><policy context=\"default\"><allow user=\"*\"/><allow own=\"*\"/>"
        << "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/></policy></busconfig>";
    // The pdeathsig option has the kernel send TERM to the daemon when its parent dies, which
    // covers a crash where no destructor runs. With nofork the daemon stays the process that was
    // started, so the signal and Running concern the right one.
    FDaemon = std::make_unique<test::BackgroundProgram>(std::vector<std::string>{
        "setpriv", "--pdeathsig", "TERM", "dbus-daemon", "--nofork", "--config-file=" + FDir.file("bus.conf")});
    // Waits at most 10 s for the socket and stops early if the daemon has ended. As the loop can
    // end without a socket, its existence is checked again afterwards.
    for (int i = 0; i < 1000 && FDaemon->Running() && !std::filesystem::exists(socket); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (std::filesystem::exists(socket)) Address = "unix:path=" + socket;
  }
  std::string Address;

 private:
  test::TempDir FDir;
  // Ends before its folder goes.
  std::unique_ptr<test::BackgroundProgram> FDaemon;
};

// NetworkManager as the bus sees it: the name, the "State" property and the
// "StateChanged" signal; it counts how often it was asked.
class FakeNetworkManager {
 public:
  // Ok turns true only once the name is owned; on an early return no thread is started. The
  // connection is a private one, so closing it later does not disturb other users of the bus
  // library in this process.
  FakeNetworkManager(const std::string& Address, uint32_t State) : FState(State) {
    FBus = dbus_connection_open_private(Address.c_str(), nullptr);
    if (!FBus || !dbus_bus_register(FBus, nullptr)) return;
    if (dbus_bus_request_name(FBus, "org.freedesktop.NetworkManager", DBUS_NAME_FLAG_DO_NOT_QUEUE, nullptr) !=
        DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER)
      return;
    Ok = true;
    // Started last, with the connection set up. From here until the join the serving thread alone
    // uses the connection.
    FThread = std::thread([this] { Serve(); });
  }
  // The thread is joined before the connection is closed, since it uses it up to its last round. A
  // private connection has to be closed before its last reference is given up.
  ~FakeNetworkManager() {
    FStop = true;
    if (FThread.joinable()) FThread.join();
    if (FBus) {
      dbus_connection_close(FBus);
      dbus_connection_unref(FBus);
    }
  }
  FakeNetworkManager(const FakeNetworkManager&) = delete;
  FakeNetworkManager& operator=(const FakeNetworkManager&) = delete;

  // The state changes and the signal goes out.
  void Change(uint32_t State) {
    // Only queues the state; the serving thread sends the signal in a later round. Tests therefore
    // wait with Becomes and do not check at once.
    std::lock_guard guard(FLock);
    FChanges.push_back(State);
  }
  int Asks() const { return FAsks; }
  bool Ok = false;

 private:
  void Serve() {
    while (!FStop) {
      // The wait of at most 20 ms bounds how long a queued change or the stop flag goes unnoticed
      // on a quiet bus.
      dbus_connection_read_write(FBus, 20);
      while (DBusMessage* message = dbus_connection_pop_message(FBus)) {
        // Any property asked for is answered with the state, and each such call is counted.
        if (dbus_message_is_method_call(message, "org.freedesktop.DBus.Properties", "Get")) {
          ++FAsks;
          DBusMessage* reply = dbus_message_new_method_return(message);
          DBusMessageIter args, variant;
          dbus_message_iter_init_append(reply, &args);
          // The reply to a property Get is a variant, so the number is wrapped in one with the
          // signature u. The container must be closed before the message is sent.
          dbus_message_iter_open_container(&args, DBUS_TYPE_VARIANT, "u", &variant);
          dbus_message_iter_append_basic(&variant, DBUS_TYPE_UINT32, &FState);
          dbus_message_iter_close_container(&args, &variant);
          dbus_connection_send(FBus, reply, nullptr);
          dbus_message_unref(reply);
        }
        dbus_message_unref(message);
      }
      std::vector<uint32_t> changes;
      {
        // The changes are swapped out under the lock and sent after its release, so Change is not
        // held up by the bus.
        std::lock_guard guard(FLock);
        changes.swap(FChanges);
      }
      for (uint32_t state : changes) {
        // Set before the signal goes out, so that a client asking after it gets the same value.
        FState = state;
        DBusMessage* signal = dbus_message_new_signal("/org/freedesktop/NetworkManager",
                                                      "org.freedesktop.NetworkManager", "StateChanged");
        dbus_message_append_args(signal, DBUS_TYPE_UINT32, &state, DBUS_TYPE_INVALID);
        dbus_connection_send(FBus, signal, nullptr);
        dbus_message_unref(signal);
      }
      dbus_connection_flush(FBus);
    }
  }

  DBusConnection* FBus = nullptr;
  std::thread FThread;
  std::atomic<bool> FStop{false};
  std::atomic<int> FAsks{0};
  // Set before the thread starts and afterwards used by that thread alone, so it needs no lock.
  dbus_uint32_t FState;
  std::mutex FLock;
  std::vector<uint32_t> FChanges;
};

// True once Connected holds for the check (at most 10 s).
bool Becomes(bool Connected) {
  for (int i = 0; i < 1000; ++i) {
    if (IsInternetConnected() == Connected) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

class NetworkStateWatch : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Bus.Address.empty()) GTEST_SKIP() << "dbus-daemon did not start a bus (install dbus-daemon)";
    SetNetworkManagerBus(Bus.Address);
  }
  void TearDown() override { SetNetworkManagerBus({}); }
  // The fixture is built anew for each test, so every test gets its own bus and no manager's name
  // is left over from the one before. TearDown turns the check away from the bus before it ends.
  PrivateBus Bus;
};

// Every transfer checks the state: it is asked once and then followed.
TEST_F(NetworkStateWatch, AsksOnceThenFollowsTheChangeSignal) {
  FakeNetworkManager manager(Bus.Address, 70);
  ASSERT_TRUE(manager.Ok);
  for (int i = 0; i < 9; ++i) EXPECT_TRUE(IsInternetConnected());
  EXPECT_EQ(manager.Asks(), 1);
  manager.Change(20);
  EXPECT_TRUE(Becomes(false));
  manager.Change(70);
  EXPECT_TRUE(Becomes(true));
  // Still one question after two changes, so both new states must have come through the signal.
  EXPECT_EQ(manager.Asks(), 1);
}

// Without NetworkManager the check counts as connected; one that starts
// later is asked, and its state holds from then on.
TEST_F(NetworkStateWatch, ANetworkManagerStartedLaterIsAsked) {
  // Checked before the manager exists, to show that the first answer is not kept for good.
  EXPECT_TRUE(IsInternetConnected());
  FakeNetworkManager manager(Bus.Address, 20);
  ASSERT_TRUE(manager.Ok);
  EXPECT_TRUE(Becomes(false));
  EXPECT_EQ(manager.Asks(), 1);
}

TEST(NetworkStateWatchNoBus, CountsAsConnected) {
  test::TempDir dir;
  SetNetworkManagerBus("unix:path=" + dir.file("no-bus"));
  EXPECT_TRUE(IsInternetConnected());
  // The second call shows that the failed attempt of the first does not change the answer.
  EXPECT_TRUE(IsInternetConnected());
  SetNetworkManagerBus({});
}

TEST(OpenURL, RefusesWhatIsNoWebAddressMailOrExistingFile) {
  EXPECT_TRUE(IsOpenableURL(u"https://example.org/"));
  EXPECT_TRUE(IsOpenableURL(u"HTTP://example.org/"));
  EXPECT_TRUE(IsOpenableURL(u"mailto:a@example.org"));
  EXPECT_FALSE(IsOpenableURL(u"javascript:alert(1)"));
  EXPECT_FALSE(IsOpenableURL(u"file:///no/such/file"));
  EXPECT_FALSE(IsOpenableURL(u"/no/such/file"));
  EXPECT_FALSE(IsOpenableURL(u"relative/file"));
  // OpenURL is called with a refused address only, so the test opens nothing; -1 is the result for
  // a refusal.
  EXPECT_EQ(OpenURL(u"smb://server/share"), -1);
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  EXPECT_TRUE(IsOpenableURL(Utf8ToUtf16(dir.string())));
}

}  // namespace
}  // namespace zv
