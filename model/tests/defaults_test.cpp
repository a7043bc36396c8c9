// The built-in presentation defaults and the default theme lookup.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "HX.SysUtils.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"

namespace zv {
namespace {

// A text style's value as the element resolves it when nothing overrides
// it: the style's own section, then its parent's.
ThxVariant TextStyleValue(int StyleNo, const std::u16string& Field) {
  const ThxPresentationDefaults& defaults = ThxPresentationDefaults::Global();
  for (const TTemplateStyleInfo* style = GetTemplateStyle(StyleNo); style;
       style = GetTemplateStyle(style->ParentStyleNo)) {
    // The empty variant passed as the default is what makes a missing field recognisable, so that
    // the search can go on with the parent.
    const ThxVariant value = GetStylePropertyValue(defaults, TextStyleName(style->StyleNo), Field, ThxVariant());
    if (!value.IsEmpty()) return value;
    // A negative parent number marks the root of a chain, so it is not looked up.
    if (style->ParentStyleNo < 0) break;
  }
  return ThxVariant();
}

TEST(PresentationDefaultsTest, TextStylesInheritFromTheBaseStyle) {
  for (int row = 0; row < kTemplateStyleCount; ++row)
    EXPECT_EQ(TextStyleValue(TemplateStyleRow(row).StyleNo, u"Font_Name").ToString(), u"Tahoma") << row;
  EXPECT_DOUBLE_EQ(TextStyleValue(103, u"Font_Size").ToDouble(), 0.04);
  EXPECT_DOUBLE_EQ(TextStyleValue(600, u"Font_Size").ToDouble(), 0.09);
  EXPECT_DOUBLE_EQ(TextStyleValue(202, u"Font_Relative_Size").ToDouble(), 2.0 / 3);
  EXPECT_DOUBLE_EQ(TextStyleValue(400, u"Outline_Size").ToDouble(), 2.0 / 1024);
  EXPECT_DOUBLE_EQ(TextStyleValue(301, u"Outline_Size").ToDouble(), 4.0 / 1024);
  EXPECT_EQ(TextStyleValue(305, u"Indent_Level").ToInt64(), 3);
  EXPECT_EQ(TextStyleValue(500, u"Text_Alignment").ToInt64(), 2);
  EXPECT_EQ(TextStyleValue(0, u"Bullet_Text").ToString(), u"\u25CF");
  EXPECT_TRUE(SectionIsEmpty(ThxPresentationDefaults::Global(), TextStyleName(101)));
  // Style 600 has no section, so the font size of 0.09 read for it above can only come from one of
  // its parents.
  EXPECT_TRUE(SectionIsEmpty(ThxPresentationDefaults::Global(), TextStyleName(600))) << "no section of its own";
}

TEST(PresentationDefaultsTest, StyleGroupsAndItemAttributes) {
  const ThxPresentationDefaults& d = ThxPresentationDefaults::Global();
  EXPECT_EQ(GetStylePropertyValue(d, u"TransitionInLogo", u"UID", ThxVariant()).ToString(), u"hxDXBlend");
  EXPECT_EQ(GetStylePropertyValue(d, u"TransitionInClear", u"Ramp", ThxVariant()).ToInt64(), trLinear);
  EXPECT_EQ(GetStylePropertyValue(d, u"Shadow", u"Angle", ThxVariant()).ToInt64(), 315);
  EXPECT_EQ(GetStylePropertyValue(d, u"Text_Layout_Presentation", u"Vertical_Alignment", ThxVariant()).ToInt64(),
            evaTop);
  EXPECT_EQ(GetStylePropertyValue(d, u"Text_Format_Nursery_Alert", u"Auto_Size", ThxVariant()).ToInt64(), tasNone);
  const ThxPropertyValue* p = d.Field(u"P");
  ASSERT_NE(p, nullptr);
  // GetPropSet is called on a non-const value, hence the cast; the set is only read. The attribute
  // groups are nested in this one field, so they are looked up in it and not in the defaults
  // themselves.
  const ThxPropertySet& groups = *const_cast<ThxPropertyValue*>(p)->GetPropSet();
  EXPECT_EQ(GetStylePropertyValue(groups, u"Nursery_Attributes", u"Delay", ThxVariant()).ToInt64(), 60000);
  EXPECT_EQ(GetStylePropertyValue(groups, u"Message_Attributes", u"Location", ThxVariant()).ToInt64(), 2);
  // The value is a longer text, so the check looks for one quoted phrase in it rather than
  // comparing the whole.
  EXPECT_NE(GetStylePropertyValue(groups, u"Text_Attributes", u"Proper_Words", ThxVariant()).ToString().find(
                u"\"HOLY GHOST\""),
            std::u16string::npos);
}

// The defaults are one shared object, so a lookup must not add the section it fails to find. The
// threads ask mostly for absent sections, and the section count has to be the same afterwards.
TEST(PresentationDefaultsTest, ReadingFromManyThreadsChangesNothing) {
  // Fetched before the threads start, so they share an object that is already built.
  const ThxPresentationDefaults& d = ThxPresentationDefaults::Global();
  const size_t sections = d.Values().size();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&d] {
      for (int i = 0; i < 500; ++i) {
        GetStylePropertyValue(d, TextStyleName(600), u"Font_Size", ThxVariant());
        SectionsEqual(d, d, u"Missing_Section");
        SectionIsEmpty(d, TextStyleName(i));
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(d.Values().size(), sections);
}

TEST(PresentationDefaultsTest, TextStyleNames) {
  EXPECT_EQ(TextStyleName(402), u"Text_Style_402");
  EXPECT_EQ(TextStyleName(0), u"Text_Style_0");
}

TEST(DefaultThemeTest, LookupNeedsRegistrationAndMapsTypesToTheThreeThemes) {
  RegisterDefaultThemeLookup(nullptr);
  // With no lookup registered the call throws instead of returning null.
  EXPECT_THROW(GetDefaultThemeForType(ptSong), Exception);

  std::vector<ThxPresentationType> asked;
  // Made-up addresses that serve as three distinct marks: they are compared, not dereferenced.
  auto* song = reinterpret_cast<ThxPresentation*>(uintptr_t(1));
  auto* scripture = reinterpret_cast<ThxPresentation*>(uintptr_t(2));
  auto* presentation = reinterpret_cast<ThxPresentation*>(uintptr_t(3));
  RegisterDefaultThemeLookup([&](ThxPresentationType type) {
    asked.push_back(type);
    // Whatever is not the song or scripture theme gets the presentation mark, so the results alone
    // would not show which type was passed. That is why the types are recorded and checked below.
    return type == ptSongTheme ? song : type == ptScriptureTheme ? scripture : presentation;
  });
  const std::pair<ThxPresentationType, ThxPresentation*> kCases[] = {
      {ptSong, song},         {ptSongTheme, song},          {ptScripture, scripture},
      {ptScriptureTheme, scripture}, {ptPresentation, presentation}, {ptVideo, presentation},
      {ptNone, presentation}, {ptFoldBack, presentation}};
  for (const auto& [type, theme] : kCases) EXPECT_EQ(GetDefaultThemeForType(type), theme) << int(type);
  // The type is mapped to its theme type before the lookup is called: asking for ptVideo or ptNone
  // must reach it as ptPresentationTheme.
  for (ThxPresentationType type : asked)
    EXPECT_TRUE(type == ptSongTheme || type == ptScriptureTheme || type == ptPresentationTheme);
  // The lambda refers to locals of this test, so it must not stay registered after the test
  // returns.
  RegisterDefaultThemeLookup(nullptr);
}

}  // namespace
}  // namespace zv
