// The foundation services the data sources use, and the SQLite binding,
// for the whole test program. The program runs in a private home: the
// schedule list reads the settings store, which reads and writes the
// settings files of the home it finds.
#include "HX.SQLite3Lib.h"
#include "HX.WordWrapUtils.ICU.h"
#include "ZV.ConvertSettingsBase.h"
#include "ZV.FileMgr.h"
#include "ZV.Options.h"
#include "zv_services_env.h"
#include "zv_test_support.h"

namespace zv {
namespace {

class LibrariesEnvironment : public test::TFoundationServices {
 public:
  void SetUp() override {
    FHome = std::make_unique<test::IsolatedHome>();
    TFoundationServices::SetUp();
    ThxSQLite3Dependecies::CheckForErrors();
    RegisterSettingsConversion();
    // Word-wrapping cells break texts into words.
    RegisterICUWordBreaks();
  }
  void TearDown() override {
    FinalizeGlobalOptions();
    FinalizeFileMgr();
    RegisterConvertSettings(nullptr);
    TFoundationServices::TearDown();
    FHome.reset();
  }

 private:
  std::unique_ptr<test::IsolatedHome> FHome;
};

[[maybe_unused]] ::testing::Environment* const kLibrariesEnvironment =
    ::testing::AddGlobalTestEnvironment(new LibrariesEnvironment);

}  // namespace
}  // namespace zv
