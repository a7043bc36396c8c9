// Every public header of the embedded browser, included together: names
// declared by two units fail to compile here. The test below keeps the list
// complete and compiles each header alone.
#include "HX.WebBrowser.Cloud.Controller.h"
#include "HX.WebBrowser.Download.Win.h"
#include "HX.WebBrowser.Lib.Win.h"
#include "HX.WebBrowser.Win.h"
#include "HX.WebBrowserIntf.h"
#include "HXctrl.WebBrowser.Cloud.VCL.h"
#include "HXctrl.WebBrowser.VCL.h"
#include "HXctrl.WebBrowserBase.VCL.h"
#include "HXform.Downloader.VCL.h"
#include "ZV.Main.Import.h"
#include "ZV.OutputWebBrowser.h"
#include "ZV.WebBrowser.Cloud.Controller.h"
#include "ZV.WebOpenURL.h"
#include "ZVctrl.ScriptureDownloadSelector.VCL.h"
#include "ZVctrl.WebBrowser.Cloud.VCL.h"
#include "ZVform.Login.VCL.h"
#include "ZVform.Onboarding.VCL.h"
#include "ZVform.WebBrowser.Cloud.Popup.VCL.h"
#include "ZVform.WebBrowserPopup.VCL.h"
#include "ZVframe.Login.VCL.h"
#include "ZVframe.WebBrowser.VCL.h"
#include "ZVframe.WebBrowserBase.VCL.h"
#include "ZVframe.WebBrowserStore.VCL.h"
#include "ZVframe.WebURL.VCL.h"

#include <gtest/gtest.h>

#include "zv_headers_test.h"

namespace zv {
namespace {

TEST(WebUiHeaders, EachCompilesAloneAndAllTogether) { test::CheckFolderHeaders("web/ui"); }

}  // namespace
}  // namespace zv
