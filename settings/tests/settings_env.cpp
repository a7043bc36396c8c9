// What the options window needs of a program's start-up, once for the whole
// test program: the SQLite binding, foundation's services, a private home
// for the settings store with its conversion, the show start-up with its
// stand-ins, the live output's services and the Qt application with the
// controls' start-up.
#include <gtest/gtest.h>

#include <memory>

#include "HX.SQLite3Lib.h"
#include "ZV.ConvertSettingsBase.h"
#include "ZV.LiveOutputServices.h"
#include "support/shared_show_library.h"
#include "test_app.h"
#include "zv_services_env.h"
#include "zv_test_support.h"

namespace zv {
namespace {

class SettingsEnvironment : public test::TFoundationServices {
 public:
  void SetUp() override {
    ThxSQLite3Dependecies::CheckForErrors();
    FHome = std::make_unique<test::IsolatedHome>();
    test::TFoundationServices::SetUp();
    static test::TShowServices services("");
    // The settings store converts older settings when it first loads; the
    // output windows' message layers ask the live output's services.
    RegisterSettingsConversion();
    RegisterLiveOutputStartup();
    test::EnsureApp();
  }
  void TearDown() override {
    UnregisterLiveOutputStartup();
    test::TFoundationServices::TearDown();
  }

 private:
  std::unique_ptr<test::IsolatedHome> FHome;
};

[[maybe_unused]] ::testing::Environment* const kSettingsEnvironment =
    ::testing::AddGlobalTestEnvironment(new SettingsEnvironment);

}  // namespace
}  // namespace zv
