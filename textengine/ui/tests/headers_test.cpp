// Every public header of the text engine's windowed half, included together: names declared by two
// units (two enumerations with a value of the same name, say) fail to compile
// here. The test below keeps the list complete and compiles each header alone.
#include "HX.AdvEditRenderAggCanvas.h"

#include <gtest/gtest.h>

#include "zv_headers_test.h"

namespace zv {
namespace {

TEST(TextEngineUiHeaders, EachCompilesAloneAndAllTogether) { test::CheckFolderHeaders("textengine/ui"); }

}  // namespace
}  // namespace zv
