// The hook host's register list, its sweep and the hook library helper,
// with the fake hook library of the test tree.
#include <gtest/gtest.h>

#include <filesystem>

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
