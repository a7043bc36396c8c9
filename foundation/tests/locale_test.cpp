/*
 * Checks the ICU collators, the parsing of locale names, the stored form of a locale setting, and
 * the locale list with its suggested default. Operating system names and ICU identifiers are split
 * into language, country and collation, and from those parts an ICU identifier is built.
 * Comparisons are expected to give exactly -1, 0 or 1 where the order matters.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "HX.Locale.h"
#include "HX.SysUtils.h"
#include "zv_test_support.h"

namespace zv {

TEST(Collator, EmptyTextsOrderFirst) {
  auto c = CreateICUCollator(u"en_US", true);
  EXPECT_EQ(c->Compare(u"", u""), 0);
  EXPECT_EQ(c->Compare(u"", u"a"), -1);
  EXPECT_EQ(c->Compare(u"a", u""), 1);
  // The UTF-8 form takes a length in bytes after each text.
  EXPECT_EQ(c->CompareUTF8("", 0, "", 0), 0);
  EXPECT_EQ(c->CompareUTF8("", 0, "a", 1), -1);
}

// With the flag on, digit runs compare as numbers, so 2 comes before 10; with it off, the
// character 2 sorts after the character 1.
TEST(Collator, NumericOrderFollowsTheFlag) {
  auto numeric = CreateICUCollator(u"en_US", true);
  auto plain = CreateICUCollator(u"en_US", false);
  EXPECT_EQ(numeric->Compare(u"item2", u"item10"), -1);
  EXPECT_EQ(plain->Compare(u"item2", u"item10"), 1);
  EXPECT_EQ(numeric->CompareUTF8("item2", 5, "item10", 6), -1);
}

TEST(Collator, CaseInsensitiveAtSecondaryLevelOnlyWhereLocaleSaysSo) {
  auto c = CreateICUCollator(u"en_US", true);
  EXPECT_NE(c->Compare(u"abc", u"ABC"), 0) << "strength stays at the locale's default";
  EXPECT_EQ(c->Compare(u"abc", u"abd"), -1);
}

// Swedish treats this letter as one of its own at the end of the alphabet, while English treats it
// as an accented a.
TEST(Collator, SwedishSortsAUmlautAfterZ) {
  auto c = CreateICUCollator(u"sv_SE", true);
  EXPECT_EQ(c->Compare(u"\u00e4", u"z"), 1);
  auto en = CreateICUCollator(u"en_US", true);
  EXPECT_EQ(en->Compare(u"\u00e4", u"z"), -1);
}

TEST(Collator, ComparerSortsAList) {
  auto c = CreateICUCollator(u"en_US", true);
  std::vector<std::u16string> v{u"item10", u"item2", u"item1"};
  auto cmp = c->GetComparer();
  // The comparer answers with a signed number, but std::sort needs a strict "less than", hence the
  // test against 0.
  std::sort(v.begin(), v.end(), [&](const auto& a, const auto& b) { return cmp(a, b) < 0; });
  EXPECT_EQ(v, (std::vector<std::u16string>{u"item1", u"item2", u"item10"}));
}

TEST(Collator, ReportsItsLocale) {
  auto c = CreateICUCollator(u"de_DE", true);
  // German collation data lives at the language level.
  EXPECT_EQ(c->GetICULocaleID(), u"de");
  EXPECT_FALSE(c->GetDisplayName().empty());
}

// Covers names with a dash and a sort suffix as well as POSIX names. The sort suffix is translated
// to ICU's long name (phoneb to phonebook), the charset and modifier are cut off, and an empty
// name, C and POSIX become root.
TEST(LocaleNames, ParseOSLocaleName) {
  struct Case {
    std::u16string name, lang, country, collation;
  } cases[] = {
      {u"de-DE_phoneb", u"de", u"DE", u"phonebook"},
      {u"zh-TW_radstr", u"zh", u"TW", u"unihan"},
      {u"en-US", u"en", u"US", u""},
      {u"en_US.UTF-8", u"en", u"US", u""},
      {u"sv_SE.UTF-8@euro", u"sv", u"SE", u""},
      {u"de_DE", u"de", u"DE", u""},
      {u"fr", u"fr", u"", u""},
      {u"", u"root", u"", u""},
      {u"C.UTF-8", u"root", u"", u""},
      {u"POSIX", u"root", u"", u""},
  };
  for (const auto& c : cases) {
    ThxLocaleDetails d = ParseOSLocaleName(c.name);
    // The streamed name shows which row of the table failed.
    EXPECT_EQ(d.Language, c.lang) << Utf16ToUtf8(c.name);
    EXPECT_EQ(d.Country, c.country) << Utf16ToUtf8(c.name);
    EXPECT_EQ(d.Collation, c.collation) << Utf16ToUtf8(c.name);
  }
  EXPECT_EQ(BuildICULocaleID(ParseOSLocaleName(u"de-DE_phoneb")), u"de_DE@collation=phonebook");
  EXPECT_EQ(BuildICULocaleID(ParseOSLocaleName(u"en_US.UTF-8")), u"en_US");
  EXPECT_EQ(BuildICULocaleID(ThxLocaleDetails{}), u"");
}

TEST(LocaleNames, ParseICULocaleID) {
  ThxLocaleDetails d = ParseICULocaleID(u"de-DE-u-co-phonebk-kn-true");
  EXPECT_EQ(d.Language, u"de");
  EXPECT_EQ(d.Country, u"DE");
  // Here the collation keeps its short form from the identifier, phonebk, unlike the long form
  // that ParseOSLocaleName gives.
  EXPECT_EQ(d.Collation, u"phonebk");
}

TEST(LocaleSetting, RoundTripAndOlderForm) {
  auto loc = Locale();
  std::u16string id, name;
  const std::u16string line = loc->WriteLocaleSetting(u"de_DE", u"German (Germany)");
  EXPECT_EQ(line, u"\"de_DE [icu]\",\"German (Germany)\"");
  ASSERT_TRUE(loc->ReadLocaleSetting(line, id, name));
  EXPECT_EQ(id, u"de_DE");
  EXPECT_EQ(name, u"German (Germany)");

  // The older form has no [icu] mark: the identifier is brought to the underscore form and the
  // stored display name is not handed back.
  ASSERT_TRUE(loc->ReadLocaleSetting(u"\"de-DE\" , \"Deutsch\"", id, name));
  EXPECT_EQ(id, u"de_DE");
  EXPECT_EQ(name, u"");

  // A value is put in first to show that a failed read clears it.
  id = u"x";
  EXPECT_FALSE(loc->ReadLocaleSetting(u"garbage", id, name));
  EXPECT_EQ(id, u"");
}

TEST(LocaleList, ExcludesStandardAndSearchCollations) {
  std::vector<std::u16string> ids, names;
  Locale()->EnumICULocales(ids, names);
  ASSERT_EQ(ids.size(), names.size());
  // A lower bound on the count keeps the loop below from passing on an empty or nearly empty list.
  ASSERT_GT(ids.size(), 50u);
  bool has_variant = false;
  for (const auto& id : ids) {
    const std::string s = Utf16ToUtf8(id);
    EXPECT_EQ(s.find("collation=standard"), std::string::npos) << s;
    EXPECT_EQ(s.find("collation=search"), std::string::npos) << s;
    if (s.find("@collation=") != std::string::npos) has_variant = true;
  }
  // Shows that the filter removes just the two unwanted kinds and not the collation variants as a
  // whole.
  EXPECT_TRUE(has_variant);
}

TEST(LocaleList, SuggestedLocaleIsEmptyForRoot) {
  test::ScopedEnv env("LC_ALL", "C.UTF-8");
  EXPECT_EQ(Locale()->SuggestedUserICULocale(), u"");
  // The same variable is overridden a second time; locals are destroyed in reverse order, so this
  // one goes first. The differing answers show that the environment is read again and not kept
  // from the first call.
  test::ScopedEnv sv("LC_ALL", "sv_SE.UTF-8");
  EXPECT_EQ(Locale()->DefaultUserLocale(), u"sv_SE");
  EXPECT_EQ(Locale()->SuggestedUserICULocale(), u"sv");
}

}  // namespace zv
