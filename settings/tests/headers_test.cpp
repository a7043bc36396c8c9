// Every public header of the settings folder, included together: names
// declared by two units fail to compile here. The test below keeps the list
// complete and compiles each header alone.
#include "ZV.OptionsHost.h"
#include "ZVform.Options.Values.h"
#include "ZVform.Options.VCL.h"
#include "ZV.FontSettingsHost.h"
#include "HX.FolderDialog.VCL.h"
#include "ZV.PopupRows.h"
#include "ZVform.FontFallbacks.VCL.h"
#include "ZVframe.FontFallbackItem.VCL.h"
#include "ZVframe.FontFallbackList.VCL.h"
#include "ZVframe.FontSelectorListBox.VCL.h"
#include "ZVframe.PopupLabelInfo.VCL.h"
#include "ZVframe.PopupLabelInfoNames.VCL.h"
#include "ZVform.Superfonts.VCL.h"
#include "ZVframe.PopupShortCuts.VCL.h"
#include "ZVform.DemoData.VCL.h"
#include "ZVform.PresentationCompare.VCL.h"
#include "ZV.SplitterSizes.h"
#include "ZVform.ScheduleCheck.VCL.h"
#include "ZVframe.FontOptionsBase.VCL.h"
#include "ZVframe.FontOptions.VCL.h"
#include "ZVframe.FontOptionsOutline.VCL.h"
#include "ZVframe.FontOptionsShadow.VCL.h"
#include "ZVframe.FontOptionsMargins.VCL.h"
#include "ZVframe.FontOptionsFormatting.VCL.h"
#include "ZVframe.FontOptionsPopup.VCL.h"
#include "ZVframe.TransitionOptions.VCL.h"
#include "ZV.OldOptionsImport.h"
#include "ZVform.OverWriteFileDialog.VCL.h"
#include "ZVframe.LocaleSelection.VCL.h"
#include "ZVctrl.ProfileSelector.VCL.h"
#include "ZVform.ProfileEdit.VCL.h"
#include "ZVform.ProfileMgr.VCL.h"
#include "ZVform.RebuildSearchKeys.VCL.h"

#include <gtest/gtest.h>

#include "zv_headers_test.h"

namespace zv {
namespace {

TEST(SettingsHeaders, EachCompilesAloneAndAllTogether) { test::CheckFolderHeaders("settings"); }

}  // namespace
}  // namespace zv
