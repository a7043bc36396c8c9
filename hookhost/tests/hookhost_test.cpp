// The hook host's register list, its sweep and the hook library helper,
// with the fake hook library of the test tree.
#include <gtest/gtest.h>

#include <filesystem>

#include <thread>

#include "HX.MutexCP.h"
#include "HX.Sync.h"
#include "ZV.PPHookConnection.h"
#include "main.h"
#include "zv_test_support.h"

namespace zv {
namespace {

ThxPipeMessage Request(const std::u16string& Name, int32_t Action) {
  ThxPipeMessage request;
  request.SetString(u"Mutex", Name);
  request.SetInteger(u"Action", Action);
  return request;
}

int32_t Ask(TFormZevarinthalHookpp& Host, const ThxPipeMessage& Request) {
  ThxPipeMessage reply;
  Host.HandleHostRequest(Request, reply);
  return reply.GetInteger(u"Result");
}

class HookHostTest : public ::testing::Test {
 protected:
  test::IsolatedHome Home;
  test::TempDir Logs;
  test::ScopedEnv Log{"ZV_FAKE_HOOKPP_LOG", Logs.file("hook.log")};
};

TEST_F(HookHostTest, TwoRegistersNeedTwoUnregisters) {
  // A long sweep interval: every sweep below falls in the quiet time.
  TFormZevarinthalHookpp host(u"64", ThxMutex::Create(u"ZVN_HOOKPP_MUTEX64"), test::BinDir() + "/", 600000);
  EXPECT_EQ(Ask(host, Request(u"client-a", 0)), 1);
  EXPECT_EQ(Ask(host, Request(u"client-a", 0)), 1);
  EXPECT_EQ(Ask(host, Request(u"client-a", 1)), 1);
  EXPECT_EQ(host.Clients(), std::vector<std::u16string>{u"client-a"});
  EXPECT_EQ(Ask(host, Request(u"client-b", 7)), 1);  // unknown action: answered only
  EXPECT_EQ(Ask(host, Request(u"client-a", 1)), 1);
  EXPECT_TRUE(host.Clients().empty());
}

TEST_F(HookHostTest, EmptyNameOrMissingActionIsRefused) {
  TFormZevarinthalHookpp host(u"64", ThxMutex::Create(u"ZVN_HOOKPP_MUTEX64"), test::BinDir() + "/", 600000);
  EXPECT_EQ(Ask(host, Request(u"", 0)), 0);
  ThxPipeMessage noAction;
  noAction.SetString(u"Mutex", u"client-a");
  EXPECT_EQ(Ask(host, noAction), 0);
  EXPECT_TRUE(host.Clients().empty());
}

TEST_F(HookHostTest, SweepInTheQuietTimeKeepsEverything) {
  TFormZevarinthalHookpp host(u"64", ThxMutex::Create(u"ZVN_HOOKPP_MUTEX64"), test::BinDir() + "/", 600000);
  EXPECT_EQ(Ask(host, Request(u"gone-client", 0)), 1);
  host.SweepClientMutexes();
  EXPECT_FALSE(host.Closing());
  EXPECT_EQ(host.Clients().size(), 1u);
}

// A clock the test steps by hand.
struct SteppedClock {
  TFormZevarinthalHookpp::TClock::time_point Now = TFormZevarinthalHookpp::TClock::now();
  std::function<TFormZevarinthalHookpp::TClock::time_point()> Fn() {
    return [this] { return Now; };
  }
  void Step(uint32_t Ms) { Now += std::chrono::milliseconds(Ms); }
};

TEST_F(HookHostTest, HostWithoutClientsClosesAtTheFirstSweep) {
  SteppedClock clock;
  {
    TFormZevarinthalHookpp host(u"64", ThxMutex::Create(u"ZVN_HOOKPP_MUTEX64"), test::BinDir() + "/");
    host.SetClock(clock.Fn());
    EXPECT_TRUE(host.HookLoaded());
    clock.Step(kHookHostSweepMs);
    host.SweepClientMutexes();
    EXPECT_TRUE(host.Closing());
    EXPECT_FALSE(ThxMutex::Open(u"ZVN_HOOKPP_MUTEX64"));  // released before the host ends
    EXPECT_EQ(Ask(host, Request(u"late-client", 0)), 0);  // closing: refused
    host.Run();                                            // returns at once
  }
  EXPECT_EQ(test::ReadFile(Logs.file("hook.log")), "load\nunload\n");
}

TEST_F(HookHostTest, SweepDropsOnlyClientsThatAreGone) {
  SteppedClock clock;
  IhxMutexPtr live = ThxMutex::Create(u"live-client");
  TFormZevarinthalHookpp host(u"64", ThxMutex::Create(u"ZVN_HOOKPP_MUTEX64"), test::BinDir() + "/");
  host.SetClock(clock.Fn());
  EXPECT_EQ(Ask(host, Request(u"gone-client", 0)), 1);
  EXPECT_EQ(Ask(host, Request(u"live-client", 0)), 1);
  clock.Step(kHookHostSweepMs - 600);  // within 9500 ms: only re-armed
  host.SweepClientMutexes();
  EXPECT_EQ(host.Clients().size(), 2u);
  clock.Step(600);
  host.SweepClientMutexes();
  EXPECT_EQ(host.Clients(), std::vector<std::u16string>{u"live-client"});
  EXPECT_FALSE(host.Closing());
  EXPECT_TRUE(host.TimerEnabled());
}

TEST_F(HookHostTest, SweepThatCannotTakeTheLockReArmsTheTimer) {
  SteppedClock clock;
  TFormZevarinthalHookpp host(u"64", ThxMutex::Create(u"ZVN_HOOKPP_MUTEX64"), test::BinDir() + "/");
  host.SetClock(clock.Fn());
  clock.Step(kHookHostSweepMs);
  // A main program holds the lock (from another thread: the lock file is
  // taken per holder).
  IhxEventObjPtr taken = ThxEventObj::Create(false), done = ThxEventObj::Create(false);
  std::thread holder([&] {
    ThxMutexCP lock(HookppLockFileName(u"64"));
    ASSERT_TRUE(lock.Lock(1000));
    taken->SetEvent();
    done->WaitForSet(0xFFFFFFFF);
    lock.UnLock();
  });
  ASSERT_TRUE(taken->WaitForSet(10000));
  host.SweepClientMutexes();  // waits its 2000 ms, then gives up
  done->SetEvent();
  holder.join();
  EXPECT_FALSE(host.Closing());
  EXPECT_TRUE(host.TimerEnabled());
}

TEST_F(HookHostTest, LivenessIsOpenNeverCreate) {
  EXPECT_FALSE(TFormZevarinthalHookpp::ClientMutexAlive(u"never-made"));
  EXPECT_FALSE(TFormZevarinthalHookpp::ClientMutexAlive(u"never-made"));  // the probe left nothing behind
  IhxMutexPtr held = ThxMutex::Create(u"held-client");
  EXPECT_TRUE(TFormZevarinthalHookpp::ClientMutexAlive(u"held-client"));
}

TEST_F(HookHostTest, HookLibraryIsLoadedAndUnloadedOnce) {
  {
    ThxPPHookDllHelper helper(test::BinDir() + "/", u"64");
    EXPECT_TRUE(helper.Loaded());
  }
  EXPECT_EQ(test::ReadFile(Logs.file("hook.log")), "load\nunload\n");
}

TEST_F(HookHostTest, LibraryLackingAnExportIsNotCalled) {
  {
    ThxPPHookDllHelper helper(test::BinDir() + "/fake-noexport/", u"64");
    EXPECT_FALSE(helper.Loaded());
    ThxPPHookDllHelper missing(Logs.path() + "/", u"64");
    EXPECT_FALSE(missing.Loaded());
  }
  EXPECT_FALSE(std::filesystem::exists(Logs.file("hook.log")));  // nothing was called
}

}  // namespace
}  // namespace zv
