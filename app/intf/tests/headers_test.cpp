// Every public header of the main window's interfaces, included together: names declared by two
// units (two enumerations with a value of the same name, say) fail to compile
// here. The test below keeps the list complete and compiles each header alone.
#include "ZV.Main.Types.h"
#include "mainIntf.h"
#include "mainIntf_Remote.h"

#include <gtest/gtest.h>

#include "zv_headers_test.h"

namespace zv {
namespace {

TEST(MainIntfHeaders, EachCompilesAloneAndAllTogether) { test::CheckFolderHeaders("app/intf"); }

}  // namespace
}  // namespace zv
