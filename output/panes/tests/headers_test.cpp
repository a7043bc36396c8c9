// Every public header of the output panes, included together: names declared
// by two units fail to compile here. The test below keeps the list complete
// and compiles each header alone.
#include <gtest/gtest.h>

#include "ZV.PaneRows.h"
#include "ZV.TransportBinding.h"
#include "ZV.TransportDVD.h"
#include "ZVctrl.AlertEdit.VCL.h"
#include "ZVctrl.AlertSelector.VCL.h"
#include "ZVframe.AlertsList2.VCL.h"
#include "ZVframe.ContiguousSelector.VCL.h"
#include "ZVform.AlertEdit.VCL.h"
#include "ZVform.AlertMgr.VCL.h"
#include "ZVform.AlertTagFill.VCL.h"
#include "ZVform.TokenEdit.VCL.h"
#include "ZVframe.LivePreview.VCL.h"
#include "ZVframe.MessageList.VCL.h"
#include "ZVframe.MessageListItem.VCL.h"
#include "ZVframe.Messages.VCL.h"
#include "ZVframe.NurseryList.VCL.h"
#include "ZVframe.NurseryListItem.VCL.h"
#include "ZVframe.PopupMessageSelector.VCL.h"
#include "ZVframe.PopupMessageSelectorItem.VCL.h"
#include "ZVframe.PopupTokens.VCL.h"
#include "ZVframe.PresentationPreview.VCL.h"
#include "ZVframe.ServiceIntervals.VCL.h"
#include "ZVframe.TagInputItem.VCL.h"
#include "ZVframe.TagInputList.VCL.h"
#include "ZVframe.VideoControls.VCL.h"
#include "ZVframe.VideoControlsMini.VCL.h"
#include "ZVframe.VolumePopup.VCL.h"
#include "zv_headers_test.h"

namespace zv {
namespace {

TEST(OutputPanesHeaders, EachCompilesAloneAndAllTogether) { test::CheckFolderHeaders("output/panes"); }

}  // namespace
}  // namespace zv
