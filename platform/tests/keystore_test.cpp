/*
 * Checks a key store that keeps each hive in its own JSON file, by writing through one ThxKeyStore
 * and looking at the result through the same object, a fresh one, another process or the raw file.
 * Every test makes an IsolatedHome first and the stores after it, because the hive files are
 * expected below that folder. State passes between stores through the file alone, which is why the
 * tests also cover its permissions, its use by two writers and its damage.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "Platform.KeyStore.h"
#include "zv_test_support.h"

namespace zv::platform {
namespace {

// The mask drops the file type, so a regular file stored as 0100600 compares equal to 0600. When
// stat fails, the zeroed struct gives 0 and the test goes on with a recorded failure.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

TEST(KeyStore, ValuesOfEveryTypeComeBackAsWritten) {
  test::IsolatedHome home;
  ThxKeyStore store(ThxKeyHive::CurrentUser);
  // The values sit at edges a JSON file could blur: non-ASCII text, a negative number, 2^40 which
  // needs more than 32 bits, bytes with a zero and an 0xFF, and an empty text that must come back
  // as a value and not as a missing one.
  const ThxKeyValue values[] = {ThxKeyValue::FromString("Grüße"), ThxKeyValue::FromInteger(-7),
                                ThxKeyValue::FromInt64(int64_t(1) << 40),
                                ThxKeyValue::FromBinary({0x00, 0xFF, 0x10}), ThxKeyValue::FromString("")};
  int i = 0;
  for (const auto& v : values) store.WriteValue("Software\\Zevarinthal", "V" + std::to_string(i++), v);
  ThxKeyValue expand;
  expand.Type = ThxKeyValueType::ExpandString;
  expand.Text = "%HOME%";
  store.WriteValue("Software\\Zevarinthal", "", expand);

  ThxKeyStore again(ThxKeyHive::CurrentUser);  // a fresh object reads the file
  // The counter restarts so that V0 to V4 meet the same array entries as in the writing loop.
  i = 0;
  for (const auto& v : values) EXPECT_EQ(again.ReadValue("Software\\Zevarinthal", "V" + std::to_string(i++)), v);
  EXPECT_EQ(again.ReadValue("Software\\Zevarinthal", ""), expand);
  // Names come in the order they were written: the empty name went in last and is listed last,
  // where sorting would put it first.
  EXPECT_EQ(again.ValueNames("Software\\Zevarinthal"), (std::vector<std::string>{"V0", "V1", "V2", "V3", "V4", ""}));
}

TEST(KeyStore, NamesIgnoreCaseAndPathsIgnoreStraySeparators) {
  test::IsolatedHome home;
  ThxKeyStore store(ThxKeyHive::LocalMachine);
  store.WriteValue("Software\\Zevarinthal\\Settings", "Volume", ThxKeyValue::FromInteger(5));
  EXPECT_EQ(store.ReadValue("\\SOFTWARE\\zevarinthal\\settings\\", "VOLUME"), ThxKeyValue::FromInteger(5));
  // Another spelling addresses the same value. The 5 becomes 6, and the lists still show one entry
  // each, spelled as it was first written.
  store.WriteValue("software\\ZEVARINTHAL\\Settings", "volume", ThxKeyValue::FromInteger(6));
  EXPECT_EQ(store.ValueNames("Software\\Zevarinthal\\Settings"), std::vector<std::string>{"Volume"});
  EXPECT_EQ(store.SubKeyNames("Software"), std::vector<std::string>{"Zevarinthal"});
  EXPECT_EQ(store.ReadValue("Software\\Zevarinthal\\Settings", "Volume"), ThxKeyValue::FromInteger(6));
}

TEST(KeyStore, MissingKeysAndValuesAndTreeOperations) {
  test::IsolatedHome home;
  ThxKeyStore store(ThxKeyHive::CurrentUser);
  // On a store nothing was written to, questions answer with false, no value or an empty list, and
  // do not raise.
  EXPECT_FALSE(store.KeyExists("Software"));
  EXPECT_FALSE(store.ReadValue("Software", "X").has_value());
  EXPECT_TRUE(store.SubKeyNames("Nowhere").empty());
  store.CreateKey("Software\\A\\B");
  EXPECT_TRUE(store.KeyExists("Software\\A"));
  store.WriteValue("Software\\A\\B\\C", "X", ThxKeyValue::FromString("x"));
  // DeleteValue looks in the named key alone. X lies two levels down in A\B\C, so deleting it from
  // A finds nothing.
  EXPECT_FALSE(store.DeleteValue("Software\\A", "X"));
  EXPECT_TRUE(store.DeleteValue("Software\\A\\B\\C", "x"));
  EXPECT_FALSE(store.ReadValue("Software\\A\\B\\C", "X").has_value());
  EXPECT_TRUE(store.DeleteKey("software\\a"));  // with everything below it
  EXPECT_FALSE(store.KeyExists("Software\\A\\B"));
  EXPECT_TRUE(store.KeyExists("Software"));
  EXPECT_FALSE(store.DeleteKey("Software\\A"));
  EXPECT_FALSE(store.DeleteKey(""));
}

TEST(KeyStore, HivesAreSeparatePrivateFiles) {
  test::IsolatedHome home;
  ThxKeyStore user(ThxKeyHive::CurrentUser), machine(ThxKeyHive::LocalMachine), classes(ThxKeyHive::ClassesRoot);
  user.WriteValue("K", "V", ThxKeyValue::FromInteger(1));
  EXPECT_FALSE(machine.ReadValue("K", "V").has_value());
  EXPECT_FALSE(classes.KeyExists("K"));
  EXPECT_EQ(user.FileName(), home.path() + "/config/zevarinthal/registry/HKEY_CURRENT_USER.json");
  // Only the owner may read the file or enter its folder, unlike the machine hive, which others
  // can read.
  EXPECT_EQ(ModeOf(user.FileName()), 0600u);
  EXPECT_EQ(ModeOf(home.path() + "/config/zevarinthal/registry"), 0700u);
}

TEST(KeyStore, TheMachineHiveIsCommonReadableByEveryoneAndWrittenOnlyByAnAdministrator) {
  test::IsolatedHome home;
  ThxKeyStore machine(ThxKeyHive::LocalMachine);
  EXPECT_EQ(machine.FileName(), home.path() + "/common/zevarinthal/registry/HKEY_LOCAL_MACHINE.json");
  machine.WriteValue("Software\\Zevarinthal", "Installed", ThxKeyValue::FromInteger(1));
  EXPECT_EQ(ModeOf(machine.FileName()), 0644u);
  EXPECT_EQ(ModeOf(home.path() + "/common/zevarinthal/registry"), 0755u);
  if (geteuid() != 0) GTEST_SKIP() << "another user's view needs root";
  // Without search permission on the home folder, the other user would fail there and the hive's
  // own permissions would not be reached.
  ASSERT_EQ(chmod(home.path().c_str(), 0755), 0);  // the test's common folder, reachable by all
  const std::string before = test::ReadFile(machine.FileName());
  // The code returned names the first step that went wrong. Reading comes first: once it works,
  // the refusals that follow come from missing write permission and not from a path out of reach.
  const int code = test::RunAsOrdinaryUser([] {
    ThxKeyStore store(ThxKeyHive::LocalMachine);
    if (store.ReadValue("Software\\Zevarinthal", "Installed") != ThxKeyValue::FromInteger(1)) return 1;
    try {
      store.WriteValue("Software\\Zevarinthal", "Installed", ThxKeyValue::FromInteger(2));
      return 2;
    } catch (const EKeyStoreAccessDenied&) {
    }
    try {
      store.DeleteKey("Software");
      return 3;
    } catch (const EKeyStoreAccessDenied&) {
    }
    return 0;
  });
  EXPECT_EQ(code, 0) << "1: not readable, 2: written, 3: deleted";
  // Comparing the bytes also catches a refused write that had changed part of the file.
  EXPECT_EQ(test::ReadFile(machine.FileName()), before);
}

// Each process writes 40 names of its own, child0 to child39 and parent0 to parent39, so 80 must
// remain. A writer that loaded the hive, and saved it after the other had saved, would drop names
// and leave fewer.
TEST(KeyStore, ConcurrentWritersFromTwoProcessesLoseNothing) {
  test::IsolatedHome home;
  constexpr int kWrites = 40;
  pid_t child = fork();
  ASSERT_GE(child, 0);
  const char* who = child == 0 ? "child" : "parent";
  {
    ThxKeyStore store(ThxKeyHive::CurrentUser);
    for (int i = 0; i < kWrites; ++i) store.WriteValue("Shared", std::string(who) + std::to_string(i), ThxKeyValue::FromInteger(i));
  }
  // The child leaves without running destructors, so home is cleaned up by the parent alone, which
  // still needs the hive file.
  if (child == 0) _exit(0);
  int status = 0;
  // Counting before the child has ended could miss names it has yet to write.
  waitpid(child, &status, 0);
  ThxKeyStore store(ThxKeyHive::CurrentUser);
  EXPECT_EQ(store.ValueNames("Shared").size(), size_t(2 * kWrites));
}

TEST(KeyStore, DamagedHiveRaisesAndIsKeptAsItIs) {
  test::IsolatedHome home;
  ThxKeyStore store(ThxKeyHive::CurrentUser);
  store.WriteValue("K", "V", ThxKeyValue::FromInteger(1));
  test::WriteFile(store.FileName(), "{ not json");
  // The store was made before the damage and has already written this value, so raising here shows
  // that reads go to the file and not to a remembered copy.
  EXPECT_THROW(store.ReadValue("K", "V"), EKeyStoreError);
  // A write has to raise as well. Starting over from an empty hive would destroy whatever could
  // still be recovered from the damaged text.
  EXPECT_THROW(store.WriteValue("K", "V", ThxKeyValue::FromInteger(2)), EKeyStoreError);
  EXPECT_EQ(test::ReadFile(store.FileName()), "{ not json");
}

}  // namespace
}  // namespace zv::platform
