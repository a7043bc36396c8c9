// What the panes need of a program's start-up, once for the whole test
// program: the SQLite binding, foundation's services (revision notices
// reach the main thread through the message handler) and the Qt
// application with the controls' start-up.
#include <gtest/gtest.h>

#include "HX.SQLite3Lib.h"
#include "test_app.h"
#include "zv_services_env.h"

namespace zv {
namespace {

class PanesEnvironment : public test::TFoundationServices {
 public:
  void SetUp() override {
    ThxSQLite3Dependecies::CheckForErrors();
    test::TFoundationServices::SetUp();
    test::EnsureApp();
  }
};

[[maybe_unused]] ::testing::Environment* const kPanesEnvironment =
    ::testing::AddGlobalTestEnvironment(new PanesEnvironment);

}  // namespace
}  // namespace zv
