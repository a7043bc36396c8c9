// The web tests' global services: the foundation's, in an isolated home
// (the key store's machine-wide hive included), with an online state
// source so that no test asks the system bus.
#include <memory>

#include "HX.InternetUtils.h"
#include "zv_services_env.h"
#include "zv_test_support.h"

namespace zv::test {
namespace {

class TWebEnvironment : public TFoundationServices {
 public:
  void SetUp() override {
    FHome = std::make_unique<IsolatedHome>();
    TFoundationServices::SetUp();
    SetNetworkStateSource([] { return 70; });
  }
  void TearDown() override {
    SetNetworkStateSource(nullptr);
    TFoundationServices::TearDown();
    FHome.reset();
  }

 private:
  std::unique_ptr<IsolatedHome> FHome;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new TWebEnvironment);

}  // namespace
}  // namespace zv::test
