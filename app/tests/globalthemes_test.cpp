// The main window's output global themes over a fixture profile, offscreen
// with the in-memory window system: what a load makes, what a save writes,
// the file ages that tell another program's change, the profile lock held
// by another process, and the output windows made from the themes.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "HX.Files.h"
#include "HX.Screens.h"
#include "HX.Thread.h"
#include "Platform.MainThread.h"
#include "ZV.ConvertSettingsBase.h"
#include "ZV.EditorStartup.h"
#include "ZV.FileMgr.h"
#include "ZV.MainServices.h"
#include "ZV.MessageAlerts.h"
#include "HX.AdvEditRTF.h"
#include "HX.Strings.h"
#include "ZV.NurseryAlerts.h"
#include "ZV.Options.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ShowControllerPainting.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVform.LiveOutput.VCL.h"
#include "ZVframe.LiveOutput.VCL.h"
#include "Zevarinthal.h"
#include "app_env.h"
#include "main.h"
#include "../../foundation/tests/scripted_dialogs.h"
#include "main_doubles.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Each test starts the main window on a profile made for it alone and then compares three views of
// a theme: the object the window holds, the file on disk, and the copy the outputs draw from. A
// "Mark" value carries the evidence: it is set in a theme, then looked for after a save, load or
// apply. Changed themes travel as bit sets, one bit for each theme, both in what a save returns
// and in what ApplyGlobalThemeSettings is given. A forked process plays the other holder of the
// profile lock, and a scripted dialog answers the boxes this brings up.
constexpr char16_t kLockBox[] = u"Unable to secure lock to save/load settings!";

std::string ReadAll(const std::string& File) {
  std::ifstream in(File, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sets access and modification time alike, down to the nanosecond. A failed assertion leaves only
// this helper, not the test that called it.
void SetModifiedTime(const std::string& File, int64_t Seconds, long Nanoseconds) {
  const timespec times[2] = {{Seconds, Nanoseconds}, {Seconds, Nanoseconds}};
  ASSERT_EQ(::utimensat(AT_FDCWD, File.c_str(), times, 0), 0);
}

// A value the options would change: group "P" values move a theme's layout
// revision.
void Mark(ThxPresentation* Theme, const std::u16string& Value) {
  ASSERT_TRUE(Theme->SetGlobalStylePropertyValue(u"P", u"Test_Marks", u"Mark", dtStr, ThxVariant::Text(Value)));
}
// The tests count on a theme that was never marked reading as empty text, which is how a default
// is told from a loaded file.
std::u16string MarkOf(ThxPresentation* Theme) {
  return Theme->GetGlobalStylePropertyValue(u"P", u"Test_Marks", u"Mark").ToString();
}

// Another program's theme file: a default of the class, marked, written as
// the program writes it.
template <typename TTheme>
void WriteForeignTheme(const std::string& File, const std::u16string& MarkText,
                       const std::function<void(ThxPresentation*)>& Change = {}) {
  // The controller is declared before the theme that points to it, so it is destroyed after it.
  ThxShowController controller;
  TTheme theme(&controller);
  theme.SetUID(u"GLOBAL");
  Mark(&theme, MarkText);
  if (Change) Change(&theme);
  // The window has no part in this write, so to it the file is a change made elsewhere, as if
  // another program had saved.
  ThxPresentationsLoader::PresentationToDBFile(&FileMgr(), File, &theme, 0, 0, true, true);
}

// Another process holding the profile lock until it is let go.
class TLockHolder {
 public:
  // Two pipes keep the processes in step: the child reports on the first once it has tried the
  // lock, and waits on the second to be let go. The parent blocks on the report, so Held() is
  // settled when the constructor returns. The child opens the file itself because flock belongs to
  // the open file, and a lock on a separate open conflicts even with this program's own.
  explicit TLockHolder(const std::string& LockFile) {
    int ready[2], release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
    FPid = ::fork();
    if (FPid == 0) {
      // Only system calls here: the parent runs threads.
      const int fd = ::open(LockFile.c_str(), O_RDWR | O_CREAT, 0600);
      // LOCK_EX without LOCK_NB waits for the lock, so make the holder while the lock is free.
      const char ok = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? '1' : '0';
      (void)!::write(ready[1], &ok, 1);
      // The child keeps the lock by waiting in this read. Its exit closes the file and so drops
      // the lock; _exit is used so that exit handlers and buffers copied from the parent are not
      // run or flushed a second time.
      char c;
      (void)!::read(release[0], &c, 1);
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    FRelease = release[1];
    // Starts as a refusal, so a child that reports nothing counts as not holding the lock.
    char ok = '0';
    (void)!::read(ready[0], &ok, 1);
    ::close(ready[0]);
    FHeld = ok == '1';
  }
  ~TLockHolder() { Release(); }
  bool Held() const { return FHeld; }
  // Waits for the child to end, so the lock is free when this returns. Later calls do nothing
  // because the pid is cleared; a test may therefore release early and leave the destructor to
  // call it again.
  void Release() {
    if (FPid <= 0) return;
    const char c = 'x';
    (void)!::write(FRelease, &c, 1);
    ::close(FRelease);
    ::waitpid(FPid, nullptr, 0);
    FPid = -1;
  }

 private:
  pid_t FPid = -1;
  int FRelease = -1;
  bool FHeld = false;
};

// Answers each box from a queue of answers, running the step queued with it
// while the box is up.
class TBoxScript : public IhxMessageDlg {
 public:
  // The caller must keep the returned pointer, as nothing else owns the script.
  static std::shared_ptr<TBoxScript> Register() {
    auto dialog = std::make_shared<TBoxScript>();
    // The registered function holds only a weak pointer. A shared one would keep the script alive
    // for as long as it is registered, and the destructor that unregisters it would never run.
    std::weak_ptr<TBoxScript> weak = dialog;
    ThxMessageDlg::RegisterDefaultCreateMethod([weak] { return std::shared_ptr<IhxMessageDlg>(weak.lock()); });
    return dialog;
  }
  // Clears whatever is registered at that moment, so only one script should be alive at a time.
  ~TBoxScript() override { ThxMessageDlg::RegisterDefaultCreateMethod(nullptr); }
  void Answer(TModalResult Result, std::function<void()> WhileShown = {}) {
    FAnswers.push_back({Result, std::move(WhileShown)});
  }
  // Shown and Buttons grow together: the same index in both means the same box. A box with no
  // answer queued gets its own default result, so an unexpected box does not hang the test but
  // shows up in the count of Shown.
  TModalResult hxMessageDlgEx(const std::u16string&, const std::u16string& Msg, TMsgDlgType, const ThxDlgButtons& Left,
                              const ThxDlgButtons& Right, int32_t, TModalResult DefaultResult) override {
    Shown.push_back(Msg);
    Buttons.emplace_back();
    for (const ThxDlgButtons* side : {&Left, &Right})
      for (const ThxDlgButton& button : *side) Buttons.back().push_back(button.Result);
    if (FAnswers.empty()) return DefaultResult;
    // The answer leaves the queue before its step runs. A box brought up from inside the step then
    // takes the next answer instead of this one, and the step may queue more answers.
    auto [result, step] = std::move(FAnswers.front());
    FAnswers.erase(FAnswers.begin());
    if (step) step();
    return result;
  }
  std::vector<std::u16string> Shown;
  // The results of each box's buttons.
  std::vector<std::vector<TModalResult>> Buttons;

 private:
  std::vector<std::pair<TModalResult, std::function<void()>>> FAnswers;
};

// SetUp builds the surroundings but not the window, so a test can change settings or files first
// and then call Open.
class MainGlobalThemes : public ::testing::Test {
 protected:
  // The ledger views' editors take the output size with the editor's
  // services, as in the program.
  ThxEditorStartup FEditor;
  void SetUp() override {
    test::EnsureAppTestQt();
    test::EnsureShowStartup();
    FDialog = TBoxScript::Register();
    FDoubles = std::make_unique<test::TMainWindowDoubles>();
    // Two monitors of 640x360 side by side: the second begins at x = 640, where the first ends.
    ThxScreen second = MakeScreen(640, 360, 96, false);
    second.Info.Left = 640;
    second.Info.MonitorNum = 1;
    FScreens = std::make_unique<ThxScreensOverride>(std::vector<ThxScreen>{MakeScreen(640, 360, 96), second});
    FProfiles = std::make_unique<test::TProfileServices>();
    // Profiles of this test alone: their folders go with the test.
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Named after the running test, for example "Themes ADeletedFileGivesTheDefaultAgain", so no
    // two tests of this fixture share a profile.
    FProfile = "Themes " + test;
    FOther = "Other " + test;
    for (const std::string& name : {FProfile, FOther})
      ASSERT_TRUE(TzvProfilesMgr(&FileMgr()).CreateNewProfile(name, FData.path() + "/" + name + "/", "Main",
                                                              "en_US", true));
    // The profile's files are known before the window loads it.
    ASSERT_EQ(FileMgr().LoadProfileByName(FProfile), 0);
    // The window is not handed a profile by the test; it finds the name in the program's
    // parameters.
    SetParamStrings({u"ProfileName=" + Utf8ToUtf16(FProfile)});
  }
  // The window goes first, while the services it was started with still exist; these then follow
  // in the reverse order of SetUp.
  void TearDown() override {
    FForm.reset();
    FProfiles.reset();
    FScreens.reset();
    FDoubles.reset();
  }
  // Runs the deferred start directly, so the profile is loaded when this returns. To open a second
  // window, reset FForm first: the assignment alone would build the new window while the old one
  // is still alive.
  void Open() {
    FForm = std::make_unique<TFormZevarinthalMain>(nullptr);
    FForm->Perform(kMsgMainDeferredStart);
    ASSERT_TRUE(FForm->DataLoaded());
  }
  static std::string LiveFile() { return FileMgr().SharedDataOptionsLiveFile(); }
  static std::string AltFile() { return FileMgr().SharedDataOptionsAltFile(); }
  static std::string FoldBackFile() { return FileMgr().SharedDataOptionsFoldBackFile(); }
  // One file for each of the eight global themes, so a check over this list covers whatever a load
  // or save could write.
  static std::vector<std::string> AllFiles() {
    TzvFileMgr& f = FileMgr();
    return {f.SharedDataOptionsLiveFile(),           f.SharedDataOptionsAltFile(),
            f.SharedDataOptionsFoldBackFile(),       f.SharedDataOptionsLiveNurseryFile(),
            f.SharedDataOptionsLiveMessageFile(),    f.SharedDataOptionsFoldBackMessageFile(),
            f.SharedDataOptionsAltOutMessageFile(),  f.SharedDataOptionsAltOutNurseryFile()};
  }
  static std::string LockFile() { return FileMgr().SharedDataLocksPath() + "profile.lck"; }

  // Waits for Done, serving the Qt loop and the main thread's queues.
  static bool PumpUntil(const std::function<bool()>& Done, const std::function<void()>& Meanwhile = {},
                        int Seconds = 20) {
    // The steady clock keeps the limit right when the system time is changed during a test.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
    // Done is asked before the time limit, so a condition that already holds succeeds without a
    // single round.
    while (!Done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      if (Meanwhile) Meanwhile();
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      // Serving Qt's events alone is not enough: calls that other threads queue for the main
      // thread run only here.
      ThxThread::CheckSynchronize(5);
    }
    return true;
  }

  // Declared before the window and the services, so the folder outlives them.
  test::TempDir FData;
  std::string FProfile, FOther;
  // TearDown leaves this alone, so a box that comes up while the window is destroyed is still
  // answered.
  std::shared_ptr<TBoxScript> FDialog;
  std::unique_ptr<test::TMainWindowDoubles> FDoubles;
  std::unique_ptr<test::TProfileServices> FProfiles;
  std::unique_ptr<ThxScreensOverride> FScreens;
  std::unique_ptr<TFormZevarinthalMain> FForm;
};

TEST_F(MainGlobalThemes, WithoutFilesEachThemeIsItsClassesDefaultNamedGlobalWithTheProgramSettings) {
  Open();
  struct Case {
    ThxPresentation* Theme;
    ThxThemeType Type;
  };
  const Case cases[] = {{FForm->LiveGlobalTheme(), ttLiveGlobals},
                        {FForm->AltGlobalTheme(), ttAltGlobals},
                        {FForm->FoldBackGlobalTheme(), ttFoldBackGlobals},
                        {FForm->LiveNurseryGlobalTheme(), ttNurseryGlobals},
                        {FForm->LiveMessageGlobalTheme(), ttMessageGlobals},
                        {FForm->FoldBackMessageGlobalTheme(), ttMessageGlobals},
                        {FForm->AltOutMessageGlobalTheme(), ttMessageGlobals},
                        {FForm->AltOutNurseryGlobalTheme(), ttNurseryGlobals}};
  for (const Case& c : cases) {
    ASSERT_TRUE(c.Theme);
    auto* built = dynamic_cast<TzvThemeBase*>(c.Theme);
    ASSERT_TRUE(built);
    EXPECT_EQ(built->ThemeType(), c.Type);
    EXPECT_EQ(c.Theme->UID(), u"GLOBAL");
    ASSERT_TRUE(c.Theme->Globals());
    EXPECT_TRUE(c.Theme->Globals()->Field(u"U")) << "the program's user settings are merged in";
  }
  EXPECT_EQ(FForm->GetLiveGlobalTheme(), FForm->LiveGlobalTheme());
  EXPECT_EQ(FForm->GetLiveMessageGlobalTheme(), FForm->LiveMessageGlobalTheme());
  // Loading must not create files. A default written here would look to another program like a
  // saved change.
  for (const std::string& file : AllFiles()) EXPECT_FALSE(FileExists(file)) << file << ": defaults are not written";
}

TEST_F(MainGlobalThemes, ASaveWritesOnlyChangedThemesBesideTheFileAndDoesNotReloadItsOwnWrite) {
  Open();
  EXPECT_EQ(FForm->SaveGlobalThemes(), 0) << "nothing changed";
  for (const std::string& file : AllFiles()) EXPECT_FALSE(FileExists(file));

  ThxPresentation* alt = FForm->AltGlobalTheme();
  Mark(alt, u"ours");
  // The result is a set of the themes written, one bit each, so the equality also says that no
  // other theme was saved.
  EXPECT_EQ(FForm->SaveGlobalThemes(), ThxGlobalThemeChanges(1u << gtbAlt));
  EXPECT_TRUE(FileExists(AltFile()));
  EXPECT_FALSE(FileExists(AltFile() + ".new"));
  EXPECT_FALSE(FileExists(LiveFile()));
  EXPECT_EQ(FForm->SaveGlobalThemes(), 0) << "written once";

  FForm->LoadGlobalThemes();
  // Comparing pointers is enough, as a theme that is read again is a new object.
  EXPECT_EQ(FForm->AltGlobalTheme(), alt) << "our own write is known";

  // Another window (or program) of the profile reads what was saved.
  FForm.reset();
  Open();
  EXPECT_EQ(MarkOf(FForm->AltGlobalTheme()), u"ours");
  EXPECT_EQ(FForm->AltGlobalTheme()->UID(), u"GLOBAL");
}

// A save may note the new age only of the files it wrote. If it noted the ages of all files, the
// fold-back file written just before would count as known and the next load would pass over it.
TEST_F(MainGlobalThemes, AnotherProgramsChangeIsStillLoadedAfterOurSave) {
  Open();
  ThxPresentation* fold = FForm->FoldBackGlobalTheme();
  WriteForeignTheme<TzvFoldBackGlobalTheme>(FoldBackFile(), u"theirs");
  // We save our change before the folder watch told us of theirs.
  Mark(FForm->LiveGlobalTheme(), u"ours");
  EXPECT_EQ(FForm->SaveGlobalThemes(), ThxGlobalThemeChanges(1u << gtbLive));
  ThxPresentation* live = FForm->LiveGlobalTheme();
  FForm->LoadGlobalThemes();
  EXPECT_NE(FForm->FoldBackGlobalTheme(), fold);
  EXPECT_EQ(MarkOf(FForm->FoldBackGlobalTheme()), u"theirs");
  EXPECT_EQ(FForm->LiveGlobalTheme(), live) << "the file we wrote is not read again";
}

TEST_F(MainGlobalThemes, TheFolderWatchLoadsAnotherProgramsSave) {
  Open();
  ThxPresentation* alt = FForm->AltGlobalTheme();
  // The other program saves now and then: the watch takes the folder's
  // state when it starts and tells of the saves after that, once a burst
  // of changes is over.
  // The gaps between saves grow (1, 2, 4, 8 s, then 8 s), so that however
  // slowly a loaded machine runs the watch, a burst ends and is told.
  int saves = 0;
  auto gap = std::chrono::seconds(1);
  // Set back by one gap, so the first call saves at once. That save doubles the gap, so the next
  // ones follow after 2, 4, 8 and again 8 seconds: at about 0, 2, 6, 14 and 22 s.
  auto last = std::chrono::steady_clock::now() - gap;
  const auto save = [&] {
    if (std::chrono::steady_clock::now() - last < gap) return;
    // The running number makes the content of each save differ from the last.
    WriteForeignTheme<TzvAltGlobalTheme>(AltFile(), u"theirs " + Utf8ToUtf16(std::to_string(++saves)));
    last = std::chrono::steady_clock::now();
    if (gap < std::chrono::seconds(8)) gap *= 2;
  };
  // The watch's thread runs at idle priority: on a busy machine it may
  // take a while.
  ASSERT_TRUE(PumpUntil([&] { return FForm->AltGlobalTheme() != alt; }, save, 120));
  // Which save the watch picked up depends on timing, so only the six letters of "theirs" are
  // compared and the number is left out.
  EXPECT_EQ(MarkOf(FForm->AltGlobalTheme()).substr(0, 6), u"theirs");
}

TEST_F(MainGlobalThemes, ADeletedFileGivesTheDefaultAgain) {
  Open();
  Mark(FForm->AltGlobalTheme(), u"ours");
  ASSERT_EQ(FForm->SaveGlobalThemes(), ThxGlobalThemeChanges(1u << gtbAlt));
  // A missing file has to count as a change too; otherwise the load would keep the marked theme.
  ASSERT_TRUE(DeleteFileName(AltFile()));
  FForm->LoadGlobalThemes();
  EXPECT_EQ(MarkOf(FForm->AltGlobalTheme()), u"");
  EXPECT_FALSE(FileExists(AltFile())) << "the default is not written back";
}

// Each case changes one thing and puts the rest back, so an age that ignored that one thing would
// compare equal and fail here.
TEST(MainFileAge, ChangesWithinTheSameSecondTellTheFileApart) {
  test::TempDir dir;
  const std::string file = dir.file("Live.Settings.db");
  EXPECT_EQ(FileAgeOf(file).MTimeNs, -1) << "missing";
  { std::ofstream(file) << "aaaa"; }
  SetModifiedTime(file, 1700000000, 100);
  const ThxFileAge first = FileAgeOf(file);
  EXPECT_EQ(first.Size, 4);
  struct Case {
    const char* What;
    std::function<void()> Change;
  };
  const Case cases[] = {
      {"nanoseconds only", [&] { SetModifiedTime(file, 1700000000, 200); }},
      {"size only", [&] {
         { std::ofstream(file) << "aaaaa"; }
         // The inner braces close the stream before the time is set; a write flushed afterwards
         // would move the time again. Only the size differs then, 5 bytes against 4.
         SetModifiedTime(file, 1700000000, 100);
       }},
      {"replaced by another file", [&] {
         { std::ofstream(file + ".new") << "aaaa"; }
         // The new file is made while the old one still exists, so the two are distinct files to
         // the file system. Size (4 bytes) and time are the same as before, so something else must
         // tell them apart.
         std::filesystem::rename(file + ".new", file);
         SetModifiedTime(file, 1700000000, 100);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    { std::ofstream(file) << "aaaa"; }
    // Every case starts from the same 4 bytes and the same time, whatever the case before it left
    // behind.
    SetModifiedTime(file, 1700000000, 100);
    const ThxFileAge before = FileAgeOf(file);
    c.Change();
    EXPECT_NE(FileAgeOf(file), before);
  }
  (void)first;
}

TEST_F(MainGlobalThemes, AHeldLockAsksRetryOrCancelAndCancelWritesNothing) {
  Open();
  Mark(FForm->LiveGlobalTheme(), u"ours");
  TLockHolder other(LockFile());
  ASSERT_TRUE(other.Held());
  // The answer has to be queued before the save, because the box is answered inside that call.
  FDialog->Answer(mrCancel);
  EXPECT_EQ(FForm->SaveGlobalThemes(), 0);
  ASSERT_EQ(FDialog->Shown.size(), 1u);
  EXPECT_EQ(FDialog->Shown[0], kLockBox);
  std::vector<TModalResult> buttons = FDialog->Buttons[0];
  // Sorted because only the set of buttons matters here, not their side or order.
  std::sort(buttons.begin(), buttons.end());
  EXPECT_EQ(buttons, (std::vector<TModalResult>{mrCancel, mrRetry}));
  EXPECT_FALSE(FileExists(LiveFile()));
  // Retry after the other program let go of the lock writes the change.
  FDialog->Answer(mrRetry, [&] { other.Release(); });
  // The mark is not set again: a cancelled save must leave the theme counted as changed, so that
  // this one still writes it.
  EXPECT_EQ(FForm->SaveGlobalThemes(), ThxGlobalThemeChanges(1u << gtbLive));
  EXPECT_EQ(FDialog->Shown.size(), 2u);
  EXPECT_TRUE(FileExists(LiveFile()));
}

TEST_F(MainGlobalThemes, AReloadAskedForInsideTheLockBoxWaitsAndRunsAfterwards) {
  Open();
  ThxPresentation* alt = FForm->AltGlobalTheme();
  WriteForeignTheme<TzvAltGlobalTheme>(AltFile(), u"theirs");
  TLockHolder other(LockFile());
  ASSERT_TRUE(other.Held());
  // The folder watch fires while the box is up.
  bool waitingInBox = false;
  // Starts with bits set, so the 0 checked below can only come from the save inside the box.
  ThxGlobalThemeChanges savedInBox = 0xFF;
  FDialog->Answer(mrCancel, [&] {
    FForm->LoadGlobalThemes();
    waitingInBox = FForm->GlobalThemesReloadWaiting();
    // Gives the inner save something to write; without a change it would return 0 anyway and prove
    // nothing.
    Mark(FForm->LiveGlobalTheme(), u"ours");
    savedInBox = FForm->SaveGlobalThemes();
  });
  FForm->LoadGlobalThemes();
  EXPECT_TRUE(waitingInBox);
  EXPECT_EQ(savedInBox, 0) << "no save inside a load";
  EXPECT_EQ(FDialog->Shown.size(), 1u) << "no second box from inside the first";
  EXPECT_EQ(FForm->AltGlobalTheme(), alt) << "cancelled";
  other.Release();
  // The waiting reload runs from the event loop, not from the cancelled call. The lock is released
  // before that, or the reload would meet it again.
  EXPECT_TRUE(PumpUntil([&] { return FForm->AltGlobalTheme() != alt; }));
  EXPECT_EQ(MarkOf(FForm->AltGlobalTheme()), u"theirs");
  EXPECT_FALSE(FForm->GlobalThemesReloadWaiting());
}

TEST_F(MainGlobalThemes, ThemesThatCannotBeMadeAreLoggedAndTheProfileLoadsWithoutOutputs) {
  // The fold-back themes' clock tokens need the live output's stores.
  ThxTestLiveOutput::Unregister();
  // Forgets what earlier tests in this process logged, so the check below speaks for this load
  // alone.
  ResetLogOnce();
  Open();
  // LogOnce returns false for a key it has already seen, so this asks whether the load logged the
  // failure.
  EXPECT_FALSE(LogOnce("main-global-themes", "")) << "logged already";
  EXPECT_TRUE(FDialog->Shown.empty());
  EXPECT_FALSE(FForm->FormLiveOutput());
  EXPECT_EQ(FForm->Caption(), u"Zevarinthal - " + Utf8ToUtf16(FProfile));
}

// ---- Output windows ----------------------------------------------------------------------

TEST_F(MainGlobalThemes, OutputsAreMadeOnceHiddenWhereTheLiveThemePlacesThem) {
  // Where the outputs go are computer settings; the user's choice keeps
  // the live output hidden at the start.
  GlobalOptions().ComputerSettings()->Field(u"Live_Output_Monitor", u"Monitor_Number", dtInt, true)->SetAsInteger(2);
  // Both settings are made before Open, because the outputs are created, placed and shown or kept
  // hidden during the start.
  GlobalOptions().UserSettings()->Field(u"User_Settings", u"Show_Live_On_Startup", dtBoolean, true)->SetAsBoolean(false);
  Open();
  TForm_LiveOutput* live = FForm->FormLiveOutput();
  ASSERT_TRUE(live && FForm->FormAltOutput() && FForm->FormFoldBackOutput());
  EXPECT_FALSE(live->IsVisible());
  EXPECT_EQ(live->OutputMonitor(), 2);
  // Monitor_Number counts from 1 while the screen's own MonitorNum counts from 0: setting 2 is the
  // screen with MonitorNum 1, whose left edge is at 640.
  EXPECT_EQ(live->MainPlace(), TPoint(640, 0));
  EXPECT_EQ(live->BoundsRect().Width(), 640);
  EXPECT_EQ(live->BoundsRect().Height(), 360);
  EXPECT_EQ(FForm->FormAltOutput()->Frame_LiveOutput->PresentationWin()->ShowController()->Mute(), true);
  // What draws for the live output takes its size.
  EXPECT_EQ(FForm->ShowController()->OutputSize(), live->OutputSize());
  ASSERT_TRUE(FForm->GetScheduleSelectorCtrl());
  EXPECT_EQ(FForm->GetScheduleSelectorCtrl()->OutputSize(), live->OutputSize());
  // Another profile keeps the windows.
  ASSERT_EQ(FileMgr().LoadProfileByName(FOther), 0);
  // The same pointer means the window was kept, not closed and made again for the new profile.
  EXPECT_EQ(FForm->FormLiveOutput(), live);
}

TEST_F(MainGlobalThemes, TheWebTabsLookWaitsForTheLiveOutputWindow) {
  // Built by hand instead of with Open, because WebReady has to arrive between the construction
  // and the deferred start.
  FForm = std::make_unique<TFormZevarinthalMain>(nullptr);
  FForm->WebReady();
  EXPECT_TRUE(FForm->WantWebReady()) << "no live output yet";
  FForm->Perform(kMsgMainDeferredStart);
  ASSERT_TRUE(FForm->DataLoaded());
  ASSERT_TRUE(FForm->FormLiveOutput());
  EXPECT_FALSE(FForm->WantWebReady()) << "handed over when the outputs were made";
  FForm->WebReady();
  EXPECT_FALSE(FForm->WantWebReady());
}

TEST_F(MainGlobalThemes, EachOverlayLayerShowsItsGlobalThemeAndIsRefreshedOnlyByItsBit) {
  Open();
  struct Case {
    const char* What;
    ThxGlobalThemeBit Bit;
    ThxPresentation* Theme;
    TForm_LiveOutput* Output;
    bool Nursery;
  };
  const Case cases[] = {
      {"live nursery", gtbLiveNursery, FForm->LiveNurseryGlobalTheme(), FForm->FormLiveOutput(), true},
      {"live message", gtbLiveMessage, FForm->LiveMessageGlobalTheme(), FForm->FormLiveOutput(), false},
      {"fold-back message", gtbFoldBackMessage, FForm->FoldBackMessageGlobalTheme(), FForm->FormFoldBackOutput(),
       false},
      {"alternate message", gtbAltOutMessage, FForm->AltOutMessageGlobalTheme(), FForm->FormAltOutput(), false},
      {"alternate nursery", gtbAltOutNursery, FForm->AltOutNurseryGlobalTheme(), FForm->FormAltOutput(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    ThxPresentationWin* display = c.Output->Frame_LiveOutput->PresentationWin();
    ThxPaintedShowController* layer = c.Nursery ? display->ShowControllerNursery() : display->ShowControllerMessage();
    ASSERT_TRUE(layer);
    // Taken once and read again after each apply, so the layer has to refresh this same theme
    // object in place.
    ThxPresentation* overlayTheme;
    {
      // The lock covers only the look into the layer's lists and ends with this block, before the
      // themes are applied.
      ThxScopedModelLock<ThxShowController> lock(layer);
      ASSERT_GT(layer->PresentationList().Count(), 0);
      ASSERT_GT(layer->PresentationList().Items(0)->Themes().Count(), 0);
      overlayTheme = layer->PresentationList().Items(0)->Themes().Items(0);
    }
    Mark(c.Theme, u"new");
    // Every bit except the one under test. The overlay must stay unmarked although its source
    // theme has already changed, which shows that it draws from a copy of its own.
    FForm->ApplyGlobalThemeSettings(ThxGlobalThemeChanges(kAllGlobalThemes & ~(1u << c.Bit)));
    EXPECT_EQ(MarkOf(overlayTheme), u"") << "another bit leaves it";
    FForm->ApplyGlobalThemeSettings(ThxGlobalThemeChanges(1u << c.Bit));
    EXPECT_EQ(MarkOf(overlayTheme), u"new");
  }
}

// The options window applies a changed nursery style as a nursery bit: the
// live and alternate lists take its "Auto_Remove" and "Delay" at once, not
// at the next start.
TEST_F(MainGlobalThemes, AChangedNurseryStyleGivesItsListTheNewDelayAtOnce) {
  Open();
  struct Case {
    const char* What;
    ThxGlobalThemeBit Bit;
    ThxPresentation* Theme;
    // A reference to the program's own list, so the checks see the values that the running alerts
    // use.
    ThxNurseryAlerts& List;
  };
  const Case cases[] = {{"live", gtbLiveNursery, FForm->LiveNurseryGlobalTheme(), LiveNurseryAlerts()},
                        {"alternate", gtbAltOutNursery, FForm->AltOutNurseryGlobalTheme(), AltNurseryAlerts()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(c.List.Delay(), 60000) << "the default style";
    // Changes only the theme; the list learns of it when the settings are applied.
    const auto style = [&](bool AutoRemove, int Delay) {
      c.Theme->SetGlobalStylePropertyValue(u"P", u"Nursery_Attributes", u"Auto_Remove", dtBoolean,
                                           ThxVariant::Bool(AutoRemove));
      c.Theme->SetGlobalStylePropertyValue(u"P", u"Nursery_Attributes", u"Delay", dtInt, ThxVariant::Int(Delay));
    };
    style(true, 5000);
    FForm->ApplyGlobalThemeSettings(ThxGlobalThemeChanges(kAllGlobalThemes & ~(1u << c.Bit)));
    EXPECT_EQ(c.List.Delay(), 60000) << "another bit leaves it";
    FForm->ApplyGlobalThemeSettings(ThxGlobalThemeChanges(1u << c.Bit));
    EXPECT_EQ(c.List.Delay(), 5000);
    style(false, 5000);
    FForm->ApplyGlobalThemeSettings(ThxGlobalThemeChanges(1u << c.Bit));
    // Delay is still 5000 in the theme, so the -1 comes from Auto_Remove being off: the switch
    // overrides the number.
    EXPECT_EQ(c.List.Delay(), -1) << "kept until removed";
  }
}

// A still output asks its queue only when it paints: a message queued is
// handed to the output's message layer at once, which asks the queue for
// the message to show (and so takes it up and paints).
TEST_F(MainGlobalThemes, AQueuedMessageReachesItsOutputsMessageLayerAtOnce) {
  Open();
  for (const ThxAlertType type : {ThxAlertType::atLive, ThxAlertType::atFoldBack, ThxAlertType::atAlt}) {
    SCOPED_TRACE(int(type));
    const ThxMessageAlertsPtr queue = GetMessageAlerts(type);
    const ThxMessageAlertItemPtr item = queue->AddMessageAlert(u"M", PlainTextToRTF(u"Car lights on"), 3, nullptr);
    // Nothing is painted and no event is served between the two calls, so the layer must have
    // asked for the message during AddMessageAlert itself.
    EXPECT_EQ(queue->CurrentMessage(), item) << "the layer asked for the message to show";
    // The global queue is left as found: no message, none current.
    queue->RemoveMessageAlert(u"M");
    // The queues are shared by the whole process, and a message left current here would show up in
    // later tests.
    queue->SetCurrentMessage(nullptr);
  }
  FForm.reset();
  // The queue outlives the window, so a callback left in it would lead to outputs that no longer
  // exist.
  EXPECT_FALSE(GetMessageAlerts(ThxAlertType::atLive)->PresentationOnChanged) << "let go with the outputs";
}

TEST_F(MainGlobalThemes, AReloadOfTheAlternateMessageThemeRefreshesTheAlternateOverlay) {
  Open();
  ThxPaintedShowController* layer =
      FForm->FormAltOutput()->Frame_LiveOutput->PresentationWin()->ShowControllerMessage();
  ASSERT_TRUE(layer);
  WriteForeignTheme<TzvMessageGlobalTheme>(FileMgr().SharedDataOptionsAltOutMessageFile(), u"theirs");
  // No ApplyGlobalThemeSettings follows here: the load itself has to pass the new theme on to the
  // overlay. The layer fetched above stays the same one while the theme behind it is replaced.
  FForm->LoadGlobalThemes();
  EXPECT_EQ(MarkOf(FForm->AltOutMessageGlobalTheme()), u"theirs");
  ThxScopedModelLock<ThxShowController> lock(layer);
  EXPECT_EQ(MarkOf(layer->PresentationList().Items(0)->Themes().Items(0)), u"theirs");
}

TEST_F(MainGlobalThemes, ClosingDeInitialisesEveryOutputsDisplay) {
  Open();
  // Fetched before closing and read afterwards: closing shuts down the displays, while the output
  // windows last until the main window is destroyed.
  TForm_LiveOutput* outputs[] = {FForm->FormLiveOutput(), FForm->FormAltOutput(), FForm->FormFoldBackOutput()};
  bool closed = false;
  // Set before the close is asked for. The closing may finish later from the event loop, so the
  // test waits for this call before it looks at the displays.
  FForm->OnClosed = [&closed] { closed = true; };
  FForm->Show();
  FForm->Widget()->close();
  ASSERT_TRUE(PumpUntil([&] { return closed; }));
  for (TForm_LiveOutput* output : outputs) EXPECT_FALSE(output->Frame_LiveOutput->PresentationWin()->Renderer());
}

}  // namespace
}  // namespace zv
