#include <gtest/gtest.h>

#include "HX.HashedStringList.h"
#include "HX.SysUtils.h"
#include "scoped_icu_locale.h"

namespace zv {
namespace {

TEST(StringHash, ChainsAnswerTheNewestItemAndRemoveUnlinksIt) {
  ThxStringHash hash(1);  // one bucket: every key shares the chain
  hash.Add(u"a", 1);
  hash.Add(u"b", 2);
  hash.Add(u"a", 3);
  EXPECT_EQ(hash.ValueOf(u"a"), 3);
  EXPECT_EQ(hash.ValueOf(u"A"), -1);  // case-sensitive
  hash.Remove(u"a");
  EXPECT_EQ(hash.ValueOf(u"a"), 1);
  EXPECT_EQ(hash.ValueOf(u"b"), 2);
  hash.Clear();
  EXPECT_EQ(hash.ValueOf(u"b"), -1);
  // h = rotl(h, 2) xor code: "ab" = (0x61 << 2) ^ 0x62.
  EXPECT_EQ(hash.HashOf(u"ab"), (0x61u << 2) ^ 0x62u);
  EXPECT_EQ(hash.HashOf(u"abcdefghijklmnopq"), 0x5b24f1bfu);  // long enough for bits to wrap around
}

TEST(StringHash, LongDuplicateChainsAreFreedWithoutRecursion) {
  ThxStringHash hash(1);
  for (int i = 0; i < 200000; ++i) hash.Add(u"same", i);
  EXPECT_EQ(hash.ValueOf(u"same"), 199999);
}

TEST(HashedStringList, LookupFollowsChangesAndCase) {
  ThxHashedStringList list;
  for (const char16_t* s : {u"alpha", u"Beta", u"gamma", u"BETA"}) list.Add(s);
  EXPECT_EQ(list.IndexOf(u"beta"), 3);  // of two equal lines, the later one
  EXPECT_EQ(list.IndexOf(u"GAMMA"), 2);
  EXPECT_EQ(list.IndexOf(u"delta"), -1);
  list.Delete(3);
  EXPECT_EQ(list.IndexOf(u"beta"), 1);
  list.Insert(0, u"delta");
  EXPECT_EQ(list.IndexOf(u"beta"), 2);
  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOf(u"beta"), -1);
  EXPECT_EQ(list.IndexOf(u"Beta"), 2);
  list.Put(2, u"beta");
  EXPECT_EQ(list.IndexOf(u"beta"), 2);
  list.Sort();
  EXPECT_EQ(list.Lines(), (std::vector<std::u16string>{u"alpha", u"beta", u"delta", u"gamma"}));
  EXPECT_EQ(list.IndexOf(u"delta"), 2);
  list.Assign({u"x"});
  EXPECT_EQ(list.IndexOf(u"x"), 0);
  EXPECT_EQ(list.IndexOf(u"alpha"), -1);
  list.Clear();
  EXPECT_EQ(list.IndexOf(u"x"), -1);
}

TEST(HashedStringList, UpperCaseIsTheLocaleRuleNotAscii) {
  ThxHashedStringList list;
  list.Add(u"stra\u00DFe");
  list.Add(u"\u00E9t\u00E9");
  EXPECT_EQ(list.IndexOf(u"STRASSE"), 0);
  EXPECT_EQ(list.IndexOf(u"\u00C9T\u00C9"), 1);
}

TEST(HashedStringList, UpperCaseFollowsTheDefaultLocale) {
  {
    test::ScopedIcuLocale turkish("tr_TR");
    ThxHashedStringList list;
    list.Add(u"\u0130stanbul");
    EXPECT_EQ(list.IndexOf(u"istanbul"), 0) << "Turkish i upper-cases to the dotted capital";
    EXPECT_EQ(LocaleUpperCase(u"i"), u"\u0130");
  }
  EXPECT_EQ(LocaleUpperCase(u"i"), u"I") << "back in the saved locale";
}

TEST(HashedStringList, IndexErrors) {
  ThxHashedStringList list;
  list.Add(u"a");
  EXPECT_THROW(list[1], EListError);
  EXPECT_THROW(list.Delete(-1), EListError);
  EXPECT_NO_THROW(list.Insert(1, u"b"));
  try {
    list.Put(5, u"x");
    FAIL();
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (5)");
  }
}

}  // namespace
}  // namespace zv
