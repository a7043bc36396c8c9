// Element style values: the stages of a read (own, master, type default,
// global theme, built-in defaults), what a write stores and logs, the
// revisions, the special reads of single values, change marks and levels.
#include <gtest/gtest.h>

#include "model_fixture.h"

namespace zv::test {
namespace {

// Presentation, Slide and the undo stack come from the base fixture. Elements made on the same
// slide share nothing unless a test links them by SetMasterElement or adds a GLOBAL theme.
class ElementStyleTest : public ModelTest {
 protected:
  // The UID acts as the element's role in the theme lookups, so it is set only when a test needs
  // one. Without it the element falls back to the theme's default element.
  ThxSlideElement* NewText(const std::u16string& UID = u"") {
    ThxSlideElement* e = Slide->CreateElement(etText, -1);
    if (!UID.empty()) e->SetUID(UID);
    return e;
  }

  // A GLOBAL theme in the presentation's theme list with one slide.
  ThxSlide* AddGlobalThemeSlide(const std::u16string& SlideUID) {
    // Made on the first call and reused afterwards, so that the MASTER and the layout slide end up
    // in the same theme.
    if (!Global) {
      Global = Presentation->Themes().CreatePresentation(ptPresentationTheme);
      Global->SetUID(u"GLOBAL");
    }
    ThxSlide* slide = AddSlide(*Global);
    slide->SetUID(SlideUID);
    return slide;
  }

  // The revision is read like a style value, under a reserved field name. The answer therefore
  // takes in the element's masters and is not only its own stored number.
  static int64_t Revision(const ThxSlideElement& E, const std::u16string& Section) {
    return E.GetStylePropertyValue(Section, u"$revision$").ToInt64();
  }

  // Null until the first AddGlobalThemeSlide. The presentation's theme list holds the theme; this
  // is only a pointer to it.
  ThxPresentation* Global = nullptr;
};

TEST_F(ElementStyleTest, WithoutOwnValuesTheBuiltInDefaultsAnswer) {
  ThxSlideElement* e = NewText();
  EXPECT_EQ(e->BorderSize(), 4);
  EXPECT_EQ(e->ShadowRadius(), 5);
  EXPECT_EQ(e->ShadowAngle(), 315);
  EXPECT_EQ(e->ShadowOffset(), 10);
  EXPECT_EQ(e->ShadowOpacity(), 90);
  EXPECT_EQ(e->Opacity(), 100);
  EXPECT_EQ(e->ReflectionSize(), 75);
  EXPECT_EQ(e->ReflectionOpacity(), 50);
  EXPECT_EQ(e->TextAutoSize(), tasText);
  EXPECT_TRUE(e->NormalizeText());
  EXPECT_TRUE(e->WordWrapping());
  EXPECT_EQ(e->Rotation(), 0);
  EXPECT_EQ(e->BorderPosition(), ebpCenter);
  // An unknown field reads as an empty value and is no error, so a caller has to check for empty
  // before converting.
  EXPECT_TRUE(e->GetStylePropertyValue(u"Element", u"NoSuchField").IsEmpty());
}

// Scrolling overrides the wrapping only on reading. The stored true survives, and wrapping returns
// without another write once the scrolling is off.
TEST_F(ElementStyleTest, WordWrappingIsOffWhileTheTextScrolls) {
  ThxSlideElement* e = NewText();
  e->SetWordWrapping(true);
  e->SetTextScrolling(TaeTextScrollType(1));
  EXPECT_FALSE(e->WordWrapping());
  e->SetTextScrolling(TaeTextScrollType::tstNone);
  EXPECT_TRUE(e->WordWrapping());
}

// The rule sits in the typed reads, not in the write. A raw read by section and name still finds
// the border style, so the two ways of reading may differ for this element.
TEST_F(ElementStyleTest, TheBackgroundNeverHasABorderShadowOrReflection) {
  ThxSlideElement* background = Slide->FindElementByUID(u"BACKGROUND");
  ASSERT_TRUE(background);
  background->SetBorder(ebLine);
  background->SetShadow(true);
  background->SetReflection(true);
  EXPECT_EQ(background->Border(), ebNone);
  EXPECT_FALSE(background->Shadow());
  EXPECT_FALSE(background->Reflection());
  EXPECT_EQ(background->GetStylePropertyValue(u"Border", u"Style").ToInt64(), ebLine) << "the value is stored";
}

// The result tells whether a value was stored, not whether anything happened. Size 4 is the
// built-in default, so writing it stores nothing, and after a 7 it even removes the own value. The
// revision must grow all the same, since readers use it to notice a write.
TEST_F(ElementStyleTest, AValueEqualToTheInheritedOneIsNotStoredYetTheRevisionGrows) {
  ThxSlideElement* e = NewText();
  const int64_t before = Revision(*e, u"Border");
  EXPECT_FALSE(e->SetStylePropertyValue(u"Border", u"Size", dtInt, ThxVariant::Int(4)));
  EXPECT_FALSE(e->StyleProperties().Contains(u"Border", u"Size"));
  const int64_t after = Revision(*e, u"Border");
  EXPECT_GT(after, before);
  EXPECT_TRUE(e->SetStylePropertyValue(u"Border", u"Size", dtInt, ThxVariant::Int(7)));
  EXPECT_EQ(e->BorderSize(), 7);
  EXPECT_GT(Revision(*e, u"Border"), after);
  // Back to the inherited value: the own value goes.
  EXPECT_FALSE(e->SetStylePropertyValue(u"Border", u"Size", dtInt, ThxVariant::Int(4)));
  EXPECT_FALSE(e->StyleProperties().Contains(u"Border", u"Size"));
}

// With forced styles on, the comparison with the inherited value is skipped, so a 4 equal to the
// default 4 becomes an own value.
TEST_F(ElementStyleTest, ForcedStylesStoreEvenTheInheritedValue) {
  ThxSlideElement* e = NewText();
  Presentation->SetForceStyles(true);
  EXPECT_TRUE(e->SetStylePropertyValue(u"Border", u"Size", dtInt, ThxVariant::Int(4)));
  EXPECT_TRUE(e->StyleProperties().Contains(u"Border", u"Size"));
}

// Inherited means whatever the read would give without an own value. With the theme in place that
// is 9 and no longer the built-in 4, so it is the 9 that is dropped here.
TEST_F(ElementStyleTest, TheGlobalThemeAnswersBeforeTheDefaultsAndAnEqualWriteIsDropped) {
  ThxSlide* master = AddGlobalThemeSlide(u"MASTER");
  ThxSlideElement* themed = master->CreateElement(etText, -1);
  // This style type makes the element the one that answers for elements without a matching role.
  themed->SetElementStyleType(estDefault);
  themed->SetBorderSize(9);
  ThxSlideElement* e = NewText();
  EXPECT_EQ(e->BorderSize(), 9);
  EXPECT_FALSE(e->SetStylePropertyValue(u"Border", u"Size", dtInt, ThxVariant::Int(9)));
  EXPECT_FALSE(e->StyleProperties().Contains(u"Border", u"Size"));
  EXPECT_EQ(e->ShadowAngle(), 315) << "what the theme lacks comes from the defaults";
}

// The part after "CONTENT_" and the role itself lead to the layout slide. TITLE finds its
// counterpart there and gets 12. The layout slide has no CONTENT_PRESENTATION, so that one goes on
// to the MASTER slide's default element and gets 11, not the 12 of another role.
TEST_F(ElementStyleTest, TheGlobalThemeGivesARoleItsLayoutSlideElementElseTheMaster) {
  ThxSlide* master = AddGlobalThemeSlide(u"MASTER");
  ThxSlideElement* fallback = master->CreateElement(etText, -1);
  fallback->SetElementStyleType(estDefault);
  fallback->SetBorderSize(11);
  ThxSlide* layout = AddGlobalThemeSlide(u"PRESENTATION");
  ThxSlideElement* title = layout->CreateElement(etText, -1);
  title->SetUID(u"TITLE");
  title->SetBorderSize(12);
  ThxSlideElement* mine = NewText(u"TITLE");
  ThxSlideElement* content = NewText(u"CONTENT_PRESENTATION");
  EXPECT_EQ(mine->BorderSize(), 12);
  EXPECT_EQ(content->BorderSize(), 11) << "no such role on the layout slide: the MASTER slide's default element";
}

TEST_F(ElementStyleTest, TheGlobalThemeReadsTypeDefaultsOfItsRoles) {
  // The UID alone turns this presentation into the global theme. Clearing it below changes the
  // answer at once, so the result must not be kept from an earlier read.
  Presentation->SetUID(u"GLOBAL");
  ThxSlideElement* copyright = NewText(u"COPYRIGHT");
  ThxSlideElement* plain = NewText();
  EXPECT_FALSE(copyright->WordWrapping()) << "\"Text_Format_Copyright\" turns wrapping off";
  EXPECT_TRUE(plain->WordWrapping());
  Presentation->SetUID(u"");
  EXPECT_TRUE(copyright->WordWrapping()) << "type defaults are the GLOBAL theme's only";
}

// Reads go up to the master until an own value is found. Writes stay on the element: the child's 3
// leaves the master's 22 alone.
TEST_F(ElementStyleTest, ValuesComeFromTheMasterElement) {
  ThxSlideElement* master = NewText(u"A");
  ThxSlideElement* child = NewText(u"B");
  child->SetMasterElement(master);
  master->SetShadowOffset(22);
  EXPECT_EQ(child->ShadowOffset(), 22);
  child->SetShadowOffset(3);
  EXPECT_EQ(child->ShadowOffset(), 3);
  EXPECT_EQ(master->ShadowOffset(), 22);
}

// Hiding one element must not hide others that merely take their style from it. Only an element
// that plays the same role, here the same UID on another slide, follows its master.
TEST_F(ElementStyleTest, HiddenIsInheritedOnlyFromAMasterWithTheSameUID) {
  ThxSlideElement* master = NewText(u"A");
  ThxSlideElement* other = NewText(u"B");
  other->SetMasterElement(master);
  master->SetHidden(true);
  EXPECT_FALSE(other->Hidden());
  ThxSlide* second = AddSlide(*Presentation);
  ThxSlideElement* same = second->CreateElement(etText, -1);
  same->SetUID(u"A");
  same->SetMasterElement(master);
  EXPECT_TRUE(same->Hidden());
}

TEST_F(ElementStyleTest, ThePowerPointElementAlwaysReadsHidden) {
  ThxSlideElement* e = NewText(u"POWERPOINT");
  EXPECT_TRUE(e->Hidden());
  e->SetHidden(false);
  EXPECT_TRUE(e->Hidden());
}

// Stamps keep growing across elements, so the master's later change gets a larger number than the
// child's own. Taking the largest lets the child notice a change anywhere above it; its own number
// alone would hide the master's.
TEST_F(ElementStyleTest, RevisionIsTheLargestAlongTheChainAndOneWhenNobodyStoredOne) {
  ThxSlideElement* master = NewText(u"A");
  ThxSlideElement* child = NewText(u"B");
  child->SetMasterElement(master);
  EXPECT_EQ(Revision(*child, u"Shadow"), 1);
  child->SetShadowAngle(10);
  const int64_t own = Revision(*child, u"Shadow");
  EXPECT_GT(own, 1);
  master->SetShadowAngle(20);
  const int64_t masters = Revision(*master, u"Shadow");
  EXPECT_GT(masters, own);
  EXPECT_EQ(Revision(*child, u"Shadow"), masters);
}

// Text_Style_0 is the root of the numbered styles. The verse style has no font name of its own and
// reads the root's, so its revision must rise with the root's too, or text built from it would
// keep the old font.
TEST_F(ElementStyleTest, TextStyleSectionsTakeTheRootStylesRevisionAndValues) {
  ThxSlideElement* e = NewText(u"CONTENT_SONG");
  const std::u16string verse = u"Text_Style_101";
  e->SetStylePropertyValue(verse, u"Font_Bold", dtBoolean, ThxVariant::Bool(false));
  const int64_t verseRevision = Revision(*e, verse);
  e->SetStylePropertyValue(u"Text_Style_0", u"Font_Name", dtStr, ThxVariant::Text(u"Serif Test"));
  EXPECT_GT(Revision(*e, verse), verseRevision) << "a change of the root style rebuilds every style";
  EXPECT_EQ(e->GetStylePropertyValue(verse, u"Font_Name").ToString(), u"Serif Test");
}

// The number passed in does not matter: -2 still leads to a larger revision. The write also clears
// the prepared state, so the element is prepared anew, and it returns false because no style value
// was stored.
TEST_F(ElementStyleTest, WritingTheRevisionStampsANewOneAndStoresNothingElse) {
  ThxSlideElement* e = NewText();
  e->SetPreparedLow(true);
  Stack->Clear();
  const int64_t before = Revision(*e, u"Text_Format");
  EXPECT_FALSE(e->SetStylePropertyValue(u"Text_Format", u"$revision$", dtInt64, ThxVariant::Int64(-2)));
  EXPECT_GT(Revision(*e, u"Text_Format"), before);
  EXPECT_FALSE(e->Prepared());
  EXPECT_FALSE(Stack->CanUndo()) << "a revision write is not logged";
}

TEST_F(ElementStyleTest, AWriteIsLoggedAsAStylePropertyChange) {
  ThxSlideElement* e = NewText();
  // Drops what the setup logged, so that the caption below can only belong to the size change.
  Stack->Clear();
  e->SetBorderSize(6);
  ASSERT_TRUE(Stack->CanUndo());
  EXPECT_EQ(U8(Stack->UndoCaption()), "Style Property Change");
}

// The refusal depends on the role: TITLE is an element the theme provides, while one without a UID
// may become static. The false result is the only sign of it.
TEST_F(ElementStyleTest, StaticIsRefusedOnAThemeElement) {
  ThxSlideElement* title = NewText(u"TITLE");
  EXPECT_FALSE(title->SetStylePropertyValue(u"Element", u"Static", dtBoolean, ThxVariant::Bool(true)));
  EXPECT_FALSE(title->StaticElement());
  ThxSlideElement* plain = NewText();
  EXPECT_TRUE(plain->SetStylePropertyValue(u"Element", u"Static", dtBoolean, ThxVariant::Bool(true)));
  EXPECT_TRUE(plain->StaticElement());
}

// Each written section carries its own "@changed" mark, and the level is read from it: 0 for
// untouched, 1 for changed on the slide. Clearing the marks brings back level 0 and the
// default-text state.
TEST_F(ElementStyleTest, AChangedSectionIsMarkedAndGivesTheSlideLevel) {
  ThxSlideElement* e = NewText();
  EXPECT_EQ(e->GetStylePropertySetLevel(u"Border"), 0);
  EXPECT_TRUE(e->IsDefaultText());
  e->SetBorderSize(6);
  EXPECT_TRUE(e->StyleProperties().GetPropertyValue(u"Border", u"@changed", ThxVariant::Bool(false)).ToBoolean());
  EXPECT_EQ(e->GetStylePropertySetLevel(u"Border"), 1);
  EXPECT_FALSE(e->IsDefaultText());
  e->ClearChangedFlag();
  EXPECT_EQ(e->GetStylePropertySetLevel(u"Border"), 0);
  EXPECT_TRUE(e->IsDefaultText());
}

// Between BeginUpdate and EndUpdate the value is stored but its section is not marked yet. Every
// BeginUpdate needs its EndUpdate, or the change would never show in the level.
TEST_F(ElementStyleTest, TheChangeMarkWaitsForTheElementsUpdate) {
  ThxSlideElement* e = NewText();
  e->BeginUpdate();
  e->SetBorderSize(6);
  EXPECT_FALSE(e->StyleProperties().Contains(u"Border", u"@changed"));
  e->EndUpdate();
  EXPECT_TRUE(e->StyleProperties().Contains(u"Border", u"@changed"));
}

// The child has no mark of its own; the level is looked up along the master chain, as the values
// are.
TEST_F(ElementStyleTest, TheLevelOfAMastersChangeReachesItsFollower) {
  ThxSlideElement* master = NewText(u"A");
  ThxSlideElement* child = NewText(u"B");
  child->SetMasterElement(master);
  master->SetBorderSize(6);
  EXPECT_EQ(child->GetStylePropertySetLevel(u"Border"), 1);
}

// This merges and does not replace. Fields the source has overwrite the target's, so size 2
// becomes 8 and opacity 30 is added, while the colour that only the target has is kept.
TEST_F(ElementStyleTest, ApplyTakesTheOtherElementsSectionOver) {
  ThxSlideElement* from = NewText();
  ThxSlideElement* to = NewText();
  from->SetBorderSize(8);
  from->SetBorderOpacity(30);
  to->SetBorderSize(2);
  to->SetBorderColor(TColor(0x123456));
  to->ApplyStyleProperties(u"Border", from);
  EXPECT_EQ(to->BorderSize(), 8);
  EXPECT_EQ(to->BorderOpacity(), 30);
  EXPECT_EQ(to->BorderColor(), TColor(0x123456)) << "what the other lacks stays";
}

TEST_F(ElementStyleTest, ApplyingTheElementSectionTakesAnOverriddenRectangle) {
  ThxSlideElement* from = NewText();
  ThxSlideElement* to = NewText();
  from->SetOpacity(40);
  // The same element under a second name, not a third one: the override is set on the source of
  // the copy.
  ThxSlideElement* sized = from;
  sized->AddMasterOverride(mofDims);
  to->ApplyStyleProperties(u"Element", from);
  EXPECT_EQ(to->Opacity(), 40);
  EXPECT_TRUE(to->IsMasterOverride(mofDims));
}

// A reset by section touches only the sections named, so the shadow angle of 10 outlives the
// border's reset. ResetElement then takes the remaining sections, and the angle is back at the
// default 315.
TEST_F(ElementStyleTest, ResetRemovesTheOwnSection) {
  ThxSlideElement* e = NewText();
  e->SetBorderSize(6);
  e->SetShadowAngle(10);
  e->ResetStyleSections({u"Border"});
  EXPECT_EQ(e->BorderSize(), 4);
  EXPECT_EQ(e->ShadowAngle(), 10);
  e->ResetElement(false);
  EXPECT_EQ(e->ShadowAngle(), 315);
}

// "Text_Styles" is no section of its own but stands for all numbered text styles. Both the root
// and a high number are checked, so a reset that stops at the root would fail.
TEST_F(ElementStyleTest, ResettingTextStylesResetsEveryTemplateStyle) {
  ThxSlideElement* e = NewText();
  e->SetStylePropertyValue(u"Text_Style_0", u"Font_Name", dtStr, ThxVariant::Text(u"A"));
  e->SetStylePropertyValue(u"Text_Style_600", u"Font_Name", dtStr, ThxVariant::Text(u"B"));
  e->ResetStyleProperties(u"Text_Styles");
  EXPECT_FALSE(e->StyleProperties().Contains(u"Text_Style_0", u"Font_Name"));
  EXPECT_FALSE(e->StyleProperties().Contains(u"Text_Style_600", u"Font_Name"));
}

TEST_F(ElementStyleTest, InAThemeBeingEditedAResetWithoutSavedCopyChangesNothing) {
  ThxPresentation* theme = Presentation->Themes().CreatePresentation(ptPresentationTheme);
  ThxSlide* slide = AddSlide(*theme);
  ThxSlideElement* e = slide->CreateElement(etText, -1);
  // A changed theme slide whose saved copy is missing.
  slide->SetIsModifiedTheme(true);
  // On a changed theme slide a reset goes back to the saved copy, not to the built-in values. With
  // no copy to go back to it must leave the 6, since falling to the default 4 would lose the edit.
  e->SetBorderSize(6);
  e->ResetStyleProperties(u"Border");
  EXPECT_EQ(e->BorderSize(), 6);
}

// Hidden has a reset of its own, so an element can be shown again without losing its other style
// values.
TEST_F(ElementStyleTest, ResetHiddenShowsTheElementAgain) {
  ThxSlideElement* e = NewText();
  e->SetHidden(true);
  ASSERT_TRUE(e->Hidden());
  e->ResetHidden();
  EXPECT_FALSE(e->Hidden());
}

}  // namespace
}  // namespace zv::test
