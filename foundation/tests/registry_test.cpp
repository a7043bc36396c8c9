/*
 * Runs ThxRegistry on a key store under an isolated home folder and checks typed reads, defaults,
 * key paths, access rights and a damaged store. Each test sets up its home before it makes a
 * registry object. OpenKey then selects the key that later value calls work on, so it has to come
 * first. Failures show in two ways: reading and writing values throws ERegistryException, while
 * opening and deleting answer false.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "HX.Registry.h"
#include "zv_test_support.h"

namespace zv {
namespace {

TEST(Registry, ReadsWithoutDefaultRaiseForMissingAndWrongTypes) {
  test::IsolatedHome home;
  ThxRegistry reg;
  ASSERT_TRUE(reg.OpenKey(u"\\Software\\Zevarinthal", true));
  reg.WriteInteger(u"Count", 7);
  reg.WriteString(u"Name", u"Gr\u00FC\u00DFe");
  reg.WriteBool(u"Flag", true);
  reg.WriteCurrency(u"Price", -123456);  // -12.3456
  reg.WriteExpandString(u"Path", u"%HOME%\\x");
  // The value was written as Count, so names are matched without regard to case.
  EXPECT_EQ(reg.ReadInteger(u"count"), 7);
  EXPECT_EQ(reg.ReadString(u"Name"), u"Gr\u00FC\u00DFe");
  // The variable comes back as written; reading does not expand it.
  EXPECT_EQ(reg.ReadString(u"Path"), u"%HOME%\\x");
  EXPECT_TRUE(reg.ReadBool(u"Flag"));
  EXPECT_EQ(reg.ReadCurrency(u"Price"), -123456);
  try {
    reg.ReadInteger(u"Missing");
    // Reached only if the read did not throw. The two messages are compared in full because they
    // tell a missing value from one of another type.
    FAIL();
  } catch (const ERegistryException& e) {
    EXPECT_STREQ(e.what(), "Failed to get data for 'Missing'");
  }
  try {
    reg.ReadInteger(u"Name");
    FAIL();
  } catch (const ERegistryException& e) {
    EXPECT_STREQ(e.what(), "Invalid data type for 'Name'");
  }
  // Types are not converted: the integer 7 is read neither as text nor as currency.
  EXPECT_THROW(reg.ReadString(u"Count"), ERegistryException);
  EXPECT_THROW(reg.ReadCurrency(u"Count"), ERegistryException);
  EXPECT_THROW(reg.ReadBool(u"Name"), ERegistryException);
}

TEST(Registry, DefaultsAnswerOnlyForMissingValues) {
  test::IsolatedHome home;
  ThxRegistry reg(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey(u"Software\\Zevarinthal", true));
  EXPECT_EQ(reg.ReadInteger(u"Count", 42), 42);
  EXPECT_EQ(reg.ReadString(u"Name", u"dflt"), u"dflt");
  EXPECT_TRUE(reg.ReadBool(u"Flag", true));
  EXPECT_EQ(reg.ReadCurrency(u"Price", 5), 5);
  reg.WriteString(u"Count", u"7");
  EXPECT_THROW(reg.ReadInteger(u"Count", 42), ERegistryException);  // a wrong type still raises
  // An integer 0 is accepted as a Boolean, and the stored false wins over the default true.
  reg.WriteInteger(u"Flag", 0);
  EXPECT_FALSE(reg.ReadBool(u"Flag", true));
}

TEST(Registry, KeysOpenRelativeOrAbsoluteAndReadOnlyKeysRefuseWrites) {
  test::IsolatedHome home;
  ThxRegistry reg;
  // With false as second argument a missing key is not created, so opening it fails.
  EXPECT_FALSE(reg.OpenKey(u"Software\\Zevarinthal", false));
  ASSERT_TRUE(reg.OpenKey(u"Software", true));
  ASSERT_TRUE(reg.OpenKey(u"Zevarinthal\\Settings", true));  // below the open key
  EXPECT_EQ(reg.CurrentPath(), u"Software\\Zevarinthal\\Settings");
  reg.WriteInteger(u"A", 1);
  // A leading backslash starts again at the root instead of below the open key.
  ASSERT_TRUE(reg.OpenKey(u"\\Software", false));
  EXPECT_EQ(reg.GetKeyNames(), std::vector<std::u16string>{u"Zevarinthal"});
  EXPECT_TRUE(reg.KeyExists(u"Zevarinthal\\Settings"));

  ThxRegistry reader;
  ASSERT_TRUE(reader.OpenKeyReadOnly(u"Software\\Zevarinthal\\Settings"));
  EXPECT_EQ(reader.ReadInteger(u"A"), 1);
  EXPECT_EQ(reader.GetValueNames(), std::vector<std::u16string>{u"A"});
  try {
    reader.WriteInteger(u"A", 2);
    FAIL();
  } catch (const ERegistryException& e) {
    EXPECT_STREQ(e.what(), "Failed to set data for 'A'");
  }
  // Deleting through a read-only key is refused with false, where writing throws.
  EXPECT_FALSE(reader.DeleteValue(u"A"));
  EXPECT_FALSE(reader.OpenKeyReadOnly(u"\\Nowhere"));

  ThxRegistry other(HKEY_CLASSES_ROOT);
  // Each root has its own tree: the Software key made under the default root is not visible here.
  EXPECT_FALSE(other.KeyExists(u"\\Software"));
  // The key goes together with its subkey Settings, and the name is taken relative to the open key
  // Software.
  ASSERT_TRUE(reg.DeleteKey(u"Zevarinthal"));
  EXPECT_FALSE(reg.KeyExists(u"Zevarinthal"));
}

TEST(Registry, ANormalUserReadsTheLocalMachineButCannotChangeIt) {
  test::IsolatedHome home;
  {
    ThxRegistry admin(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(admin.OpenKey(u"Software\\Zevarinthal", true));
    admin.WriteInteger(u"Installed", 1);
  }
  if (geteuid() != 0) GTEST_SKIP() << "another user's view needs root";
  ASSERT_EQ(chmod(home.path().c_str(), 0755), 0);  // the test's common folder, reachable by all
  // The outcome travels back as a number, one for each step that can go wrong, and the check below
  // explains the numbers.
  const int code = test::RunAsOrdinaryUser([] {
    ThxRegistry reg(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey(u"Software\\Zevarinthal", false) || reg.ReadInteger(u"Installed") != 1) return 1;
    try {
      reg.WriteInteger(u"Installed", 2);
      return 2;
    } catch (const ERegistryException& e) {
      if (std::string(e.what()) != "Failed to set data for 'Installed'") return 3;
    }
    if (reg.DeleteValue(u"Installed") || reg.DeleteKey(u"\\Software")) return 4;
    if (reg.OpenKey(u"\\Software\\Other", true)) return 5;
    // The value is read once more after the refused changes, to show that it still holds 1.
    return reg.ReadInteger(u"Installed") == 1 ? 0 : 6;
  });
  EXPECT_EQ(code, 0) << "1: unreadable, 2: written, 3: another error, 4: deleted, 5: created, 6: changed";
}

TEST(Registry, DamagedHiveReachesTheCallerAsARegistryError) {
  test::IsolatedHome home;
  ThxRegistry reg;
  reg.OpenKey(u"K", true);
  // A lone bracket is a section header that never ends. The file is damaged after the key was
  // opened, so the next read has to notice the new content; the default must not cover up the
  // damage.
  test::WriteFile(platform::ThxKeyStore::HiveFileName(HKEY_CURRENT_USER), "[");
  EXPECT_THROW(reg.ReadInteger(u"X", 1), ERegistryException);
}

}  // namespace
}  // namespace zv
