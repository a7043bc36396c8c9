// The foundation's global threading services, made once for the whole test
// program the way a program's start-up makes them.
#include <gtest/gtest.h>

#include "HX.LogList.h"
#include "HX.MsgHandler.h"
#include "HX.Sync.h"

namespace zv {
namespace {

class ThreadingEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    InitializeHXSync();
    InitializeHXMsgHandler();
    InitializeHXLogList();
  }
  void TearDown() override {
    FinalizeHXLogList();
    FinalizeHXMsgHandler();
    FinalizeHXSync();
  }
};

[[maybe_unused]] ::testing::Environment* const kThreadingEnvironment =
    ::testing::AddGlobalTestEnvironment(new ThreadingEnvironment);

}  // namespace
}  // namespace zv
