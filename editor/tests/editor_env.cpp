// The whole test program runs in a private home: the library selectors the
// drop tests take items from read the program's settings through the file
// manager, which reads and writes the settings files of the home it finds.
#include <gtest/gtest.h>

#include <memory>

#include "ZV.ConvertSettingsBase.h"
#include "ZV.FileMgr.h"
#include "ZV.Options.h"
#include "zv_test_support.h"

namespace zv {
namespace {

class EditorEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    FHome = std::make_unique<test::IsolatedHome>();
    RegisterSettingsConversion();
  }
  void TearDown() override {
    FinalizeGlobalOptions();
    FinalizeFileMgr();
    RegisterConvertSettings(nullptr);
    FHome.reset();
  }

 private:
  std::unique_ptr<test::IsolatedHome> FHome;
};

[[maybe_unused]] ::testing::Environment* const kEditorEnvironment =
    ::testing::AddGlobalTestEnvironment(new EditorEnvironment);

}  // namespace
}  // namespace zv
