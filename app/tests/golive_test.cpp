// Going live from the main window, offscreen over the software device and
// the in-memory window system: a profile is loaded, the outputs are made,
// and items built on the main window's own show controller go live.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "../../model/tests/support/ZV.TestLiveOutput.h"
#include "../../output/tests/support/memory_window_system.h"
#include "HX.LogList.h"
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

namespace zv {
namespace {

using test::PumpUntil;

ThxPresentation* CurrentOf(ThxShowController* Controller) {
  ThxScopedModelLock<ThxShowController> lock(Controller);
  return Controller->GetCurrentPresentation();
}

bool Shows(ThxShowController* Controller, const std::u16string& Title, int SlideNo) {
  ThxScopedModelLock<ThxShowController> lock(Controller);
  ThxPresentation* p = Controller->GetCurrentPresentation();
  return p && p->Title() == Title && p->CurrentSlide() == Controller->GetCurrentSlide() &&
         p->CurrentSlideNum() == SlideNo;
}

class MainGoLive : public ::testing::Test {
 protected:
  void SetUp() override {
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
    RegisterSettingsConversion();
    RegisterDatabaseCheck(
        [](TzvFileMgr& Mgr, TzvProfile& Profile) { return Profile.LockDBMsg(Mgr, pltUseLock); });
    if (!TzvProfilesMgr(&FileMgr()).ProfileExistsByName("GoLive"))
      ASSERT_TRUE(TzvProfilesMgr(&FileMgr())
                      .CreateNewProfile("GoLive", FData.path() + "/GoLive/", "Main", "en_US", true));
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
  ThxPaintedShowController* Live = nullptr;
  ThxPaintedShowController* Alt = nullptr;
  ThxPaintedShowController* Fold = nullptr;
};

int Occurrences(const std::u16string& Text, const std::u16string& Part) {
  int count = 0;
  for (size_t at = Text.find(Part); at != std::u16string::npos; at = Text.find(Part, at + 1)) ++count;
  return count;
}

// The live output contains an item it cannot prepare (the model's tests
// show how); the main window tells the operator once in the log and in the
// status, until the next item goes live.
TEST_F(MainGoLive, AnItemTheLiveOutputCouldNotPrepareIsToldOnceInTheLogAndTheStatus) {
  SendLive(Item(ptSong, u"Good", 1));
  ASSERT_TRUE(PumpUntil([&] { return Shows(Live, u"Good", 1); }));
  ASSERT_TRUE(Live->OnPrepareFailed) << "the main window follows the live output's failures";
  Live->OnPrepareFailed(u"River", "No video backend: the media layer registers one with RegisterVideoBackend");
  EXPECT_NE(FForm->StatusText().find("live_failed: \"River\": No video backend"), std::string::npos)
      << FForm->StatusText();
  EXPECT_EQ(Occurrences(GlobalLogList()->GetText(), u"\"River\" cannot go live"), 1);
  SendLive(Item(ptSong, u"After", 1));
  ASSERT_TRUE(PumpUntil([&] { return Shows(Live, u"After", 1); }));
  EXPECT_NE(FForm->StatusText().find("live_failed: \n"), std::string::npos) << FForm->StatusText();
}

// A click on the live output steps to the next slide, and that slide goes
// live on the output (not only in the model).
TEST_F(MainGoLive, AClickOnTheLiveOutputTakesTheNextSlideLive) {
  SendLive(Item(ptSong, u"Song", 3));
  ASSERT_TRUE(PumpUntil([&] { return Shows(Live, u"Song", 1); }));
  ThxPresentationWin* display = FForm->FormLiveOutput()->Frame_LiveOutput->PresentationWin();
  ASSERT_TRUE(display->OnGoLiveWaiting) << "the main window takes a clicked slide live";
  {
    ThxScopedModelLock<ThxShowController> lock(Live);
    Live->GetCurrentSlide()->NextBuild();
  }
  EXPECT_TRUE(display->GoLiveWaitingSlide());
  ASSERT_TRUE(PumpUntil([&] {
    ThxScopedModelLock<ThxShowController> lock(Live);
    return Shows(Live, u"Song", 2) && !Live->RenderStateSlide(rskPrepare);
  }));
  EXPECT_FALSE(display->GoLiveWaitingSlide()) << "nothing waits once it went live";
}

TEST_F(MainGoLive, EachSwitchedOnOutputShowsItsOwnCopyAtTheItemsSlide) {
  FForm->SetFoldBackEnabled(true);
  FForm->SetAltEnabled(false);
  ThxPresentation* song = Item(ptSong, u"Amazing Grace", 3, 2);
  SendLive(song);
  ASSERT_TRUE(
      PumpUntil([&] { return Shows(Live, u"Amazing Grace", 2) && Shows(Fold, u"Amazing Grace", 2); }));
  EXPECT_NE(CurrentOf(Live), song);
  EXPECT_NE(CurrentOf(Fold), CurrentOf(Live));
  // The alternate output is off: it receives nothing.
  ThxPresentation* alt = CurrentOf(Alt);
  EXPECT_TRUE(!alt || alt->Title() != u"Amazing Grace");
  // The caller's item is untouched and still its own.
  EXPECT_EQ(song->CurrentSlideNum(), 2);
  EXPECT_EQ(FForm->LastGoLiveRecType(), kRSRecordLive);
}

TEST_F(MainGoLive, ScriptureOverASongKeepsTheSongAsBookmarkAndGoBackRestoresIt) {
  SendLive(Item(ptSong, u"Song", 2));
  ASSERT_TRUE(PumpUntil([&] { return Shows(Live, u"Song", 1); }));
  ThxPresentation* liveSong = CurrentOf(Live);
  EXPECT_FALSE(FForm->GoBackEnabled());
  SendLive(Item(ptScripture, u"John 3:16", 1));
  ASSERT_TRUE(PumpUntil([&] { return Shows(Live, u"John 3:16", 1); }));
  EXPECT_TRUE(FForm->GoBackEnabled());
  {
    ThxScopedModelLock<ThxShowController> lock(Live);
    EXPECT_EQ(Live->BookMarkPresentation(), liveSong);
  }
  // Going back restores the bookmark itself, not a copy of it.
  const int count = Live->PresentationCount();
  FForm->Action_GoBackExecute();
  ASSERT_TRUE(PumpUntil([&] { return CurrentOf(Live) == liveSong; }));
  EXPECT_LE(Live->PresentationCount(), count);
}

TEST_F(MainGoLive, ASongOverASongKeepsNoBookmark) {
  SendLive(Item(ptSong, u"First", 1));
  ASSERT_TRUE(PumpUntil([&] { return Shows(Live, u"First", 1); }));
  SendLive(Item(ptSong, u"Second", 1));
  ASSERT_TRUE(PumpUntil([&] { return Shows(Live, u"Second", 1); }));
  EXPECT_FALSE(FForm->GoBackEnabled());
}

TEST_F(MainGoLive, ThePreviewAnnouncesTheNextItemOnTheFoldBackLine) {
  const std::u16string nbsp(1, u'\u00A0');
  struct TCase {
    ThxPresentationType Type;
    int LineCount;
    std::u16string Line;
  } cases[] = {
      {ptSong, 1, u"NEXT" + nbsp + u"SONG:" + nbsp + u"Title"},
      {ptSong, 2, u"NEXT" + nbsp + u"SONG:" + nbsp + u"\r\nTitle"},
      {ptPowerPoint, 1, u"NEXT" + nbsp + u"PRES:" + nbsp + u"Title"},
      {ptScripture, 1, u"NEXT" + nbsp + u"SCRIPTURE:" + nbsp + u"Title"},
      {ptTheme, 2, u"Title"},
  };
  ThxPresentation* fold = FForm->FoldBackGlobalTheme();
  ASSERT_NE(fold, nullptr);
  for (const TCase& c : cases) {
    fold->SetGlobalStylePropertyValue(u"P", u"NextLine_Attributes", u"Line_Count", dtInt,
                                      ThxVariant::Int(c.LineCount));
    FForm->GoLivePresentation(Item(c.Type, u"Title", 1), false, false, true);
    EXPECT_EQ(FForm->FoldBackNextItem(), c.Line);
  }
  // Previewing nothing empties the line.
  FForm->GoLivePresentation(nullptr, false, false, true);
  EXPECT_EQ(FForm->FoldBackNextItem(), u"");
}

TEST_F(MainGoLive, TheAlternateOutputSwitchedOnTakesTheLiveItemAndOffShowsBlack) {
  SendLive(Item(ptSong, u"Live Song", 3, 3));
  ASSERT_TRUE(PumpUntil([&] { return Shows(Live, u"Live Song", 3); }));
  FForm->SetAltEnabled(true);
  ASSERT_TRUE(PumpUntil([&] { return Shows(Alt, u"Live Song", 3); }));
  EXPECT_NE(CurrentOf(Alt), CurrentOf(Live));
  // A slide of the live item moves the alternate output to the same number.
  ThxSlide* first = nullptr;
  {
    ThxScopedModelLock<ThxShowController> lock(Live);
    first = CurrentOf(Live)->Slides(0);
  }
  FForm->GoLiveSlide(first);
  ASSERT_TRUE(PumpUntil([&] { return Shows(Live, u"Live Song", 1) && Shows(Alt, u"Live Song", 1); }));
  FForm->SetAltEnabled(false);
  ASSERT_NE(Alt->BlackPresentation, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return CurrentOf(Alt) == Alt->BlackPresentation; }));
  EXPECT_EQ(Alt->BlackPresentation->UID(), u"EMPTYBLACK");
}

TEST_F(MainGoLive, AnAlternateOutputSwitchedOffFromTheStartShowsBlack) {
  // The profile's alternate theme leaves "Alt_Enabled" off: the new output
  // takes that state, though the form's field already read off.
  ASSERT_FALSE(FForm->AltEnabled());
  ASSERT_NE(Alt->BlackPresentation, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return CurrentOf(Alt) == Alt->BlackPresentation; }));
}

TEST_F(MainGoLive, TheLiveButtonShowsAndHidesTheSwitchedOnOutputs) {
  FForm->SetAltEnabled(true);
  FForm->SetFoldBackEnabled(false);
  // The profile may show the outputs at start-up already.
  if (FForm->ShowLiveOutputChecked()) FForm->Action_ShowLiveOutputExecute();
  EXPECT_FALSE(FForm->FormLiveOutput()->IsVisible());
  FForm->Action_ShowLiveOutputExecute();
  EXPECT_TRUE(FForm->ShowLiveOutputChecked());
  EXPECT_TRUE(FForm->FormLiveOutput()->IsVisible());
  EXPECT_TRUE(FForm->FormAltOutput()->IsVisible());
  EXPECT_FALSE(FForm->FormFoldBackOutput()->IsVisible());
  // Switching an output on while they are shown shows it too.
  FForm->SetFoldBackEnabled(true);
  EXPECT_TRUE(FForm->FormFoldBackOutput()->IsVisible());
  FForm->Action_ShowLiveOutputExecute();
  EXPECT_FALSE(FForm->FormLiveOutput()->IsVisible());
  EXPECT_FALSE(FForm->FormAltOutput()->IsVisible());
  EXPECT_FALSE(FForm->FormFoldBackOutput()->IsVisible());
}

TEST_F(MainGoLive, TheAlternateOutputSwitchedOnDuringABlackOutShowsBlack) {
  SendLive(Item(ptSong, u"Song", 2));
  ASSERT_TRUE(PumpUntil([&] { return Shows(Live, u"Song", 1); }));
  FForm->SetIsBlackScreen(true);
  ASSERT_TRUE(PumpUntil([&] { return Live->BlackScreen(); }));
  FForm->SetAltEnabled(true);
  EXPECT_TRUE(PumpUntil([&] { return Alt->BlackScreen(); }));
}

TEST_F(MainGoLive, TheSelectedScheduleItemGoesLiveAtItsSlideAndTheScheduleAdvances) {
  ThxScheduleSelector* list = OpenSchedule();
  ASSERT_TRUE(list && list->Active());
  FForm->SetStoredInterfaceMode(imResourcePreview);
  FForm->SetGoLiveContext(glcSchedule);
  ThxPresentation* theme = FForm->GetLiveGlobalTheme();
  theme->SetGlobalStylePropertyValue(u"U", u"User_Settings", u"Advance_Schedule_Automatically", dtBoolean,
                                     ThxVariant::Bool(true));
  ASSERT_TRUE(theme->GetGlobalStylePropertyValue(u"U", u"User_Settings", u"Advance_Schedule_Automatically")
                  .ToBoolean());
  // The second slide row of the second item.
  ThxDataSourceSchedule& source = *list->DataSourceSchedule();
  const int item = RowOfItem(*list, 2);
  if (!source.IsExpanded(item)) source.ExpandCollapseItem(item);
  const int row = source.GetIndex(source.GetSlideNodeRowID(list->GetPresentationRowID(2), 2));
  ASSERT_GT(row, item);
  list->SetSelectedIndex(row);
  FForm->Action_GoLiveExecute();
  ASSERT_TRUE(PumpUntil([&] { return Shows(Live, u"Song 2", 2); }));
  EXPECT_EQ(FForm->LastGoLiveRecType(), kRSRecordSchedule);
  EXPECT_EQ(list->ItemIndex(), RowOfItem(*list, 3));
  EXPECT_FALSE(FForm->IsLiveSameAsSchedule());
}

TEST_F(MainGoLive, RemoteGoLivesFindTheItemAndSlideOrRefuseAnUnknownSlide) {
  ThxScheduleSelector* list = OpenSchedule();
  ASSERT_TRUE(list && list->Active());
  const int64_t third = list->GetPresentationRowID(3);
  EXPECT_FALSE(FForm->GoLiveScheduleItemAtSlideID(987654, third));
  EXPECT_TRUE(FForm->GoLiveScheduleItemAtSlideID(0, third));
  ASSERT_TRUE(PumpUntil([&] { return Shows(Live, u"Song 3", 1); }));
  ThxPresentation* shown = CurrentOf(Live);
  // The live item moves to its slide; no new copy is made.
  EXPECT_TRUE(FForm->GoLiveScheduleItemAtSlideNo(3, 2));
  ASSERT_TRUE(PumpUntil([&] { return Shows(Live, u"Song 3", 2); }));
  EXPECT_EQ(CurrentOf(Live), shown);
  EXPECT_TRUE(FForm->GoLiveScheduleItemAtSlideNo(1, 2));
  ASSERT_TRUE(PumpUntil([&] { return Shows(Live, u"Song 1", 2); }));
  // An item that is not in the schedule sends nothing.
  EXPECT_TRUE(FForm->GoLiveScheduleItemAtSlideID(0, 424242));
  EXPECT_EQ(CurrentOf(Live)->Title(), u"Song 1");
}

}  // namespace
}  // namespace zv
