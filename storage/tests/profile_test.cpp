// Profiles: the profile file and its loading, the profiles manager and its
// refusal of names that are no plain file names, and the lock protocol over
// the locks folder, against lock files held by other processes.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "../../foundation/tests/scripted_dialogs.h"
#include "HX.OptionsFile.h"
#include "HX.Strings.h"
#include "Platform.Ticks.h"
#include "filemgr_fixture.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using test::FileMgrTest;
using test::HeldFile;
using test::ProbeProcess;

// Compared whole with the shown text, so the two blanks between the sentences and the final full
// stop count.
const std::u16string kNameTaken = u"This profile name already exists.  Please try a different name.";
const std::u16string kNameInvalid =
    u"A Profile name cannot contain any of the following characters:\r\n\\ / : * ? \" < > |";

// Fixture for the profile tests. The tests go through one file manager and a scripted dialog that
// records the messages shown and can be given answers. Profiles() builds a new manager for every
// call, so what one call sees of an earlier one has come through the profiles folder or the shared
// file manager, not through a kept manager object.
class ProfileTest : public FileMgrTest {
 protected:
  void SetUp() override {
    mgr = QuietMgr();
    dialog = test::ScriptedMessageDlg::Register();
  }
  void TearDown() override { dialog.reset(); }

  TzvProfilesMgr Profiles() const { return TzvProfilesMgr(mgr.get()); }
  // Writes the profile file directly, past the checks of the profiles manager, so a test can store
  // an empty location or empty options. No locale key is written, and LoadResults relies on that
  // to see the default locale.
  void WriteProfile(const std::string& name, const std::string& location, const std::string& options) const {
    ThxOptionsFile file(mgr->ProfilesPath() + name + ".zvp", false);
    file.SetTree(u"Profile");
    file.WriteString(u"Id", u"1-id");
    file.WriteString(u"AppInstDataDir", Utf8ToUtf16(location));
    file.WriteString(u"Options", Utf8ToUtf16(options));
    file.SaveChanges();
  }
  // Gives the texts of the messages recorded since Shown was last cleared, so comparing the whole
  // list checks their number and order too.
  std::vector<std::u16string> Warnings() const {
    std::vector<std::u16string> texts;
    for (const test::ShownMessage& m : dialog->Shown) texts.push_back(m.Msg);
    return texts;
  }

  std::unique_ptr<TzvFileMgr> mgr;
  std::shared_ptr<test::ScriptedMessageDlg> dialog;
};

// ---- The profile file and loading

TEST_F(ProfileTest, LoadResults) {
  WriteProfile("NoLocation", "", "Main");
  WriteProfile("NoOptions", Location("a"), "");
  WriteProfile("Good", Location("b"), "Main");
  // 2 means that no profile was found under the name or that the name is no plain file name, 3 an
  // empty location, 4 empty options, 0 a loaded profile. "../Profiles/Good" could lead back to the
  // existing Good.zvp if it were simply joined to the folder, yet it has to give 2.
  const std::pair<const char*, int> cases[] = {
      {"Missing", 2}, {"NoLocation", 3}, {"NoOptions", 4}, {"Good", 0}, {"../Profiles/Good", 2}, {"", 2}};
  for (const auto& [name, result] : cases) {
    // A new object for each case, so the state checked below cannot come from the case before.
    TzvProfile profile(mgr.get());
    EXPECT_EQ(profile.LoadByName(name), result) << name;
    EXPECT_EQ(profile.Valid(), result == 0) << name;
    EXPECT_EQ(profile.CurrentProfile(), result == 0 ? name : "") << name;
  }
  TzvProfile good(mgr.get());
  // LoadByFile takes the file name with its extension, where LoadByName takes the bare profile
  // name.
  ASSERT_EQ(good.LoadByFile("Good.zvp"), 0);
  EXPECT_EQ(good.ProfileUID(), "1-id");
  EXPECT_EQ(good.DesiredLocale(), "{hxNoLocaleSelected}") << "the default when the key is missing";
  EXPECT_EQ(good.SharedDataInstPath(), Location("b") + "v6.1/");
}

TEST_F(ProfileTest, ADataLocationTheUserCannotWriteLoadsAsFive) {
  // The folder is made by the user running the test, so the ordinary user below meets a folder
  // that exists and belongs to somebody else.
  ForceDirectories(Location("locked"));
  WriteProfile("Locked", Location("locked"), "Main");
  // These bits add up to 0755: the owner may write, others may list and enter.
  const fs::perms open_folder = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec;
  fs::permissions(home.path(), open_folder, fs::perm_options::replace);  // readable, not writable, by others
  const int result = test::RunAsOrdinaryUser([&] {
    TzvProfile profile(mgr.get());
    const int loaded = profile.LoadByName("Locked");
    // Both answers travel back in one int: result 5 on a profile that is not valid gives 50, on a
    // valid one it would give 51. No such sum is -1, which is kept for the case that the user
    // could not be changed.
    return loaded * 10 + (profile.Valid() ? 1 : 0);
  });
  if (result == -1) GTEST_SKIP() << "becoming another user needs root";
  EXPECT_EQ(result, 50) << "result 5, and the profile is not valid";
}

TEST_F(ProfileTest, ADataLocationWithoutTrailingDelimiterGetsOne) {
  std::string location = Location("plain");
  // Location() ends with a delimiter, and this takes it off. If loading did not put it back, the
  // path checked below would end in "plainResources/".
  location.pop_back();
  WriteProfile("Plain", location, "Main");
  TzvProfile profile(mgr.get());
  ASSERT_EQ(profile.LoadByName("Plain"), 0);
  EXPECT_EQ(profile.ResourceRoot(), Location("plain") + "Resources/");
}

TEST_F(ProfileTest, SavedProfilesGetAnIdAndTheirFoldersAndReadBack) {
  // The test does not make the church folder beforehand, so the "Sunday" folder found below comes
  // from saving the profile.
  ASSERT_TRUE(Profiles().CreateNewProfile("Church", Location("church"), "Sunday", "de_DE", true));
  const TzvProfileRec rec = Profiles().GetProfileDataByName("Church");
  // regex_match has to cover the whole string: "1-" and then lower-case hex digits in groups of 8,
  // 4, 4, 4 and 12. Braces or capital letters around or in the id would fail.
  EXPECT_TRUE(std::regex_match(rec.Id, std::regex("1-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")))
      << rec.Id;
  EXPECT_EQ(rec.Name, "Church");
  EXPECT_EQ(rec.DataInstPath, Location("church"));
  EXPECT_EQ(rec.Options, "Sunday");
  EXPECT_EQ(rec.DesiredLocale, "de_DE");
  EXPECT_TRUE(DirectoryExists(Location("church") + "Sunday"));
  EXPECT_TRUE(Profiles().ProfileExistsByName("Church"));
  EXPECT_TRUE(Profiles().ProfileExistsByFile(mgr->ProfilesPath() + "Church.zvp"));

  // Asking for an unknown profile does not fail. It gives a record with an empty id and the
  // default locale, so a caller tells it from a stored one by the empty fields.
  const TzvProfileRec missing = Profiles().GetProfileDataByName("Nobody");
  EXPECT_EQ(missing.Id, "");
  EXPECT_EQ(missing.DesiredLocale, "{hxNoLocaleSelected}");
  EXPECT_FALSE(Profiles().ProfileExistsByName("Nobody")) << "reading does not create the file";
}

// ---- The profiles manager

TEST_F(ProfileTest, NextProfileNameSkipsTakenNames) {
  // The first proposal has no number and the next one starts at 2. The call just proposes a name;
  // it is the profile made after it that moves the next proposal on.
  EXPECT_EQ(Profiles().GetNextProfileName(), "New Profile");
  MakeProfile(*mgr, "New Profile");
  EXPECT_EQ(Profiles().GetNextProfileName(), "New Profile (2)");
  MakeProfile(*mgr, "New Profile (2)");
  EXPECT_EQ(Profiles().GetNextProfileName(), "New Profile (3)");
}

TEST_F(ProfileTest, ATakenNameIsRefusedWithAWarning) {
  MakeProfile(*mgr, "Main");
  EXPECT_FALSE(Profiles().CreateNewProfile("Main", Location("other"), "X", "", true));
  ASSERT_EQ(dialog->Shown.size(), 1u);
  EXPECT_EQ(dialog->Shown[0].Msg, kNameTaken);
  EXPECT_EQ(dialog->Shown[0].Title, u"Warning");
  EXPECT_EQ(dialog->Shown[0].RightButtons, (ThxDlgButtons{{u"OK", mrOk}}));
  // MakeProfile puts the data in Location("loc") when no other folder is given, so finding it here
  // shows that the refused call did not overwrite the first file.
  EXPECT_EQ(Profiles().GetProfileDataByName("Main").DataInstPath, Location("loc"));
}

TEST_F(ProfileTest, NamesThatAreNoPlainFileNamesAreRefusedByEveryOperation) {
  // A file one level above the profiles folder, which "../x" would reach.
  const std::string outside = ExcludeTrailingPathDelimiter(mgr->ProfilesPath());
  // ExtractFilePath cuts off the last path part and keeps the delimiter: a profiles folder
  // "/h/Profiles/" becomes "/h/Profiles" and then "/h/", which gives "/h/victim.zvp".
  const std::string victim = ExtractFilePath(outside) + "victim.zvp";
  // The file has both a location and options. If a name did reach it, loading would get past
  // results 3 and 4, and the location read below would not be empty.
  test::WriteFile(victim, "[Profile]\nAppInstDataDir=/x/\nOptions=o\n");
  for (const std::string name : {"../victim", "a/b", "..", ".", "", "c:d", "a*b", "q?", "x|y", "<v>", "a\\b"}) {
    SCOPED_TRACE(name);
    // Cleared for each name, because the check below compares the whole list and expects exactly
    // one warning.
    dialog->Shown.clear();
    EXPECT_FALSE(Profiles().CreateNewProfile(name, Location("n"), "Main", "", false));
    // Checked straight after the create call, so messages from the calls further down cannot mix
    // in.
    EXPECT_EQ(Warnings(), std::vector<std::u16string>{kNameInvalid});
    EXPECT_FALSE(Profiles().SaveProfileData({"", name, Location("n"), "Main", ""}, false));
    EXPECT_FALSE(Profiles().DeleteProfileByName(name));
    EXPECT_FALSE(Profiles().ProfileExistsByName(name));
    EXPECT_EQ(Profiles().GetProfileDataByName(name).DataInstPath, "");
    TzvProfile profile(mgr.get());
    EXPECT_EQ(profile.LoadByName(name), 2);
    EXPECT_FALSE(Profiles().UpdateProfile("Existing", name, Location("n"), "Main", ""));
    EXPECT_EQ(mgr->LoadProfileByName(name), 2);
  }
  EXPECT_FALSE(Profiles().DeleteProfileByFile("../victim.zvp"));
  EXPECT_TRUE(FileExists(victim)) << "nothing outside the profiles folder was touched";
  // An empty list shows that none of the refused creates, saves and updates left a profile file
  // behind.
  EXPECT_TRUE(Profiles().GetProfilesList().empty());
}

TEST_F(ProfileTest, UpdateRenamesRewritesAndRefuses) {
  MakeProfile(*mgr, "Main");
  MakeProfile(*mgr, "Other");
  // Taken before the rename, since the old name is gone afterwards and the id could no longer be
  // read under it.
  const std::string id = Profiles().GetProfileDataByName("Main").Id;

  EXPECT_TRUE(Profiles().UpdateProfile("Main", "Renamed", Location("new"), "Evening", "fr_FR"));
  EXPECT_FALSE(Profiles().ProfileExistsByName("Main"));
  TzvProfileRec rec = Profiles().GetProfileDataByName("Renamed");
  EXPECT_EQ(rec.Id, id) << "the id goes with the file";
  EXPECT_EQ(rec.DataInstPath, Location("new"));
  EXPECT_EQ(rec.Options, "Evening");
  EXPECT_EQ(rec.DesiredLocale, "fr_FR");
  EXPECT_FALSE(DirectoryExists(Location("new"))) << "an update creates no folders";

  std::string bare = Location("bare");
  bare.pop_back();
  // Two rules meet here. A name counts as taken in any letter case, but a profile's own name in
  // another case must not block its renaming. And the location given without its delimiter is
  // stored with one, as the check of Location("bare") shows.
  EXPECT_TRUE(Profiles().UpdateProfile("Renamed", "RENAMED", bare, "Evening", ""));
  EXPECT_EQ(Profiles().GetProfilesList(), (std::vector<std::string>{"Other", "RENAMED"}))
      << "a change of letter case renames the file, no copy stays";
  EXPECT_EQ(Profiles().GetProfileDataByName("RENAMED").DataInstPath, Location("bare"));

  EXPECT_FALSE(Profiles().UpdateProfile("RENAMED", "Other", Location("x"), "E", ""));
  // The dialog was not cleared in this test, so a single warning also proves that the two
  // successful updates showed none.
  EXPECT_EQ(Warnings(), std::vector<std::u16string>{kNameTaken});
  EXPECT_EQ(Profiles().GetProfileDataByName("Other").DataInstPath, Location("loc")) << "never replaced";
  EXPECT_TRUE(Profiles().ProfileExistsByName("RENAMED"));
}

TEST_F(ProfileTest, ListsAreSortedAsNumbersAndInstancesAreRecognised) {
  // Compared as text, "P10" would come before "P2"; the digits have to be compared as a number to
  // give 1, 2, 10.
  for (const char* name : {"P10", "P2", "P1"}) MakeProfile(*mgr, name);
  EXPECT_EQ(Profiles().GetProfilesList(), (std::vector<std::string>{"P1", "P2", "P10"}));

  const std::string d = Location("inst");
  // An options set is a folder ending in ".zvo", and the list gives its name without that ending.
  // The current layout keeps the sets below "v6.1/", the old one directly below the data folder,
  // so the two lists do not mix.
  for (const char* set : {"Set 10", "Set 9"}) ForceDirectories(d + "v6.1/Options/" + set + ".zvo/");
  ForceDirectories(d + "Options/Old.zvo/");
  EXPECT_EQ(Profiles().GetOptionsList(d), (std::vector<std::string>{"Set 9", "Set 10"}));
  EXPECT_EQ(Profiles().GetOldOptionsList(d), (std::vector<std::string>{"Old"}));

  ForceDirectories(d + "Resources/");
  ForceDirectories(d + "v6.1/Databases/");
  EXPECT_FALSE(Profiles().ValidProfileInstance(d)) << "the databases folder is empty";
  // An empty file is enough: the check wants the databases folder to contain something and does
  // not read it.
  test::WriteFile(d + "v6.1/Databases/users.db", "");
  EXPECT_TRUE(Profiles().ValidProfileInstance(d));
  EXPECT_FALSE(Profiles().ValidOldProfileInstance(d));
  // The old layout is recognised by "Databases/Data/" directly below the data folder, here even
  // while that folder is empty.
  ForceDirectories(d + "Databases/Data/");
  EXPECT_TRUE(Profiles().ValidOldProfileInstance(d));
}

// ---- The lock protocol

class LockTest : public ProfileTest {
 protected:
  void SetUp() override {
    // Has to come first, because it makes the file manager that the next two lines use.
    ProfileTest::SetUp();
    MakeProfile(*mgr, "P");
    profile = LoadedProfile(*mgr, "P");
    locks = profile->LocksPath();
  }
  std::string Client(int n) const { return locks + "Client (" + std::to_string(n) + ").ulck"; }
  std::vector<std::string> LockFiles() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(locks)) names.push_back(e.path().filename().string());
    // The order of a directory listing is unspecified, so the names are sorted before they are
    // compared. The sort goes by character code with capitals first, which puts "Protocol.elck"
    // before "profile.lck" in the lists below.
    std::sort(names.begin(), names.end());
    return names;
  }
  // A probe holding the lock type on profile P until told to end.
  std::unique_ptr<ProbeProcess> Holder(const std::string& type, std::string& client) const {
    auto holder = std::make_unique<ProbeProcess>(std::vector<std::string>{"lock", "P", type, "--hold", "120"});
    // The ASSERT macros return without a value and so cannot be used in a function that returns
    // the process; a failure here is recorded and the test goes on.
    EXPECT_EQ(holder->ValueOf("result"), "true");
    client = holder->ValueOf("client");
    // Waits until the probe reports that it holds the lock. Without this a test could try its own
    // lock too early.
    EXPECT_FALSE(holder->WaitForLine("holding:").empty());
    return holder;
  }

  // Belongs to the derived fixture, so it is destroyed, and its lock released, before the file
  // manager in the base class that it was loaded from.
  std::unique_ptr<TzvProfile> profile;
  std::string locks;
};

TEST_F(LockTest, AFreshLocksFolderGetsTheProtocolByteAndTheFirstClient) {
  ASSERT_TRUE(profile->LockDB(pltUseLock));
  EXPECT_EQ(profile->LockDBErrorNo(), 0);
  EXPECT_EQ(test::ReadFile(locks + "Protocol.elck"), std::string(1, '\1'));
  EXPECT_EQ(profile->DBClientFileName(), Client(1));
  EXPECT_EQ(LockFiles(), (std::vector<std::string>{"Client (1).ulck", "Protocol.elck"}));
  profile->UnLockDB();
  EXPECT_EQ(LockFiles(), (std::vector<std::string>{"Protocol.elck"})) << "the client file goes with the lock";
  EXPECT_EQ(profile->HeldLockType(), pltNone);
  profile->UnLockDB();  // nothing held: nothing happens
}

TEST_F(LockTest, ClientNumbersAreTheLowestFreeComparedAsNumbers) {
  struct Case {
    std::vector<int> held;
    int expected;
  };
  // The lowest gap wins: with 1, 2 and 10 held it is 3, with 1 and 3 held it is 2. The 10 is there
  // because as text it sorts between 1 and 2.
  const Case cases[] = {{{1, 2, 10}, 3}, {{2}, 1}, {{1, 3}, 2}, {{}, 1}};
  // A lock that meets other clients without the protocol byte fails with 3, so the byte has to be
  // in place before the held files below appear.
  ASSERT_TRUE(profile->LockDB(pltUseLock));  // the protocol byte is set once
  profile->UnLockDB();
  for (const Case& c : cases) {
    // Lives inside the loop, so the files of one case are let go before the next case begins.
    std::vector<std::unique_ptr<HeldFile>> held;
    for (int n : c.held) held.push_back(std::make_unique<HeldFile>(Client(n)));
    ProbeProcess probe({"lock", "P", "use"});
    EXPECT_EQ(probe.ValueOf("result"), "true");
    EXPECT_EQ(probe.ValueOf("client"), "Client (" + std::to_string(c.expected) + ").ulck");
    EXPECT_EQ(probe.Wait(), 0);
  }
}

TEST_F(LockTest, ClientFilesOfEndedProcessesAreRemovedAndTheirNumbersTakenAgain) {
  test::WriteFile(Client(4), "");  // left behind long ago
  std::string killed_client;
  auto killed = Holder("use", killed_client);
  EXPECT_EQ(killed_client, "Client (1).ulck") << "the stale file counts for nobody";
  // Taking a lock clears away client files that no living process holds, which is why number 4 is
  // gone and the probe got 1.
  EXPECT_FALSE(FileExists(Client(4)));
  // SIGKILL leaves the process no chance to clean up, whereas the SIGTERM used in other tests lets
  // the holder delete its file.
  killed->Signal(SIGKILL);
  // The system drops a process's open files and locks when it ends, so the wait makes sure they
  // are gone before the next lock is tried.
  killed->Wait();
  ASSERT_TRUE(FileExists(Client(1))) << "a killed process leaves its file behind";

  ASSERT_TRUE(profile->LockDB(pltUseLock));
  EXPECT_EQ(profile->DBClientFileName(), Client(1));
  EXPECT_EQ(LockFiles(), (std::vector<std::string>{"Client (1).ulck", "Protocol.elck"}));
}

TEST_F(LockTest, ExclusiveBesideALivingClientFailsWithFiveAndLeavesTheProtocolFree) {
  std::string client;
  auto holder = Holder("use", client);
  EXPECT_FALSE(profile->LockDB(pltExclusive));
  EXPECT_EQ(profile->LockDBErrorNo(), 5);
  EXPECT_EQ(profile->HeldLockType(), pltNone);
  // The second process must get 5 as well. If the failed attempt still held the protocol file, the
  // probe would wait and end with 2.
  ProbeProcess probe({"lock", "P", "exclusive"});
  EXPECT_EQ(probe.ValueOf("result"), "false");
  EXPECT_EQ(probe.ValueOf("error"), "5");
  EXPECT_EQ(probe.Wait(), 0);
  ASSERT_TRUE(profile->LockDB(pltUseLock)) << "Protocol.elck was closed again";
  EXPECT_EQ(profile->DBClientFileName(), Client(2));
  holder->Signal(SIGTERM);
  EXPECT_EQ(holder->Wait(), 0);
  EXPECT_FALSE(FileExists(locks + client)) << "a leaving holder deletes its client file";
  // With the holder gone and this lock given back no client is left, so the exclusive lock can be
  // had.
  profile->UnLockDB();
  EXPECT_TRUE(profile->LockDB(pltExclusive));
  EXPECT_EQ(profile->HeldLockType(), pltExclusive);
}

TEST_F(LockTest, BesideAHeldExclusiveEveryLockFailsWithTwoAfterAboutFiveSeconds) {
  std::string client;
  auto holder = Holder("exclusive", client);
  // An exclusive lock is held on the protocol file alone and makes no client file, so there is no
  // name to report.
  EXPECT_EQ(client, "");
  // Taken before the probe starts, so its start-up time counts too. The bound checked below lies
  // 100 ms under five seconds and has no upper limit, which keeps a slow machine from failing the
  // test.
  const uint64_t start = platform::MonotonicMs();
  ProbeProcess probe({"lock", "P", "use"});
  EXPECT_EQ(probe.ValueOf("result"), "false");
  EXPECT_EQ(probe.ValueOf("error"), "2");
  EXPECT_EQ(probe.ValueOf("client"), "");
  EXPECT_GE(platform::MonotonicMs() - start, 4900u) << "it kept trying for five seconds";
  EXPECT_EQ(probe.Wait(), 0);
  EXPECT_EQ(LockFiles(), (std::vector<std::string>{"Protocol.elck"}));
  holder->Signal(SIGTERM);
  holder->Wait();
  EXPECT_TRUE(profile->LockDB(pltUseLock));
}

// With the clock held still a retrying open would never see its wait pass:
// each try-once below ends only because it made a single attempt.
TEST_F(LockTest, ATryOnceLockBesideAHeldExclusiveFailsWithTwoAtItsFirstAttempt) {
  ASSERT_TRUE(profile->LockDB(pltExclusive));
  // A second object in the same process is refused just like another process, so the lock does not
  // depend on who owns the file but on which object opened it.
  auto other = LoadedProfile(*mgr, "P");
  // Gives the real clock back when the scope ends, however the test is left; a clock that stayed
  // at 1000 would stall waits in later tests.
  struct TClockHeld {
    TClockHeld() { platform::SetMonotonicOverride(1000); }
    ~TClockHeld() { platform::ClearMonotonicOverride(); }
  } clock_held;
  for (const TzvProfileLockType type : {pltUseLock, pltOptions, pltExclusive}) {
    SCOPED_TRACE(static_cast<int>(type));
    EXPECT_FALSE(other->LockDB(type, 0));
    EXPECT_EQ(other->LockDBErrorNo(), 2);
    EXPECT_EQ(other->HeldLockType(), pltNone);
    EXPECT_EQ(other->DBClientFileName(), "");
  }
  EXPECT_EQ(LockFiles(), (std::vector<std::string>{"Protocol.elck"})) << "the failed tries left no client files";
  EXPECT_EQ(profile->HeldLockType(), pltExclusive) << "the holder kept its lock";
  profile->UnLockDB();
  EXPECT_TRUE(other->LockDB(pltUseLock, 0)) << "once free, the first attempt takes it";
  EXPECT_EQ(other->DBClientFileName(), Client(1));
}

TEST_F(LockTest, OptionsAreHeldByOneProcessAndAFailureLeavesNothingHeld) {
  // The options lock is the use lock with one file more: it takes a client number as well as
  // "profile.lck".
  ASSERT_TRUE(profile->LockDB(pltOptions));
  EXPECT_EQ(profile->DBOptionsFileName(), locks + "profile.lck");
  EXPECT_EQ(LockFiles(), (std::vector<std::string>{"Client (1).ulck", "Protocol.elck", "profile.lck"}));

  auto second = LoadedProfile(*mgr, "P");
  EXPECT_FALSE(second->LockDB(pltOptions));
  // Error 6 tells a busy options file from the 5 of other living clients and the 2 of a busy
  // protocol file.
  EXPECT_EQ(second->LockDBErrorNo(), 6);
  EXPECT_EQ(second->DBClientFileName(), "");
  EXPECT_EQ(LockFiles(), (std::vector<std::string>{"Client (1).ulck", "Protocol.elck", "profile.lck"}))
      << "the second object's client file went with its failure";
  EXPECT_TRUE(second->LockDB(pltUseLock)) << "using the databases beside the options holder";
  profile.reset();  // destruction releases
  // The first object's two files are gone, while the second keeps number 2: a client number does
  // not move up when a lower one becomes free.
  EXPECT_EQ(LockFiles(), (std::vector<std::string>{"Client (2).ulck", "Protocol.elck"}));
}

TEST_F(LockTest, WithoutTheProtocolByteOtherClientsMeanAForeignProtocol) {
  test::WriteFile(locks + "Protocol.elck", std::string(1, '\0'));
  HeldFile other(Client(1));
  EXPECT_FALSE(profile->LockDB(pltUseLock));
  EXPECT_EQ(profile->LockDBErrorNo(), 3);
  // The byte stays 0. Setting it while a client of another protocol is at work would tell the next
  // process that everybody follows this one.
  EXPECT_EQ(test::ReadFile(locks + "Protocol.elck"), std::string(1, '\0'));
}

TEST_F(LockTest, TheOldLayoutLockIsTakenFirstAndHoldsNothingAfterwards) {
  ForceDirectories(profile->OldDatabaseRootPath());
  {
    HeldFile old(profile->OldDatabaseRootPath() + "dbInfo.dat");
    EXPECT_FALSE(profile->LockDB(pltExclusiveWithOld));
    EXPECT_EQ(profile->LockDBErrorNo(), 1);
  }
  // This lock type returns false even when the old file is free. Error 0 then means that nobody
  // holds the old layout and 1 that somebody does, so a caller has to look at the number and not
  // at the result.
  EXPECT_FALSE(profile->LockDB(pltExclusiveWithOld));
  EXPECT_EQ(profile->LockDBErrorNo(), 0);
  EXPECT_TRUE(profile->LockDB(pltExclusive)) << "nothing stayed held";
}

// ---- Locking with messages

TEST_F(LockTest, MessagesNameTheCauseAndRetryUntilCancelled) {
  std::string client;
  auto holder = Holder("use", client);
  // The silent call below shows no dialog and so does not use up this answer; it is still waiting
  // for the first message of the second call.
  dialog->Answer(mrRetry);  // then the default, Cancel
  EXPECT_FALSE(profile->LockDBMsg(*mgr, pltExclusive));
  ASSERT_EQ(dialog->Shown.size(), 0u) << "a silent file manager shows nothing and gives up at once";

  mgr->SetSilentMode(false);
  EXPECT_FALSE(profile->LockDBMsg(*mgr, pltExclusive));
  ASSERT_EQ(dialog->Shown.size(), 2u) << "Retry tried again, Cancel gave up";
  for (const test::ShownMessage& m : dialog->Shown) {
    EXPECT_EQ(m.Title, u"Database Access Error");
    EXPECT_EQ(m.Type, mtWarning);
    EXPECT_TRUE(m.LeftButtons.empty());
    EXPECT_EQ(m.RightButtons, (ThxDlgButtons{{u"Retry", mrRetry}, {u"Cancel", mrCancel}}));
    EXPECT_EQ(m.DefaultResult, mrCancel);
    EXPECT_EQ(m.Msg,
              u"It appears that other users are accessing this database. Make sure all other users are logged out "
              u"of Zevarinthal and then try again.");
  }
  dialog->Shown.clear();
  EXPECT_TRUE(profile->LockDBMsg(*mgr, pltUseLock));
  EXPECT_TRUE(dialog->Shown.empty());
}

TEST_F(LockTest, MessageTextsOfTheOtherCauses) {
  mgr->SetSilentMode(false);
  // Gives the text when exactly one message was shown, otherwise a text such as "(2 messages)", so
  // a failed comparison prints the count. No answer is scripted here, so the default Cancel ends
  // the retrying after one message.
  const auto shown = [&](TzvProfileLockType type) {
    dialog->Shown.clear();
    EXPECT_FALSE(profile->LockDBMsg(*mgr, type));
    return dialog->Shown.size() == 1 ? dialog->Shown[0].Msg : u"(" + Utf8ToUtf16(std::to_string(dialog->Shown.size())) + u" messages)";
  };
  {
    test::WriteFile(locks + "Protocol.elck", std::string(1, '\0'));
    HeldFile other(Client(1));
    EXPECT_EQ(shown(pltUseLock),
              u"This database is currently being accessed by someone on a MAC not using the SMB protocol.");
  }
  {
    // The protocol byte is still 0, but no other client is held any more, so the lock gets past
    // that step and fails at the options file instead.
    HeldFile options(locks + "profile.lck");
    EXPECT_EQ(shown(pltOptions),
              u"This database is currently being updated by another process and cannot be open at this time.");
  }
  {
    ForceDirectories(Client(1));  // a client file that cannot be opened
    EXPECT_EQ(shown(pltUseLock), u"There was a general error when trying to obtain a lock on the database.");
  }
}

}  // namespace
}  // namespace zv
