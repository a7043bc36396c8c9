// Going live from the main window, offscreen over the software device and
// the in-memory window system: a profile is loaded, the outputs are made,
// and items built on the main window's own show controller go live.
#include "golive_fixture.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "HX.Files.h"
#include "HX.SQLiteDB.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "ZV.DBSchemas.h"
#include "ZV.RemoteDelegate.h"
#include "ZV.RemoteServerTypes.h"
#include "ZVctrl.PresentationWinShared.VCL.h"
#include "ZVframe.PresentationPreview.VCL.h"

namespace zv {
namespace {

using test::PumpUntil;

using test::CurrentOf;
using test::Shows;
using MainGoLive = test::MainGoLiveFixture;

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

// The live item stepped by the model alone (a remote's or a MIDI key's next
// build, the automatic advance at a frame's end, a step to a slide by its
// number) goes on every output as a slide the operator sends: the outputs
// show it without anyone sending it on, the first step and the next.
TEST_F(MainGoLive, ASlideTheModelStepsToShowsOnTheOutputsWithoutBeingSentOn) {
  FForm->SetFoldBackEnabled(true);
  SendLive(Item(ptSong, u"Song", 4));
  // Prepared and handed to the frame (these outputs paint no frames, so
  // it stays there), nothing left in the prepare state, no pass running.
  const auto onAir = [&](ThxPaintedShowController* Controller, int SlideNo) {
    ThxScopedModelLock<ThxShowController> lock(Controller);
    ThxSlide* painted = Controller->RenderStateSlide(rskPaint);
    if (!painted) painted = Controller->RenderStateSlide(rskActive);
    return Shows(Controller, u"Song", SlideNo) && painted && painted->SlideNo() == SlideNo &&
           !Controller->RenderStateSlide(rskPrepare) && !Controller->InThreadPrepareSlide();
  };
  ASSERT_TRUE(PumpUntil([&] { return onAir(Live, 1) && onAir(Fold, 1); }));
  FForm->RemoteNextBuild();
  EXPECT_TRUE(PumpUntil([&] { return onAir(Live, 2) && onAir(Fold, 2); }))
      << "the next build of a remote leaves nothing waiting";
  {
    ThxScopedModelLock<ThxShowController> lock(Live);
    Live->GetCurrentPresentation()->LastSlide();
  }
  EXPECT_TRUE(PumpUntil([&] { return onAir(Live, 4) && onAir(Fold, 4); })) << "the last slide by its number";
}

// The resource preview shows its item with the live output's global theme:
// a changed theme (the options window's OK) reaches the item it shows at
// once, not when another item is chosen.
TEST_F(MainGoLive, TheResourcePreviewTakesTheChangedGlobalThemeAtOnce) {
  TFrame_PresentationPreview* preview = FForm->Frame_ResourcePreview;
  ThxPresentation* global = FForm->GetLiveGlobalTheme();
  ASSERT_TRUE(preview && global);
  ThxPresentation* item = Item(ptSong, u"Song", 2);
  ThxPresentationsLoader::UpdatePresentation(item->Themes().CreatePresentation(global->PresentationType()), global);
  ThxPresentation* shown = preview->LoadPresentation(item);
  ASSERT_NE(shown, nullptr);
  const auto marker = [&] {
    ThxScopedModelLock<ThxShowController> lock(preview->PresentationWin()->ShowController());
    for (int i = 0; i < shown->Themes().Count(); ++i)
      if (shown->Themes().Items(i)->PresentationType() == global->PresentationType())
        return shown->Themes().Items(i)->GetGlobalStylePropertyValue(u"P", u"Preview_Test", u"Marker").ToInt64();
    return int64_t(-1);
  };
  ASSERT_EQ(marker(), 0);
  global->SetGlobalStylePropertyValue(u"P", u"Preview_Test", u"Marker", dtInt, ThxVariant::Int(7));
  global->SetRevUID(u"changed-by-the-options");
  FForm->RefreshOutputDefaults(true);
  EXPECT_EQ(marker(), 7);
  EXPECT_EQ(preview->CurrentPresentation(), shown) << "the same item, not loaded again";
}

// The hidden window that paints the live item for remote clients gets its
// copy once the key or click that sent the item is done: go-lives before
// that make one copy, of the last item. A client asking in between is
// answered from the item that is live now.
TEST_F(MainGoLive, TheClientsWindowTakesTheLastLiveItemAndIsCurrentWhenAClientAsks) {
  ThxPresentationWinShared* shared = FForm->LiveSharedWindow();
  ASSERT_NE(shared, nullptr);
  const auto sharedTitle = [&] {
    ThxPresentation* p = shared->Presentation();
    return p ? p->Title() : std::u16string();
  };
  SendLive(Item(ptSong, u"First", 2));
  SendLive(Item(ptSong, u"Second", 2));
  ASSERT_TRUE(PumpUntil([&] { return sharedTitle() == u"Second"; })) << Utf16ToUtf8(sharedTitle());
  ASSERT_TRUE(PumpUntil([&] { return Shows(Live, u"Second", 1); }));

  SendLive(Item(ptSong, u"Third", 2));
  EXPECT_NE(sharedTitle(), u"Third") << "no copy for the clients on the way to the outputs";
  FForm->RemoteGetSlideImageByRowID(rsrtLive, 0, 0, 0, 0);
  EXPECT_EQ(sharedTitle(), u"Third");
  // The queued update finds nothing left to do.
  ThxPresentation* held = shared->Presentation();
  ASSERT_TRUE(PumpUntil([&] { return Shows(Live, u"Third", 1); }));
  EXPECT_EQ(shared->Presentation(), held);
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

// A frame being painted holds the live renderer's lock (here another
// thread holds it as long as a frame would, or 10 s): the go-live does not
// wait for it, every output has the item when it returns, and all show it
// once the frame ends.
TEST_F(MainGoLive, AGoLiveDoesNotWaitForTheFramePaintingAndEveryOutputHasTheItemWhenItReturns) {
  FForm->SetAltEnabled(true);
  FForm->SetFoldBackEnabled(true);
  ThxPresentationsRenderer* renderer =
      FForm->FormLiveOutput()->Frame_LiveOutput->PresentationWin()->Renderer();
  ASSERT_NE(renderer, nullptr);
  std::atomic<bool> held{false}, returned{false}, released{false};
  std::thread frame([&] {
    ThxRenderLock lock(*renderer);
    held = true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!returned && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    released = true;
  });
  while (!held) std::this_thread::yield();
  SendLive(Item(ptSong, u"Lanterns", 3, 2));
  const bool waited = released;
  returned = true;
  frame.join();
  EXPECT_FALSE(waited) << "the go-live waited for the frame to end";
  for (ThxShowController* output : {Live, Alt, Fold}) {
    ThxPresentation* current = CurrentOf(output);
    EXPECT_TRUE(current && current->Title() == u"Lanterns" && current->CurrentSlideNum() == 2);
  }
  EXPECT_TRUE(PumpUntil([&] {
    return Shows(Live, u"Lanterns", 2) && Shows(Alt, u"Lanterns", 2) && Shows(Fold, u"Lanterns", 2);
  }));
}

TEST_F(MainGoLive, ScriptureOverASongKeepsTheSongAsBookmarkAndGoBackRestoresIt) {
  SendLive(Item(ptSong, u"Song", 2));
  ASSERT_TRUE(PumpUntil([&] { return Shows(Live, u"Song", 1); }));
  ThxPresentation* liveSong = CurrentOf(Live);
  EXPECT_FALSE(FForm->GoBackEnabled());
  EXPECT_FALSE(FForm->ToolBar_GoBackLeft->Visible());
  SendLive(Item(ptScripture, u"John 3:16", 1));
  ASSERT_TRUE(PumpUntil([&] { return Shows(Live, u"John 3:16", 1); }));
  EXPECT_TRUE(FForm->GoBackEnabled());
  EXPECT_TRUE(FForm->ToolBar_GoBackLeft->Visible()) << "Go Back is offered over the live picture";
  EXPECT_EQ(FForm->ToolBar_GoBackLeft->Left(), 0);
  {
    ThxScopedModelLock<ThxShowController> lock(Live);
    EXPECT_EQ(Live->BookMarkPresentation(), liveSong);
  }
  // Going back restores the bookmark itself, not a copy of it.
  const int count = Live->PresentationCount();
  FForm->Action_GoBackExecute();
  ASSERT_TRUE(PumpUntil([&] { return CurrentOf(Live) == liveSong; }));
  EXPECT_LE(Live->PresentationCount(), count);
  EXPECT_FALSE(FForm->ToolBar_GoBackLeft->Visible()) << "nothing is left to go back to";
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
  ThxButton* chooser = FForm->ToolButton_LiveFoldBackOuputSelect;
  EXPECT_FALSE(chooser->Visible());
  EXPECT_TRUE(FForm->Label_LiveOutput->Visible());
  FForm->SetAltEnabled(true);
  ASSERT_TRUE(PumpUntil([&] { return Shows(Alt, u"Live Song", 3); }));
  EXPECT_NE(CurrentOf(Alt), CurrentOf(Live));
  // The live panel's chooser comes with a second output and names the one
  // its picture shows.
  EXPECT_TRUE(chooser->Visible());
  EXPECT_FALSE(FForm->Label_LiveOutput->Visible());
  EXPECT_EQ(chooser->Caption(), u"Live Output");
  const int liveWidth = chooser->Width();
  FForm->MenuItem_OutputClick(1);
  EXPECT_EQ(chooser->Caption(), u"Alternate Output");
  EXPECT_GT(chooser->Width(), liveWidth) << "the button fits its longer caption";
  FForm->MenuItem_OutputClick(0);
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
  EXPECT_FALSE(chooser->Visible());
  EXPECT_TRUE(FForm->Label_LiveOutput->Visible());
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

// The remote clients follow the live output through the program's own
// delegate: the live table holds the item with the slides it shows (a
// hidden slide is left out, the black item offers none), and the status
// names the live slide.
TEST_F(MainGoLive, RemoteClientsAreToldTheLiveItemWithItsShownSlides) {
  auto delegate = std::make_shared<ThxRemoteDelegate>();
  SetGlobalRemoteDelegate(delegate);
  RegisterRemoteDelegate(delegate);
  struct TUnregister {
    ~TUnregister() {
      RegisterRemoteDelegate(nullptr);
      SetGlobalRemoteDelegate(nullptr);
    }
  } unregister;
  const auto liveTable = [&]() -> std::vector<std::vector<int64_t>> {
    std::shared_ptr<IhxRSRowItemsWrapper> holder = delegate->LiveRowIDs();
    const ThxRSClientRowItems* rows = holder ? holder->GetObject() : nullptr;
    std::vector<std::vector<int64_t>> table;
    for (int i = 0; rows && i < rows->Count(); ++i) {
      std::vector<int64_t> row{rows->Items(i)->RowID()};
      for (int j = 0; j < rows->Items(i)->SlideList().Count(); ++j)
        row.push_back(rows->Items(i)->SlideList().Items(j)->RowID());
      table.push_back(row);
    }
    return table;
  };

  ThxPresentation* song = Item(ptSong, u"Song", 3, 3);
  song->Slides(1)->SetHidden(true);
  SendLive(song);
  ASSERT_TRUE(PumpUntil([&] { return Shows(Live, u"Song", 3); }));
  std::vector<int64_t> want;
  int64_t liveSlide = 0;
  {
    ThxScopedModelLock<ThxShowController> lock(Live);
    ThxPresentation* live = CurrentOf(Live);
    want = {live->dbid(), live->Slides(0)->RowID(), live->Slides(2)->RowID()};
    liveSlide = live->Slides(2)->RowID();
  }
  ASSERT_TRUE(PumpUntil([&] { return liveTable().size() == 1 && liveTable()[0] == want; }))
      << "live table rows: " << (liveTable().empty() ? 0 : liveTable()[0].size());
  EXPECT_EQ(delegate->SlideRowID(), liveSlide);
  EXPECT_EQ(delegate->RecType(), kRSRecordLive);

  ThxPresentation* black = Item(ptSong, u"Black", 1);
  black->SetUID(u"EMPTYBLACK");
  SendLive(black);
  ASSERT_TRUE(PumpUntil([&] { return liveTable().size() == 1 && liveTable()[0].size() == 1; }))
      << "the black item is offered without slides";
}

// A song sent live counts as projected in the profile's song history; a
// song without a global uid and other kinds of item are not recorded.
TEST_F(MainGoLive, ASongSentLiveIsRecordedAsProjected) {
  const std::string history = AddPathDelimiter(FileMgr().DataPath()) + DatabaseFileName(ldbSongHistory);
  if (!FileExists(history)) ASSERT_TRUE(TzvDatabase::CreateDB(ldbSongHistory, history, u""));
  ThxPresentation* song = Item(ptSong, u"Amazing Grace", 2);
  song->SetGlobalUID(u"grace-1");
  SendLive(song);
  ASSERT_TRUE(PumpUntil([&] { return Shows(Live, u"Amazing Grace", 1); }));
  ThxPresentation* noUid = Item(ptSong, u"No uid", 1);
  noUid->SetGlobalUID(u"");
  SendLive(noUid);
  ASSERT_TRUE(PumpUntil([&] { return Shows(Live, u"No uid", 1); }));
  SendLive(Item(ptScripture, u"John 3:16", 1));
  ASSERT_TRUE(PumpUntil([&] { return Shows(Live, u"John 3:16", 1); }));
  ThxSQLDB db(history, u"", true);
  EXPECT_EQ(db.ExecSQLResultString(u"SELECT group_concat(s.title || ':' || a.action_type, ',') FROM action a "
                                   u"JOIN song s ON s.rowid = a.song_id"),
            u"Amazing Grace:2");
}

}  // namespace
}  // namespace zv
