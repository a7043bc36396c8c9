// Every public header of the rich-edit control, included together: names
// declared by two units fail to compile here. The test below keeps the list
// complete and compiles each header alone.
#include "HX.AdvEditClipboard.VCL.h"
#include "HX.AdvEditRenderGDI.h"
#include "HX.RichEditConverters.h"
#include "HX.SpellConfigConnector.h"
#include "HXform.InputQuery.VCL.h"
#include "HXctrl.RichEdit.VCL.h"
#include "HXform.SpellCheckConfig.VCL.h"
#include "HXform.SpellCheckDialog.VCL.h"
#include "ZV.TextConverterAPI.h"

#include <gtest/gtest.h>

#include "zv_headers_test.h"

namespace zv {
namespace {

TEST(RichEditHeaders, EachCompilesAloneAndAllTogether) { test::CheckFolderHeaders("textengine/richedit"); }

}  // namespace
}  // namespace zv
