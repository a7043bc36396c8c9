// A video or presentation imported through its list on a new profile
// carries the profile's user: the helper program copies a file in (and then
// reads a video's details) only for the user on whose computer the file
// lies. Without that user an imported file stayed not ready for good.
#include <gtest/gtest.h>

#include <fstream>

#include "HX.FileDialogs.h"
#include "HX.Files.h"
#include "HX.HelperConnection.h"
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

TEST(ResourceImport, AnImportedFileIsTheProfileUsersToCopyIn) {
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
  const std::string folder = AddPathDelimiter(FileMgr().DataPath());
  ThxSQLDB users(folder + DatabaseFileName(ldbUsers), u"", true);
  const int64_t user = users.ExecSQLResultInt(
      FormatSQL(u"SELECT rowid FROM user WHERE user_uid=%s", SingleQuoted(Utf8ToUtf16(FileMgr().UserID()))));
  ASSERT_NE(user, 0);

  const struct {
    const char16_t* Action;
    const char* File;
    int Database;
    const char16_t* Table;
  } cases[] = {
      {u"Action_ResourceVideoAdd", "clip.mp4", ldbMedia, u"media"},
      {u"Action_ResourcePresentationImport", "talk.zvpx", ldbPresentations, u"file_item"},
  };
  auto dialogs = std::make_shared<ThxScriptedFileDialogs>();
  std::shared_ptr<IhxFileDialogs> previous = RegisterFileDialogs(dialogs);
  // The library writer asks the program's reader whether a file is a deck.
  RegisterPowerPointInfoReader(std::make_shared<ThxPowerPointInfoReader>());
  for (const auto& c : cases) {
    const std::string file = data.file(c.File);
    std::ofstream(file) << "not read here";
    dialogs->Push({file, 1, {}});
    form->Actions().Execute(c.Action);
    ThxSQLDB library(folder + DatabaseFileName(c.Database), u"", true);
    const std::u16string imported = FormatSQL(u"FROM %s WHERE source_filename=%s AND ready=0", c.Table,
                                              SingleQuoted(Utf8ToUtf16(file)));
    EXPECT_EQ(library.ExecSQLResultInt(u"SELECT count(*) " + imported), 1) << c.File;
    EXPECT_EQ(library.ExecSQLResultInt(u"SELECT source_userid " + imported), user) << c.File;
  }
  RegisterPowerPointInfoReader(nullptr);
  RegisterFileDialogs(previous);
  // The library writer told the helper link of the new rows, which made
  // the link serve the program's pipe in this process: later probes
  // serve it themselves.
  FreeHelperConnection();
}

}  // namespace
}  // namespace zv
