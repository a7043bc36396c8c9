// The foundation services the data sources use, and the SQLite binding,
// for the whole test program.
#include "HX.SQLite3Lib.h"
#include "zv_services_env.h"

namespace zv {
namespace {

class LibrariesEnvironment : public test::TFoundationServices {
 public:
  void SetUp() override {
    TFoundationServices::SetUp();
    ThxSQLite3Dependecies::CheckForErrors();
  }
};

[[maybe_unused]] ::testing::Environment* const kLibrariesEnvironment =
    ::testing::AddGlobalTestEnvironment(new LibrariesEnvironment);

}  // namespace
}  // namespace zv
