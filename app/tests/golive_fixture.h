// The main window offscreen over the software device and the in-memory
// window system with a profile loaded and its outputs made: the fixture of
// the going-live and slide-list tests. Items are built on a show
// controller of the test's own; the window copies what goes live.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "../../model/tests/support/ZV.TestLiveOutput.h"
#include "../../output/tests/support/memory_window_system.h"
#include "HX.LogList.h"
#include "ZV.EditorStartup.h"
#include "HX.SQLiteDB.h"
#include "HX.Screens.h"
#include "HX.SelectorTestControl.h"
#include "ZV.ConvertSettingsBase.h"
#include "ZV.FileMgr.h"
#include "ZV.Options.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsFile.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ScheduleTestList.h"
#include "ZV.ShowControllerPainting.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVform.LiveOutput.VCL.h"
#include "ZVframe.LiveOutput.VCL.h"
#include "Zevarinthal.h"
#include "app_env.h"
#include "live_outputs.h"
#include "main.h"
#include "zv_test_support.h"

namespace zv::test {

inline ThxPresentation* CurrentOf(ThxShowController* Controller) {
  ThxScopedModelLock<ThxShowController> lock(Controller);
  return Controller->GetCurrentPresentation();
}

inline bool Shows(ThxShowController* Controller, const std::u16string& Title, int SlideNo) {
  ThxScopedModelLock<ThxShowController> lock(Controller);
  ThxPresentation* p = Controller->GetCurrentPresentation();
  return p && p->Title() == Title && p->CurrentSlide() == Controller->GetCurrentSlide() &&
         p->CurrentSlideNum() == SlideNo;
}

class MainGoLiveFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The ledger views' editors need the editor's services, as in the program.
    FEditor = std::make_unique<ThxEditorStartup>();
    test::EnsureAppTestQt();
    test::EnsureShowStartup();
    FDialog = test::RecordingMessageDlg::Register();
    FWindows = test::TMemoryWindowSystem::Install();
    // The live output's token stores are a later subsystem's: a small
    // double stands in.
    if (!LiveOutputServicesRegistered()) FLiveOutput = ThxTestLiveOutput::Register();
    // Schedule items read their token rows through the live output too:
    // items without tokens here.
    RegisterPresentationTokenRows(
        {[](ThxSQLDB&, int64_t, ThxPresentation&) {}, [](ThxSQLDB&, int64_t, ThxPresentation&) {}});
    ThxScreen second = MakeScreen(640, 360, 96, false);
    second.Info.Left = 640;
    FScreens = std::make_unique<ThxScreensOverride>(std::vector<ThxScreen>{MakeScreen(640, 360, 96), second});
    // A profile "GoLive" an earlier test of this process left names that
    // test's folder: this test's starts from nothing.
    test::BeginTestProfiles(FData.path(), {"GoLive"});
    SetParamStrings({u"ProfileName=GoLive"});
    FForm = std::make_unique<TFormZevarinthalMain>(nullptr);
    FForm->Perform(kMsgMainDeferredStart);
    ASSERT_NE(FForm->FormLiveOutput(), nullptr) << "the profile load makes the outputs";
    Live = test::OutputController(FForm->FormLiveOutput());
    Alt = test::OutputController(FForm->FormAltOutput());
    Fold = test::OutputController(FForm->FormFoldBackOutput());
    ASSERT_TRUE(Live && Alt && Fold);
    FItems = std::make_unique<ThxShowController>();
  }
  void TearDown() override {
    FItems.reset();
    FForm.reset();
    FinalizeGlobalOptions();
    FinalizeFileMgr();
    RegisterDatabaseCheck(nullptr);
    RegisterConvertSettings(nullptr);
    FScreens.reset();
    if (FWindows) FWindows->Uninstall();
    RegisterPresentationTokenRows({});
    if (FLiveOutput) ThxTestLiveOutput::Unregister();
    FEditor.reset();
  }

  // An item of the type with Slides slides, at slide CurrentSlide.
  ThxPresentation* Item(ThxPresentationType Type, const std::u16string& Title, int Slides,
                        int CurrentSlide = 1) {
    ThxPresentation* p = FItems->CreatePresentation(Type);
    p->SetTitle(Title);
    for (int i = 0; i < Slides; ++i) p->CreateSlide();
    p->SetCurrentSlideNumLow(CurrentSlide);
    return p;
  }
  void SendLive(ThxPresentation* P) { FForm->GoLivePresentation(P, false, false, false); }

  // A schedule of three two-slide songs, "Song 1" to "Song 3", open in the
  // form's schedule list with every item expanded.
  ThxScheduleSelector* OpenSchedule() {
    ThxPresentationFile file;
    file.SetCleanUpOnClose(true);
    std::unique_ptr<ThxSQLDB> db = file.CreateDB(&FileMgr());
    for (int i = 0; i < 3; ++i)
      test::WriteScheduleItem(*db, ptSong, u"Song " + Utf8ToUtf16(std::to_string(i + 1)), 2, i);
    db.reset();
    const std::string package = FData.path() + "/Service.zvsx";
    EXPECT_TRUE(file.SaveAs(&FileMgr(), package, nullptr));
    file.Close();
    ThxScheduleSelector* list = FForm->GetScheduleSelectorCtrl();
    EXPECT_TRUE(list && list->OpenSchedule(package));
    if (list) test::DrainSelector(*list);
    return list;
  }
  // The list's row of item Number (1-based), the item rows counted alone.
  int RowOfItem(ThxScheduleSelector& List, int Number) {
    return List.DataSourceSchedule()->GetIndex(List.GetPresentationRowID(Number));
  }

  test::TempDir FData;
  std::shared_ptr<test::RecordingMessageDlg> FDialog;
  std::shared_ptr<test::TMemoryWindowSystem> FWindows;
  std::shared_ptr<ThxTestLiveOutput> FLiveOutput;
  std::unique_ptr<ThxScreensOverride> FScreens;
  std::unique_ptr<TFormZevarinthalMain> FForm;
  std::unique_ptr<ThxShowController> FItems;
  std::unique_ptr<ThxEditorStartup> FEditor;
  ThxPaintedShowController* Live = nullptr;
  ThxPaintedShowController* Alt = nullptr;
  ThxPaintedShowController* Fold = nullptr;
};

}  // namespace zv::test
