// The default themes, the black and logo screens and the live switches of
// the main window, offscreen over the software device and the in-memory
// window system: a profile with empty libraries is loaded (which makes the
// outputs and their first black and logo presentations), theme, media and
// presentation rows are written into its libraries, and the main window's
// choices are read back from its global themes and its outputs.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "HX.LockFile.h"
#include "HX.Screens.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileMgr.h"
#include "ZV.Presentations.h"
#include "ZV.Presentations.Resources.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ProfileDB.h"
#include "ZV.ShowControllerPainting.h"
#include "ZV.SlideElementImage.h"
#include "ZVform.LiveOutput.VCL.h"
#include "Zevarinthal.h"
#include "app_env.h"
#include "live_outputs.h"
#include "main.h"
#include "../../model/tests/support/ZV.TestLiveOutput.h"
#include "../../output/tests/support/memory_window_system.h"
#include "../../storage/tests/token_rows_double.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using test::PumpUntil;

// The global theme's copy inside a black or logo presentation.
ThxPresentation* GlobalCopyIn(ThxPresentation* Presentation, ThxPresentationType GlobalType) {
  // The list is searched by theme type and the first match wins. Null means that the presentation
  // carries no copy of that global theme, so callers check the result before they read properties
  // from it.
  for (int i = 0; i < Presentation->Themes().Count(); ++i)
    if (Presentation->Themes().Items(i)->PresentationType() == GlobalType) return Presentation->Themes().Items(i);
  return nullptr;
}

// Gives each test its own data folder, main form, outputs and library databases, so a choice
// stored by one test is not seen by the next. The helpers write library rows through separate
// connections, as another program would, and the tests then let the form read them.
class MainDefaults : public ::testing::Test {
 protected:
  // The order matters: the message dialog, live output, token rows, window system and screens are
  // replaced before the form exists, because its deferred start loads the profile and makes the
  // outputs on top of them.
  void SetUp() override {
    test::EnsureAppTestQt();
    test::EnsureShowStartup();
    FDialog = test::RecordingMessageDlg::Register();
    // The alert subsystem's live output services (token stores) are a
    // later subsystem: the model's small double stands in.
    FLiveOutput = ThxTestLiveOutput::Register();
    FTokenRows = std::make_unique<test::TokenRowsDouble>();
    FWindows = test::TMemoryWindowSystem::Install();
    ThxScreen second = MakeScreen(640, 360, 96, false);
    // The second screen starts at x = 640, the width of the first, so the two lie side by side
    // without overlapping.
    second.Info.Left = 640;
    FScreens = std::make_unique<ThxScreensOverride>(std::vector<ThxScreen>{MakeScreen(640, 360, 96), second});
    test::BeginTestProfiles(FData.path(), {"Defaults"});
    // A fatal assertion in a helper only leaves that helper. Without this check the set-up would
    // go on and build the form on a profile that was not prepared.
    if (HasFatalFailure()) return;
    SetParamStrings({u"ProfileName=Defaults"});
    FForm = std::make_unique<TFormZevarinthalMain>(nullptr);
    // The deferred start is run directly instead of waiting for an event loop to deliver it. The
    // outputs must exist when this call returns, since the controllers are taken from them next.
    FForm->Perform(kMsgMainDeferredStart);
    ASSERT_NE(FForm->FormLiveOutput(), nullptr) << "the profile load makes the outputs";
    Live = test::OutputController(FForm->FormLiveOutput());
    Alt = test::OutputController(FForm->FormAltOutput());
    ASSERT_TRUE(Live && Alt);
    // Indexes with an empty script are skipped, since there is nothing to create for them. The
    // others get a database under the file name that belongs to their index, which is where the
    // row helpers below look for it.
    for (int index = 0; index < kLibraryDBCount; ++index) {
      if (TzvDatabase::LibraryDBScript(index).empty()) continue;
      ASSERT_TRUE(TzvDatabase::CreateDB(index, DataPath() + DatabaseFileName(index), u"")) << index;
    }
  }
  // The form goes first because it works on the profile, the screens, the window system and the
  // doubles, which are then taken down in turn. This also runs after a failed SetUp, so members
  // may still be null here.
  void TearDown() override {
    FForm.reset();
    test::EndTestProfiles();
    FScreens.reset();
    if (FWindows) FWindows->Uninstall();
    FTokenRows.reset();
    ThxTestLiveOutput::Unregister();
  }

  // The result ends in one slash so that a file name can be appended: "/a" becomes "/a/" and "/a/"
  // stays as it is. An empty path stays empty, because a lone slash would point at the root
  // folder.
  static std::string DataPath() {
    const std::string path = FileMgr().DataPath();
    return path.empty() || path.back() == '/' ? path : path + "/";
  }
  // The theme, presentation or media library with its file as the
  // connection's main file, so that plain table names are its own.
  static std::unique_ptr<ThxSQLDB> Library(ThxPresentationType FileType) {
    const int theme[] = {ldbThemes, ldbThemeKeys, ldbPresentationLayouts};
    const int presentation[] = {ldbPresentations, ldbPresentationKeys, ldbPresentationLayouts};
    const int media[] = {ldbMedia, ldbMediaKeys};
    // Types other than ptTheme and ptPresentation get the media list, so ptImage and ptVideo open
    // the same database files. The caller owns the connection, and a temporary one closes at the
    // end of its statement.
    return TzvDatabase::OpenFileTypeDB(DataPath(), FileType == ptTheme          ? std::span<const int>(theme)
                                                   : FileType == ptPresentation ? std::span<const int>(presentation)
                                                                                : std::span<const int>(media));
  }
  // A new connection is opened for each count, so it sees committed rows only. The table name goes
  // into the SQL as it stands and must be a plain identifier.
  static int64_t Count(ThxPresentationType FileType, const std::u16string& Table) {
    return Library(FileType)->ExecSQLResultInt(u"SELECT count(*) FROM " + Table);
  }

  // A library row of the presentation: its file entry's row id.
  static int64_t StoreRow(ThxPresentationType Library_, ThxPresentation& Presentation) {
    // Fresh identifiers make each stored presentation distinct, even when two have the same title.
    // The revision identifier is the one that NewRevision replaces later.
    Presentation.SetUID(CreateUID());
    Presentation.SetRevUID(CreateUID());
    std::unique_ptr<ThxSQLDB> db = Library(Library_);
    // The content and its file entry are written in one transaction, so a reader never finds one
    // without the other. The row id returned is that of the file entry, which is what the actions
    // and choices take.
    db->BeginTransactionImmediate();
    ThxPresentationsLoader::PresentationToDB(&FileMgr(), *db, &Presentation, 0, 0, false, false);
    const int64_t row = ThxPresentationsLoader::UpdatePresentationInfo(&FileMgr(), *db, &Presentation, u"", 0, false);
    db->Commit();
    return row;
  }
  static int64_t ThemeRow(ThxThemeType Type, const std::u16string& Title) {
    std::unique_ptr<TzvThemeBase> theme = std::make_unique<TzvThemeBase>(nullptr, Type);
    theme->SetTitle(Title);
    return StoreRow(ptTheme, *theme);
  }
  static int64_t PresentationRow(const std::u16string& Title) {
    ThxPresentation presentation(ptPresentation);
    presentation.SetTitle(Title);
    presentation.CreateSlide();
    return StoreRow(ptPresentation, presentation);
  }
  int64_t ImageRow(const std::string& Name) { return MediaRow(Name, rtImage); }
  // A media row of Kind (a picture or a video) for a file of that name.
  int64_t MediaRow(const std::string& Name, ThxShowResourceType Kind) {
    // The file exists but holds only the word "media", not a picture or a video. That is enough
    // here, because the tests compare titles, types and row counts and not what is drawn.
    const std::string file = FData.path() + "/" + Name;
    std::ofstream(file) << "media";
    const ThxMediaType media = ResourceTypeToMediaType(Kind);
    std::unique_ptr<ThxSQLDB> db = Library(media == mtVideo ? ptVideo : ptImage);
    std::unique_ptr<ThxShowResource> resource = ThxShowResource::CreateResource(Kind, CreateUID());
    resource->SetTitle(Utf8ToUtf16(Name));
    // File names are set only when the created resource is an ThxImageResource or derives from it.
    // For another class the cast gives null and the resource keeps just its title.
    if (auto* image = dynamic_cast<ThxImageResource*>(resource.get())) {
      image->SetFileName(Utf8ToUtf16(file));
      image->SetOrgFileName(Utf8ToUtf16(file));
    }
    // The data sets are read for id 0, filled from the resource and written back under id 0. The
    // value returned by the write is the id that the tests then choose as a default.
    ThxDataSetList list = ThxPresentationsLoader::MediaDBToResourceDataSetList(*db, 0, media);
    resource->AssignTo(DataSetPointers(list), true, db.get(), nullptr);
    return ThxPresentationsLoader::DataSetListToMediaDB(*db, list, 0, media);
  }
  // Another program saves a new revision of the row's presentation.
  static void NewRevision(ThxPresentationType Library_, int64_t FileItemID) {
    // The tests hold the file entry's id, while the revision is kept in the presentation table, so
    // the subquery leads from one to the other. Title and content stay the same, which means a
    // reload shows only in the object's address.
    Library(Library_)->ExecSQL(FormatSQL(
        u"UPDATE presentation SET presentation_rev_uid=%s WHERE rowid=(SELECT presentation_id FROM file_item "
        u"WHERE rowid=%d)",
        u"'" + CreateUID() + u"'", FileItemID));
  }
  // The row stays in the table and only its ready flag is cleared. A stored choice therefore still
  // names an existing id, but one that must no longer be loaded.
  static void MarkNotReady(ThxPresentationType Library_, int64_t FileItemID) {
    Library(Library_)->ExecSQL(FormatSQL(u"UPDATE file_item SET ready=0 WHERE rowid=%d", FileItemID));
  }
  // Reads from the live output's global theme, so a choice made for the alternate output does not
  // show up here.
  ThxLibraryChoice Stored(const std::u16string& Section) {
    return ReadLibraryChoice(FForm->LiveGlobalTheme(), Section);
  }
  // The model lock covers just this read and is released on return. The waiting tests call this
  // again and again, and must not keep the lock while events are pumped in between.
  bool Black(ThxPaintedShowController* C) {
    ThxScopedModelLock<ThxShowController> lock(C);
    return C->BlackScreen();
  }
  bool Logo(ThxPaintedShowController* C) {
    ThxScopedModelLock<ThxShowController> lock(C);
    return C->LogoScreen();
  }

  // Declared first and so destroyed last, after the members that may still use files in this
  // folder.
  test::TempDir FData;
  std::shared_ptr<test::RecordingMessageDlg> FDialog;
  std::shared_ptr<ThxTestLiveOutput> FLiveOutput;
  std::unique_ptr<test::TokenRowsDouble> FTokenRows;
  std::shared_ptr<test::TMemoryWindowSystem> FWindows;
  std::unique_ptr<ThxScreensOverride> FScreens;
  std::unique_ptr<TFormZevarinthalMain> FForm;
  // Borrowed from the form's outputs and not owned. Both are valid only while FForm lives, which
  // is until TearDown resets it.
  ThxPaintedShowController* Live = nullptr;
  ThxPaintedShowController* Alt = nullptr;
};

// ---- Default themes -----------------------------------------------------------------

TEST_F(MainDefaults, WithoutAChoiceEverySlotHoldsTheBuiltInThemeOfItsKind) {
  EXPECT_EQ(FForm->GetDefaultTheme(ptSong), FForm->BuiltInSongTheme());
  EXPECT_EQ(FForm->GetDefaultTheme(ptScripture), FForm->BuiltInScriptureTheme());
  EXPECT_EQ(FForm->GetDefaultTheme(ptVideo), FForm->BuiltInPresentationTheme());
  EXPECT_EQ(FForm->GetDefaultAltTheme(ptSong), FForm->BuiltInSongTheme());
  EXPECT_EQ(FForm->GetDefaultAltTheme(ptPresentation), FForm->BuiltInPresentationTheme());
  // For the alternate output these two types have no theme at all: the result is null and not a
  // built-in theme, so callers have to expect it.
  EXPECT_EQ(FForm->GetDefaultAltTheme(ptWeb), nullptr);
  EXPECT_EQ(FForm->GetDefaultAltTheme(ptPowerPoint), nullptr);
  EXPECT_EQ(FForm->GetSongTheme(), FForm->BuiltInSongTheme());
}

TEST_F(MainDefaults, ChoosingTheDefaultSongThemeAgainClearsIt) {
  const int64_t row = ThemeRow(ttSongTheme, u"Evening");
  FForm->Action_ResourceThemeSetAsSongTheme(row);
  ThxPresentation* chosen = FForm->GetDefaultTheme(ptSong);
  ASSERT_NE(chosen, FForm->BuiltInSongTheme());
  EXPECT_EQ(chosen->Title(), u"Evening");
  EXPECT_EQ(Stored(u"Default_Song_BK").ID, row);
  EXPECT_EQ(Stored(u"Default_Song_BK").FileType, ptTheme);
  // The alternate output keeps its own choice.
  EXPECT_EQ(FForm->GetDefaultAltTheme(ptSong), FForm->BuiltInSongTheme());

  // The action works as a toggle. The row equals the stored choice this time, so the entry goes
  // from the row's id and ptTheme back to 0 and ptNone, and the slot returns to the built-in
  // theme.
  FForm->Action_ResourceThemeSetAsSongTheme(row);
  EXPECT_EQ(FForm->GetDefaultTheme(ptSong), FForm->BuiltInSongTheme());
  EXPECT_EQ(Stored(u"Default_Song_BK").ID, 0);
  EXPECT_EQ(Stored(u"Default_Song_BK").FileType, ptNone);
}

TEST_F(MainDefaults, AThemeOfAnotherKindIsForgottenAndTheBuiltInOneUsed) {
  const int64_t row = ThemeRow(ttScriptureTheme, u"Reading");
  // The row exists and loads, but it is a scripture theme asked for in the song slot. The stored
  // id ends at 0, so the unsuitable choice is dropped for good and not merely passed over at this
  // load.
  FForm->Action_ResourceThemeSetAsSongTheme(row);
  EXPECT_EQ(FForm->GetDefaultTheme(ptSong), FForm->BuiltInSongTheme());
  EXPECT_EQ(Stored(u"Default_Song_BK").ID, 0);
}

TEST_F(MainDefaults, AnUnchangedDefaultIsReusedAndANewRevisionReloaded) {
  const int64_t row = ThemeRow(ttPresentationTheme, u"Plain");
  FForm->Action_ResourceThemeSetAsAltPresentationTheme(row);
  ThxPresentation* first = FForm->GetDefaultAltTheme(ptPresentation);
  ASSERT_NE(first, FForm->BuiltInPresentationTheme());
  // Nothing in the library has changed, so the same object must still be in the slot. Comparing
  // addresses shows that the theme was not loaded again.
  FForm->RefreshOutputDefaults(false);
  EXPECT_EQ(FForm->GetDefaultAltTheme(ptPresentation), first);

  // The new revision identifier alone has to cause the reload. The title is checked afterwards to
  // show that the same row was loaded and that the slot did not fall back to the built-in theme.
  NewRevision(ptTheme, row);
  FForm->RefreshOutputDefaults(false);
  ThxPresentation* second = FForm->GetDefaultAltTheme(ptPresentation);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->Title(), u"Plain");
}

TEST_F(MainDefaults, AStoredThemeNoLongerReadyFallsBackAtTheNextRefresh) {
  const int64_t row = ThemeRow(ttScriptureTheme, u"Reading");
  FForm->Action_ResourceThemeSetAsScriptureTheme(row);
  ASSERT_NE(FForm->GetDefaultTheme(ptScripture), FForm->BuiltInScriptureTheme());
  // The choice was valid when it was made and becomes unusable later. The refresh must notice
  // this, return to the built-in theme and clear the stored id.
  MarkNotReady(ptTheme, row);
  FForm->RefreshOutputDefaults(true);
  EXPECT_EQ(FForm->GetDefaultTheme(ptScripture), FForm->BuiltInScriptureTheme());
  EXPECT_EQ(Stored(u"Default_Scripture_BK").ID, 0);
}

TEST_F(MainDefaults, APictureOrVideoAsDefaultSongBackgroundBecomesOneNewSongTheme) {
  const struct {
    const char* name;
    ThxShowResourceType kind;
    ThxPresentationType fileType;
  } cases[] = {{"sunrise.jpg", rtImage, ptImage}, {"river.mp4", rtVideo, ptVideo}};
  // Both cases run on the same form, so the second replaces the default left by the first. The
  // count is taken anew in each pass: with n entries at the start, the first pass expects n + 1
  // and the second n + 2.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int64_t media = MediaRow(c.name, c.kind);
    const int64_t before = Count(ptTheme, u"file_item");
    EXPECT_TRUE(FForm->SetDefaultChoice(false, ptSongTheme, c.fileType, media));
    EXPECT_EQ(Count(ptTheme, u"file_item"), before + 1);
    // What is stored is not the media row that was passed in. The type has become ptTheme, so the
    // id now refers to the theme library and would mean something else in the media library.
    const ThxLibraryChoice stored = Stored(u"Default_Song_BK");
    EXPECT_EQ(stored.FileType, ptTheme);
    EXPECT_NE(stored.ID, 0);
    ThxPresentation* theme = FForm->GetDefaultTheme(ptSong);
    ASSERT_NE(theme, FForm->BuiltInSongTheme());
    EXPECT_EQ(theme->PresentationType(), ptSongTheme);
    EXPECT_EQ(theme->Title(), Utf8ToUtf16(c.name));
    // From then on the entry names that theme: a refresh creates no other.
    FForm->RefreshOutputDefaults(true);
    EXPECT_EQ(Count(ptTheme, u"file_item"), before + 1);
    EXPECT_EQ(FForm->GetDefaultTheme(ptSong)->Title(), Utf8ToUtf16(c.name));
  }
}

TEST_F(MainDefaults, TheGlobalThemesAreSavedAfterTheLibrarysTransactionEnded) {
  // Another program holds the profile lock, so the save waits and asks;
  // meanwhile the theme library must be free for writers.
  const int64_t image = ImageRow("dawn.jpg");
  ThxLockFileInfo held;
  // The lock stays held until ReleaseLockFile below, so the save inside SetDefaultChoice cannot
  // get it and has to show its question.
  ASSERT_TRUE(TakeLockFileExclusive(FileMgr().SharedDataLocksPath() + "profile.lck", held, 0));
  int asked = 0, libraryFree = 0;
  // This runs in the middle of SetDefaultChoice, while the question is open. If the theme
  // library's transaction were still open, the attempt below would throw, asked would be 1 and
  // libraryFree 0, and the last comparison would fail.
  FDialog->OnShown = [&] {
    ++asked;
    try {
      std::unique_ptr<ThxSQLDB> other = Library(ptTheme);
      // Without a busy timeout a locked database fails at once. With one, the attempt would wait
      // for a transaction that cannot end while this handler runs.
      other->ExecSQL(u"PRAGMA busy_timeout=0");
      // An immediate transaction takes SQLite's write lock right away. A plain one would start
      // even with another writer active and would prove nothing.
      other->BeginTransactionImmediate();
      other->Rollback();
      ++libraryFree;
    } catch (const std::exception&) {
    }
  };
  FForm->SetDefaultChoice(false, ptSongTheme, ptImage, image);
  // The handler refers to local variables of this test, so it is removed before they go out of
  // scope. A box shown later, for example while the form is closed, must not call it.
  FDialog->OnShown = nullptr;
  ReleaseLockFile(held);
  EXPECT_EQ(asked, 1) << "one save, which waited for the profile lock";
  EXPECT_EQ(libraryFree, asked);
}

// ---- Black and logo presentations ------------------------------------------------------

TEST_F(MainDefaults, TheOutputsStartOnBlackAndTheEmptyLogoWithTheirGlobalThemes) {
  const std::pair<ThxPaintedShowController*, ThxPresentation*> outputs[] = {{Live, FForm->LiveGlobalTheme()},
                                                                            {Alt, FForm->AltGlobalTheme()}};
  for (const auto& [controller, globalTheme] : outputs) {
    ASSERT_NE(controller->BlackPresentation, nullptr);
    ASSERT_NE(controller->LogoPresentation, nullptr);
    // Black and the empty logo carry the same UID, "EMPTYBLACK", so only their addresses tell them
    // apart. They have to be two objects, as one can be replaced without the other.
    EXPECT_NE(controller->LogoPresentation, controller->BlackPresentation);
    for (ThxPresentation* p : {controller->BlackPresentation, controller->LogoPresentation}) {
      EXPECT_EQ(p->UID(), u"EMPTYBLACK");
      EXPECT_EQ(p->PresentationType(), ptPresentation);
      EXPECT_EQ(p->SlideList().Count(), 1);
      EXPECT_NE(GlobalCopyIn(p, globalTheme->PresentationType()), nullptr);
    }
  }
}

TEST_F(MainDefaults, ARefreshReThemesTheEmptyLogoInsteadOfReplacingIt) {
  ThxPresentation* logo = Live->LogoPresentation;
  ThxPresentation* black = Live->BlackPresentation;
  // The value 7 serves as a marker. It is written to the live global theme only, so finding it
  // later in the copies inside the two presentations shows that the refresh carried it over.
  ASSERT_TRUE(FForm->LiveGlobalTheme()->SetGlobalStylePropertyValue(u"P", u"Test_Marks", u"Mark", dtInt,
                                                                    ThxVariant::Int(7)));
  FForm->RefreshOutputDefaults(false);
  // The addresses are unchanged while the copies below hold the new value, so the presentations
  // were updated in place.
  EXPECT_EQ(Live->LogoPresentation, logo);
  EXPECT_EQ(Live->BlackPresentation, black);
  for (ThxPresentation* p : {logo, black}) {
    ThxPresentation* copy = GlobalCopyIn(p, FForm->LiveGlobalTheme()->PresentationType());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetGlobalStylePropertyValue(u"P", u"Test_Marks", u"Mark").ToInt64(), 7);
  }
}

TEST_F(MainDefaults, APresentationLogoLoadsOnceUntilItsNewRevisionAndASecondChoiceClearsIt) {
  const int64_t row = PresentationRow(u"Welcome");
  ThxPresentation* empty = Live->LogoPresentation;
  // One action on the live side has to replace the logo of both outputs. The stored entry names
  // the row with ptPresentation, unlike a default theme, which is stored with ptTheme.
  FForm->Action_ResourcePresentationSetAsLogoBK(row);
  EXPECT_EQ(Stored(kLogoChoiceSection).ID, row);
  EXPECT_EQ(Stored(kLogoChoiceSection).FileType, ptPresentation);
  ThxPresentation* logo = Live->LogoPresentation;
  ASSERT_NE(logo, empty);
  EXPECT_EQ(logo->Title(), u"Welcome");
  EXPECT_TRUE(empty->Deleted() || Live->PresentationList().IndexOf(empty) < 0);
  // The live choice serves the alternate output too.
  EXPECT_EQ(Alt->LogoPresentation->Title(), u"Welcome");

  FForm->RefreshOutputDefaults(false);
  EXPECT_EQ(Live->LogoPresentation, logo) << "an unchanged row is not loaded again";
  NewRevision(ptPresentation, row);
  FForm->RefreshOutputDefaults(false);
  ASSERT_NE(Live->LogoPresentation, logo);
  EXPECT_EQ(Live->LogoPresentation->Title(), u"Welcome");
  // The replaced logo may already have left the list, in which case the index is negative. Its
  // address is only searched for, and the deleted flag is read from the item that the list still
  // holds.
  const int old = Live->PresentationList().IndexOf(logo);
  EXPECT_TRUE(old < 0 || Live->PresentationList().Items(old)->Deleted());

  // Choosing the stored row a second time clears the choice, as with the default themes, and both
  // outputs return to the empty logo.
  FForm->Action_ResourcePresentationSetAsLogoBK(row);
  EXPECT_EQ(Stored(kLogoChoiceSection).ID, 0);
  EXPECT_EQ(Live->LogoPresentation->UID(), u"EMPTYBLACK");
  EXPECT_EQ(Alt->LogoPresentation->UID(), u"EMPTYBLACK");
}

TEST_F(MainDefaults, ALogoWhoseRowIsGoneLeavesTheEmptyLogoAndTheChoice) {
  const int64_t row = PresentationRow(u"Welcome");
  FForm->Action_ResourcePresentationSetAsLogoBK(row);
  MarkNotReady(ptPresentation, row);
  // This differs from a default theme that is no longer ready: the outputs fall back to the empty
  // logo, but the stored id is kept, so the choice is not lost.
  FForm->RefreshOutputDefaults(true);
  EXPECT_EQ(Live->LogoPresentation->UID(), u"EMPTYBLACK");
  EXPECT_EQ(Stored(kLogoChoiceSection).ID, row);
}

TEST_F(MainDefaults, AnEditedThemeThatIsNoDefaultChangesNothing) {
  const int64_t row = ThemeRow(ttSongTheme, u"Evening");
  FForm->Action_ResourceThemeSetAsSongTheme(row);
  FForm->Action_ResourceThemeSetAsAltSongTheme(row);
  ThxPresentation* live = FForm->GetDefaultTheme(ptSong);
  ThxPresentation* alt = FForm->GetDefaultAltTheme(ptSong);
  // Both outputs use the same library row, but each has loaded its own copy. The reloads can
  // therefore be checked separately for the two.
  ASSERT_NE(live, alt);
  TzvThemeBase other(nullptr, ttSongTheme);
  // A new UID makes this theme match neither default, although it is of the same kind. Only a
  // theme that is in use as a default may cause a reload.
  other.SetUID(CreateUID());
  FForm->RefreshDefaultsForTheme(&other);
  EXPECT_EQ(FForm->GetDefaultTheme(ptSong), live);
  EXPECT_EQ(FForm->GetDefaultAltTheme(ptSong), alt);
  // The edited default of both outputs is loaded again for both.
  NewRevision(ptTheme, row);
  // The live copy is passed in, yet the alternate output's separate copy has to be replaced too,
  // so the match cannot rest on the object's address. The new revision is needed first, because an
  // unchanged row would be reused.
  FForm->RefreshDefaultsForTheme(live);
  EXPECT_NE(FForm->GetDefaultTheme(ptSong), live);
  EXPECT_NE(FForm->GetDefaultAltTheme(ptSong), alt);
}

// ---- Live switches ----------------------------------------------------------------

class MainSwitches : public MainDefaults {
 protected:
  // Adds a controller of its own in which the items are built before they are sent to the live
  // output. It is made only when the base set-up has succeeded.
  void SetUp() override {
    MainDefaults::SetUp();
    if (HasFatalFailure()) return;
    FItems = std::make_unique<ThxShowController>();
  }
  void TearDown() override {
    // The items are released while the form and its outputs still exist, and only then does the
    // base class take those down.
    FItems.reset();
    MainDefaults::TearDown();
  }
  // An item of the type with one slide gone live.
  void SendLive(ThxPresentationType Type, const std::u16string& Title) {
    ThxPresentation* p = FItems->CreatePresentation(Type);
    p->SetTitle(Title);
    p->CreateSlide();
    FForm->GoLivePresentation(p, false, false, false);
    // The item is recognised by its title, not by its address, and the wait ends as soon as the
    // title fits. A title that is already live would end it at once, so callers that send several
    // items give each a different one.
    ASSERT_TRUE(PumpUntil([&] {
      ThxScopedModelLock<ThxShowController> lock(Live);
      ThxPresentation* current = Live->GetCurrentPresentation();
      return current && current->Title() == Title;
    }));
  }
  std::unique_ptr<ThxShowController> FItems;
};

TEST_F(MainSwitches, BlackOverTheLogoUnchecksItAndBlackOffUnblacks) {
  FForm->SetMainCanLogoScreen(true);
  FForm->Action_LogoOnLiveOutputExecute();
  EXPECT_TRUE(FForm->IsLogoScreen());
  // The form's own state changes at once, while the controller follows later. That is why the form
  // is checked directly and the controller through a wait, here and in the tests below.
  ASSERT_TRUE(PumpUntil([&] { return Logo(Live); }));
  // Black and logo exclude each other, so switching black on takes the logo's check mark away. It
  // is not remembered: after black is switched off again the logo has to stay off.
  FForm->Action_BackoutLiveOutputExecute();
  EXPECT_TRUE(FForm->IsBlackScreen());
  EXPECT_FALSE(FForm->IsLogoScreen());
  ASSERT_TRUE(PumpUntil([&] { return Black(Live); }));
  FForm->Action_BackoutLiveOutputExecute();
  ASSERT_TRUE(PumpUntil([&] { return !Black(Live); }));
  EXPECT_FALSE(FForm->IsLogoScreen());
  EXPECT_FALSE(Logo(Live)) << "black off goes back to the slide, not to the logo";
}

TEST_F(MainSwitches, ALogoOnlyTheAlternateOutputOffersLeavesTheLiveOutputOnItsSlide) {
  FForm->SetAltEnabled(true);
  FForm->SetMainCanLogoScreen(false);
  FForm->SetAltCanLogoScreen(true);
  EXPECT_TRUE(FForm->LogoOffered());
  FForm->Action_LogoOnLiveOutputExecute();
  // The wait for the alternate output comes first, so the live output is checked after the switch
  // has taken effect and not before anything could have happened.
  ASSERT_TRUE(PumpUntil([&] { return Logo(Alt); }));
  EXPECT_FALSE(Logo(Live));
  EXPECT_FALSE(Black(Live));
}

TEST_F(MainSwitches, TheAlternateOutputsLogoCountsOnlyWhileItIsEnabled) {
  FForm->SetAltEnabled(false);
  FForm->SetMainCanLogoScreen(false);
  // The setting itself is on, but the getter also takes into account whether the alternate output
  // is enabled. With the live output's logo off as well, no output offers one.
  FForm->SetAltCanLogoScreen(true);
  EXPECT_FALSE(FForm->AltCanLogoScreen());
  EXPECT_FALSE(FForm->LogoOffered());
}

TEST_F(MainSwitches, ALogoNoOutputOffersIsSwitchedOffAndHidden) {
  FForm->SetAltEnabled(true);
  FForm->SetMainCanLogoScreen(true);
  FForm->SetAltCanLogoScreen(true);
  FForm->Action_LogoOnLiveOutputExecute();
  ASSERT_TRUE(PumpUntil([&] { return Logo(Live) && Logo(Alt); }));
  // One output still offers the logo, so the switch stays available. Only when the second one
  // withdraws it too is the switch hidden, and the logo that is showing is then turned off on
  // both.
  FForm->SetMainCanLogoScreen(false);
  EXPECT_TRUE(FForm->LogoOffered());
  FForm->SetAltCanLogoScreen(false);
  EXPECT_FALSE(FForm->LogoOffered());
  EXPECT_FALSE(FForm->IsLogoScreen());
  EXPECT_TRUE(PumpUntil([&] { return !Logo(Live) && !Logo(Alt); }));
}

TEST_F(MainSwitches, ClearTextWithTheAlternateOutputOffLeavesItUntouched) {
  SendLive(ptSong, u"Amazing Grace");
  FForm->SetAltEnabled(false);
  FForm->Action_ClearTextOnLiveOutputExecute();
  EXPECT_TRUE(FForm->ClearTextChecked());
  // Waiting until the live output has cleared its text gives the check on the alternate output its
  // meaning, since by then the action has been carried out.
  ASSERT_TRUE(PumpUntil([&] { return Live->ClearScreen(); }));
  EXPECT_FALSE(Alt->ClearScreen());
  FForm->Action_ClearTextOnLiveOutputExecute();
  EXPECT_TRUE(PumpUntil([&] { return !Live->ClearScreen(); }));
}

TEST_F(MainSwitches, ClearTextIsOfferedForSongsScripturesAndPresentationsOnly) {
  const struct {
    ThxPresentationType Type;
    bool Enabled;
  } cases[] = {{ptVideo, false}, {ptSong, true}, {ptImage, false}, {ptScripture, true}, {ptPresentation, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.Type));
    // The type's number becomes part of the title, which keeps the titles distinct for the wait in
    // SendLive.
    SendLive(c.Type, u"Item " + Utf8ToUtf16(std::to_string(int(c.Type))));
    // The live output's type-change notice keeps it up to date.
    EXPECT_TRUE(PumpUntil([&] { return FForm->ClearTextEnabled() == c.Enabled; }));
  }
}

TEST_F(MainSwitches, TheAlternateOutputSwitchedOnDuringABlackOutShowsBlack) {
  FForm->SetAltEnabled(false);
  FForm->Action_BackoutLiveOutputExecute();
  ASSERT_TRUE(PumpUntil([&] { return Black(Live); }));
  EXPECT_FALSE(Black(Alt));
  // No second black-out action follows. Enabling the output must be enough for it to take over the
  // state that the switch already has.
  FForm->SetAltEnabled(true);
  EXPECT_TRUE(PumpUntil([&] { return Black(Alt); }));
}

TEST_F(MainSwitches, ClearingTheSwitchesTurnsEachOneOff) {
  SendLive(ptSong, u"Amazing Grace");
  FForm->Action_ClearTextOnLiveOutputExecute();
  FForm->Action_BackoutLiveOutputExecute();
  // Black and cleared text can be on together, unlike black and logo. Both must have reached the
  // controller first, or the wait after the clearing could succeed without anything having been
  // turned off.
  ASSERT_TRUE(PumpUntil([&] { return Black(Live) && Live->ClearScreen(); }));
  FForm->ClearLiveSwitches();
  EXPECT_FALSE(FForm->IsBlackScreen());
  EXPECT_FALSE(FForm->IsLogoScreen());
  EXPECT_FALSE(FForm->ClearTextChecked());
  EXPECT_TRUE(PumpUntil([&] { return !Black(Live) && !Live->ClearScreen(); }));
}

}  // namespace
}  // namespace zv
