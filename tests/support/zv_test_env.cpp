// Compiled into every test program: before anything else runs, sets the
// environment the tests are written for (the C.UTF-8 locale, UTC, the
// offscreen display, the source, build and test-data folders and each
// folder's own variables) wherever it is not set already, so a test program
// started by hand finds what ctest would give it, and a variable set by the
// caller still wins. The list is made by zv_folder in cmake/zv.cmake.
#include <cstdlib>

namespace {

struct DefaultVariable {
  const char* name;
  const char* value;
};

constexpr DefaultVariable kDefaults[] = {
#include "zv_test_env.inc"
};

// Priority 101: ahead of the static objects of every test source.
__attribute__((constructor(101))) void SetTestEnvironmentDefaults() {
  for (const DefaultVariable& v : kDefaults) ::setenv(v.name, v.value, 0);
}

}  // namespace
