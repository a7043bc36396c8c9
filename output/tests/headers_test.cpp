// Every public header of the output windows, included together: names declared by two
// units (two enumerations with a value of the same name, say) fail to compile
// here. The test below keeps the list complete and compiles each header alone.
#include "HXctrl.DirectXWin.VCL.h"
#include "HXctrl.PreviewWin.VCL.h"
#include "ZV.Clock.h"
#include "ZV.LiveOutputServices.h"
#include "ZV.OutputMainForm.h"
#include "ZV.OutputWebView.h"
#include "ZV.OutputX11.h"
#include "ZV.SelectorSelection.h"
#include "ZV.TokenData.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVctrl.PresentationWinShared.VCL.h"
#include "ZVform.AlphaOutput.VCL.h"
#include "ZVform.LayeredWindow.VCL.h"
#include "ZVform.LiveOutput.VCL.h"
#include "ZVframe.LiveOutput.VCL.h"
#include "ZVframe.LiveOutputBase.VCL.h"
#include "ZVframe.PreviewOutput.VCL.h"

#include <gtest/gtest.h>

#include "zv_headers_test.h"

namespace zv {
namespace {

TEST(OutputHeaders, EachCompilesAloneAndAllTogether) { test::CheckFolderHeaders("output"); }

}  // namespace
}  // namespace zv
