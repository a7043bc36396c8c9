// Every public header of the media dialogs, included together: names
// declared by two units fail to compile here. The test below keeps the list
// complete and compiles each header alone.
#include <gtest/gtest.h>

#include "ZV.MediaDialogParts.h"
#include "ZVform.FeedEditor.VCL.h"
#include "ZVform.VideoCodecTroubleshooting.VCL.h"
#include "ZVform.VideoProperties.VCL.h"
#include "ZVframe.FeedIcon.VCL.h"
#include "zv_headers_test.h"

namespace zv {
namespace {

TEST(MediaUiHeaders, EachCompilesAloneAndAllTogether) { test::CheckFolderHeaders("media/ui"); }

}  // namespace
}  // namespace zv
