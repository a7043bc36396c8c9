// What the dialogs need of a program's start-up, once for the whole test
// program: a private home, the SQLite binding, foundation's services, the
// Qt application with the controls' start-up, the show start-up that
// shows library items, then the media start-up (players, poster frames,
// feed players), with sound going to the silent output.
#include <gtest/gtest.h>

#include <memory>

#include "HX.AudioOutput.Silent.h"
#include "HX.SQLite3Lib.h"
#include "HX.WordWrapUtils.ICU.h"
#include "ZV.ConvertSettingsBase.h"
#include "ZV.FileMgr.h"
#include "ZV.MediaStartup.h"
#include "ZV.Options.h"
#include "support/shared_show_library.h"
#include "test_app.h"
#include "zv_services_env.h"
#include "zv_test_support.h"

namespace zv {
namespace {

class MediaUiEnvironment : public test::TFoundationServices {
 public:
  void SetUp() override {
    FHome = std::make_unique<test::IsolatedHome>();
    ThxSQLite3Dependecies::CheckForErrors();
    test::TFoundationServices::SetUp();
    RegisterSettingsConversion();
    RegisterICUWordBreaks();
    test::EnsureApp();
    static test::TShowServices show("");
    FMedia = std::make_unique<ThxMediaStartup>();
    SetAudioOutputFactory([] { return std::make_unique<ThxAudioOutputSilent>(); });
  }
  void TearDown() override {
    SetAudioOutputFactory(nullptr);
    FMedia.reset();
    FinalizeGlobalOptions();
    FinalizeFileMgr();
    RegisterConvertSettings(nullptr);
    test::TFoundationServices::TearDown();
    FHome.reset();
  }

 private:
  std::unique_ptr<test::IsolatedHome> FHome;
  std::unique_ptr<ThxMediaStartup> FMedia;
};

[[maybe_unused]] ::testing::Environment* const kMediaUiEnvironment =
    ::testing::AddGlobalTestEnvironment(new MediaUiEnvironment);

}  // namespace
}  // namespace zv
