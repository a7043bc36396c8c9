// The helper tests' global services: the foundation's, as a program's
// start-up makes them.
#include "zv_services_env.h"

namespace zv::test {
namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new TFoundationServices);

}  // namespace
}  // namespace zv::test
