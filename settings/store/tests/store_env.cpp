// The start-up the file manager's locks need, once for the whole program.
#include <gtest/gtest.h>

#include "HX.Sync.h"

namespace zv {
namespace {

class StoreEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { InitializeHXSync(); }
  void TearDown() override { FinalizeHXSync(); }
};

[[maybe_unused]] ::testing::Environment* const kStoreEnvironment =
    ::testing::AddGlobalTestEnvironment(new StoreEnvironment);

}  // namespace
}  // namespace zv
