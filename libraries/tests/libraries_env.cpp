// The foundation services the data sources use (events and locks, the
// message handler that carries results to the main thread, the program log),
// made once for the whole test program the way a program's start-up does.
#include <gtest/gtest.h>

#include "HX.LogList.h"
#include "HX.MsgHandler.h"
#include "HX.SQLite3Lib.h"
#include "HX.Sync.h"

namespace zv {
namespace {

class LibrariesEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    InitializeHXSync();
    InitializeHXMsgHandler();
    InitializeHXLogList();
    ThxSQLite3Dependecies::CheckForErrors();
  }
  void TearDown() override {
    FinalizeHXLogList();
    FinalizeHXMsgHandler();
    FinalizeHXSync();
  }
};

[[maybe_unused]] ::testing::Environment* const kLibrariesEnvironment =
    ::testing::AddGlobalTestEnvironment(new LibrariesEnvironment);

}  // namespace
}  // namespace zv
