// The start-up the library databases need, once for the whole test program:
// the SQLite binding checked before any database opens, and the global
// synchronisation services the database locks and threads use.
#include <gtest/gtest.h>

#include "HX.SQLite3Lib.h"
#include "HX.Sync.h"

namespace zv {
namespace {

class StorageEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    ThxSQLite3Dependecies::CheckForErrors();
    InitializeHXSync();
  }
  void TearDown() override { FinalizeHXSync(); }
};

[[maybe_unused]] ::testing::Environment* const kStorageEnvironment =
    ::testing::AddGlobalTestEnvironment(new StorageEnvironment);

}  // namespace
}  // namespace zv
