// Element undo: each logged change undone and redone on the presentation's
// stack gives back the state before and after it, selection changes of
// several elements are one step, foreign actions are refused, and a
// cleared layer resource lives in its action until it is undone.
#include <gtest/gtest.h>

#include <functional>

#include "ZV.TestResources.h"
#include "model_fixture.h"

namespace zv::test {
namespace {

// Holds one text element and a way to write its undoable state as text, so that a test can compare
// the state before a change, after it, after undo and after redo. The stack is cleared after the
// element is made, which leaves only the test's own changes to undo.
class ElementUndoTest : public ModelTest {
 protected:
  ElementUndoTest() {
    Element = Slide->CreateElement(etText, -1);
    Stack->Clear();
  }

  // What the undoable changes of these tests touch, as one comparable text.
  std::string State() const {
    // The text tells a field's value and its presence apart. Undo of a new border size that merely
    // wrote the inherited number back would give the right size but still show own:y, where own:n
    // is expected. The rectangle is cut to four decimals, so smaller float differences do not
    // count.
    const ThxVectorRectF d = Element->Dims();
    std::string s = std::to_string(Element->BorderSize()) + " own:" +
                    (Element->StyleProperties().Contains(u"Border", u"Size") ? "y" : "n") +
                    " hidden:" + std::to_string(Element->Hidden()) + " sel:" + std::to_string(Element->Selected()) +
                    " focus:" + std::to_string(Element->Focused());
    char rect[96];
    std::snprintf(rect, sizeof rect, " %.4f,%.4f,%.4f,%.4f", d.Left, d.Top, d.Width, d.Height);
    return s + rect;
  }

  ThxSlideElement* Element = nullptr;
};

// Prepare may be null, which makes an empty std::function; the test checks for that before it
// calls it. Change has to alter something that State() shows, or the test stops at its comparison
// of before and after.
struct ChangeCase {
  const char* Name;
  std::function<void(ThxSlideElement&)> Prepare;
  std::function<void(ThxSlideElement&)> Change;
};

class ElementUndoCaseTest : public ElementUndoTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ElementUndoCaseTest, UndoGivesBackTheStateBeforeAndRedoTheStateAfter) {
  if (GetParam().Prepare) GetParam().Prepare(*Element);
  // Drops what Prepare logged, so that one undo leads back to the prepared state. For
  // ChangedStyleValue, Prepare sets 7 and Change sets 9: undo must give 7, and not the inherited
  // size.
  Stack->Clear();
  const std::string before = State();
  GetParam().Change(*Element);
  const std::string after = State();
  ASSERT_NE(before, after);
  ASSERT_TRUE(Stack->CanUndo());
  ASSERT_TRUE(Stack->Undo());
  EXPECT_EQ(State(), before);
  ASSERT_TRUE(Stack->Redo());
  EXPECT_EQ(State(), after);
  EXPECT_TRUE(Stack->Undo());
  EXPECT_EQ(State(), before) << "a second undo after redo";
}

// The two border cases differ in what undo has to do: NewStyleValue must remove the field again,
// ChangedStyleValue must put the old number back into it. The names become part of the test names,
// for which GoogleTest allows only letters and digits here.
INSTANTIATE_TEST_SUITE_P(
    Changes, ElementUndoCaseTest,
    ::testing::Values(
        ChangeCase{"NewStyleValue", nullptr, [](ThxSlideElement& e) { e.SetBorderSize(9); }},
        ChangeCase{"ChangedStyleValue", [](ThxSlideElement& e) { e.SetBorderSize(7); },
                   [](ThxSlideElement& e) { e.SetBorderSize(9); }},
        ChangeCase{"Position", nullptr, [](ThxSlideElement& e) { e.SetPosition(0.1f, 0.2f, 0.3f, 0.4f); }},
        ChangeCase{"Hidden", nullptr, [](ThxSlideElement& e) { e.SetHidden(true); }},
        ChangeCase{"Shown", [](ThxSlideElement& e) { e.SetHidden(true); },
                   [](ThxSlideElement& e) { e.SetHidden(false); }},
        ChangeCase{"Selected", nullptr, [](ThxSlideElement& e) { e.SetSelected(true); }},
        ChangeCase{"Focused", nullptr, [](ThxSlideElement& e) { e.SetFocused(true); }}),
    [](const ::testing::TestParamInfo<ChangeCase>& Info) { return std::string(Info.param.Name); });

TEST_F(ElementUndoTest, UndoOfANewFieldRemovesItAndTheInheritedValueAnswers) {
  const int inherited = Element->BorderSize();
  // Adding 3 makes sure that the new value differs from the inherited one, whatever that is, so
  // the last check cannot pass by chance.
  Element->SetBorderSize(inherited + 3);
  ASSERT_TRUE(Element->StyleProperties().Contains(u"Border", u"Size"));
  ASSERT_TRUE(Stack->Undo());
  EXPECT_FALSE(Element->StyleProperties().Contains(u"Border", u"Size"));
  EXPECT_EQ(Element->BorderSize(), inherited);
}

// The size change itself is made with logging off, so only the copies of the Border section taken
// before and after it can bring back 6 on undo and 8 on redo. The change mark is logged in the
// same sequence, and one undo takes back both.
TEST_F(ElementUndoTest, ChangeMarksAndSectionCopiesComeBackInPairs) {
  Element->SetBorderSize(6);
  Stack->Clear();
  auto mark = [this] { return Element->StyleProperties().GetPropertyValue(u"Border", u"@mofChanged", {}).ToBoolean(); };
  ASSERT_TRUE(Element->BeginUndoSequence(false, u"test-pair", u"Pair"));
  Element->LogProperties(u"Border", true);
  Element->UndoLogState().DisableUndoLog();
  Element->SetBorderSize(8);
  // Logging has to be on again before the second copy is taken, because that copy is what redo
  // puts back.
  Element->UndoLogState().EnableUndoLog();
  Element->LogProperties(u"Border", false);
  Element->MarkSectionChanged(u"Border");
  Element->EndUndoSequence();
  ASSERT_TRUE(mark());
  ASSERT_TRUE(Stack->Undo());
  EXPECT_EQ(Element->BorderSize(), 6);
  EXPECT_FALSE(mark());
  ASSERT_TRUE(Stack->Redo());
  EXPECT_EQ(Element->BorderSize(), 8);
  EXPECT_TRUE(mark());
}

// No sequence is opened here: the two selections follow each other as plain calls and still join
// into one step. One undo therefore clears both, and nothing is left on the stack.
TEST_F(ElementUndoTest, SelectionsOfTwoElementsAreOneUndoStep) {
  ThxSlideElement* other = Slide->CreateElement(etText, -1);
  Stack->Clear();
  Element->SetSelected(true);
  other->SetSelected(true);
  ASSERT_TRUE(Stack->Undo());
  EXPECT_FALSE(Element->Selected());
  EXPECT_FALSE(other->Selected());
  EXPECT_FALSE(Stack->CanUndo());
}

// Each action is wrong in one way only. The first is of the right kind but carries a new object
// ID; the second carries this element's ID but was made for a slide. Both the ID and the kind must
// therefore be checked.
TEST_F(ElementUndoTest, AnActionOfAnotherObjectOrKindIsAnIncorrectUndoObject) {
  auto foreign = CreateActionFromSlideElement(NewGUID(), u"x");
  auto wrongKind = CreateActionFromSlide(Element->UndoObjectID(), u"x");
  for (const auto& action : {foreign, wrongKind}) {
    try {
      Element->UndoAction(action);
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Incorrect undo object");
    }
  }
  EXPECT_FALSE(Element->UndoLogState().ProcessingUndoAction()) << "the processing mark is given back";
}

// The object ID and the kind fit, so the action gets past the check that throws. Only its action
// ID is unknown, and that is answered with false in both directions.
TEST_F(ElementUndoTest, AnUnknownActionIdAnswersFalse) {
  auto action = CreateActionFromSlideElement(Element->UndoObjectID(), u"x");
  action->PropSet().SetPropertyValue(u"se-undo-action", dtStr, ThxVariant::Text(u"se-unknown"));
  EXPECT_FALSE(Element->UndoAction(action));
  EXPECT_FALSE(Element->RedoAction(action));
}

// A still picture that tells when it is freed.
class FlaggedResource : public ThxTestStillResource {
 public:
  // Keeps a reference to the caller's flag, not a copy, so a test can ask whether the resource was
  // freed without touching the resource.
  FlaggedResource(bool& aFreed) : ThxTestStillResource(CreateUID()), FFreed(aFreed) {}
  ~FlaggedResource() override { FFreed = true; }

 private:
  bool& FFreed;
};

class ElementClearResourceTest : public ElementUndoTest {
 protected:
  ElementClearResourceTest() {
    RegisterTestResourceKinds();
    Image = Slide->CreateElement(etImage, -1);
    Resource = new FlaggedResource(Freed);
    Image->ForegroundPainter()->SetResource(Resource);
    Stack->Clear();
  }
  // ClearResource takes effect only while a sequence is open for logging, because the logged
  // action becomes the owner of the removed resource. A test that wants the layer emptied has to
  // go through here.
  void ClearInSequence() {
    ASSERT_TRUE(Image->BeginUndoSequence(false, u"test-clear", u"Clear"));
    Image->ClearResource(eptForeground);
    Image->EndUndoSequence();
  }

  ThxSlideElement* Image = nullptr;
  FlaggedResource* Resource = nullptr;
  bool Freed = false;
};

TEST_F(ElementClearResourceTest, OutsideLoggingNothingChanges) {
  Image->ClearResource(eptForeground);
  EXPECT_EQ(Image->ForegroundPainter()->OwnResource(), Resource);
  EXPECT_FALSE(Stack->CanUndo());
}

// Follows the resource from owner to owner: clearing moves it from the painter to the action, undo
// moves it back to the painter with its element link, and redo gives it to the action again. It is
// the same object throughout, never a copy.
TEST_F(ElementClearResourceTest, UndoGivesTheResourceBackAndRedoTakesItAgain) {
  ClearInSequence();
  EXPECT_EQ(Image->ForegroundPainter()->OwnResource(), nullptr);
  EXPECT_FALSE(Freed);
  EXPECT_TRUE(Resource->OwnedByUndoAction());
  ASSERT_TRUE(Stack->Undo());
  EXPECT_EQ(Image->ForegroundPainter()->OwnResource(), Resource);
  EXPECT_EQ(Resource->Element(), Image);
  EXPECT_FALSE(Resource->OwnedByUndoAction());
  ASSERT_TRUE(Stack->Redo());
  EXPECT_EQ(Image->ForegroundPainter()->OwnResource(), nullptr);
  EXPECT_FALSE(Freed) << "the action keeps it";
  // From here on the Resource pointer may no longer be followed, so only the flag is read.
  Stack->Clear();
  EXPECT_TRUE(Freed) << "freed with the action";
}

// Undo finds its target by ID, level by level: the element answers for the resources of its
// layers, and the presentation for its elements.
TEST_F(ElementClearResourceTest, TheElementFindsItsLayerResources) {
  IhxUndoAwareObject* found = nullptr;
  ASSERT_TRUE(Image->FindUndoObject(Resource->UndoObjectID(), found));
  EXPECT_EQ(found, static_cast<IhxUndoAwareObject*>(Resource));
  ASSERT_TRUE(Presentation->FindUndoObject(Image->UndoObjectID(), found));
  EXPECT_EQ(found, static_cast<IhxUndoAwareObject*>(Image));
}

}  // namespace
}  // namespace zv::test
