// The inspector's view of a slide's selection: the gathered style with its
// mixed-value markers, set levels and layer descriptions, one field written
// into every selected element, text attributes as template-style changes
// while a theme is edited, and the slide's own selection mark.
#include <gtest/gtest.h>

#include "HX.AdvEditAttributes.h"
#include "HX.DPIHelper.h"
#include "HX.GUID.h"
#include "ZV.OffscreenRendererView.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.SlideElementColor.h"
#include "ZV.SlideElementGradient.h"
#include "ZV.SlideElementImage.h"
#include "ZV.SlideElementText.h"
#include "ZV.SlideElementVideo.h"
#include "model_fixture.h"

namespace zv::test {
namespace {

// An absent field comes back as the empty variant passed as default, so tests can check IsEmpty()
// without asking Contains() first.
ThxVariant Field(const ThxPropertySet& Set, const std::u16string& Section, const std::u16string& Name) {
  return Set.GetPropertyValue(Section, Name, ThxVariant());
}

// The mark is a neighbouring entry named with a leading "$": Border/Color is mixed when
// Border/$Color exists. Its presence alone counts here, not its value.
bool Mixed(const ThxPropertySet& Set, const std::u16string& Section, const std::u16string& Name) {
  return Set.Contains(Section, u"$" + Name);
}

class SlideSelectionTest : public ModelTest {
 protected:
  // The text, colour and gradient kinds are registered before any test body runs, because the
  // tests create resources by kind and use the result without a null check.
  SlideSelectionTest() {
    ThxTextResource::RegisterResourceClass();
    RegisterColorResourceKind();
    RegisterGradientResourceKind();
    ThxRendererRequest request;
    request.OutputSize = {0, 0, 1920, 1080};
    View = std::make_unique<ThxOffscreenRendererView>(request);
    // The pixel expectations below rest on this size. A margin fraction of 0.05 across 1920 gives
    // 96 pixels, and 0.1 down 1080 gives 108.
    Controller.SetTargetSize({0, 0, 1920, 1080});
    Controller.SetRenderer(View.get());
  }
  // The controller holds a raw pointer to View, and members of this class are destroyed before
  // those of the base. The renderer therefore has to be detached here, while View still exists.
  ~SlideSelectionTest() override {
    Stack->Clear();
    Controller.SetRenderer(nullptr);
  }

  // Elements join the selection by default; pass false for a bystander that a selection write
  // should leave alone. The text resource is created here too, so TextResource() can be used right
  // away.
  ThxSlideElement* AddText(ThxSlide& On, const std::u16string& UID, bool Selected = true) {
    ThxSlideElement* element = On.CreateElement(etText, -1);
    element->SetUID(UID);
    element->SetPositionLow(0.1f, 0.1f, 0.5f, 0.2f);
    ThxPresentation::CreateTextResource(element, CreateUID());
    element->SetSelectedLow(Selected);
    return element;
  }
  // Works on the fixture's Slide and creates no text resource. The shape starts selected, so a
  // test that needs an unselected one clears the flag afterwards.
  ThxSlideElement* AddShape(const std::u16string& UID) {
    ThxSlideElement* element = Slide->CreateElement(etNone, -1);
    element->SetUID(UID);
    element->SetSelectedLow(true);
    return element;
  }
  // release() gives up ownership as the painter receives the resource, so nothing here deletes it.
  // The result is what the painter then reports as its own resource, and callers must not delete
  // it.
  static ThxShowResource* PutColor(ThxElementPainter& Painter, TColor Color) {
    std::unique_ptr<ThxShowResource> made = ThxShowResource::CreateResource(rtColor, u"COLOR");
    static_cast<ThxColorResource*>(made.get())->SetColor(Color);
    Painter.SetResource(made.release());
    return Painter.OwnResource();
  }
  // Clearing first keeps values and "$" marks of an earlier call out of the result. The returned
  // reference is the shared member, so a second call overwrites a set the caller still holds.
  ThxPropertySet& Gather() {
    Gathered.Clear();
    Slide->GetSelectedStyles(Gathered);
    return Gathered;
  }

  std::unique_ptr<ThxOffscreenRendererView> View;
  ThxPropertySet Gathered;
};

// Both elements use a line border, so the style agrees while the colours may not. This shows that
// the mixed mark belongs to a single field and not to the whole section.
TEST_F(SlideSelectionTest, DifferentBorderColoursAreMarkedMixedAndEqualOnesAreNot) {
  struct Case {
    TColor First, Second;
    bool Mixed;
  };
  for (const Case& c : {Case{0x112233, 0x445566, true}, Case{0x112233, 0x112233, false}}) {
    SCOPED_TRACE(c.Mixed ? "different" : "equal");
    // Without this the second pass would still gather the two texts of the first, and their
    // differing colours would spoil the "equal" case.
    Slide->ClearElements();
    ThxSlideElement* a = AddText(*Slide, u"TITLE");
    ThxSlideElement* b = AddText(*Slide, u"CONTENT");
    a->SetBorder(ebLine);
    b->SetBorder(ebLine);
    a->SetBorderColor(c.First);
    b->SetBorderColor(c.Second);
    ThxPropertySet& set = Gather();
    // Elements are gathered in the order they were added and later ones overwrite. With 0x112233
    // and then 0x445566 the field reads 0x445566 and $Color is present.
    EXPECT_EQ(Field(set, u"Border", u"Color").ToInt64(), c.Second) << "the last element's value stays";
    EXPECT_EQ(Mixed(set, u"Border", u"Color"), c.Mixed);
    EXPECT_FALSE(Mixed(set, u"Border", u"Style"));
  }
}

// A field that an element does not supply takes no part in the comparison. The unframed text is
// added last, so Style reads ebNone and is mixed, while Color still comes from the framed text and
// counts as uniform.
TEST_F(SlideSelectionTest, AnElementWithoutBorderGivesOnlyTheStyleAndLeavesTheOthersFields) {
  ThxSlideElement* framed = AddText(*Slide, u"TITLE");
  framed->SetBorder(ebLine);
  framed->SetBorderColor(0x0000FF);
  ThxSlideElement* plain = AddText(*Slide, u"CONTENT");
  plain->SetBorder(ebNone);
  ThxPropertySet& set = Gather();
  EXPECT_EQ(Field(set, u"Border", u"Style").ToInt64(), ebNone);
  EXPECT_TRUE(Mixed(set, u"Border", u"Style"));
  EXPECT_EQ(Field(set, u"Border", u"Color").ToInt64(), 0x0000FF);
  EXPECT_FALSE(Mixed(set, u"Border", u"Color"));
}

TEST_F(SlideSelectionTest, AMediumAndAColourFillMarkTheMediaTitleAsMixed) {
  struct Case {
    const char* Kind;
    ThxShowResource* Medium;
    const char16_t* Valid;
  };
  // Both media are allocated when this list is built, before the first pass. Each is handed to its
  // element's painter during its own pass.
  for (const Case& c : {Case{"picture", new ThxImageResource(u"IMG"), u"AspectValid"},
                        Case{"video", new ThxVideoResource(u"VID"), u"RepeatingValid"}}) {
    SCOPED_TRACE(c.Kind);
    Slide->ClearElements();
    ThxSlideElement* medium = AddShape(u"medium");
    c.Medium->SetTitle(u"Sunrise");
    medium->BackgroundPainter()->SetResource(c.Medium);
    // The colour shape comes after the medium, so its title is the value that stays. It supplies
    // an empty title instead of leaving the field out, which is why Title reads "" and is mixed
    // although the medium is called "Sunrise".
    PutColor(*AddShape(u"colour")->BackgroundPainter(), 0x00FF00);
    ThxPropertySet& set = Gather();
    EXPECT_TRUE(Field(set, u"Background", u"Media").ToBoolean());
    EXPECT_TRUE(Field(set, u"Background", c.Valid).ToBoolean());
    EXPECT_TRUE(Mixed(set, u"Background", u"FillType"));
    EXPECT_EQ(U8(Field(set, u"Background", u"Title").ToString()), "");
    EXPECT_TRUE(Mixed(set, u"Background", u"Title")) << "the colour's empty title counts";
  }
}

// Type and FillType are separate fields. Type holds the resource kind and is filled even here,
// while FillType and GradientAngle stay absent for a gradient with this many pairs.
TEST_F(SlideSelectionTest, AGradientOfThreePairsDescribesOnlyItsTypeAndOpacity) {
  ThxSlideElement* e = AddShape(u"box");
  std::unique_ptr<ThxShowResource> made = ThxShowResource::CreateResource(rtGradient, u"GRADIENT");
  ThxGradientColors colors;
  // The three pairs join end to end over the whole range: 0 to 0.3, 0.3 to 0.6 and 0.6 to 1, each
  // starting with the colour the previous one ended on.
  colors.AddTColor(0x0000FF, 0x00FF00, 0, 0.3f);
  colors.AddTColor(0x00FF00, 0xFF0000, 0.3f, 0.6f);
  colors.AddTColor(0xFF0000, 0x000000, 0.6f, 1);
  static_cast<ThxGradientResource*>(made.get())->SetGradientColors(colors);
  e->BackgroundPainter()->SetResource(made.release());
  ThxPropertySet& set = Gather();
  EXPECT_EQ(Field(set, u"Background", u"Type").ToInt64(), rtGradient);
  EXPECT_FALSE(Field(set, u"Background", u"Opacity").IsEmpty());
  EXPECT_TRUE(Field(set, u"Background", u"FillType").IsEmpty());
  EXPECT_TRUE(Field(set, u"Background", u"GradientAngle").IsEmpty());
}

TEST_F(SlideSelectionTest, TextMarginsAreGatheredInTargetPixelsAndTheSlideBackgroundIsDescribed) {
  ThxSlideElement* text = AddText(*Slide, u"TITLE");
  // Margins are stored as fractions, Left of the target's width and Top of its height. They are
  // gathered as 0.05 * 1920 = 96 and 0.1 * 1080 = 108.
  text->SetStylePropertyValue(u"Text_Margins", u"Left", dtNumeric, ThxVariant::Double(0.05));
  text->SetStylePropertyValue(u"Text_Margins", u"Top", dtNumeric, ThxVariant::Double(0.1));
  // The test does not select the BACKGROUND element, yet its fill is reported under a section of
  // its own. That fill sits in the foreground painter, unlike the shapes above, which use the
  // background painter.
  PutColor(*Slide->FindElementByUID(u"BACKGROUND")->ForegroundPainter(), 0x123456);
  ThxPropertySet& set = Gather();
  EXPECT_EQ(Field(set, u"Text_Margins", u"Left").ToInt64(), 96);
  EXPECT_EQ(Field(set, u"Text_Margins", u"Top").ToInt64(), 108);
  EXPECT_TRUE(Field(set, u"Text", u"Visible").ToBoolean());
  EXPECT_EQ(Field(set, u"SlideBackground", u"FillType").ToInt64(), 1);
  EXPECT_EQ(Field(set, u"SlideBackground", u"Color").ToInt64(), 0x123456);
  EXPECT_FALSE(Field(set, u"TransitionIn", u"Duration").IsEmpty());
  for (const char16_t* section :
       {u"Slide", u"SlideBackground", u"Element", u"Border", u"Text_Margins", u"Shape"})
    EXPECT_TRUE(set.Contains(section, u"$set_level$")) << U8(section);
}

TEST_F(SlideSelectionTest, SetLevelsTellWhichSectionsTheSelectionOrTheOthersChanged) {
  ThxSlide* layout = AddSlide(*Presentation);
  layout->SetUID(u"LAYOUT");
  AddText(*layout, u"TITLE", false);
  AddText(*layout, u"CONTENT", false);
  // Attaching the master gives the slide elements with the layout's UIDs; the test adds neither
  // TITLE nor CONTENT to Slide itself.
  Slide->SetMasterSlide(layout);
  ThxSlideElement* mine = Slide->FindElementByUID(u"TITLE");
  ThxSlideElement* other = Slide->FindElementByUID(u"CONTENT");
  ASSERT_TRUE(mine && other);
  // The element must really have a source one level up, otherwise the levels below would not
  // describe an inherited element.
  ASSERT_TRUE(mine->HasStyleSource(1, true));
  mine->SetSelectedLow(true);
  // One change goes to the selected element and a different one to the unselected element, so each
  // section tells which of the two was counted.
  mine->SetBorderColor(0x010203);
  other->SetShadowColor(0x040506);

  // The argument picks the elements to count: 0 takes all, 1 the selected ones, 2 the rest. Modes
  // 1 and 2 thus split what mode 0 reports together.
  const ThxSlideSetLevels all = Slide->GetSetLevels(0);
  // The level is a bit mask with one bit for each step up the master chain. Masking with 1 looks
  // at the slide's own changes and ignores bits that masters may add.
  EXPECT_EQ(all.BorderSetLevel & 1, 1);
  EXPECT_EQ(all.ShadowSetLevel & 1, 1);
  EXPECT_EQ(all.ElementSetLevel & 1, 1) << "element levels include their sections";
  EXPECT_EQ(all.SlideSetLevel & 1, 1) << "slide levels include the element levels";
  const ThxSlideSetLevels selected = Slide->GetSetLevels(1);
  EXPECT_EQ(selected.BorderSetLevel & 1, 1);
  EXPECT_EQ(selected.ShadowSetLevel & 1, 0) << "the unselected element is not counted";
  const ThxSlideSetLevels others = Slide->GetSetLevels(2);
  EXPECT_EQ(others.BorderSetLevel & 1, 0);
  EXPECT_EQ(others.ShadowSetLevel & 1, 1);
}

// All three elements are selected for every write, so what differs in the results comes from the
// kind of element and not from the selection.
TEST_F(SlideSelectionTest, RotationLeavesAudioAndTheBackgroundAloneAndMarginsBecomeFractions) {
  ThxSlideElement* text = AddText(*Slide, u"TITLE");
  ThxSlideElement* background = Slide->FindElementByUID(u"BACKGROUND");
  ThxSlideElement* audio = Slide->FindElementByUID(u"AUDIO");
  background->SetSelectedLow(true);
  audio->SetSelectedLow(true);

  Slide->SetSelectedSectionValue(u"Element", u"Rotation", dtInt, ThxVariant::Int(30), false);
  // This is the reverse of gathering: pixels come in and fractions are stored, 96 / 1920 = 0.05
  // and 108 / 1080 = 0.1.
  Slide->SetSelectedSectionValue(u"Text_Margins", u"Left", dtInt, ThxVariant::Int(96), true);
  Slide->SetSelectedSectionValue(u"Text_Margins", u"Top", dtInt, ThxVariant::Int(108), true);

  EXPECT_EQ(text->Rotation(), 30);
  EXPECT_EQ(background->Rotation(), 0);
  EXPECT_EQ(audio->Rotation(), 0);
  EXPECT_DOUBLE_EQ(text->GetStylePropertyValue(u"Text_Margins", u"Left").ToDouble(), 0.05);
  EXPECT_DOUBLE_EQ(text->GetStylePropertyValue(u"Text_Margins", u"Top").ToDouble(), 0.1);
  // StyleProperties() shows what the element stores itself. GetStylePropertyValue() would also
  // answer with a default and could not prove that nothing was written.
  EXPECT_FALSE(background->StyleProperties().Contains(u"Text_Margins", u"Left")) << "no text";

  while (Stack->CanUndo()) ASSERT_TRUE(Stack->Undo());
  // With every write undone the margin reads 0.01 again, the value a text answers when it stores
  // none.
  EXPECT_EQ(text->Rotation(), 0);
  EXPECT_DOUBLE_EQ(text->GetStylePropertyValue(u"Text_Margins", u"Left").ToDouble(), 0.01);
}

// Either missing dimension blocks both margins. With a height of 0, Left is not written although
// the width it is measured against is 1920, so the size is checked as a whole and not per side.
TEST_F(SlideSelectionTest, MarginsAreNotWrittenWhileTheTargetHasNoSize) {
  ThxSlideElement* text = AddText(*Slide, u"TITLE");
  for (const TRect target : {TRect{0, 0, 0, 1080}, TRect{0, 0, 1920, 0}}) {
    Controller.SetTargetSize(target);
    Slide->SetSelectedSectionValue(u"Text_Margins", u"Left", dtInt, ThxVariant::Int(96), true);
    Slide->SetSelectedSectionValue(u"Text_Margins", u"Bottom", dtInt, ThxVariant::Int(96), true);
    EXPECT_DOUBLE_EQ(text->GetStylePropertyValue(u"Text_Margins", u"Left").ToDouble(), 0.01);
    EXPECT_DOUBLE_EQ(text->GetStylePropertyValue(u"Text_Margins", u"Bottom").ToDouble(), 0.01);
  }
}

// Writing the Mute style also resets the separate internal flag, even when the value written is
// true. Both shapes start with the flag set, so the unselected one shows that the reset follows
// the selection.
TEST_F(SlideSelectionTest, MuteClearsTheInternalMuteOfEverySelectedElement) {
  ThxSlideElement* a = AddShape(u"a");
  ThxSlideElement* b = AddShape(u"b");
  b->SetSelectedLow(false);
  a->SetInternalMuteLow(true);
  b->SetInternalMuteLow(true);
  Slide->SetSelectedSectionValue(u"Background", u"Mute", dtBoolean, ThxVariant::Bool(true), false);
  EXPECT_FALSE(a->InternalMute());
  EXPECT_TRUE(b->InternalMute()) << "not selected";
  EXPECT_TRUE(a->GetStylePropertyValue(u"Background", u"Mute").ToBoolean());
}

// Selected() and SelectedMark() are different questions. The first answers false while the slide
// is hidden, whatever the mark says; the second reads the mark itself.
TEST_F(SlideSelectionTest, AHiddenSlideIsNeverSelectedAndClearingTheMarkUnselectsItsElements) {
  ThxSlide* second = AddSlide(*Presentation);
  ThxSlideElement* text = AddText(*second, u"TITLE");
  second->SetSelected(true);
  EXPECT_TRUE(second->Selected());
  second->SetHidden(true);
  EXPECT_FALSE(second->Selected());
  second->SetHidden(false);
  second->SetSelected(false);
  EXPECT_FALSE(second->SelectedMark());
  EXPECT_FALSE(text->Selected());
  // A single undo takes back SetSelected(false). That the mark returns as true shows it had
  // outlasted the hiding and showing before.
  ASSERT_TRUE(Stack->Undo());
  EXPECT_TRUE(second->SelectedMark()) << "the mark comes back";
}

// In an ordinary presentation the attribute goes into the text itself, and the element's style
// properties stay untouched. The theme tests further down show the opposite route.
TEST_F(SlideSelectionTest, OutsideThemeEditingAnAttributeFormatsTheSelectedTextsThemselves) {
  ThxSlideElement* chosen = AddText(*Slide, u"TITLE");
  ThxSlideElement* other = AddText(*Slide, u"CONTENT", false);
  for (ThxSlideElement* e : {chosen, other}) e->TextResource()->SetPlainText(u"Amazing grace");
  // Reads the colour from the text resource and not from the style, so it sees formatting applied
  // to the text itself.
  const auto colorOf = [](ThxSlideElement& E) {
    TaeTextAttributes text;
    TaeParagraphAttributes para;
    E.TextResource()->UpdateSelectionTextAttributes(text, para);
    return text.Color();
  };
  // The unselected text's colour is taken beforehand because the test does not fix what an
  // unformatted text uses.
  const TColor before = colorOf(*other);

  Slide->SetSelectedTextAttribute(0, TaeAttributeVar::avColor, ThxVariant::Int(0x0000FF));

  EXPECT_EQ(colorOf(*chosen), TColor(0x0000FF));
  EXPECT_EQ(colorOf(*other), before);
  EXPECT_FALSE(chosen->StyleProperties().Contains(TextStyleName(0), u"Font_Color")) << "no style changes";
  TaeTextAttributes gathered;
  TaeParagraphAttributes para;
  Slide->GetSelectedTextAttributes(gathered, para);
  EXPECT_EQ(gathered.Color(), TColor(0x0000FF));
}

// ---- Theme editing -------------------------------------------------------------

class ThemeTextAttributeTest : public SlideSelectionTest {
 protected:
  // Builds a theme inside the fixture's presentation with one slide and one selected text. The
  // selection is what SetSelectedTextAttribute works on, so every test here starts ready to write.
  ThemeTextAttributeTest() {
    Theme = Presentation->Themes().CreatePresentation(ptSongTheme);
    // The theme gets the fixture's undo stack, so the base destructor's Clear() also drops the
    // actions recorded for it.
    Theme->InitUndoStackInfo(Stack);
    ThemeSlide = AddSlide(*Theme);
    ThemeSlide->SetUID(u"SONG");
    Text = AddText(*ThemeSlide, u"CONTENT_SONG");
    Text->TextResource()->SetPlainText(u"Amazing grace");
    // The theme's own helper is preferred, so the tests convert sizes the way the theme does. A
    // fresh one is made only when the theme has none.
    Helper = Theme->DPIHelper() ? Theme->DPIHelper() : ThxDPIHelper::Create();
  }
  // The template styles the selected text uses.
  std::vector<int> UsedStyles() {
    // The list may be null, which the loop condition catches. The result is then empty, and
    // callers that take the first style depend on it not being so.
    std::unique_ptr<ThxInt32List> list = Text->TextResource()->CreateSelectedTextStyleList();
    std::vector<int> styles;
    for (int i = 0; list && i < list->Count(); ++i) styles.push_back(int(int32_t(list->Items(i))));

    return styles;
  }
  // Font_Size is stored relative, not in points, so it goes through the helper before it is
  // compared with the point values the tests write.
  double Points(int Style) {
    return Helper->PercentToPoint(Text->GetStylePropertyValue(TextStyleName(Style), u"Font_Size").ToDouble());
  }

  ThxPresentation* Theme = nullptr;
  ThxSlide* ThemeSlide = nullptr;
  ThxSlideElement* Text = nullptr;
  IhxDPIHelperPtr Helper;
};

TEST_F(ThemeTextAttributeTest, AFontSizeStepNeverGoesBelowOnePoint) {
  ASSERT_TRUE(Theme->IsThemeEdit());
  const std::vector<int> styles = UsedStyles();
  ASSERT_FALSE(styles.empty());
  const int style = styles.front();
  // avSize sets an absolute size in points, and avFontSizeAdjust below changes it by a step.
  // Starting at 3, a step of -10 would give -7, and the result is held at 1.
  ThemeSlide->SetSelectedTextAttribute(0, TaeAttributeVar::avSize, ThxVariant::Double(3));
  EXPECT_NEAR(Points(style), 3, 1e-6);
  ThemeSlide->SetSelectedTextAttribute(0, TaeAttributeVar::avFontSizeAdjust, ThxVariant::Int(-10));
  EXPECT_NEAR(Points(style), 1, 1e-6);
}

TEST_F(ThemeTextAttributeTest, TheSizeOfAParentStyleSetsItsVisibleDependents) {
  // Fixes the text to style 201, so the size written below lands on the parent style and the
  // changes in 202 and 203 can only be consequences of it.
  Text->TextResource()->SetAttribute(TaeAttributeVar::avTemplateStyle, ThxVariant::Int(201));
  ASSERT_EQ(UsedStyles(), std::vector<int>{201});
  Text->SetStylePropertyValue(TextStyleName(203), u"Hidden", dtBoolean, ThxVariant::Bool(true));
  const double before203 = Points(203);
  const auto size = [&](int Style) {
    return Text->GetStylePropertyValue(TextStyleName(Style), u"Font_Size").ToDouble();
  };
  // Read before the write so that the expectation uses the factor in force at that moment. Style
  // 202 then has to equal the new size of 201 times this factor.
  const double relative = Text->GetStylePropertyValue(TextStyleName(202), u"Font_Relative_Size").ToDouble();

  ThemeSlide->SetSelectedTextAttribute(0, TaeAttributeVar::avSize, ThxVariant::Double(40));

  EXPECT_NEAR(Points(201), 40, 1e-6);
  EXPECT_NEAR(size(202), size(201) * relative, 1e-12);
  EXPECT_NEAR(Points(203), before203, 1e-12) << "a hidden dependent keeps its size";
}

TEST_F(ThemeTextAttributeTest, OutlineWidthBecomesAFractionOfTheTargetAreaOnlyWhenTheTargetHasSize) {
  const std::u16string used = TextStyleName(UsedStyles().front());
  ThemeSlide->SetSelectedTextAttribute(0, TaeAttributeVar::avStrokeWidth, ThxVariant::Double(15));
  // 1500 equals (1920 + 1080) / 2 for the fixture's target, so a width of 15 is stored as 0.01.
  EXPECT_DOUBLE_EQ(Text->GetStylePropertyValue(used, u"Outline_Size").ToDouble(), 15.0 / 1500);
  // With no height, neither write may take effect. The outline stays at 0.01 instead of becoming
  // 0.02, and the shadow offset is not stored at all.
  Controller.SetTargetSize({0, 0, 1920, 0});
  ThemeSlide->SetSelectedTextAttribute(0, TaeAttributeVar::avShadowOffset, ThxVariant::Double(15));
  ThemeSlide->SetSelectedTextAttribute(0, TaeAttributeVar::avStrokeWidth, ThxVariant::Double(30));
  EXPECT_DOUBLE_EQ(Text->GetStylePropertyValue(used, u"Outline_Size").ToDouble(), 15.0 / 1500);
  EXPECT_FALSE(Text->StyleProperties().Contains(used, u"Shadow_Offset"));
}

TEST_F(ThemeTextAttributeTest, AnElementNewOnAChangedThemeSlideMarksTheSlideAtItsLevel) {
  ThxSlide* master = AddSlide(*Theme);
  master->SetUID(u"MASTER");
  ThemeSlide->SetMasterSlide(master);
  // The new master has no element with this text's UID, so the text has no source one level up and
  // counts as belonging to its own slide.
  ASSERT_FALSE(Text->HasStyleSource(1, true));
  EXPECT_EQ(ThemeSlide->Level(), 2);
  EXPECT_EQ(ThemeSlide->GetSetLevels(0).SlideSetLevel, 0) << "an unchanged theme slide owns all its elements";
  // A changed theme slide without a saved copy of the element: the element
  // is new on this slide.
  ThemeSlide->SetIsModifiedTheme(true);
  ASSERT_FALSE(Text->BelongsToTheme());
  // The element alone raises the slide's level, although no style was written. The bit is the
  // slide's own: at Level() 2 the mask value is 2, not 1.
  EXPECT_EQ(ThemeSlide->GetSetLevels(0).SlideSetLevel, 2);
}

TEST_F(ThemeTextAttributeTest, EverythingDropsTheOwnTextStylesOfATextThatIsNotBeingEdited) {
  Text->TextResource()->SetAttribute(TaeAttributeVar::avTemplateStyle, ThxVariant::Int(201));
  ThemeSlide->SetSelectedTextAttribute(0, TaeAttributeVar::avBold, ThxVariant::Bool(false));
  // Proves that the style was stored first; without it the last check would also pass if the bold
  // write had done nothing.
  ASSERT_TRUE(Text->StyleProperties().Contains(TextStyleName(201), u"Font_Bold"));
  ThemeSlide->SetSelectedTextAttribute(0, TaeAttributeVar::avEverything, ThxVariant());
  EXPECT_FALSE(Text->StyleProperties().Contains(TextStyleName(201), u"Font_Bold"));
}

TEST_F(ThemeTextAttributeTest, ListLevelStepsAreNeverOfferedInThemeEditing) {
  EXPECT_FALSE(ThemeSlide->CanListLevelAdjust(1));
  // The contrast case: an ordinary slide with no selection still allows a font size step, so an
  // empty selection alone is no reason for refusing.
  EXPECT_TRUE(Slide->CanFontSizeAdjust(1)) << "nothing selected on the slide";
}

}  // namespace
}  // namespace zv::test
