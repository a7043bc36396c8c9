// Every public header of the program's main window, included together: names declared by two
// units (two enumerations with a value of the same name, say) fail to compile
// here. The test below keeps the list complete and compiles each header alone.
#include <gtest/gtest.h>

#include "ZV.Main.h"
#include "ZV.MainLink.h"
#include "ZV.MainServices.h"
#include "ZV.ProgramStartup.h"
#include "ZV.ProgramWindowing.h"
#include "ZVform.Splash7.VCL.h"
#include "Zevarinthal.h"
#include "main.h"
#include "zv_headers_test.h"

namespace zv {
namespace {

TEST(AppHeaders, EachCompilesAloneAndAllTogether) { test::CheckFolderHeaders("app"); }

}  // namespace
}  // namespace zv
