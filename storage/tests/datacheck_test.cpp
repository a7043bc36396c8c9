// The data conversion of a profile's folders and the data check on profile
// activation: what a folder needs, the missing-file repair, the dated
// backups of an upgrade, the four boxes and their answers, a second process
// converting meanwhile, and the stop of a check that never settles.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "../../foundation/tests/scripted_dialogs.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.ConvertData.h"
#include "ZV.DBSchemas.h"
#include "ZV.DatabaseCheck.h"
#include "ZV.ProfileDB.h"
#include "filemgr_fixture.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using test::FileMgrTest;

// Runs the folder converters and TzvDatabase::CheckDatabase against real files of a profile named
// P and compares what they leave on disk, in the locks and on the screen. DataCheckTest creates
// the profile, puts a scripted dialog in place of the message box and hands a RecordingHost to the
// check. A test brings the folders into some state, queues its answers, calls Check and then reads
// the host's Rounds and Steps and the dialog's Shown. MakeCurrent gives a test up-to-date folders
// first, so that the damage done afterwards is what the check finds. OldOptionsTest starts instead
// from a profile with only an old options file.
std::string ReadAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces version.dat with two CRLF lines: the version of the data, then the lowest program
// version that may open it. The temporary stream is closed at the end of the statement, so the
// file is complete on return.
void WriteVersion(const std::string& folder, const std::string& version, const std::string& min_version) {
  std::ofstream(folder + "version.dat", std::ios::binary) << version << "\r\n" << min_version << "\r\n";
}

// Follows the rounds; hooks stand in for what another process does meanwhile.
class RecordingHost : public IzvDataCheckHost {
 public:
  void CloseHelper() override {
    // Counted before the hook runs, so a hook that looks at Closed sees 1 during the first close.
    ++Closed;
    if (OnClose) OnClose();
  }
  void CreateHelper() override {
    ++Created;
    if (OnCreate) OnCreate();
  }
  void RepaintMainForm() override { ++Repaints; }
  // A round is recorded when its kinds are known, whether or not a conversion follows. Rounds can
  // therefore be longer than Steps: a check that converts once and then finds both folders current
  // leaves two rounds.
  void RoundDetermined(TzvDatabaseConvertType main, TzvDatabaseConvertType profile) override {
    Rounds.emplace_back(main, profile);
  }
  // Joins the folder's name and the kind into one text such as "library ctNoDB", so a test can
  // compare the whole order of steps at once.
  void ConversionStarting(const char* name, TzvDatabaseConvertType kind) override {
    Steps.push_back(std::string(name) + " " + ConvertTypeName(kind));
  }

  // These add up over repeated calls of Check with the same host; MakeCurrent starts them again
  // from zero.
  int Closed = 0, Created = 0, Repaints = 0;
  std::vector<std::pair<TzvDatabaseConvertType, TzvDatabaseConvertType>> Rounds;
  std::vector<std::string> Steps;
  std::function<void()> OnClose, OnCreate;
};

// Records the messages the main window would receive.
class RecordingHandle : public IhxMsgHandle {
 public:
  // The four ways of delivering an integer message all end in one list, so a test does not depend
  // on which one the check uses. The arguments are dropped, and the other overloads record
  // nothing.
  void Queue(int64_t msg, int64_t, int64_t) override { Messages.push_back(msg); }
  void Queue(uint16_t, const TOmniValue&) override {}
  void Queue(TMethod) override {}
  void Direct(int64_t msg, int64_t, int64_t) override { Messages.push_back(msg); }
  void Direct(uint16_t, const TOmniValue&) override {}
  void Direct(TMethod) override {}
  void PostMessage(int64_t msg, int64_t, int64_t) override { Messages.push_back(msg); }
  void PostMessage(uint16_t, const TOmniValue&) override {}
  void PostMessage(TMethod) override {}
  void SendMessage(int64_t msg, int64_t, int64_t) override { Messages.push_back(msg); }
  void SendMessage(uint16_t, const TOmniValue&) override {}
  void SendMessage(TMethod) override {}
  void Disconnect() override {}
  std::vector<int64_t> Messages;
};

// The host and the dialog are shared by all calls of Check within one test, so answers, boxes and
// rounds of several checks follow each other in order.
class DataCheckTest : public FileMgrTest {
 protected:
  void SetUp() override {
    mgr = TzvFileMgr::CreateQuick(7);
    ASSERT_TRUE(TzvProfilesMgr(mgr.get()).CreateNewProfile("P", Location("p"), "Main", kNoLocaleSelected, true));
    profile = LoadedProfile(*mgr, "P");
    dialog = test::ScriptedMessageDlg::Register();
  }
  // The main window handle is set through a free function and would outlive the test, so it is
  // cleared here even though only some tests set one.
  void TearDown() override {
    dialog.reset();
    SetMainWindowHandle(nullptr);
  }

  // On success the profile keeps its use lock, which the caller must release before it wants an
  // unlocked profile again.
  bool Check() { return TzvDatabase::CheckDatabase(*mgr, *profile, host); }
  // Both folders created as the check creates a fresh profile's.
  void MakeCurrent() {
    ASSERT_TRUE(Check());
    // The successful check above left the use lock held.
    profile->UnLockDB();
    // A new host drops the hooks as well as the counts, so OnClose and OnCreate must be set after
    // MakeCurrent, not before.
    host = RecordingHost();
    dialog->Shown.clear();
  }
  // The titles of the boxes in the order shown, which is enough to tell which questions were
  // asked.
  std::vector<std::u16string> Titles() const {
    std::vector<std::u16string> titles;
    for (const auto& m : dialog->Shown) titles.push_back(m.Title);
    return titles;
  }
  std::string Data() const { return profile->DataPath(); }

  std::unique_ptr<TzvFileMgr> mgr;
  // Declared after mgr and so destroyed before it; the manager it was loaded from still exists at
  // that time.
  std::unique_ptr<TzvProfile> profile;
  std::shared_ptr<test::ScriptedMessageDlg> dialog;
  RecordingHost host;
};

// ---- What a folder needs

TEST_F(DataCheckTest, KindsOfTheLibraryFolder) {
  // Asked before MakeCurrent, while the folder has no databases yet.
  TzvConvertMain fresh(mgr.get(), profile.get());
  EXPECT_EQ(fresh.ConvertType(), ctNoDB);
  MakeCurrent();

  struct Case {
    const char* version;
    const char* min_version;
    bool delete_one;
    TzvDatabaseConvertType kind;
  } cases[] = {
      {"7.4.0.4", "6.5.1.0", false, ctNone},
      {"7.4.0.4", "7.4.0.5", false, ctConvertUpgradeReq},
      {"9.0.0.0", "6.5.1.0", false, ctNone},  // newer data that this program may open
      {"6.5.1.0", "6.5.1.0", false, ctConvertUP},
      {"7.4.0.4", "6.5.1.0", true, ctConvertFIX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version + std::string("/") + c.min_version);
    WriteVersion(Data(), c.version, c.min_version);
    // The file stays deleted for the cases that follow, so the case that sets delete_one has to be
    // the last one.
    if (c.delete_one) fs::remove(Data() + "Media.db");
    // A converter remembers its first answer, so each case needs its own.
    TzvConvertMain convert(mgr.get(), profile.get());
    EXPECT_EQ(convert.ConvertType(), c.kind);
  }
}

TEST_F(DataCheckTest, AMissingVersionFileWithDatabasesIsAnUpgradeFromVersionZero) {
  MakeCurrent();
  // The databases remain, which is what separates this from a fresh folder and ctNoDB.
  fs::remove(Data() + "version.dat");
  TzvConvertMain convert(mgr.get(), profile.get());
  EXPECT_EQ(convert.ConvertType(), ctConvertUP);
  // "0" compares as older than the program's version, and it is also the version that a backup
  // name leaves out.
  EXPECT_EQ(convert.DataVersion(), "0");
}

TEST_F(DataCheckTest, TheKindIsCachedUntilReset) {
  TzvConvertMain convert(mgr.get(), profile.get());
  EXPECT_EQ(convert.ConvertType(), ctNoDB);
  MakeCurrent();
  // The files exist by now, made through other converters, but this one still gives the answer it
  // found before.
  EXPECT_EQ(convert.ConvertType(), ctNoDB);
  convert.Reset();
  EXPECT_EQ(convert.ConvertType(), ctNone);
}

// ---- Conversions

TEST_F(DataCheckTest, FixRecreatesOnlyTheMissingFileAndRewritesTheTextFiles) {
  MakeCurrent();
  // Compared again after the fix: an equal time shows that the database which was not missing was
  // left untouched.
  const auto before = fs::last_write_time(Data() + "Songs.db");
  // Added after the two version lines, which stay readable, so the folder still counts as current
  // and needs a fix, not an upgrade. The exact comparison below then shows that the file was
  // written anew.
  std::ofstream(Data() + "version.dat", std::ios::app) << "old";
  std::ofstream(Data() + "locale.dat", std::ios::binary) << "garbage";
  fs::remove(Data() + "Media.db");

  TzvConvertMain convert(mgr.get(), profile.get());
  ASSERT_EQ(convert.ConvertType(), ctConvertFIX);
  ASSERT_TRUE(convert.Convert(ctConvertFIX)) << Utf16ToUtf8(convert.ErrorResult());
  EXPECT_TRUE(fs::exists(Data() + "Media.db"));
  EXPECT_EQ(fs::last_write_time(Data() + "Songs.db"), before);
  EXPECT_EQ(ReadAll(Data() + "version.dat"), "7.4.0.4\r\n6.5.1.0\r\n");
  EXPECT_NE(ReadAll(Data() + "locale.dat"), "garbage");
  // The work folder of the conversion must not stay behind after a success.
  EXPECT_FALSE(fs::exists(profile->DatabaseRootPath() + "$conversion_temp"));
  convert.Reset();
  EXPECT_EQ(convert.ConvertType(), ctNone);
}

TEST_F(DataCheckTest, BackupNamesCarryTheVersionAndANumberWhenTaken) {
  const std::string archive = home.path() + "/archive/";
  const std::u16string stamp = u"2026.12.19 22.10.05";
  EXPECT_EQ(TzvConvertBase::BackupFolderName(archive, "6.5.1.0", stamp), archive + "2026.12.19 22.10.05 (v6.5.1.0)");
  // Version "0" means unknown, so the name is the stamp alone, without brackets.
  EXPECT_EQ(TzvConvertBase::BackupFolderName(archive, "0", stamp), archive + "2026.12.19 22.10.05");
  // A name counts as taken when a folder of that name exists. Numbering starts at (2), so the
  // third backup with the same stamp and version gets (3).
  ForceDirectories(archive + "2026.12.19 22.10.05 (v6.5.1.0)");
  EXPECT_EQ(TzvConvertBase::BackupFolderName(archive, "6.5.1.0", stamp),
            archive + "2026.12.19 22.10.05 (v6.5.1.0)(2)");
  ForceDirectories(archive + "2026.12.19 22.10.05 (v6.5.1.0)(2)");
  EXPECT_EQ(TzvConvertBase::BackupFolderName(archive, "6.5.1.0", stamp),
            archive + "2026.12.19 22.10.05 (v6.5.1.0)(3)");
}

TEST_F(DataCheckTest, AnUpgradeKeepsTheRowsAndLeavesTheOldFolderInTheArchive) {
  MakeCurrent();
  {
    // The connection is closed at the end of this block, before the conversion moves the folder.
    ThxSQLDB db(Data() + "Users.db", u"", false);
    db.ExecSQL(u"CREATE TABLE extra_old (a INTEGER)");  // absent from the new schema: not copied
  }
  WriteVersion(Data(), "6.5.1.0", "6.5.1.0");
  // Two upgrades in quick succession usually fall within one second and so ask for the same backup
  // name twice.
  for (int round = 0; round < 2; ++round) {
    TzvConvertMain convert(mgr.get(), profile.get());
    ASSERT_EQ(convert.ConvertType(), ctConvertUP);
    ASSERT_TRUE(convert.Convert(ctConvertUP)) << Utf16ToUtf8(convert.ErrorResult());
    EXPECT_EQ(ReadAll(Data() + "version.dat"), "7.4.0.4\r\n6.5.1.0\r\n");
    // Marks the converted folder as old again, so the next round has another upgrade to do.
    WriteVersion(Data(), "6.5.1.0", "6.5.1.0");
  }
  std::vector<std::string> backups;
  for (const auto& e : fs::directory_iterator(profile->ArchivePath())) backups.push_back(e.path().filename().string());
  // A directory is listed in no fixed order. Sorted, a plain name comes before the same name with
  // "(2)", because the shorter text is its beginning.
  std::sort(backups.begin(), backups.end());
  ASSERT_EQ(backups.size(), 2u);
  // The stamp, such as "2026.12.19 22.10.05", is 19 characters long, the length that is cut off
  // below to see whether both backups fell in the same second.
  const std::regex form(R"(\d{4}\.\d{2}\.\d{2} \d{2}\.\d{2}\.\d{2} \(v6\.5\.1\.0\)(\(2\))?)");
  for (const std::string& b : backups) EXPECT_TRUE(std::regex_match(b, form)) << b;
  // Within one second the second name is the first with "(2)".
  if (backups[0].substr(0, 19) == backups[1].substr(0, 19)) EXPECT_EQ(backups[1], backups[0] + "(2)");
  EXPECT_TRUE(fs::exists(profile->ArchivePath() + backups[0] + "/Users.db"));
  ThxSQLDB db(Data() + "Users.db", u"", false);
  // The upgraded file is built from the current schema and filled from the old one, so a table
  // that the schema does not know is gone here and remains only in the backup.
  EXPECT_EQ(db.ExecSQLResultInt(u"SELECT count(*) FROM sqlite_master WHERE name='extra_old'"), 0);
}

// ---- The check

TEST_F(DataCheckTest, AFreshProfileIsCreatedWithoutAskingAndStaysLockedForUse) {
  ASSERT_TRUE(Check());
  EXPECT_TRUE(dialog->Shown.empty());
  // The second round is the proof of the first: after converting, the check determines both kinds
  // again and goes on only when nothing is left to do.
  ASSERT_EQ(host.Rounds.size(), 2u);
  EXPECT_EQ(host.Rounds[0], std::make_pair(ctNoDB, ctNoDB));
  EXPECT_EQ(host.Rounds[1], std::make_pair(ctNone, ctNone));
  EXPECT_EQ(host.Steps, (std::vector<std::string>{"library ctNoDB", "profile ctNoDB"}));
  // One close and one create for two conversions: the helper is stopped once around the whole
  // round, not for each folder.
  EXPECT_EQ(host.Closed, 1);
  EXPECT_EQ(host.Created, 1);
  EXPECT_EQ(profile->HeldLockType(), pltUseLock);
  for (int i = 0; i < kLibraryDBCount; ++i) EXPECT_TRUE(fs::exists(Data() + DatabaseFileName(i))) << i;
  for (int i = 0; i < kProfileDBCount; ++i)
    EXPECT_TRUE(fs::exists(profile->SharedDataOptionsProfileDataPath() + ProfileDBFileName(i))) << i;
}

TEST_F(DataCheckTest, NewerDataAsksForAnUpgradeAndIsNotOpened) {
  MakeCurrent();
  auto handle = std::make_shared<RecordingHandle>();
  SetMainWindowHandle(handle);
  WriteVersion(Data(), "8.0.0.0", "8.0.0.0");
  // Both answers make the check fail and release the profile. They differ only in the message that
  // starts the update check, which is sent for mrOk alone.
  for (TModalResult answer : {mrOk, mrCancel}) {
    handle->Messages.clear();
    dialog->Answer(answer);
    EXPECT_FALSE(Check());
    EXPECT_EQ(profile->HeldLockType(), pltNone);
    EXPECT_EQ(handle->Messages, answer == mrOk ? std::vector<int64_t>{kMsgUpdateCheckNow} : std::vector<int64_t>{});
  }
  ASSERT_EQ(dialog->Shown.size(), 2u);
  EXPECT_EQ(dialog->Shown[0].Title, u"Upgrade Required");
  EXPECT_EQ(dialog->Shown[0].DefaultResult, mrCancel);
  EXPECT_EQ(dialog->Shown[0].RightButtons, (ThxDlgButtons{{u"Upgrade", mrOk}, {u"Cancel", mrCancel}}));
  // Nothing is converted on this path, so the helper was never asked to close.
  EXPECT_EQ(host.Closed, 0);
}

TEST_F(DataCheckTest, MissingFilesAreFixedOnlyWhenTheUserAgrees) {
  MakeCurrent();
  fs::remove(Data() + "Songs.db");
  // A refusal leaves the folder as it was, so the second check meets the same missing file and
  // asks again.
  dialog->Answer(mrCancel);
  EXPECT_FALSE(Check());
  EXPECT_FALSE(fs::exists(Data() + "Songs.db"));
  dialog->Answer(mrOk);
  EXPECT_TRUE(Check());
  EXPECT_TRUE(fs::exists(Data() + "Songs.db"));
  EXPECT_EQ(Titles(), (std::vector<std::u16string>{u"Fix Data", u"Fix Data"}));
  // One step in total, from the second check; the refused one started no conversion.
  EXPECT_EQ(host.Steps, (std::vector<std::string>{"library ctConvertFIX"}));
}

TEST_F(DataCheckTest, CreateEmptyMakesEmptyDatabasesInsteadOfImporting) {
  // An old data folder beside a library without databases turns ctNoDB into ctConvertOldData for
  // the library, while the profile's own folder stays ctNoDB.
  ForceDirectories(profile->OldDataPath());
  WriteVersion(profile->OldDataPath(), "5.0", "5.0");
  dialog->Answer(mrIgnore);
  ASSERT_TRUE(Check());
  ASSERT_EQ(dialog->Shown.size(), 1u);
  EXPECT_EQ(dialog->Shown[0].Title, u"Import Data");
  EXPECT_EQ(dialog->Shown[0].LeftButtons, (ThxDlgButtons{{u"Create Empty", mrIgnore}}));
  EXPECT_EQ(host.Rounds[0], std::make_pair(ctConvertOldData, ctNoDB));
  // Create Empty replaces the import by a fix. With no database present, a fix has every one of
  // them to create, so the library is complete but without songs.
  EXPECT_EQ(host.Steps, (std::vector<std::string>{"library ctConvertFIX", "profile ctNoDB"}));
  ThxSQLDB db(Data() + "Songs.db", u"", false);
  EXPECT_EQ(db.ExecSQLResultInt(u"SELECT count(*) FROM song"), 0);
}

TEST_F(DataCheckTest, SilentModeAnswersFalseWithoutABoxAndKeepsTheUseLock) {
  // The folders are still fresh here, so there is work to do that the check would otherwise have
  // started.
  mgr->SetSilentMode(true);
  EXPECT_FALSE(Check());
  EXPECT_TRUE(dialog->Shown.empty());
  // Unlike a cancelled box, which ends with pltNone, silent mode returns false with the lock still
  // held, and the caller has to release it.
  EXPECT_EQ(profile->HeldLockType(), pltUseLock);
  EXPECT_FALSE(fs::exists(Data() + "Songs.db"));
}

TEST_F(DataCheckTest, AFolderConvertedByAnotherProcessMeanwhileIsReopened) {
  MakeCurrent();
  fs::remove(Data() + "Songs.db");
  // The other computer fixes the folder while our box was shown.
  auto other_mgr = TzvFileMgr::CreateQuick(7);
  auto other = LoadedProfile(*other_mgr, "P");
  // The hook runs after the box was answered and before our own conversion starts, the gap in
  // which another computer could finish first.
  host.OnClose = [&] {
    // Only the first close stands for the other computer; later ones must not convert again.
    if (host.Closed != 1) return;
    TzvConvertMain convert(other_mgr.get(), other.get());
    ASSERT_TRUE(convert.Convert(convert.ConvertType()));
  };
  dialog->Answer(mrOk);
  ASSERT_TRUE(Check());
  EXPECT_EQ(Titles(), (std::vector<std::u16string>{u"Fix Data", u"Information"}));
  EXPECT_EQ(dialog->Shown[1].Msg,
            u"It appears that another user may have already converted or fixed your data. Zevarinthal will now try "
            u"reopen your data.");
  // The check looked at the folder again after closing the helper, found it already repaired and
  // started no conversion of its own.
  EXPECT_TRUE(host.Steps.empty());
  EXPECT_EQ(profile->HeldLockType(), pltUseLock);
}

TEST_F(DataCheckTest, AConversionThatNeverSettlesStopsAfterThreeRounds) {
  MakeCurrent();
  fs::remove(Data() + "Songs.db");
  // The helper is created again at the end of each round, so the file just repaired is missing
  // once more when the next round looks.
  host.OnCreate = [&] { fs::remove(Data() + "Songs.db"); };
  // More answers than the check can use, so that the limit on rounds ends it and not a lack of
  // answers.
  for (int i = 0; i < 5; ++i) dialog->Answer(mrOk);
  EXPECT_FALSE(Check());
  EXPECT_EQ(host.Steps.size(), 3u);
  // Three rounds convert; the fourth only determines that a fix is still needed and then gives up.
  EXPECT_EQ(host.Rounds.size(), 4u);
  ASSERT_FALSE(dialog->Shown.empty());
  EXPECT_EQ(dialog->Shown.back().Msg, u"Unable to update data to match this version.");
  EXPECT_EQ(profile->HeldLockType(), pltNone);
}

TEST_F(DataCheckTest, AnUpgradeShowsTheConvertingDialogWithItsProgress) {
  MakeCurrent();
  // Past the in-place steps, so the copy's progress is the last one shown.
  WriteVersion(Data(), "7.0.0.0", "6.5.1.0");
  std::vector<std::shared_ptr<test::RecordingPleaseWaitDlg>> made;
  std::vector<std::u16string> titles;
  // The creator is registered for the whole process and refers to made and titles, which are
  // locals of this test.
  ThxPleaseWaitDlg::RegisterDefaultCreateMethod([&](const std::u16string& title) {
    titles.push_back(title);
    made.push_back(std::make_shared<test::RecordingPleaseWaitDlg>(std::make_shared<uint32_t>(0)));
    return made.back();
  });
  const bool ok = Check();
  // Unregistered before the first assertion that can leave the test, since the creator must not
  // outlive the locals it refers to. This is why the result is kept in ok.
  ThxPleaseWaitDlg::RegisterDefaultCreateMethod(nullptr);
  ASSERT_TRUE(ok);
  EXPECT_TRUE(dialog->Shown.empty());
  EXPECT_EQ(titles, (std::vector<std::u16string>{u"Converting Database"}));
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->GetProgressStatus(), u"Backing up data...");
  EXPECT_GT(made[0]->GetProgressMax(), 0);
  // Only the vector still holds the dialog, so the check has let go of its own reference.
  EXPECT_EQ(made.back().use_count(), 1);  // closed by the check
}

TEST_F(DataCheckTest, ADesiredLocaleRebuildsTheLibraryWithoutAskingAndIsThenForgotten) {
  MakeCurrent();
  const TzvProfilesMgr profiles(mgr.get());
  // Read first so that the update can pass the path and options back unchanged and alter the
  // locale alone.
  const TzvProfileRec rec = profiles.GetProfileDataByName("P");
  ASSERT_TRUE(profiles.UpdateProfile("P", "P", rec.DataInstPath, rec.Options, "de"));
  // Loaded again after the update, so that the check works with the record that carries the new
  // locale.
  profile = LoadedProfile(*mgr, "P");
  ASSERT_TRUE(Check());
  EXPECT_TRUE(dialog->Shown.empty());
  EXPECT_EQ(host.Rounds[0], std::make_pair(ctConvertLocale, ctNone));
  EXPECT_EQ(host.Steps[0], "library ctConvertLocale");
  EXPECT_EQ(TzvDatabase::GetLocaleName(Data()), u"de");
  // Left in the record, the wish would start the same rebuild on the next activation.
  EXPECT_EQ(profiles.GetProfileDataByName("P").DesiredLocale, kNoLocaleSelected);
  // As with an upgrade, the folder that was replaced is kept in the archive.
  EXPECT_FALSE(fs::is_empty(profile->ArchivePath()));
}

// ---- The profile's options folder

TEST_F(DataCheckTest, OldNamedSettingsFilesAreCopiedIntoANewOptionsFolder) {
  MakeCurrent();
  const std::string options = profile->SharedDataOptionsProfilePath();
  const std::string data = profile->SharedDataOptionsProfileDataPath();
  // Without its data folder the profile counts as new, and only then are files with the old names
  // looked for.
  fs::remove_all(data);
  {
    // The old file lies one level up and is called LiveSettings.db; its new name has a dot,
    // Live.Settings.db. The marker table is in no schema, so finding it in the new file proves a
    // copy and not a newly created database.
    ThxSQLDB old(options + "LiveSettings.db", u"", false);
    old.ExecSQL(u"CREATE TABLE marker (a INTEGER)");
  }
  TzvConvertProfile convert(mgr.get(), profile.get());
  ASSERT_EQ(convert.ConvertType(), ctNoDB);
  ASSERT_TRUE(convert.Convert(ctNoDB));
  ThxSQLDB copy(data + "Live.Settings.db", u"", false);
  EXPECT_EQ(copy.ExecSQLResultInt(u"SELECT count(*) FROM sqlite_master WHERE name='marker'"), 1);
  for (int i = 0; i < kProfileDBCount; ++i) EXPECT_TRUE(fs::exists(data + ProfileDBFileName(i))) << i;
}

// Leaves the library current, the profile without its data folder and an old options file in
// place, which makes the first round (ctNone, ctConvertOldData).
class OldOptionsTest : public DataCheckTest {
 protected:
  void SetUp() override {
    DataCheckTest::SetUp();
    MakeCurrent();
    fs::remove_all(profile->SharedDataOptionsProfileDataPath());
    ForceDirectories(ExtractFilePath(profile->OldDataOptionsFile()));
    std::ofstream(profile->OldDataOptionsFile()) << "[Options]\n";
  }
  void TearDown() override {
    // The registration is global, and an import given by a test may refer to locals of that test,
    // which are gone by now.
    RegisterOldOptionsImport(nullptr);
    DataCheckTest::TearDown();
  }
};

TEST_F(OldOptionsTest, ImportingOptionsWritesTheFiveSettingsFilesThroughTheOptionsWindow) {
  std::vector<int> imported;
  // Called once for each settings file, with its index and the path to write to. The indexes
  // arrive in ascending order from 0 to 4.
  RegisterOldOptionsImport([&](TzvFileMgr*, TzvProfile&, int index, const std::string& file) {
    imported.push_back(index);
    ThxSQLDB db(file, u"", false);
    db.ExecSQL(u"CREATE TABLE imported (a INTEGER)");
    return true;
  });
  dialog->Answer(mrOk);
  ASSERT_TRUE(Check());
  EXPECT_EQ(Titles(), (std::vector<std::u16string>{u"Import Profile Options"}));
  EXPECT_EQ(host.Rounds[0], std::make_pair(ctNone, ctConvertOldData));
  EXPECT_EQ(imported, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(fs::exists(profile->SharedDataOptionsProfileDataPath() + "ServiceIntervals.db"));
}

TEST_F(OldOptionsTest, CreateEmptySkipsTheImport) {
  dialog->Answer(mrIgnore);
  ASSERT_TRUE(Check());
  // No import is registered in this test and yet the check succeeds, so mrIgnore never reaches the
  // import; the profile gets a fix in its place.
  EXPECT_EQ(host.Steps, (std::vector<std::string>{"library ctNone", "profile ctConvertFIX"}));
  for (int i = 0; i < kProfileDBCount; ++i)
    EXPECT_TRUE(fs::exists(profile->SharedDataOptionsProfileDataPath() + ProfileDBFileName(i))) << i;
}

TEST_F(OldOptionsTest, WithoutARegisteredImportTheCheckRaisesAndLeavesTheProfileUnlocked) {
  dialog->Answer(mrOk);
  // The import is needed only after the box was answered and the helper closed. The exception must
  // therefore still pass through the cleanup: unlock the profile, create the helper again and
  // remove the work folder.
  EXPECT_THROW(Check(), EzvServiceMissing);
  EXPECT_EQ(profile->HeldLockType(), pltNone);
  EXPECT_EQ(host.Created, 1);
  EXPECT_FALSE(fs::exists(profile->SharedDataOptionsProfilePath() + "$conversion_temp"));
}

// ---- The probe

TEST_F(DataCheckTest, ProbeRunsTheCheckWithScriptedAnswers) {
  MakeCurrent();
  profile->UnLockDB();
  fs::remove(Data() + "Songs.db");
  // The probe is a process of its own with its own manager, so it sees only what is on disk.
  test::ProcessResult cancel = test::RunProbe("zvprobe-storage", {"convert-check", "P", "--answer", "2"});
  ASSERT_EQ(cancel.exit_code, 0) << cancel.err;
  EXPECT_EQ(test::ProbeValue(cancel.out, "round 1"), "library ctConvertFIX profile ctNone");
  EXPECT_NE(cancel.out.find("box: Fix Data: "), std::string::npos);
  EXPECT_EQ(test::ProbeValue(cancel.out, "result"), "false");

  // Songs.db is still missing, as the fix was cancelled. An older version outweighs a missing
  // file, so the kind is now ctConvertUP and not ctConvertFIX.
  WriteVersion(Data(), "6.5.1.0", "6.5.1.0");
  // Needs no scripted answer, because an upgrade does not ask.
  test::ProcessResult upgrade = test::RunProbe("zvprobe-storage", {"convert-check", "P"});
  ASSERT_EQ(upgrade.exit_code, 0) << upgrade.err;
  EXPECT_EQ(test::ProbeValue(upgrade.out, "step"), "library ctConvertUP");
  EXPECT_TRUE(std::regex_search(upgrade.out, std::regex(R"(backup: .*/\d{4}\.\d{2}\.\d{2} \d{2}\.\d{2}\.\d{2} \(v6\.5\.1\.0\)\n)")))
      << upgrade.out;
  EXPECT_EQ(test::ProbeValue(upgrade.out, "result"), "true");
}

}  // namespace
}  // namespace zv
