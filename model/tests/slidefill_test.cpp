// The fill commands of one slide: which elements they change, the values
// they keep from the current fill when the command leaves one out or marks
// it as mixed, the slide background's own path, and their undo.
#include <gtest/gtest.h>

#include "HX.GUID.h"
#include "ZV.SlideElementColor.h"
#include "ZV.SlideElementGradient.h"
#include "ZV.SlideElementImage.h"
#include "ZV.SlideElementVideo.h"
#include "ZV.TestFillBuilders.h"
#include "model_fixture.h"

namespace zv::test {
namespace {

// Runs the slide's fill commands and reads the outcome from the painters. Each test puts values
// into Command under the section it wants to fill, calls one SetSelectedFill method and looks at
// the resource the painter then owns. The element section changes the background painter of
// selected elements, while the background section changes the BACKGROUND element, mainly its
// foreground painter, without needing a selection. A boolean named "$" plus a value's name marks
// that value as mixed. Command keeps its values between calls, so tests clear it before giving a
// different order.
class SlideFillTest : public ModelTest {
 protected:
  // Image resources need their kind registered before a fill can make one. The video kinds are
  // registered only by the test that uses them.
  SlideFillTest() { RegisterImageResourceKind(); }
  // Runs before Builders and the base class are torn down, so no undo step outlives them.
  ~SlideFillTest() override { Stack->Clear(); }

  // Boxes are selected unless the caller says otherwise, because the element commands work on the
  // selection.
  ThxSlideElement* AddBox(const std::u16string& UID, bool Selected = true) {
    ThxSlideElement* element = Slide->CreateElement(etNone, -1);
    element->SetUID(UID);
    element->SetSelectedLow(Selected);
    return element;
  }
  // The command's values in the section the fill section names.
  ThxPropertySet& Values(ThxFillSection Section) {
    // Works on an empty Command too, since the section is added when it is not there. Fetch the
    // reference again after Command.Clear() instead of keeping the old one.
    return *Command.Field(FillSectionToStr(Section), true, dtPropSet)->GetPropSet();
  }
  ThxSlideElement* Background() { return Slide->FindElementByUID(u"BACKGROUND"); }

  // Gives null both when the painter owns nothing and when it owns another kind of resource, so
  // one assertion checks for presence and type.
  static ThxColorResource* ColorOf(ThxElementPainter* Painter) {
    return dynamic_cast<ThxColorResource*>(Painter->OwnResource());
  }
  static ThxGradientResource* GradientOf(ThxElementPainter* Painter) {
    return dynamic_cast<ThxGradientResource*>(Painter->OwnResource());
  }
  // Expects at least one colour pair. Alpha is dropped, so the tests compare plain colours.
  static std::pair<TColor, TColor> FirstPair(ThxGradientResource* Gradient) {
    ThxGradientColors colors;
    Gradient->GetGradientColors(colors);
    return {AlphaColorToColorOrNone(colors.GetItems(0).ColorFrom),
            AlphaColorToColorOrNone(colors.GetItems(0).ColorTo)};
  }
  // A mirrored gradient is stored as two pairs, which is how the tests recognise mirroring.
  static int Pairs(ThxGradientResource* Gradient) {
    ThxGradientColors colors;
    Gradient->GetGradientColors(colors);
    return colors.Count();
  }

  // Fills depend on registered builders: the last test replaces them with an empty set and gets an
  // error.
  ThxTestFillBuilders Builders;
  ThxPropertySet Command;
};

TEST_F(SlideFillTest, HiddenAndAudioElementsAreNeverFilledAndAnInternallySelectedOneIs) {
  ThxSlideElement* shown = AddBox(u"shown");
  ThxSlideElement* hidden = AddBox(u"hidden");
  hidden->SetHidden(true);
  ThxSlideElement* internal = AddBox(u"internal", false);
  internal->SetInternalSelected(true);
  ThxSlideElement* other = AddBox(u"other", false);
  ThxSlideElement* audio = Slide->FindElementByUID(u"AUDIO");
  audio->SetSelectedLow(true);
  // The background is selected as well, so that only the section named in the command can keep it
  // from being filled.
  Background()->SetSelectedLow(true);
  Values(fsElement).SetPropertyValue(u"Color", dtInt, ThxVariant::Int(0x00FF00));

  Slide->SetSelectedFillColor(fsElement, Command);

  ASSERT_TRUE(ColorOf(shown->BackgroundPainter()));
  EXPECT_EQ(ColorOf(shown->BackgroundPainter())->Color(), TColor(0x00FF00));
  // A fill also marks the element's background as differing from its master.
  EXPECT_TRUE(shown->IsMasterOverride(mofBackground));
  EXPECT_TRUE(ColorOf(internal->BackgroundPainter()));
  EXPECT_FALSE(hidden->BackgroundPainter()->OwnResource());
  EXPECT_FALSE(other->BackgroundPainter()->OwnResource());
  EXPECT_FALSE(audio->BackgroundPainter()->OwnResource());
  EXPECT_FALSE(Background()->BackgroundPainter()->OwnResource())
      << "element fills never reach the background";
}

TEST_F(SlideFillTest, AColourCommandWithoutAColourOrWithAMixedOneRemovesTheColour) {
  ThxSlideElement* box = AddBox(u"box");
  for (bool mixed : {false, true}) {
    SCOPED_TRACE(mixed ? "mixed" : "absent");
    // Each pass fills the box again, as there must be a colour to remove.
    Values(fsElement).SetPropertyValue(u"Color", dtInt, ThxVariant::Int(0x0000FF));
    Slide->SetSelectedFillColor(fsElement, Command);
    ASSERT_TRUE(ColorOf(box->BackgroundPainter()));
    Command.Clear();
    if (mixed) {
      Values(fsElement).SetPropertyValue(u"Color", dtInt, ThxVariant::Int(0x00FF00));
      // The second pass does carry a colour, 0x00FF00, but the mark makes it count as absent: the
      // box ends up with no fill, neither green nor its former colour. Gradients and volume differ
      // here, since a mixed value keeps the current one.
      Values(fsElement).SetPropertyValue(u"$Color", dtBoolean, ThxVariant::Bool(true));
    }
    Slide->SetSelectedFillColor(fsElement, Command);
    EXPECT_FALSE(box->BackgroundPainter()->OwnResource());
    // Without this the next pass would start with values left over from this one.
    Command.Clear();
  }
}

TEST_F(SlideFillTest, AGradientCommandKeepsWhatItLeavesOutOrMarksAsMixed) {
  ThxSlideElement* box = AddBox(u"box");
  ThxPropertySet& v = Values(fsElement);
  v.SetPropertyValue(u"GradientAngle", dtInt, ThxVariant::Int(90));
  v.SetPropertyValue(u"GradientFromColor", dtInt, ThxVariant::Int(0x0000FF));
  v.SetPropertyValue(u"GradientToColor", dtInt, ThxVariant::Int(0x00FF00));
  v.SetPropertyValue(u"GradientMirror", dtBoolean, ThxVariant::Bool(true));
  Slide->SetSelectedFillGradient(fsElement, Command);

  Command.Clear();
  // The command offers 45 but marks it as mixed, so the angle stays at 90. Colours and mirroring
  // are left out altogether and have to survive as well.
  Values(fsElement).SetPropertyValue(u"GradientAngle", dtInt, ThxVariant::Int(45));
  Values(fsElement).SetPropertyValue(u"$GradientAngle", dtBoolean, ThxVariant::Bool(true));
  Slide->SetSelectedFillGradient(fsElement, Command);

  ThxGradientResource* gradient = GradientOf(box->BackgroundPainter());
  ASSERT_TRUE(gradient);
  EXPECT_EQ(gradient->Angle(), 90);
  EXPECT_EQ(Pairs(gradient), 2) << "still mirrored";
  EXPECT_EQ(FirstPair(gradient), std::make_pair(TColor(0x0000FF), TColor(0x00FF00)));
}

TEST_F(SlideFillTest, SwappingColoursTurnsTheGradientAroundAndStartsFromBlackWithoutOne) {
  ThxSlideElement* box = AddBox(u"box");
  // Here the name with "$" is the order itself; no plain value goes with it.
  Values(fsElement).SetPropertyValue(u"$GradientSwapColors", dtBoolean, ThxVariant::Bool(true));
  Slide->SetSelectedFillGradient(fsElement, Command);
  ASSERT_TRUE(GradientOf(box->BackgroundPainter()));
  EXPECT_EQ(FirstPair(GradientOf(box->BackgroundPainter())),
            std::make_pair(TColor(0x000000), TColor(0xFF0000)));

  // The same command now meets the gradient made by the first call, so 0x000000 to 0xFF0000
  // becomes 0xFF0000 to 0x000000.
  Slide->SetSelectedFillGradient(fsElement, Command);
  EXPECT_EQ(FirstPair(GradientOf(box->BackgroundPainter())),
            std::make_pair(TColor(0xFF0000), TColor(0x000000)));
}

TEST_F(SlideFillTest, APictureOfUnknownTypeBecomesAnImageWithANewUidAndNoFile) {
  ThxSlideElement* box = AddBox(u"box");
  ThxPropertySet& v = Values(fsElement);
  // A text type cannot serve as a picture, so the fill falls back to an image and ignores the UID
  // and title given with it. Rotation still applies, because it belongs to the painter and not to
  // the resource.
  v.SetPropertyValue(u"Type", dtByte, ThxVariant::Byte(rtText));
  v.SetPropertyValue(u"UID", dtStr, ThxVariant::Text(u"asked-for"));
  v.SetPropertyValue(u"Title", dtStr, ThxVariant::Text(u"Sunrise"));
  v.SetPropertyValue(u"Rotation", dtInt, ThxVariant::Int(90));
  Slide->SetSelectedFillMedia(fsElement, Command);

  auto* image = dynamic_cast<ThxImageResource*>(box->BackgroundPainter()->OwnResource());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->ResourceType(), rtImage);
  EXPECT_NE(U8(image->UID()), "asked-for");
  EXPECT_TRUE(image->Title().empty());
  EXPECT_TRUE(image->FileName().empty());
  EXPECT_EQ(box->BackgroundPainter()->Rotation(), 90);
  EXPECT_TRUE(box->IsMasterOverride(mofBackground));
}

TEST_F(SlideFillTest, AMediaFillStartsFromTheCurrentClipAndTakesWhatTheCommandGives) {
  RegisterVideoResourceKinds();
  ThxSlideElement* box = AddBox(u"box");
  auto* clip = new ThxVideoResource(u"CLIP");
  clip->SetTitle(u"Intro");
  clip->SetStartPos(10);
  clip->SetEndPos(900);
  clip->aStreamCount = 1;
  // Set directly on the painter, not through a fill command, so the clip is the state that undo
  // must return to.
  box->BackgroundPainter()->SetResource(clip);
  box->BackgroundPainter()->SetVolume(40);
  // Only the end position is really given: 500 replaces 900, while the start of 10, the title and
  // the stream count come from the current clip. The volume of 70 is marked as mixed, so 40 stays.
  Values(fsElement).SetPropertyValue(u"EndPos", dtInt64, ThxVariant::Int64(500));
  Values(fsElement).SetPropertyValue(u"Volume", dtInt, ThxVariant::Int(70));
  Values(fsElement).SetPropertyValue(u"$Volume", dtBoolean, ThxVariant::Bool(true));

  Slide->SetSelectedFillMedia(fsElement, Command);

  auto* made = dynamic_cast<ThxVideoResource*>(box->BackgroundPainter()->OwnResource());
  ASSERT_TRUE(made);
  // The fill makes a new object and leaves the old clip untouched, yet the new one keeps the UID
  // "CLIP".
  EXPECT_NE(made, clip);
  EXPECT_EQ(U8(made->UID()), "CLIP");
  EXPECT_EQ(U8(made->Title()), "Intro");
  EXPECT_EQ(made->StartPos(), 10);
  EXPECT_EQ(made->EndPos(), 500);
  EXPECT_EQ(made->aStreamCount, 1);
  EXPECT_EQ(box->BackgroundPainter()->Volume(), 40) << "a mixed volume keeps the current one";

  while (Stack->CanUndo()) ASSERT_TRUE(Stack->Undo());
  // Compares pointers: the replaced clip itself has to come back, not a copy, so it must stay
  // alive while the undo step exists.
  EXPECT_EQ(box->BackgroundPainter()->OwnResource(), clip);
}

TEST_F(SlideFillTest, AMediaFillOnTheSlideBackgroundTurnsItIntoThatMediumWithBlackBars) {
  ThxPropertySet& v = Values(fsBackground);
  v.SetPropertyValue(u"Type", dtByte, ThxVariant::Byte(rtImage));
  // With a proper image type the title is taken over, unlike in the unknown-type case above.
  v.SetPropertyValue(u"Title", dtStr, ThxVariant::Text(u"Sunrise"));
  Slide->SetSelectedFillMedia(fsBackground, Command);

  ThxSlideElement* background = Background();
  // On the slide background the medium goes to the foreground painter; the background painter is
  // left for the colour behind it.
  auto* image = dynamic_cast<ThxImageResource*>(background->ForegroundPainter()->OwnResource());
  ASSERT_TRUE(image);
  EXPECT_EQ(U8(image->Title()), "Sunrise");
  EXPECT_EQ(background->ElementType(), etImage);
  ASSERT_TRUE(ColorOf(background->BackgroundPainter())) << "black bars";
  EXPECT_EQ(ColorOf(background->BackgroundPainter())->Color(), TColor(0));
  // The override flag follows the layer: foreground here, background for ordinary elements.
  EXPECT_TRUE(background->IsMasterOverride(mofForeground));
}

TEST_F(SlideFillTest, FillOffOnTheSlideBackgroundClearsBothLayersAndUndoBringsThemBack) {
  ThxSlideElement* background = Background();
  Values(fsBackground).SetPropertyValue(u"Type", dtByte, ThxVariant::Byte(rtImage));
  Slide->SetSelectedFillMedia(fsBackground, Command);
  // Kept as plain pointers, to check after the undo that the same two objects are back.
  ThxShowResource* picture = background->ForegroundPainter()->OwnResource();
  ThxShowResource* bars = background->BackgroundPainter()->OwnResource();
  ASSERT_TRUE(picture && bars);
  // Forgets the steps of the media fill. Otherwise the undo loop below would go past the fill-off
  // and take the picture away again.
  Stack->Clear();

  Slide->SetSelectedFillOff(fsBackground);
  EXPECT_FALSE(background->ForegroundPainter()->OwnResource());
  EXPECT_FALSE(background->BackgroundPainter()->OwnResource());
  EXPECT_EQ(background->ElementType(), etNone);

  while (Stack->CanUndo()) ASSERT_TRUE(Stack->Undo());
  EXPECT_EQ(background->ForegroundPainter()->OwnResource(), picture);
  EXPECT_EQ(background->BackgroundPainter()->OwnResource(), bars);
}

TEST_F(SlideFillTest, AColourOnTheSlideBackgroundDropsWhatStoodBehindTheMedium) {
  ThxSlideElement* background = Background();
  Values(fsBackground).SetPropertyValue(u"Type", dtByte, ThxVariant::Byte(rtImage));
  Slide->SetSelectedFillMedia(fsBackground, Command);
  // Gives the layer behind the medium a stored opacity, so there is something to drop besides the
  // bars.
  background->SetStylePropertyValue(u"Background", u"Opacity", dtByte, ThxVariant::Byte(40));
  Command.Clear();
  Values(fsBackground).SetPropertyValue(u"Color", dtInt, ThxVariant::Int(0x336699));

  Slide->SetSelectedFillColor(fsBackground, Command);

  // The colour takes the medium's place in the foreground painter. The old bars go, the opacity
  // entry is removed and not just reset, and the element type returns from etImage to etNone.
  ASSERT_TRUE(ColorOf(background->ForegroundPainter()));
  EXPECT_EQ(ColorOf(background->ForegroundPainter())->Color(), TColor(0x336699));
  EXPECT_FALSE(background->BackgroundPainter()->OwnResource());
  EXPECT_FALSE(background->StyleProperties().Contains(u"Background", u"Opacity"));
  EXPECT_EQ(background->ElementType(), etNone);
}

TEST_F(SlideFillTest, OpacityGoesToTheLayerOrForTheSlideBackgroundToTheElement) {
  ThxSlideElement* box = AddBox(u"box");
  // Both sections sit in one command, and each call reads only its own: 30 for the box, 60 for the
  // background.
  Values(fsElement).SetPropertyValue(u"Opacity", dtByte, ThxVariant::Byte(30));
  Values(fsBackground).SetPropertyValue(u"Opacity", dtByte, ThxVariant::Byte(60));
  Slide->SetSelectedFillOpacity(fsElement, Command);
  Slide->SetSelectedFillOpacity(fsBackground, Command);
  EXPECT_EQ(box->BackgroundPainter()->Opacity(), 30);
  // The box as a whole stays at 100; only its fill layer becomes translucent.
  EXPECT_EQ(box->Opacity(), 100);
  EXPECT_EQ(Background()->Opacity(), 60);

  Command.Clear();
  Slide->SetSelectedFillOpacity(fsElement, Command);
  EXPECT_EQ(box->BackgroundPainter()->Opacity(), 30) << "no value keeps the current one";
}

TEST_F(SlideFillTest, WithoutRegisteredBuildersTheColourCommandSaysWhatToRegister) {
  // An empty set takes the place of the fixture's builders, so the command finds none for the
  // selected box.
  RegisterElementFillBuilders({});
  AddBox(u"box");
  try {
    Slide->SetSelectedFillColor(fsElement, Command);
    // Reached only if nothing was thrown. It records a failure, as the test would otherwise pass
    // without checking anything.
    ADD_FAILURE() << "no error";
  } catch (const std::exception& e) {
    // Only the name of the function to call is required in the message; the rest of the wording
    // may change.
    EXPECT_NE(std::string(e.what()).find("RegisterElementFillBuilders"), std::string::npos);
  }
}

}  // namespace
}  // namespace zv::test
