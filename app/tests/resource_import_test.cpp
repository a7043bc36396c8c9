// A video imported through the media list on a new profile carries the
// profile's user: the helper program copies a file in, and then reads its
// details, only for the user on whose computer the file lies. Without that
// user an imported video stayed not ready for good.
#include <gtest/gtest.h>

#include <fstream>

#include "HX.FileDialogs.h"
#include "HX.Files.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileMgr.h"
#include "ZV.FileBuilder6.h"
#include "ZV.PowerPointHelper.h"
#include "ZVctrl.FileSelector.VCL.h"
#include "Zevarinthal.h"
#include "app_env.h"
#include "main.h"
#include "main_doubles.h"
#include "main_form_start.h"
#include "zv_test_support.h"

namespace zv {
namespace {

TEST(ResourceImport, AnImportedVideoIsTheProfileUsersToCopyIn) {
  test::EnsureAppTestQt();
  test::EnsureShowStartup();
  test::TMainWindowDoubles doubles;
  test::TProfileServices profiles;
  test::TempDir data;
  // The profile with its libraries, as the program's own check makes them.
  test::BeginTestProfiles(data.path(), {"Test"});
  ASSERT_EQ(test::RunProbe("zvprobe-storage", {"createdb", data.file("Test/v6.1/Databases/Data"), "en_US"}).exit_code,
            0);
  std::unique_ptr<TFormZevarinthalMain> form = test::StartMainOnTestProfile(data.path());
  ASSERT_TRUE(form->DataLoaded());
  const std::string clip = data.file("clip.mp4");
  std::ofstream(clip) << "not read here";
  auto dialogs = std::make_shared<ThxScriptedFileDialogs>();
  std::shared_ptr<IhxFileDialogs> previous = RegisterFileDialogs(dialogs);
  dialogs->Push({clip, 1, {}});
  // The library writer asks the program's reader whether a file is a deck.
  RegisterPowerPointInfoReader(std::make_shared<ThxPowerPointInfoReader>());
  form->Actions().Execute(u"Action_ResourceVideoAdd");
  RegisterPowerPointInfoReader(nullptr);
  RegisterFileDialogs(previous);

  const std::string folder = AddPathDelimiter(FileMgr().DataPath());
  ThxSQLDB users(folder + DatabaseFileName(ldbUsers), u"", true);
  const int64_t user = users.ExecSQLResultInt(
      FormatSQL(u"SELECT rowid FROM user WHERE user_uid=%s", SingleQuoted(Utf8ToUtf16(FileMgr().UserID()))));
  ASSERT_NE(user, 0);
  ThxSQLDB media(folder + DatabaseFileName(ldbMedia), u"", true);
  EXPECT_EQ(media.ExecSQLResultInt(u"SELECT count(*) FROM media WHERE source_filename IS NOT NULL AND ready=0"), 1);
  EXPECT_EQ(media.ExecSQLResultInt(u"SELECT source_userid FROM media WHERE source_filename IS NOT NULL"), user);
}

}  // namespace
}  // namespace zv
