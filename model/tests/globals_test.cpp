// Global style values: the global theme's globals before the built-in
// defaults, writes only where a global theme exists, and the message alert's
// scroll speed that comes from them.
#include <gtest/gtest.h>

#include "model_fixture.h"

namespace zv::test {
namespace {

// Starts without a global theme, so a test chooses whether there is one. A theme in the
// presentation's theme list becomes the global one through its UID, GLOBAL, after which writes of
// global values are accepted.
class GlobalsTest : public ModelTest {
 protected:
  ThxPresentation* AddGlobalTheme() {
    ThxPresentation* global = Presentation->Themes().CreatePresentation(ptPresentationTheme);
    global->SetUID(u"GLOBAL");
    return global;
  }
};

// With no theme to hold it, the write of 70 answers false and the speed stays at the built-in 50.
// What the defaults do not know gives an empty value or a null set, so callers have to check for
// both.
TEST_F(GlobalsTest, WithoutGlobalThemeTheDefaultsAnswerAndWritesAreRefused) {
  EXPECT_EQ(Presentation->Globals(), nullptr);
  EXPECT_EQ(Presentation->MessageScrollSpeed(), 50);
  EXPECT_TRUE(Presentation->MessageAlertOptionEnabled());
  EXPECT_FALSE(Presentation->SetGlobalStylePropertyValue(u"P", u"Message_Attributes", u"ScrollSpeed", dtInt,
                                                         ThxVariant::Int(70)));
  EXPECT_EQ(Presentation->MessageScrollSpeed(), 50);
  EXPECT_TRUE(Presentation->GetGlobalStylePropertyValue(u"P", u"No_Section", u"X").IsEmpty());
  ASSERT_TRUE(Presentation->GetGlobalStylePropertySet(u"P", u"Message_Attributes"));
  EXPECT_EQ(Presentation->GetGlobalStylePropertySet(u"P", u"No_Section"), nullptr);
}

TEST_F(GlobalsTest, TheGlobalThemesValuesWinAndAnEqualWriteReportsNoChange) {
  ThxPresentation* global = AddGlobalTheme();
  EXPECT_EQ(Presentation->Globals(), &global->GlobalsPtr());
  EXPECT_TRUE(Presentation->SetGlobalStylePropertyValue(u"P", u"Message_Attributes", u"ScrollSpeed", dtInt,
                                                        ThxVariant::Int(70)));
  // False has a second meaning here: the write was not refused, but 70 was already stored. A
  // caller cannot tell the two apart by the result alone.
  EXPECT_FALSE(Presentation->SetGlobalStylePropertyValue(u"P", u"Message_Attributes", u"ScrollSpeed", dtInt,
                                                         ThxVariant::Int(70)));
  EXPECT_EQ(Presentation->MessageScrollSpeed(), 70);
  EXPECT_EQ(global->MessageScrollSpeed(), 70) << "the theme is its own presentation's global theme";
  // The value keeps the type it was written with: 80 written as text is read back as a string, not
  // as a number.
  EXPECT_TRUE(Presentation->SetGlobalStylePropertyValue(u"P", u"Message_Attributes", u"ScrollSpeed", dtStr,
                                                        ThxVariant::Text(u"80")));
  EXPECT_EQ(Presentation->GetGlobalStylePropertyValue(u"P", u"Message_Attributes", u"ScrollSpeed").type,
            ThxVariant::varString);
}

TEST_F(GlobalsTest, TheMessageAlertScrollsAtThePresentationsSpeed) {
  // Needed before the speed is set, since without a global theme the write would be refused and
  // the alert would stay at 50.
  AddGlobalTheme();
  Presentation->SetMessageScrollSpeed(20);
  ThxSlideElement* alert = Slide->CreateElement(etText, -1);
  alert->SetUID(u"MESSAGE_ALERT");
  EXPECT_EQ(alert->ScrollSpeed(), 20);
  alert->SetScrollSpeed(90);
  EXPECT_EQ(Presentation->MessageScrollSpeed(), 90) << "the alert's speed is the presentation's";
  // Only the alert's UID ties an element to the shared speed. This one has no such UID and keeps
  // its 70 to itself, while the alert and the presentation stay at 90.
  ThxSlideElement* other = Slide->CreateElement(etText, -1);
  other->SetScrollSpeed(70);
  EXPECT_EQ(alert->ScrollSpeed(), 90);
  EXPECT_EQ(other->ScrollSpeed(), 70);
  EXPECT_EQ(Presentation->MessageScrollSpeed(), 90);
}

}  // namespace
}  // namespace zv::test
