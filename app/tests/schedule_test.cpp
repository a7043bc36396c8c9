// The main window's schedule list: the drop rule, the deferred preview
// while a key is held, the title, the closing of a modified schedule (also
// around a profile change), the view size, the schedule opener and the
// status lines.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "../../model/tests/support/ZV.TestLiveOutput.h"
#include "HX.FileDialogs.h"
#include "HX.SQLiteDB.h"
#include "HX.SelectorTestControl.h"
#include "HX.Strings.h"
#include "HXctrl.Panel.VCL.h"
#include "Platform.PipeTransport.h"
#include "ZV.ConvertSettingsBase.h"
#include "ZV.EditorStartup.h"
#include "ZV.FileMgr.h"
#include "ZV.MainLink.h"
#include "ZV.Options.h"
#include "ZV.PresentationsFile.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ScheduleTestList.h"
#include "ZVctrl.OutlineEdit.VCL.h"
#include "ZVctrl.PresentationSelector.VCL.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVframe.LiveOutput.VCL.h"
#include "ZVform.LiveOutput.VCL.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVctrl.SongSelector.VCL.h"
#include "ZVctrl.FileSelector.VCL.h"
#include "ZVctrl.ScriptureSelector.VCL.h"
#include "ZVframe.ContiguousSelector.VCL.h"
#include "Zevarinthal.h"
#include "app_env.h"
#include "main.h"
#include "scripted_dialogs.h"
#include "zv_test_support.h"

namespace zv {
namespace {

constexpr ThxPresentationTypes Bits(std::initializer_list<ThxPresentationType> Types) {
  ThxPresentationTypes bits = 0;
  for (ThxPresentationType t : Types) bits |= PresentationTypeBit(t);
  return bits;
}

// ---- The drop rule ----------------------------------------------------------------

struct DropCase {
  const char* Name;
  ThxPresentationType Target;
  bool Interactive;
  ThxMediaUsageType Usage;
  bool NeedKeyValidation, CanDropNode, WantOver;
  ThxPresentationTypes Carried;
  bool Node, Over, New;
  bool Ctrl = false;  // the Ctrl key held
};

class DropRule : public ::testing::TestWithParam<DropCase> {};

// The arguments are the ones each source passes: media selector (no key,
// node, over for one item), song selector (key validation, no over), theme
// selector (no node, over for one item).
const DropCase kDropCases[] = {
    {"EmptyScheduleTakesNewItemsOnly", ptNone, true, mutAutomatic, true, true, false, Bits({ptSong}), false,
     false, true},
    {"ThemesAreNeverNewItems", ptNone, true, mutAutomatic, false, false, true, Bits({ptSongTheme}), false,
     false, false},
    {"SongIntoSongNeedsCtrl", ptSong, false, mutAutomatic, true, true, false, Bits({ptSong}), false, false,
     true},
    {"MediaIntoSongNeedsNoKey", ptSong, false, mutAutomatic, false, true, true, Bits({ptImage}), true, true,
     true},
    {"BackgroundImageOverPlainItem", ptImage, false, mutBackground, false, true, true, Bits({ptImage}), true,
     true, true},
    {"BackgroundImageNotOverInteractive", ptImage, true, mutBackground, false, true, true, Bits({ptImage}),
     true, false, true},
    {"ForegroundImageOverInteractive", ptImage, true, mutForeground, false, true, true, Bits({ptImage}), true,
     true, true},
    {"ForegroundImageNotOverPlainItem", ptImage, false, mutForeground, false, true, true, Bits({ptImage}),
     true, false, true},
    {"AutomaticImageOverInteractive", ptVideo, true, mutAutomatic, false, true, true, Bits({ptImage}), true,
     true, true},
    {"DVDNeverOverAnItem", ptSong, false, mutAutomatic, false, true, true, Bits({ptDVD}), true, false, true},
    {"NothingOverADVDItem", ptDVD, false, mutAutomatic, false, true, true, Bits({ptImage}), true, false,
     true},
    {"SongThemeOverSong", ptSong, false, mutAutomatic, false, false, true, Bits({ptSongTheme}), false, true,
     false},
    {"SongThemeNotOverScripture", ptScripture, false, mutAutomatic, false, false, true, Bits({ptSongTheme}),
     false, false, false},
    {"SeveralMediaMakeNewItems", ptVideo, false, mutAutomatic, false, true, false, Bits({ptImage, ptVideo}),
     true, false, true},
    {"SeveralThemesAreRefused", ptSong, false, mutAutomatic, false, false, false,
     Bits({ptSongTheme, ptScriptureTheme}), false, false, false},
    {"SongNotIntoScripture", ptScripture, false, mutAutomatic, false, true, false, Bits({ptSong}), false,
     false, true},
    {"LowestCarriedTypeDecidesOver", ptSong, false, mutAutomatic, false, true, true,
     Bits({ptImage, ptSongTheme}), false, true, false},
    {"SongIntoSongWithCtrl", ptSong, false, mutAutomatic, true, true, false, Bits({ptSong}), true, false, true,
     true},
    {"EmptyScheduleTakesNoNodeEvenWithCtrl", ptNone, true, mutAutomatic, true, true, true, Bits({ptImage}),
     false, false, true, true},
    {"AutomaticImageOverPlainItem", ptSong, false, mutAutomatic, false, true, true, Bits({ptImage}), true, true,
     true},
    {"NothingOverADVDItemEvenAThemeOrCtrl", ptDVD, false, mutAutomatic, false, false, true,
     Bits({ptSongTheme}), false, false, false, true},
    {"ScriptureThemeOverScripture", ptScripture, false, mutAutomatic, false, false, true,
     Bits({ptScriptureTheme}), false, true, false},
    {"SongThemeNotOverPresentation", ptPresentation, false, mutAutomatic, false, false, true,
     Bits({ptSongTheme}), false, false, false},
};

TEST_P(DropRule, AnswersAsTheSourceAndTargetSay) {
  const DropCase& c = GetParam();
  bool node = false, over = false, added = false;
  test::EnsureAppTestQt();
  TFormZevarinthalMain::GetDropAcceptance(c.Target, c.Interactive, node, over, added, c.Usage,
                                          c.NeedKeyValidation, c.CanDropNode, c.WantOver, c.Carried, c.Ctrl);
  EXPECT_EQ(node, c.Node) << "node";
  EXPECT_EQ(over, c.Over) << "over";
  EXPECT_EQ(added, c.New) << "new";
}

INSTANTIATE_TEST_SUITE_P(Cases, DropRule, ::testing::ValuesIn(kDropCases),
                         [](const ::testing::TestParamInfo<DropCase>& Info) {
                           return std::string(Info.param.Name);
                         });

TEST(DropRule, TheKeyReadingFormAsksTheKeyboardWhichNoTestHolds) {
  test::EnsureAppTestQt();
  bool node = true, over = false, added = false;
  TFormZevarinthalMain::GetDropAcceptance(ptSong, false, node, over, added, mutAutomatic, true, true, false,
                                          Bits({ptSong}));
  EXPECT_FALSE(node);
  EXPECT_TRUE(added);
}

// ---- The drag sources ---------------------------------------------------------------

struct SourceCase {
  const char* Name;
  ThxDropSource Source;
  ThxDropTarget Target;
  ThxPresentationType Type;
  bool Interactive, Ctrl;
  bool New, Over, Node;
};

class DropSources : public ::testing::TestWithParam<SourceCase> {};

constexpr ThxDropSource Source(ThxDropSourceKind Kind, ThxPresentationTypes Types = 0, bool One = false,
                               ThxMediaUsageType Usage = mutAutomatic) {
  ThxDropSource source;
  source.Kind = Kind;
  source.Types = Types;
  source.OneSelected = One;
  source.Usage = Usage;
  source.NeedKeyValidation = source.CanDropNode = true;
  return source;
}

constexpr ThxDropSource Display(bool Shows) {
  ThxDropSource source;
  source.Kind = dskDisplay;
  source.HasPresentation = Shows;
  return source;
}

// Each source passes its own arguments: the song and scripture lists carry
// their kind whatever is selected and ask for the key; the media and theme
// lists go over an item only with one item selected; the schedule's own
// rows go only into the schedule, the strip's only into the strip.
const SourceCase kSourceCases[] = {
    {"SongOnEmptySchedule", Source(dskSong), dtSchedule, ptNone, true, false, true, false, false},
    {"ThemeOnEmptySchedule", Source(dskTheme, Bits({ptSongTheme}), true), dtSchedule, ptNone, true, false, false,
     false, false},
    {"SongIntoSongWithoutCtrl", Source(dskSong), dtSchedule, ptSong, false, false, true, false, false},
    {"SongIntoSongWithCtrl", Source(dskSong), dtSchedule, ptSong, false, true, true, false, true},
    {"ScriptureIntoSongWithCtrl", Source(dskScripture), dtSchedule, ptSong, false, true, true, false, true},
    {"OneBackgroundImageOverPlain", Source(dskMedia, Bits({ptImage}), true, mutBackground), dtSchedule, ptImage,
     false, false, true, true, true},
    {"OneBackgroundImageNotOverInteractive", Source(dskMedia, Bits({ptImage}), true, mutBackground), dtSchedule,
     ptImage, true, false, true, false, true},
    {"OneForegroundImageOverInteractive", Source(dskMedia, Bits({ptImage}), true, mutForeground), dtSchedule,
     ptImage, true, false, true, true, true},
    {"OneForegroundImageNotOverPlain", Source(dskMedia, Bits({ptImage}), true, mutForeground), dtSchedule,
     ptImage, false, false, true, false, true},
    {"TwoImagesNeverOver", Source(dskMedia, Bits({ptImage}), false), dtSchedule, ptSong, false, false, true, false,
     true},
    {"NothingOverADVD", Source(dskMedia, Bits({ptImage}), true), dtSchedule, ptDVD, false, false, true, false,
     true},
    {"SongThemeOverSong", Source(dskTheme, Bits({ptSongTheme}), true), dtSchedule, ptSong, false, false, false,
     true, false},
    {"SongThemeNotOverScripture", Source(dskTheme, Bits({ptSongTheme}), true), dtSchedule, ptScripture, false,
     false, false, false, false},
    {"TwoThemesRefused", Source(dskTheme, Bits({ptSongTheme}), false), dtSchedule, ptSong, false, false, false,
     false, false},
    {"PresentationsAskForTheKey", Source(dskPresentation, Bits({ptPresentation})), dtSchedule, ptPresentation,
     false, false, true, false, false},
    {"ScheduleRowsMoveInTheSchedule", Source(dskSchedule, Bits({ptSong})), dtSchedule, ptSong, false, true, true,
     false, true},
    {"ScheduleRowsNotIntoTheStrip", Source(dskSchedule, Bits({ptSong})), dtStrip, ptSong, false, true, false,
     false, false},
    {"StripSlidesIntoTheStrip", Source(dskStrip, Bits({ptSong})), dtStrip, ptSong, false, true, true, false, true},
    {"StripSlidesNotIntoTheSchedule", Source(dskStrip, Bits({ptSong})), dtSchedule, ptSong, false, true, false,
     false, false},
    {"AShownPresentationIsANewItem", Display(true), dtSchedule, ptSong, false, false, true, false, false},
    {"ADisplayShowingNothingDropsNothing", Display(false), dtSchedule, ptSong, false, false, false, false, false},
    {"AnUnknownSourceIsRefused", Source(dskNone, Bits({ptSong})), dtSchedule, ptNone, true, true, false, false,
     false},
    // Slide lists and ledgers: the node answer is their new acceptance,
    // without the key.
    {"SongIntoASlideListNeedsNoKey", Source(dskSong), dtSlideList, ptSong, false, false, true, false, false},
    {"SongNotIntoAScriptureLedger", Source(dskSong), dtLedger, ptScripture, false, false, false, false, false},
    {"ThemeOverALedgersPresentation", Source(dskTheme, Bits({ptPresentationTheme}), true), dtLedger,
     ptPresentation, false, false, false, true, false},
    {"LedgerRowsMoveInTheLedger", Source(dskLedger), dtLedger, ptSong, false, false, true, false, false},
};

TEST_P(DropSources, EachSourcePassesItsOwnArguments) {
  const SourceCase& c = GetParam();
  const ThxDropAnswer answer = TFormZevarinthalMain::DropAcceptance(c.Source, c.Target, c.Type, c.Interactive, c.Ctrl);
  EXPECT_EQ(answer.New, c.New) << "new";
  EXPECT_EQ(answer.Over, c.Over) << "over";
  EXPECT_EQ(answer.Node, c.Node) << "node";
}

INSTANTIATE_TEST_SUITE_P(Cases, DropSources, ::testing::ValuesIn(kSourceCases),
                         [](const ::testing::TestParamInfo<SourceCase>& Info) {
                           return std::string(Info.param.Name);
                         });

TEST(DropRuleSlideLists, TheNodeAnswerIsTheNewAcceptanceAndAnEmptyTargetKeepsIt) {
  test::EnsureAppTestQt();
  auto& rule = TFormZevarinthalMain::GetSlideListDropAcceptance;
  bool over = false, added = false;
  // A song dropped between a song's slides: the key is not asked for.
  rule(ptSong, false, over, added, mutAutomatic, false, Bits({ptSong}));
  EXPECT_TRUE(added);
  EXPECT_FALSE(over);
  rule(ptScripture, false, over, added, mutAutomatic, true, Bits({ptSong}));
  EXPECT_FALSE(added);
  // A theme over a presentation's slides: the rule's own new answer (false
  // for themes) does not reach the list.
  added = true;
  rule(ptPresentation, false, over, added, mutAutomatic, true, Bits({ptPresentationTheme}));
  EXPECT_FALSE(added);
  EXPECT_TRUE(over);
  added = true;
  over = false;
  rule(ptNone, false, over, added, mutAutomatic, true, Bits({ptPresentationTheme}));
  EXPECT_TRUE(added);
  EXPECT_FALSE(over);
}

TEST(ThemeFits, ByKindAndMediaFitEveryThemedKind) {
  struct Case {
    ThxPresentationType Target, Theme;
    bool Fits;
  } cases[] = {{ptSong, ptSongTheme, true},
               {ptSong, ptScriptureTheme, false},
               {ptScripture, ptScriptureTheme, true},
               {ptPresentation, ptPresentationTheme, true},
               {ptPresentation, ptSongTheme, false},
               {ptSong, ptVideo, true},
               {ptScripture, ptImage, true},
               {ptPresentation, ptFeed, true},
               {ptSong, ptAudio, true},
               {ptSong, ptDVD, false},
               {ptVideo, ptImage, false},
               {ptWeb, ptSongTheme, false}};
  for (const Case& c : cases)
    EXPECT_EQ(TFormZevarinthalMain::ThemeFitsPresentationType(c.Target, c.Theme), c.Fits)
        << int(c.Target) << " " << int(c.Theme);
}

// ---- The form's schedule list -----------------------------------------------------

class MainSchedule : public ::testing::Test {
 protected:
  // The ledger views' editors take the output size with the editor's
  // services, as in the program.
  ThxEditorStartup FEditor;
  void SetUp() override {
    test::EnsureAppTestQt();
    test::EnsureShowStartup();
    // The token stores of the themes' texts belong to the live output.
    if (!LiveOutputServicesRegistered()) FLiveOutput = ThxTestLiveOutput::Register();
    // The schedules written here hold no tokens.
    RegisterPresentationTokenRows(
        {[](ThxSQLDB&, int64_t, ThxPresentation&) {}, [](ThxSQLDB&, int64_t, ThxPresentation&) {}});
    FDialog = test::ScriptedMessageDlg::Register();
    // Every file dialog is answered from FFiles (an empty script cancels).
    FFiles = std::make_shared<ThxScriptedFileDialogs>();
    FPreviousFiles = RegisterFileDialogs(FFiles);
    test::BeginTestProfiles(FData.path(), {"Test", "Second"});
    SetParamStrings({u"ProfileName=Test"});
    Form = std::make_unique<TFormZevarinthalMain>(nullptr);
    Form->Perform(kMsgMainDeferredStart);
    List = Form->ScheduleSelector;
    ASSERT_TRUE(List);
  }
  void TearDown() override {
    Form.reset();
    test::EndTestProfiles();
    SetParamStrings({});
    RegisterPresentationTokenRows({});
    RegisterFileDialogs(FPreviousFiles);
    if (FLiveOutput) ThxTestLiveOutput::Unregister();
  }

  // A package of three songs, as ".zvsx".
  std::string WritePackage(const std::string& Name) {
    const std::string package = FData.path() + "/" + Name + ".zvsx";
    EXPECT_TRUE(test::WriteSongSchedule(package, 3)) << "package not written";
    return package;
  }
  void Drain() { test::DrainSelector(*List); }
  std::string Status() {
    platform::ThxPipeFrame request, reply;
    request.ID = kMainLinkStatusRequest;
    Form->AnswerRequest(request, reply);
    return PipeText(reply, "Status");
  }

  test::TempDir FData;
  std::shared_ptr<ThxTestLiveOutput> FLiveOutput;
  std::shared_ptr<test::ScriptedMessageDlg> FDialog;
  std::shared_ptr<ThxScriptedFileDialogs> FFiles;
  std::shared_ptr<IhxFileDialogs> FPreviousFiles;
  std::unique_ptr<TFormZevarinthalMain> Form;
  ThxScheduleSelector* List = nullptr;
};

TEST_F(MainSchedule, TheListIsTheFormsScheduleListAndItsTitleFollowsTheFile) {
  EXPECT_EQ(Form->GetScheduleSelectorCtrl(), List);
  ASSERT_TRUE(Form->ScheduleSelectorCtrl());
  EXPECT_EQ(Form->ScheduleSelectorCtrl()->AsBaseSelector(), List);
  EXPECT_EQ(Form->ScheduleCaption(), u"Schedule");
  ASSERT_TRUE(List->CreateNewSchedule());
  EXPECT_EQ(Form->ScheduleCaption(), u"Schedule - UNTITLED");
  const std::string package = WritePackage("Evening");
  ASSERT_TRUE(List->OpenSchedule(package));
  Drain();
  EXPECT_EQ(Form->ScheduleCaption(), u"Schedule - Evening.zvsx");
  const std::string status = Status();
  EXPECT_NE(status.find("schedule: " + package + "\n"), std::string::npos) << status;
  EXPECT_NE(status.find("items: 3\n"), std::string::npos) << status;
}

TEST_F(MainSchedule, TheCommandLineOpensScheduleFilesAndRefusesOtherKinds) {
  const std::string package = WritePackage("Morning");
  Form->OpenCommandLineFile(Utf8ToUtf16(package));
  Drain();
  EXPECT_EQ(List->FileName(), package);
  EXPECT_TRUE(FDialog->Shown.empty());
  const std::string other = FData.file("notes.txt");
  { std::ofstream(other) << "x"; }
  Form->OpenCommandLineFile(Utf8ToUtf16(other));
  ASSERT_EQ(FDialog->Shown.size(), 1u);
  EXPECT_NE(FDialog->Shown[0].Msg.find(u"notes.txt"), std::u16string::npos);
  EXPECT_EQ(List->FileName(), package);
}

TEST_F(MainSchedule, AKeyHeldDefersThePreviewUntilItIsReleased) {
  const std::string package = WritePackage("Keys");
  ASSERT_TRUE(List->OpenSchedule(package));
  Drain();
  uint16_t key = 'A';
  Form->ScheduleSelectorKeyDown(key, 0);
  EXPECT_TRUE(Form->SchedulePreviewLocked());
  Form->ScheduleSelectorSelChange();
  EXPECT_TRUE(Form->SchedulePreviewWaiting());
  Form->ScheduleSelectorKeyUp(key, 0);
  EXPECT_FALSE(Form->SchedulePreviewLocked());
  EXPECT_FALSE(Form->SchedulePreviewWaiting());
  // Modifier keys and Delete leave the preview alone; a mouse release
  // unlocks and runs the preview that waited, as a lost focus does.
  for (uint16_t ignored : {uint16_t(16), uint16_t(17), uint16_t(18), uint16_t(46)}) {
    Form->ScheduleSelectorKeyDown(ignored, 0);
    EXPECT_FALSE(Form->SchedulePreviewLocked()) << ignored;
  }
  key = 'B';
  Form->ScheduleSelectorKeyDown(key, 0);
  Form->ScheduleSelectorSelChange();
  Form->ScheduleSelectorMouseUp();
  EXPECT_FALSE(Form->SchedulePreviewLocked());
  EXPECT_FALSE(Form->SchedulePreviewWaiting());
  key = 'C';
  Form->ScheduleSelectorKeyDown(key, 0);
  Form->ScheduleSelectorSelChange();
  ASSERT_TRUE(List->OnExit);
  List->OnExit(List);
  EXPECT_FALSE(Form->SchedulePreviewLocked());
  EXPECT_FALSE(Form->SchedulePreviewWaiting());
}

TEST_F(MainSchedule, EnterIsSwallowedAndDoesNotLockThePreview) {
  const std::string package = WritePackage("Enter");
  ASSERT_TRUE(List->OpenSchedule(package));
  Drain();
  uint16_t key = 13;
  Form->ScheduleSelectorKeyDown(key, 0);
  EXPECT_EQ(key, 0);
  EXPECT_FALSE(Form->SchedulePreviewLocked());
}

// The schedule advances after its item went live (the program's default),
// which shows that the key and the double click reached the go-live.
TEST_F(MainSchedule, EnterAndADoubleClickInTheListSendTheSelectedItemLive) {
  const std::string package = WritePackage("Live");
  ASSERT_TRUE(List->OpenSchedule(package));
  Drain();
  List->SetSelectedIndex(1);
  Drain();
  const int first = List->ItemIndex();
  QTest::keyClick(List->Widget(), Qt::Key_Return);
  Drain();
  const int second = List->ItemIndex();
  EXPECT_GT(second, first);
  EXPECT_FALSE(Form->SchedulePreviewLocked());
  ASSERT_TRUE(List->OnDBLClick);
  List->OnDBLClick(List);
  Drain();
  EXPECT_GT(List->ItemIndex(), second);
}

TEST_F(MainSchedule, SelectingInTheFocusedListMakesTheScheduleTheGoLiveContext) {
  const std::string package = WritePackage("Context");
  ASSERT_TRUE(List->OpenSchedule(package));
  Drain();
  Form->Show();
  List->SetFocus();
  Drain();
  if (!List->Focused()) GTEST_SKIP() << "the offscreen platform gave no focus";
  // Focusing a schedule with items already makes it the context; the
  // library's context is taken back to see the selection do it.
  Form->SetGoLiveContext(glcResource);
  EXPECT_EQ(Form->GoLiveContext(), glcResource);
  List->SetSelectedIndex(2);
  Drain();
  EXPECT_EQ(Form->GoLiveContext(), glcSchedule);
}

// The schedule list asks the rule with the item under the mouse: its own
// rows go into another song only with Ctrl (the test holds none), between
// items always; a display control showing nothing, or a list the form does
// not know, brings nothing.
TEST_F(MainSchedule, DragsOverTheListAskTheRuleForTheItemUnderTheMouse) {
  bool added = true, over = true, node = true;
  // No schedule open: only new items, from a source the rule knows.
  Form->ScheduleSelectorDragOverEx(Form->SongSelector, 1, added, over, node);
  EXPECT_TRUE(added);
  EXPECT_FALSE(over);
  EXPECT_FALSE(node);
  const std::string package = WritePackage("Drag");
  ASSERT_TRUE(List->OpenSchedule(package));
  Drain();
  List->SetSelectedIndex(1);
  Drain();
  Form->ScheduleSelectorDragOverEx(List, 2, added, over, node);
  EXPECT_TRUE(added);
  EXPECT_FALSE(over);
  EXPECT_FALSE(node);
  Form->ScheduleSelectorDragOverEx(Form->SongSelector, 2, added, over, node);
  EXPECT_TRUE(added);
  EXPECT_FALSE(node);
  ThxPanel stranger(nullptr);
  Form->ScheduleSelectorDragOverEx(&stranger, 2, added, over, node);
  EXPECT_FALSE(added || over || node);
  // The live output's display shows nothing yet: it has nothing to add.
  TForm_LiveOutput* live = Form->FormLiveOutput();
  ThxPresentationWin* display = live && live->Frame_LiveOutput ? live->Frame_LiveOutput->PresentationWin() : nullptr;
  ASSERT_TRUE(display);
  added = true;
  Form->ScheduleSelectorDragOverEx(display, 2, added, over, node);
  EXPECT_FALSE(added || over || node);
  EXPECT_EQ(Form->DropSourceOf(display, 0).Kind, dskDisplay);
  EXPECT_FALSE(Form->DropSourceOf(display, 0).HasPresentation);
}

// The rows of the library lists are dragged, and the strip hands a library
// list's drop to the schedule list through what that list offers the
// schedule, as the schedule's own drops do: each list of the resource area
// is known for its kind (a song dropped on the strip added nothing
// before), anything else is none.
TEST_F(MainSchedule, TheStripTakesEachLibraryListForWhatItOffersTheSchedule) {
  TFrame_ContiguousSelector* strip = Form->ContiguousSelector;
  ASSERT_TRUE(strip);
  ThxPanel stranger(nullptr);
  using K = ThxStripSourceKind;
  const std::pair<ThxComponent*, K> cases[] = {
      {Form->SongSelector, K::sskSong},           {Form->ScriptureSelector, K::sskScripture},
      {Form->MediaSelector, K::sskMedia},         {Form->PresentationSelector, K::sskPresentation},
      {Form->ThemeSelector, K::sskTheme},         {List, K::sskNone},
      {&stranger, K::sskNone},                    {nullptr, K::sskNone}};
  for (const auto& [source, kind] : cases) {
    const ThxStripDropSource got = strip->ResolveSource(source);
    EXPECT_EQ(int(got.Kind), int(kind)) << (source ? Utf16ToUtf8(source->Name()) : "none");
  }
  // The rows of every library list can be dragged (none could be before).
  for (int tab = 0; tab < TFormZevarinthalMain::kResourceTabs; ++tab)
    EXPECT_TRUE(Form->ResourceSelector(tab)->CanDragLow()) << "tab " << tab;
  // And the schedule's own items move by a drag in their list.
  EXPECT_TRUE(List->CanDragLow());
  const ThxStripDropSource songs = strip->ResolveSource(Form->SongSelector);
  ASSERT_TRUE(songs.Song);
  EXPECT_EQ(songs.Song->SongDataPath(), Form->SongSelector->DataPath());
  const ThxStripDropSource themes = strip->ResolveSource(Form->ThemeSelector);
  ASSERT_TRUE(themes.Presentation);
  EXPECT_EQ(themes.Presentation->FolderType(), Form->ThemeSelector->FolderType());
}

// A library song goes into a ledger only while the schedule is the go-live
// context; the live ledger takes nothing outside the stacked mode; a
// ledger's own rows move within it; a theme over an empty resource preview
// is refused.
TEST_F(MainSchedule, LedgerAndPreviewDragsFollowTheContextTheModeAndTheShownItem) {
  ThxOutlineEdit ledger(nullptr);
  bool added = true, over = true;
  Form->SetGoLiveContext(glcResource);
  Form->Frame_OutlineViewOutlineEditDragOverEx(&ledger, false, Form->SongSelector, 0, added, over);
  EXPECT_FALSE(added || over);
  added = over = false;
  Form->Frame_OutlineViewOutlineEditDragOverEx(&ledger, false, &ledger, 0, added, over);
  EXPECT_TRUE(added);
  Form->SetStoredInterfaceMode(imSideBySide);
  Form->Frame_OutlineViewOutlineEditDragOverEx(&ledger, true, &ledger, 0, added, over);
  EXPECT_FALSE(added || over);
  bool accept = true;
  Form->PreviewThemeDragOver(Form->ThemeSelector, accept);
  EXPECT_FALSE(accept);
  Form->PreviewThemeDragOver(Form->SongSelector, accept);
  EXPECT_FALSE(accept);
}

// A schedule saved under a name stands first in File > Reopen and in the
// Open button's drop-down; after it was closed, its entry opens it again.
TEST_F(MainSchedule, ASavedScheduleIsListedInReopenAndOpenedFromThere) {
  ASSERT_TRUE(List->CreateNewSchedule());
  List->SetModified(true);
  const std::string file = FData.path() + "/Sunday.zvsx";
  ThxFileDialogAnswer answer;
  answer.FileName = file;
  FFiles->Push(answer);
  ASSERT_TRUE(Form->ScheduleSaveExecute());
  for (int i = 0; i < 500 && Form->RecentSchedules().empty(); ++i) {
    Drain();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  ASSERT_FALSE(Form->RecentSchedules().empty()) << "the save ends in the recent list";
  EXPECT_EQ(Form->RecentSchedules()[0], Utf8ToUtf16(file));
  ASSERT_NE(Form->MItem_Reopen, nullptr);
  EXPECT_TRUE(Form->MItem_Reopen->menuAction()->isVisible());
  ASSERT_GE(Form->PopupMenu_Reopen->actions().size(), 3);
  EXPECT_EQ(Form->PopupMenu_Reopen->actions()[2]->data().toString().toStdString(), file);
  ASSERT_TRUE(Form->ScheduleCloseExecute());
  Drain();
  EXPECT_TRUE(Form->ScheduleFileName().empty());
  Form->MItem_Reopen->actions()[0]->trigger();
  Drain();
  EXPECT_EQ(Form->ScheduleFileName(), file);
}

TEST_F(MainSchedule, TheFileActionsFollowTheOpenAndModifiedSchedule) {
  ThxMainActions& a = Form->Actions();
  const auto enabled = [&](const char16_t* Name) { return a[Name]->isEnabled(); };
  EXPECT_FALSE(enabled(u"Action_ScheduleSave"));
  EXPECT_FALSE(enabled(u"Action_ScheduleSaveAs"));
  EXPECT_FALSE(enabled(u"Action_ScheduleClose"));
  ASSERT_TRUE(List->CreateNewSchedule());
  EXPECT_FALSE(enabled(u"Action_ScheduleSave"));
  EXPECT_TRUE(enabled(u"Action_ScheduleSaveAs"));
  EXPECT_TRUE(enabled(u"Action_ScheduleClose"));
  List->SetModified(true);
  EXPECT_TRUE(enabled(u"Action_ScheduleSave"));
  // Saving an untitled schedule asks for a name; cancelled, nothing changes.
  EXPECT_FALSE(Form->ScheduleSaveExecute());
  ASSERT_EQ(FFiles->Requests().size(), 1u);
  EXPECT_EQ(FFiles->Requests()[0].Title, u"Save Zevarinthal Schedule");
  EXPECT_EQ(FFiles->Requests()[0].Filter, u"Zevarinthal Schedule|*.zvsx");
  EXPECT_EQ(FFiles->Requests()[0].DefaultExt, "zvsx");
  EXPECT_TRUE(List->Modified());
  // Closed with No: every file action but the new ones goes off.
  FDialog->Answer(mrNo);
  EXPECT_TRUE(Form->ScheduleCloseExecute());
  EXPECT_FALSE(enabled(u"Action_ScheduleSave"));
  EXPECT_FALSE(enabled(u"Action_ScheduleSaveAs"));
  EXPECT_FALSE(enabled(u"Action_ScheduleClose"));
  EXPECT_EQ(Form->GoLiveContext(), glcResource);
}

struct CloseCase {
  const char* Name;
  TModalResult Answer;
  bool WithFile;
  bool Closes;
};

class MainScheduleClose : public MainSchedule, public ::testing::WithParamInterface<CloseCase> {};

const CloseCase kCloseCases[] = {
    {"CancelKeepsIt", mrCancel, true, false},
    {"NoDropsTheChanges", mrNo, true, true},
    {"YesSavesUnderItsName", mrYes, true, true},
    {"YesWithoutAFileNameAndACancelledSaveAsKeepsItOpen", mrYes, false, false},
};

TEST_P(MainScheduleClose, AModifiedScheduleAsksFirst) {
  const CloseCase& c = GetParam();
  std::string package;
  if (c.WithFile) {
    package = WritePackage("Close");
    ASSERT_TRUE(List->OpenSchedule(package));
  } else {
    ASSERT_TRUE(List->CreateNewSchedule());
  }
  Drain();
  List->SetModified(true);
  FDialog->Answer(c.Answer);
  EXPECT_EQ(List->CloseSchedule(), c.Closes);
  ASSERT_EQ(FDialog->Shown.size(), 1u);
  EXPECT_EQ(FDialog->Shown[0].Msg, u"The current Schedule is not saved. Would you like to save it now?");
  EXPECT_EQ(FDialog->Shown[0].Type, mtConfirmation);
  EXPECT_EQ(List->Active(), !c.Closes);
  if (!c.Closes) {
    EXPECT_TRUE(List->Modified());
  }
  // An unmodified schedule closes without a question.
  if (List->Active()) {
    List->SetModified(false);
    EXPECT_TRUE(List->CloseSchedule());
    EXPECT_EQ(FDialog->Shown.size(), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, MainScheduleClose, ::testing::ValuesIn(kCloseCases),
                         [](const ::testing::TestParamInfo<CloseCase>& Info) {
                           return std::string(Info.param.Name);
                         });

TEST_F(MainSchedule, KeepingAModifiedScheduleKeepsTheOldProfile) {
  ASSERT_TRUE(List->CreateNewSchedule());
  List->SetModified(true);
  FDialog->Answer(mrCancel);
  EXPECT_NE(FileMgr().LoadProfileByName("Second"), 0);
  EXPECT_EQ(Form->Caption(), u"Zevarinthal - Test");
  EXPECT_TRUE(Form->DataLoaded());
  EXPECT_TRUE(List->Active());
  FDialog->Answer(mrNo);
  EXPECT_EQ(FileMgr().LoadProfileByName("Second"), 0);
  EXPECT_EQ(Form->Caption(), u"Zevarinthal - Second");
  EXPECT_FALSE(List->Active());
}

TEST_F(MainSchedule, AModifiedScheduleKeptOpenKeepsTheWindow) {
  Form->Show();
  ASSERT_TRUE(List->CreateNewSchedule());
  List->SetModified(true);
  FDialog->Answer(mrCancel);
  Form->Close();
  EXPECT_TRUE(Form->Visible());
  EXPECT_TRUE(List->Active());
  FDialog->Answer(mrNo);
  Form->Close();
  EXPECT_FALSE(Form->Visible());
  EXPECT_FALSE(List->Active());
  EXPECT_EQ(FDialog->Shown.size(), 2u);
}

TEST_F(MainSchedule, TheViewSizeStepsThroughItsFourSizes) {
  auto checkedTag = [&] {
    for (QAction* item : Form->PopupMenu_ScheduleViews->actions())
      if (item->isChecked()) return item->data().toInt();
    return -99;
  };
  Form->ScheduleViewMenuClick(100);
  EXPECT_EQ(List->UserZoom(), 100);
  EXPECT_EQ(Form->ScheduleViewSizerIcon(), u"view_large");
  EXPECT_EQ(checkedTag(), 100);
  const std::pair<int, const char16_t*> steps[] = {
      {50, u"view_medium"}, {0, u"view_small"}, {-1, u"view_details"}, {100, u"view_large"}};
  for (const auto& [zoom, icon] : steps) {
    Form->ScheduleViewSizerClick();
    EXPECT_EQ(List->UserZoom(), zoom);
    EXPECT_EQ(Form->ScheduleViewSizerIcon(), icon);
    EXPECT_EQ(checkedTag(), zoom);
  }
  // A zoom between the menu's sizes checks none of them.
  List->SetUserZoom(40);
  EXPECT_EQ(Form->ScheduleViewSizerIcon(), u"view_medium");
  EXPECT_EQ(checkedTag(), -99);
}

TEST_F(MainSchedule, TheViewSizeIsKeptForTheNextStart) {
  Form->ScheduleViewMenuClick(100);
  Form.reset();
  Form = std::make_unique<TFormZevarinthalMain>(nullptr);
  EXPECT_EQ(Form->ScheduleSelector->UserZoom(), 0);
  Form->Perform(kMsgMainDeferredStart);
  EXPECT_EQ(Form->ScheduleSelector->UserZoom(), 100);
  EXPECT_EQ(Form->ScheduleViewSizerIcon(), u"view_large");
}

TEST_F(MainSchedule, OnlyAShownPresentationMayBeDroppedAndADropMakesASchedule) {
  ThxPanel other(nullptr);
  bool added = true, over = true, node = true;
  Form->ScheduleSelectorDragOverEx(&other, 0, added, over, node);
  EXPECT_FALSE(added);
  EXPECT_FALSE(over);
  EXPECT_FALSE(node);
  EXPECT_FALSE(List->Active());
  Form->ScheduleSelectorDragDrop(&other);
  EXPECT_TRUE(List->Active());
  EXPECT_EQ(Form->ScheduleCaption(), u"Schedule - UNTITLED");
}

}  // namespace
}  // namespace zv
