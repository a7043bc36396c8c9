// The services the thumbnail builder uses (the foundation's, the picture
// codecs of image columns, the SQLite binding) and the one 96-dpi monitor of
// a program without windows (the controllers' DPI helpers follow their
// output) for the whole test program.
#include "HX.BitmapFieldImage.h"
#include "HX.DPIHelper.h"
#include "HX.SQLite3Lib.h"
#include "zv_services_env.h"

namespace zv {
namespace {

class RenderEnvironment : public test::TFoundationServices {
 public:
  void SetUp() override {
    TFoundationServices::SetUp();
    RegisterPixelCodecs();
    ThxSQLite3Dependecies::CheckForErrors();
    RegisterSingleMonitorPPI(96);
  }
};

[[maybe_unused]] ::testing::Environment* const kRenderEnvironment =
    ::testing::AddGlobalTestEnvironment(new RenderEnvironment);

}  // namespace
}  // namespace zv
