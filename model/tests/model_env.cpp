// The services the model relies on, made once for the whole test program the
// way a program's start-up makes them: foundation's synchronisation objects,
// the one 96-dpi monitor of a program without windows, and the model's own
// start-up (the lock-both section).
#include <gtest/gtest.h>

#include <memory>

#include "HX.DPIHelper.h"
#include "HX.Sync.h"
#include "ZV.Presentations.h"

namespace zv {
namespace {

class ModelEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    InitializeHXSync();
    // A program without windows: one monitor of 96 pixels per inch.
    RegisterSingleMonitorPPI(96);
    FModel = std::make_unique<ThxModelStartup>();
  }
  void TearDown() override {
    FModel.reset();
    FinalizeHXSync();
  }

 private:
  std::unique_ptr<ThxModelStartup> FModel;
};

[[maybe_unused]] ::testing::Environment* const kModelEnvironment =
    ::testing::AddGlobalTestEnvironment(new ModelEnvironment);

}  // namespace
}  // namespace zv
