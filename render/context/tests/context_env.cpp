// The foundation services the render context relies on (the message handler
// that carries resets to the main thread, the program log), made once for
// the whole test program the way a program's start-up makes them.
#include <gtest/gtest.h>

#include "HX.LogList.h"
#include "HX.MsgHandler.h"
#include "HX.Sync.h"

namespace zv {
namespace {

class ContextEnvironment : public ::testing::Environment {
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

[[maybe_unused]] ::testing::Environment* const kContextEnvironment =
    ::testing::AddGlobalTestEnvironment(new ContextEnvironment);

}  // namespace
}  // namespace zv
