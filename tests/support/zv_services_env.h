// The foundation's global services (events and locks, the message handler
// that carries work to the main thread, the program log), made once for a
// whole test program the way a program's start-up makes them. A test
// program registers it, or a subclass that adds its own, with
// ::testing::AddGlobalTestEnvironment.
#pragma once

#include <gtest/gtest.h>

#include "HX.LogList.h"
#include "HX.MsgHandler.h"
#include "HX.Sync.h"

namespace zv::test {

class TFoundationServices : public ::testing::Environment {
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

}  // namespace zv::test
