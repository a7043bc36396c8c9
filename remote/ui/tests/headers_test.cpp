// Every public header of the remote and MIDI windows, included together: names
// declared by two units fail to compile here. The test below keeps the list
// complete and compiles each header alone.
#include "ZV.RemoteUIHelpers.h"
#include "ZVform.InstallBonjour.VCL.h"
#include "ZVform.MidiAbletonExport.VCL.h"
#include "ZVform.MidiControlConfig.VCL.h"
#include "ZVframe.MidiControl.VCL.h"
#include "ZVframe.MidiControls.VCL.h"
#include "ZVframe.MidiCueConfigItem.VCL.h"
#include "ZVframe.PopupMidiControls.VCL.h"
#include "ZVframe.RemoteClient.VCL.h"
#include "ZVframe.RemoteList.VCL.h"
#include "ZVframe.RemotePopup.VCL.h"

#include <gtest/gtest.h>

#include "zv_headers_test.h"

namespace zv {
namespace {

TEST(RemoteUiHeaders, EachCompilesAloneAndAllTogether) { test::CheckFolderHeaders("remote/ui"); }

}  // namespace
}  // namespace zv
