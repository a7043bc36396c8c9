// Element text styles: the role of an element and its template styles, the
// resolved text-style sets and their sharing, the attributes a style gives
// at a target size, what reaches the text resource, and the pushes of a
// master's text to its followers.
#include <gtest/gtest.h>

#include "HX.AdvEditAttributes.h"
#include "HX.AdvEditTextBuilder.h"
#include "HX.DPIHelper.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.SlideElementText.h"
#include "model_fixture.h"

namespace zv::test {
namespace {

// Gives each test elements on the Slide that ModelTest provides, so that a case needs only a kind,
// a UID and, for text, a template style number. The UID matters as much as the kind: the tests use
// UIDs such as CONTENT_SONG to give an element a role, and plain ones such as X or A where no role
// is wanted.
class ElementTextStyleTest : public ModelTest {
 protected:
  ThxSlideElement* NewElement(ThxSlideElementType Type, const std::u16string& UID) {
    ThxSlideElement* e = Slide->CreateElement(Type, -1);
    e->SetUID(UID);
    return e;
  }
  // A text element whose text uses the template style.
  ThxSlideElement* NewText(const std::u16string& UID, int TextStyle, const std::u16string& Text = u"line") {
    // The builder gets the template style number before the text, so that the line added next
    // carries it. Later tests depend on this: a text made with 101 answers to updates of style 101
    // and not to those of 500. Number 0 is the root style.
    ThxSlideElement* e = NewElement(etText, UID);
    auto* resource = new ThxTextResource(UID);
    e->ForegroundPainter()->SetResource(resource);
    TaeTextBuilder builder;
    builder.TemplateStyleNo(TextStyle);
    builder.AddText(Text);
    resource->SetTextFromBuilder(builder);
    return e;
  }
};

// The role is looked for in three places in turn. A UID with a role of its own wins over
// everything, as TITLE does over a stored estText; then a stored type counts, as estPresentation
// does for plain CONTENT; with estNone stored, the kind decides, which makes a shape estText and
// leaves an image at estNone.
TEST_F(ElementTextStyleTest, TheRoleComesFromTheUidTheStoredTypeOrTheKind) {
  struct Case {
    ThxSlideElementType Kind;
    const char16_t* UID;
    ThxSlideElementStyleType Stored;
    ThxSlideElementStyleType Expected;
  };
  const Case cases[] = {
      {etText, u"TITLE", estText, estTitle},
      {etText, u"CONTENT_SONG", estText, estSong},
      {etImage, u"FOLDBACK_TARGET", estNone, estFoldBack},
      {etText, u"ALT_TARGET", estNone, estFoldBack},
      {etText, u"CONTENT", estPresentation, estPresentation},
      {etImage, u"X", estCopyright, estCopyright},
      {etShape, u"X", estNone, estText},
      {etImage, u"X", estNone, estNone},
  };
  for (const Case& c : cases) {
    ThxSlideElement* e = NewElement(c.Kind, c.UID);
    e->SetElementStyleType(c.Stored);
    EXPECT_EQ(e->ElementStyleType(), c.Expected) << U8(c.UID);
  }
}

// A role's styles are numbered from an index of 0, and the default style is the first of them. For
// the presentation list that is 302, so index 7 gives 302 + 7 = 309, and index 8, past the end,
// gives 0 instead of failing. An element without a role also answers 0.
TEST_F(ElementTextStyleTest, EachRoleHasItsTemplateStyles) {
  ThxSlideElement* list = NewElement(etText, u"CONTENT_PRESENTATION");
  EXPECT_EQ(list->DefaultTextStyle(), 302);
  EXPECT_EQ(list->GetTemplateStyle(7), 309);
  EXPECT_EQ(list->GetTemplateStyle(8), 0);
  ThxSlideElement* song = NewElement(etText, u"CONTENT_SONG");
  EXPECT_EQ(song->GetTemplateStyle(1), 102);
  EXPECT_EQ(NewElement(etText, u"MESSAGE_ALERT")->DefaultTextStyle(), 600);
  EXPECT_EQ(NewElement(etText, u"X")->DefaultTextStyle(), 0);
  EXPECT_TRUE(ThxSlideElement::DoesTextStyleExist(203));
  EXPECT_FALSE(ThxSlideElement::DoesTextStyleExist(104));
}

TEST_F(ElementTextStyleTest, ThemeElementsResolveTheirTemplateStyle) {
  struct Case {
    const char16_t* UID;
    int ListLevel, ParaStyle, TemplateStyle, Expected;
  };
  const Case cases[] = {
      {u"CONTENT_PRESENTATION", 8, 0, 0, 302}, {u"CONTENT_PRESENTATION", 3, 0, 0, 305},
      {u"CONTENT_PRESENTATION", 0, 0, 0, 302}, {u"CONTENT_SONG", 0, 102, 101, 102},
      {u"CONTENT_SONG", 0, 5, 102, 101},       {u"CONTENT_SCRIPTURE", 0, 202, 201, 202},
      {u"CONTENT_SCRIPTURE", 0, 0, 203, 203},  {u"CONTENT_SCRIPTURE", 0, 0, 7, 201},
      {u"TITLE", 0, 0, 5, 300},                {u"COPYRIGHT", 0, 0, 5, 103},
      {u"FOLDBACK_SI", 0, 0, 5, 402},          {u"PHOTO", 0, 0, 5, 5},
      {u"NOTATHEMEUID", 2, 102, 9, 9},
  };
  for (const Case& c : cases) {
    ThxSlideElement* e = NewElement(etText, c.UID);
    EXPECT_EQ(e->ResolveTemplateStyle(c.ListLevel, c.ParaStyle, c.TemplateStyle), c.Expected) << U8(c.UID);
  }
}

// The last argument of FixTextStyles is the revision the set is wanted for. Asking again with 7
// returns the very same object, and the second element gets it too, although it asks with 3,
// because sharing goes by the values and not by element or revision.
TEST_F(ElementTextStyleTest, ASetIsBuiltOncePerRevisionAndSharedWhenEqual) {
  ThxSlideElement* a = NewElement(etText, u"A");
  ThxSlideElement* b = NewElement(etText, u"B");
  const std::u16string section = TextStyleName(101);
  ThxTextDefaultPropertySetPtr first = a->FixTextStyles(section, 101, 7);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->GetPropertyValue(u"Font_Name", ThxVariant()).ToString(), u"Tahoma");
  EXPECT_EQ(a->FixTextStyles(section, 101, 7), first);
  EXPECT_EQ(b->FixTextStyles(section, 101, 3), first) << "equal values share one set";
  a->SetStylePropertyValue(section, u"Font_Name", dtStr, ThxVariant::Text(u"Serif"));
  // The changed font is asked for under a new revision, 8, since a set is built once per revision.
  // The comparison with the first set also shows that the write did not alter the shared set in
  // place, which the other element uses as well.
  ThxTextDefaultPropertySetPtr second = a->FixTextStyles(section, 101, 8);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->GetPropertyValue(u"Font_Name", ThxVariant()).ToString(), u"Serif");
}

// The two values are in different places on purpose: the font name is only in the master and the
// italic flag only in the child. A set that holds both can only come from laying the child's
// values over the master's.
TEST_F(ElementTextStyleTest, AFollowerStartsFromItsMastersSetAndItsOwnValuesWin) {
  ThxSlideElement* master = NewElement(etText, u"A");
  ThxSlideElement* child = NewElement(etText, u"A");
  child->SetMasterElement(master);
  const std::u16string section = TextStyleName(0);
  master->SetStylePropertyValue(section, u"Font_Name", dtStr, ThxVariant::Text(u"Master Font"));
  child->StyleProperties().Field(section, true, dtPropSet)->GetPropSet()->SetPropertyValue(u"Font_Italic", dtBoolean,
                                                                                          ThxVariant::Bool(true));
  ThxTextDefaultPropertySetPtr set = child->FixTextStyles(section, 0, 11);
  EXPECT_EQ(set->GetPropertyValue(u"Font_Name", ThxVariant()).ToString(), u"Master Font");
  EXPECT_TRUE(set->GetPropertyValue(u"Font_Italic", ThxVariant()).ToBoolean());
  EXPECT_TRUE(master->FixTextStyles(section, 0, 11)) << "the master cached its own set on the way";
}

// Lengths in a style are fractions of the target, so the target size has to be set before the
// attributes are asked for. With a width of 1920 the left margin of 6 % is 115.2, which becomes
// 115.
TEST_F(ElementTextStyleTest, AStyleGivesAttributesAtTheTargetSize) {
  Controller.SetTargetSize(TRect{0, 0, 1920, 1080});
  ThxSlideElement* e = NewElement(etText, u"CONTENT_SCRIPTURE");
  std::unique_ptr<TaeTextAttributes> text;
  std::unique_ptr<TaeParagraphAttributes> para;
  ASSERT_TRUE(e->GetTextStyleDefaults(202, text, para, 0));
  ASSERT_TRUE(text && para);
  EXPECT_EQ(text->TemplateStyle(), 202);
  EXPECT_EQ(U8(text->Font()), "Tahoma");
  EXPECT_TRUE(text->IsBold());
  EXPECT_EQ(text->Alpha(), 255);
  EXPECT_EQ(text->ShadowAlpha(), 230) << "90 % is 229.5, rounded half to even";
  EXPECT_FLOAT_EQ(text->Size(), float(Presentation->DPIHelper()->PercentToPoint(0.06)));
  EXPECT_EQ(para->Alignment(), TaeParagraphAlignment(2));
  EXPECT_EQ(para->ListLevel(), -1);
  EXPECT_FLOAT_EQ(para->MarginLeft(), 115) << "6 % of 1920, rounded";
  EXPECT_FLOAT_EQ(para->MarginTop(), 0);
  // Both pointers still hold the attributes of style 202 here. A style that does not exist must
  // answer false and also empty them, or a caller could go on with the values of the style asked
  // for before.
  EXPECT_FALSE(e->GetTextStyleDefaults(104, text, para, 0));
  EXPECT_FALSE(text);
  EXPECT_FALSE(para);
}

// A style number of -1 stands for all styles, and the second argument limits the update to styles
// whose revision has moved on since the last one. That is why the same call gives true, then
// false, then true again after the root style was changed.
TEST_F(ElementTextStyleTest, OnlyStylesWhoseRevisionMovedOnReachTheText) {
  ThxSlideElement* e = NewText(u"CONTENT_SONG", 101);
  EXPECT_TRUE(e->UpdateTextStyleDefaults(-1, true));
  EXPECT_FALSE(e->UpdateTextStyleDefaults(-1, true)) << "nothing changed since";
  e->SetStylePropertyValue(TextStyleName(0), u"Font_Italic", dtBoolean, ThxVariant::Bool(true));
  EXPECT_TRUE(e->UpdateTextStyleDefaults(-1, true)) << "the root style moves every style on";
  EXPECT_FALSE(e->UpdateTextStyleDefaults(500, false)) << "a style the text does not use";
  EXPECT_FALSE(e->UpdateTextStyleDefaults(104, false)) << "no such style";
  // The text already took this style's change through the -1 call above, yet the answer is true:
  // with false as second argument the style is pushed whatever its revision.
  EXPECT_TRUE(e->UpdateTextStyleDefaults(101, false));
  // This image was given no resource, so there is no text to update and even the unconditional
  // call answers false.
  ThxSlideElement* image = NewElement(etImage, u"I");
  EXPECT_FALSE(image->UpdateTextStyleDefaults(-1, false));
}

TEST_F(ElementTextStyleTest, ForcingTheAutoSizeStampsANewTextFormatRevision) {
  ThxSlideElement* e = NewText(u"X", 0);
  const int64_t before = e->GetStylePropertyValue(u"Text_Format", u"$revision$").ToInt64();
  e->ForceTextAutoSize();
  const int64_t after = e->GetStylePropertyValue(u"Text_Format", u"$revision$").ToInt64();
  EXPECT_GT(after, before);
  // The revision is read again after switching auto size off, since the switch may move it too.
  // Only then does an equal value show that the request itself left the format alone.
  e->SetTextAutoSize(tasNone);
  const int64_t off = e->GetStylePropertyValue(u"Text_Format", u"$revision$").ToInt64();
  e->RequestTextAutoSize(false, false);
  EXPECT_EQ(e->GetStylePropertyValue(u"Text_Format", u"$revision$").ToInt64(), off);
}

// The styles are asked in the order of the role, 101 and 102, and then the root style 0; the first
// with a baseline gives the factor. The verse uses 101 and stops there, while the song's text uses
// only 0 and gets to the end.
TEST_F(ElementTextStyleTest, ATextWithoutBaselineStoresTheRootStylesFactor) {
  ThxSlideElement* verse = NewText(u"CONTENT_SONG", 101);
  float factor = 0, baseline = 0;
  int32_t style = -1;
  verse->CheckAutoSizeFactor();
  ASSERT_TRUE(verse->TextResource()->AutoSizeFactorExists(factor, baseline, style));
  EXPECT_EQ(style, 101) << "the first of the role's styles with a baseline";
  ThxSlideElement* song = NewText(u"CONTENT_SONG", 0);
  ThxTextResource* text = song->TextResource();
  ASSERT_FALSE(text->AutoSizeFactorExists(factor, baseline, style));
  song->CheckAutoSizeFactor();
  ASSERT_TRUE(text->AutoSizeFactorExists(factor, baseline, style));
  EXPECT_EQ(style, 0) << "101 and 102 have no baseline, so style 0 is asked last";
  song->SetTextAutoSize(tasNone);
  // Puts a leftover factor into the section by hand. With auto size off, the check has to remove
  // the factor from both places, the text resource and the Text_Format section.
  song->StyleProperties().Field(u"Text_Format", true, dtPropSet)->GetPropSet()->SetPropertyValue(
      u"!AutoSizeFactor", dtNumeric, ThxVariant::Double(0.5));
  song->CheckAutoSizeFactor();
  EXPECT_FALSE(text->AutoSizeFactorExists(factor, baseline, style));
  EXPECT_FALSE(song->StyleProperties().Contains(u"Text_Format", u"!AutoSizeFactor"));
}

// Three followers cover the three cases: one without an override takes the master's text, one with
// mofText keeps its own, and one whose UID is TITLE keeps its own without that flag. The texts
// differ from the start, so an unchanged one can be told from a pushed one.
TEST_F(ElementTextStyleTest, AMastersNewTextReachesFollowersThatKeepNoTextOfTheirOwn) {
  ThxSlideElement* master = NewText(u"M", 0, u"master text");
  ThxSlideElement* follower = NewText(u"F", 0, u"old");
  ThxSlideElement* own = NewText(u"O", 0, u"own");
  ThxSlideElement* theme = NewText(u"TITLE", 0, u"title");
  for (ThxSlideElement* child : {follower, own, theme}) child->SetMasterElement(master);
  own->SetMasterOverridesLow(mofText);
  master->ContentChanged();
  auto plain = [](ThxSlideElement* e) { return U8(e->TextResource()->PlainText()); };
  EXPECT_EQ(plain(follower), "master text");
  EXPECT_EQ(plain(own), "own");
  EXPECT_EQ(plain(theme), "title");
  // Making the master static changes who receives its text: the follower with mofText, which kept
  // its own a moment ago, now has to take the new one.
  master->SetStaticElement(true);
  master->TextResource()->SetPlainText(u"second");
  master->ContentChanged();
  EXPECT_EQ(plain(own), "second") << "a static master's text reaches every follower";
}

}  // namespace
}  // namespace zv::test
