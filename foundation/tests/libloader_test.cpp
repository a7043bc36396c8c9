/*
 * Checks how shared libraries are found, loaded and bound to function pointers at run time. The
 * SQLite tests swap a process-wide binding for the system library, an absent file and a library
 * that lacks a function, then look at the error text and the pointers. The other tests cover path
 * building, the per-item hooks of the loader, SQLite result texts and the ICU check.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "HX.ICULib.h"
#include "HX.LibLoader.h"
#include "HX.SQLite3Lib.h"

namespace zv {

class SQLiteBinding : public ::testing::Test {
 protected:
  // Binds the default library again, also after a failed assertion, so that a test's failed
  // binding does not reach the tests after it.
  void TearDown() override { ThxSQLite3Dependecies::ReloadForTesting(""); }
};

TEST_F(SQLiteBinding, SystemLibraryBindsEveryFunction) {
  ThxSQLite3Dependecies::ReloadForTesting("");
  EXPECT_NO_THROW(ThxSQLite3Dependecies::CheckForErrors());
  // The next line calls through this pointer, so a null must end the test here.
  ASSERT_NE(SQLite3().sqlite3_libversion, nullptr);
  EXPECT_EQ(std::string(SQLite3().sqlite3_libversion()).substr(0, 2), "3.");
  EXPECT_NE(SQLite3().sqlite3_bind_blob, nullptr);
}

TEST_F(SQLiteBinding, MissingLibraryNamesItsFile) {
  ThxSQLite3Dependecies::ReloadForTesting("/nonexistent/libsqlite3.so.0");
  try {
    ThxSQLite3Dependecies::CheckForErrors();
    FAIL() << "expected LibraryLoadException";
  } catch (const LibraryLoadException& e) {
    EXPECT_STREQ(e.what(), "\r\nUnable to load library(s). \r\n/nonexistent/libsqlite3.so.0");
  }
  EXPECT_EQ(SQLite3().sqlite3_open_v2, nullptr);
}

TEST_F(SQLiteBinding, LibraryLackingAFunctionFailsWithoutFileName) {
  // The environment must name a library that loads but lacks a needed function; with the variable
  // unset the test fails instead of being skipped.
  const char* fake = std::getenv("ZV_FAKE_SQLITE_MISSING");
  ASSERT_NE(fake, nullptr);
  ThxSQLite3Dependecies::ReloadForTesting(fake);
  try {
    ThxSQLite3Dependecies::CheckForErrors();
    FAIL() << "expected LibraryLoadException";
  } catch (const LibraryLoadException& e) {
    // The file itself did load, so the message is the bare heading with its trailing blank.
    EXPECT_STREQ(e.what(), "\r\nUnable to load library(s). ");
  }
  EXPECT_EQ(SQLite3().sqlite3_free, nullptr) << "a failed binding keeps no pointers";
}

TEST(LibLoader, FileNames) {
  const std::string prog = ThxLibLoader::ProgramFolder();
  ASSERT_EQ(prog.back(), '/');
  // Without a folder the name stays bare, an absolute folder gains a slash if it has none, and a
  // relative one is resolved against the program's folder.
  EXPECT_EQ(ThxLibLoader::LibraryFileName("", "libz.so.1"), "libz.so.1");
  EXPECT_EQ(ThxLibLoader::LibraryFileName("/opt/x", "liba.so"), "/opt/x/liba.so");
  EXPECT_EQ(ThxLibLoader::LibraryFileName("/opt/x/", "liba.so"), "/opt/x/liba.so");
  EXPECT_EQ(ThxLibLoader::LibraryFileName("ext", "liba.so"), prog + "ext/liba.so");
}

TEST(LibLoader, CanFailAndCanLoad) {
  std::vector<ThxModuleHandle> handles;
  std::string errors;
  // Three outcomes in one call: item 0 cannot load but is allowed to fail, item 1 is held back by
  // CanLoad, and item 2 loads and runs its Fixup. Handles match items by index, so the first two
  // slots stay null.
  std::vector<ThxLibItem> items(3);
  items[0].Name = "/nonexistent/a.so";
  items[0].CanFail = [](int) { return true; };
  items[1].Name = "/nonexistent/b.so";
  items[1].CanLoad = [](int) { return false; };
  items[2].Name = "libz.so.1";
  bool fixed = false;
  items[2].Fixup = [&](ThxModuleHandle h) {
    // The symbol is looked up and not called, so this signature need not match the real one.
    void (*fn)() = nullptr;
    fixed = ThxLibLoader::FixupStub(h, "zlibVersion", fn);
    return fixed;
  };
  EXPECT_TRUE(ThxLibLoader::Load("", handles, errors, items));
  EXPECT_TRUE(fixed);
  EXPECT_EQ(errors, "");
  EXPECT_EQ(handles[0], nullptr);
  EXPECT_EQ(handles[1], nullptr);
  EXPECT_NE(handles[2], nullptr);
  ThxLibLoader::Unload(handles, items);
  EXPECT_EQ(handles[2], nullptr);
}

TEST(LibLoader, ResultTexts) {
  EXPECT_EQ(SQLiteResultText(5), "The database file is locked");
  EXPECT_EQ(SQLiteResultText(19), "Abort due to contraint violation");
  EXPECT_EQ(SQLiteResultText(101), "sqlite_step() has finished executing");
  EXPECT_EQ(SQLiteResultText(42), "Unknown DB error (42)");
}

TEST(ICU, CheckPasses) { EXPECT_NO_THROW(ThxICUDependecies::CheckForErrors()); }

}  // namespace zv
