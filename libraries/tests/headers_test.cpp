// Every public header of the libraries (the schedule's too), included
// together: names declared by two units (two enumerations with a value of the
// same name, say) fail to compile here. The test below keeps the list complete and compiles each header alone.
#include "HX.Bibles.h"
#include "HX.Collections.h"
#include "HX.LibraryConsts.h"
#include "HX.SelectorNodes.h"
#include "HXctrl.BaseSelector.h"
#include "HXctrl.LibrarySelector.VCL.h"
#include "HXctrl.SelectorLayout.h"
#include "HXctrl.SelectorViews.h"
#include "HXctrl.WebBrowser.Cloud.Intf.h"
#include "ZV.BoundSQL.h"
#include "ZV.CollectionRules.h"
#include "ZV.IconNames.h"
#include "ZV.LibraryDialogControls.h"
#include "ZV.LibraryListCommon.h"
#include "ZV.PresentationsScripture.h"
#include "ZV.ReportEngine.h"
#include "ZV.ReportExport.h"
#include "ZV.ReportLayout.h"
#include "ZV.ReportRichText.h"
#include "ZV.SongActivity.h"
#include "ZV.SongSelectParser2.h"
#include "ZVctrl.PresentationLibrary.VCL.h"
#include "ZVctrl.PresentationListSelector.VCL.h"
#include "ZVctrl.PresentationSelector.VCL.h"
#include "ZVctrl.ScheduleLibrarySources.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVctrl.ScriptureLibrary.VCL.h"
#include "ZVctrl.ScriptureSelector.VCL.h"
#include "ZVctrl.ShapeSelector.VCL.h"
#include "ZVctrl.SlideSelector.VCL.h"
#include "ZVctrl.SlideSelectorSchedule.VCL.h"
#include "ZVctrl.SongLibrary.VCL.h"
#include "ZVctrl.SongSelector.VCL.h"
#include "ZVform.BaseCollections.VCL.h"
#include "ZVform.SongActivityReportOptions.VCL.h"
#include "ZVframe.BasePopupSelector.VCL.h"
#include "ZVframe.ContiguousSelectorItem.VCL.h"
#include "ZVframe.PopupScriptureLibrary.VCL.h"
#include "ZVframe.PopupSlideList.VCL.h"
#include "ZVframe.PopupThemeList.VCL.h"
#include "ZVframe.PopupScriptureSelector.VCL.h"
#include "ZV.WindowPlacement.h"
#include "ZVframe.PopupSelectors.VCL.h"
#include "ZVframe.PopupShapeSelector.VCL.h"
#include "ZVframe.PropertyEditor.VCL.h"
#include "ZVframe.SearchLocationBar.VCL.h"
#include "ZVframe.ShapeSelector.VCL.h"
#include "ZVframe.SizerCheckButton.VCL.h"
#include "ZVframe.SlideViewSizer.VCL.h"
#include "ZVreport.ScheduleSummary.h"
#include "ZVreport.SongActivity.h"
#include "ZVreport.SongList.h"

#include <gtest/gtest.h>

#include "zv_headers_test.h"

namespace zv {
namespace {

TEST(LibrariesHeaders, EachCompilesAloneAndAllTogether) { test::CheckFolderHeaders("libraries", {"schedule", "scripture", "songs", "slides", "collections", "reports"}); }

}  // namespace
}  // namespace zv
