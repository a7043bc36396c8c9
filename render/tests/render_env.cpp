// The services the thumbnail builder uses (events, the message handler that
// carries change notices to the main thread, the log, the picture codecs of
// image columns), made once for the whole test program as start-up does.
#include <gtest/gtest.h>

#include "HX.BitmapFieldImage.h"
#include "HX.LogList.h"
#include "HX.MsgHandler.h"
#include "HX.SQLite3Lib.h"
#include "HX.Sync.h"

namespace zv {
namespace {

class RenderEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    InitializeHXSync();
    InitializeHXMsgHandler();
    InitializeHXLogList();
    RegisterPixelCodecs();
    ThxSQLite3Dependecies::CheckForErrors();
  }
  void TearDown() override {
    FinalizeHXLogList();
    FinalizeHXMsgHandler();
    FinalizeHXSync();
  }
};

[[maybe_unused]] ::testing::Environment* const kRenderEnvironment =
    ::testing::AddGlobalTestEnvironment(new RenderEnvironment);

}  // namespace
}  // namespace zv
