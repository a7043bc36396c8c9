// The foundation's global threading services for the whole test program.
#include "zv_services_env.h"

namespace zv {
namespace {

[[maybe_unused]] ::testing::Environment* const kThreadingEnvironment =
    ::testing::AddGlobalTestEnvironment(new test::TFoundationServices);

}  // namespace
}  // namespace zv
