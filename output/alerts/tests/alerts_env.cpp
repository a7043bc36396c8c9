// What the alert layer needs of a program's start-up, made once for the
// whole test program: the SQLite binding checked, foundation's services
// (the message handler carries revision notices and queue notices to the
// main thread) and the model's start-up for the presentations the nursery
// and message tests show on.
#include <gtest/gtest.h>

#include <memory>

#include "HX.DPIHelper.h"
#include "HX.SQLite3Lib.h"
#include "ZV.Presentations.h"
#include "zv_services_env.h"

namespace zv {
namespace {

class AlertsEnvironment : public test::TFoundationServices {
 public:
  void SetUp() override {
    ThxSQLite3Dependecies::CheckForErrors();
    test::TFoundationServices::SetUp();
    RegisterSingleMonitorPPI(96);
    FModel = std::make_unique<ThxModelStartup>();
  }
  void TearDown() override {
    FModel.reset();
    test::TFoundationServices::TearDown();
  }

 private:
  std::unique_ptr<ThxModelStartup> FModel;
};

[[maybe_unused]] ::testing::Environment* const kAlertsEnvironment =
    ::testing::AddGlobalTestEnvironment(new AlertsEnvironment);

}  // namespace
}  // namespace zv
