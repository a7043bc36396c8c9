// Every public header of the embedded browser, included together: names
// declared by two units fail to compile here. The test below keeps the list
// complete and compiles each header alone.
#include "HX.WebBrowser.Download.Win.h"
#include "HX.WebBrowser.Lib.Win.h"
#include "HX.WebBrowser.Win.h"
#include "HX.WebBrowserIntf.h"
#include "HXctrl.WebBrowser.VCL.h"
#include "HXctrl.WebBrowserBase.VCL.h"
#include "HXform.Downloader.VCL.h"
#include "ZV.OutputWebBrowser.h"
#include "ZV.WebOpenURL.h"

#include <gtest/gtest.h>

#include "zv_headers_test.h"

namespace zv {
namespace {

TEST(WebUiHeaders, EachCompilesAloneAndAllTogether) { test::CheckFolderHeaders("web/ui"); }

}  // namespace
}  // namespace zv
