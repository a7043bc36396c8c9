/*
 * Gives the app tests one process-wide environment, registered while the program's static objects
 * are built and so in place before any test runs, plus helpers that tests call for themselves.
 * Profile helpers come in pairs: BeginTestProfiles registers process-wide hooks that
 * EndTestProfiles clears again. The show services, once made, stay for the whole process.
 */
#include "app_env.h"

#include <gtest/gtest.h>

#include "HX.InternetUtils.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.ConvertSettingsBase.h"
#include "ZV.FileMgr.h"
#include "ZV.Options.h"
#include "ZV.PresentationsFile.h"
#include "ZV.ScheduleTestList.h"
#include "ZV.ShowStartup.h"
#include "test_app.h"
#include "zv_services_env.h"
#include "zv_test_support.h"

namespace zv::test {

namespace {

class TAppEnvironment : public TFoundationServices {
 public:
  // The home is made before the services start and dropped after they stop, so they never run
  // without it.
  void SetUp() override {
    FHome = std::make_unique<IsolatedHome>();
    // Offline: the main window's start-up downloads never leave the machine.
    SetNetworkStateSource([] { return 20; });
    TFoundationServices::SetUp();
  }
  void TearDown() override {
    TFoundationServices::TearDown();
    SetNetworkStateSource(nullptr);
    FHome.reset();
  }

 private:
  std::unique_ptr<IsolatedHome> FHome;
};

// The variable exists only for its initialiser, which runs before main; googletest owns and
// deletes the environment.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new TAppEnvironment);

}  // namespace

QApplication& EnsureAppTestQt() { return EnsureApp(); }

void EnsureShowStartup() {
  struct TShared {
    TempDir Transitions;
    // Needs Transitions declared above it: members are initialised in order, and this one reads
    // its path.
    ThxShowStartup Startup{{Transitions.path(), std::string(ZV_DEFAULT_PRESET_FILE)}};
  };
  // One per program, never taken down. Volatile, so that the optimiser keeps
  // the pointer stored where the leak checker finds it.
  static TShared* volatile shared = new TShared;
  (void)shared;
}

void BeginTestProfiles(const std::string& Folder, const std::vector<std::string>& Names) {
  RegisterSettingsConversion();
  RegisterDatabaseCheck(
      [](TzvFileMgr& Mgr, TzvProfile& Profile) { return Profile.LockDBMsg(Mgr, pltUseLock); });
  const TzvProfilesMgr profiles(&FileMgr());
  for (const std::string& name : Names) {
    const std::string location = Folder + "/" + name + "/";
    // A profile of that name left by an earlier test of this process names
    // that test's folder: this test's profile starts from nothing.
    if (profiles.ProfileExistsByName(name) &&
        ExpandDataLocation(profiles.GetProfileDataByName(name).DataInstPath) != ExpandDataLocation(location))
      ASSERT_TRUE(profiles.DeleteProfileByName(name)) << name;
    // Asked again because the profile may just have been deleted; one already at this location is
    // kept with its contents.
    if (!profiles.ProfileExistsByName(name)) {
      ASSERT_TRUE(profiles.CreateNewProfile(name, location, "Main", "en_US", true)) << name;
    }
  }
}

void EndTestProfiles() {
  FinalizeGlobalOptions();
  FinalizeFileMgr();
  RegisterDatabaseCheck(nullptr);
  RegisterConvertSettings(nullptr);
}

bool WriteSongSchedule(const std::string& FileName, int Count) {
  ThxPresentationFile file;
  file.SetCleanUpOnClose(true);
  std::unique_ptr<ThxSQLDB> db = file.CreateDB(&FileMgr());
  // Titles count from 1 and positions from 0: a Count of 2 writes "Song 1" at 0 and "Song 2" at 1.
  for (int i = 0; i < Count; ++i)
    WriteScheduleItem(*db, ptSong, u"Song " + Utf8ToUtf16(std::to_string(i + 1)), 2, i);
  // The database handle is released before the package is saved.
  db.reset();
  const bool saved = file.SaveAs(&FileMgr(), FileName, nullptr);
  file.Close();
  return saved;
}

std::shared_ptr<RecordingMessageDlg> RecordingMessageDlg::Register() {
  auto dialog = std::make_shared<RecordingMessageDlg>();
  // The factory holds only a weak pointer, so the caller must keep the returned one; a shared one
  // here would keep the destructor, which unregisters, from running.
  std::weak_ptr<RecordingMessageDlg> weak = dialog;
  ThxMessageDlg::RegisterDefaultCreateMethod([weak] { return std::shared_ptr<IhxMessageDlg>(weak.lock()); });
  return dialog;
}

RecordingMessageDlg::~RecordingMessageDlg() { ThxMessageDlg::RegisterDefaultCreateMethod(nullptr); }

TModalResult RecordingMessageDlg::hxMessageDlgEx(const std::u16string& Title, const std::u16string& Msg,
                                                 TMsgDlgType AType, const ThxDlgButtons&,
                                                 const ThxDlgButtons&, int32_t, TModalResult DefaultResult) {
  // Recorded before OnShown runs, so the hook finds this message last in Shown.
  Shown.push_back({Title, Msg, AType});
  if (OnShown) OnShown();
  return DefaultResult;
}

std::string ReportAfter(const std::string& Out, const std::string& Line) {
  const size_t at = Out.find("> " + Line + "\n");
  if (at == std::string::npos) return {};
  // The 3 covers "> " and the newline. In "> a\nx\n> b\n", line "a" is found at 0, its report
  // begins at 4, and the result is "x\n", its newline kept by the + 1 below.
  const size_t begin = at + Line.size() + 3;
  const size_t end = Out.find("\n> ", begin);
  return Out.substr(begin, end == std::string::npos ? std::string::npos : end - begin + 1);
}

}  // namespace zv::test
