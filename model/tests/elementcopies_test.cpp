// The slide's layer commands: which are allowed for a selection, the four
// moves with their undo steps, and the slide's number in the show.
#include <gtest/gtest.h>

#include <functional>

#include "model_fixture.h"

namespace zv::test {
namespace {

// The slide starts with two default layers, so a, b, c and d take indices 2 to 5 and the next
// element made lands at index 6. The element list runs from back to front.
class ElementCopiesTest : public ModelTest {
 protected:
  // Elements a, b, c, d above the two default layers.
  ElementCopiesTest() {
    for (const char16_t* uid : {u"a", u"b", u"c", u"d"}) Slide->CreateElement(etText, -1)->SetUID(uid);
    Controller.TakeNotices();
  }
  ThxSlideElement* E(std::u16string_view UID) { return Slide->FindElementByUID(UID); }
  void Select(std::initializer_list<std::u16string_view> UIDs) {
    for (std::u16string_view uid : UIDs) E(uid)->SetSelectedLow(true);
  }
  // The two default layers are skipped by position, not by UID. The slide must therefore hold at
  // least two elements, and the default layers must stay at indices 0 and 1 for the result to mean
  // a to d.
  std::vector<std::string> Layers() {
    std::vector<std::string> all = Uids(*Slide);
    return {all.begin() + 2, all.end()};
  }
};

using Strings = std::vector<std::string>;

// An element may move in a direction only if a visible, unselected element other than a default
// layer lies there. With c and d selected, nothing lies above d, so only the two downward flags
// remain. With everything selected there is no neighbour at all and the flags are 0.
TEST_F(ElementCopiesTest, MoveFlagsFollowTheVisibleUnselectedNeighbours) {
  struct Case {
    std::vector<std::u16string_view> Selected, Hidden;
    ThxElementSelectionMoveFlags Flags;
  };
  const Case cases[] = {
      {{}, {}, 0},
      {{u"a"}, {}, esmfBringToFront | esmfMoveUp},
      {{u"d"}, {}, esmfSendToBack | esmfMoveDown},
      {{u"b"}, {}, esmfBringToFront | esmfMoveUp | esmfSendToBack | esmfMoveDown},
      {{u"c", u"d"}, {}, esmfSendToBack | esmfMoveDown},
      {{u"a", u"b", u"c", u"d"}, {}, 0},
      // Hidden elements do not count as neighbours.
      {{u"b"}, {u"a"}, esmfBringToFront | esmfMoveUp},
      {{u"a"}, {u"b", u"c", u"d"}, 0},
  };
  for (const Case& c : cases) {
    // The cases share one slide, so the selection and hidden state of the previous case must go
    // first. The loop also covers the default layers.
    for (int i = 0; i < Slide->ElementCount(); ++i) {
      Slide->Elements(i)->SetSelectedLow(false);
      Slide->Elements(i)->SetHidden(false);
    }
    for (std::u16string_view uid : c.Selected) E(uid)->SetSelectedLow(true);
    for (std::u16string_view uid : c.Hidden) E(uid)->SetHidden(true);
    // The case index comes from the address of c, which works only because the loop takes each
    // case by reference and not as a copy.
    EXPECT_EQ(Slide->GetSelectionMoveFlags(), c.Flags) << "case " << (&c - cases);
  }
}

// BACKGROUND is selected on its own here. Both commands must leave it at index 0, even though four
// unselected layers lie above it.
TEST_F(ElementCopiesTest, TheDefaultLayersNeverTakePart) {
  Slide->Elements(0)->SetSelectedLow(true);
  EXPECT_EQ(Slide->GetSelectionMoveFlags(), 0u);
  Slide->SelectedBringToFront();
  Slide->SelectedMoveUp();
  EXPECT_EQ(U8(Slide->Elements(0)->UID()), "BACKGROUND");
  EXPECT_EQ(Layers(), (Strings{"a", "b", "c", "d"}));
}

// A selected group keeps its inner order. Moving a and b up swaps the pair with c and gives c, a,
// b, d; bringing a and c to the front gives b, d, a, c. An element already at the end of its
// direction stays put, and sending to the back stops above the default layers.
TEST_F(ElementCopiesTest, EachLayerCommandMovesTheSelection) {
  struct Case {
    void (ThxSlide::*Command)();
    std::vector<std::u16string_view> Selected;
    Strings After;
  };
  const Case cases[] = {
      {&ThxSlide::SelectedMoveUp, {u"a", u"b"}, {"c", "a", "b", "d"}},
      {&ThxSlide::SelectedMoveUp, {u"d"}, {"a", "b", "c", "d"}},
      {&ThxSlide::SelectedMoveDown, {u"c", u"d"}, {"a", "c", "d", "b"}},
      {&ThxSlide::SelectedMoveDown, {u"a"}, {"a", "b", "c", "d"}},
      {&ThxSlide::SelectedBringToFront, {u"a", u"c"}, {"b", "d", "a", "c"}},
      {&ThxSlide::SelectedSendToBack, {u"b", u"d"}, {"b", "d", "a", "c"}},
  };
  for (const Case& c : cases) {
    // Back to a, b, c, d unselected.
    for (const char16_t* uid : {u"a", u"b", u"c", u"d"}) {
      // Moving each UID to the end in alphabetical order sorts the four layers whatever the last
      // case left. From c, a, b, d the steps give c, b, d, a, then c, d, a, b, then d, a, b, c,
      // and finally a, b, c, d. The index is looked up anew each time because every move shifts
      // the others.
      const int at = Slide->IndexOfElementByUID(uid);
      Slide->ElementList().MoveElement(at, Slide->ElementCount() - 1);
      E(uid)->SetSelectedLow(false);
    }
    ASSERT_EQ(Layers(), (Strings{"a", "b", "c", "d"}));
    for (std::u16string_view uid : c.Selected) E(uid)->SetSelectedLow(true);
    // Not (Slide->*c.Command)(): GCC 12's -fsanitize=vptr checks the
    // fixture through the wrong address when the object of ->* is a member
    // reached by the implicit this, and the instrumented call then crashes.
    std::invoke(c.Command, Slide);
    EXPECT_EQ(Layers(), c.After) << "case " << (&c - cases);
  }
}

// One step up goes past the next visible element. With b hidden, a passes both b and c in a single
// move, and b keeps its place below c.
TEST_F(ElementCopiesTest, AMoveJumpsOverHiddenElements) {
  E(u"b")->SetHidden(true);
  Select({u"a"});
  Slide->SelectedMoveUp();
  EXPECT_EQ(Layers(), (Strings{"b", "c", "a", "d"}));
}

TEST_F(ElementCopiesTest, AMovedElementKeepsItsLayerAndTheMoveIsOneNamedStep) {
  Select({u"a"});
  // The stack is emptied after the set-up, so the caption read at the end can only come from the
  // move itself.
  Stack->Clear();
  Slide->SelectedBringToFront();
  EXPECT_TRUE(E(u"a")->IsMasterOverride(mofLayerOrder)) << "a theme change no longer reorders it";
  EXPECT_FALSE(E(u"b")->IsMasterOverride(mofLayerOrder));
  EXPECT_EQ(Layers(), (Strings{"b", "c", "d", "a"}));
  EXPECT_EQ(U8(Stack->UndoCaption()), "Bring Element(s) to Front");
}

// The copy has its own identity but the source's geometry. It has no master element, so it stands
// alone even if the source came from a theme.
TEST_F(ElementCopiesTest, ACopyGoesOnTopUnderANewUidWithTheSourcesLook) {
  E(u"b")->SetRotationLow(30);
  E(u"b")->SetPositionLow(0.1f, 0.2f, 0.3f, 0.4f);
  ThxSlideElement* copy = Slide->CopyElement(E(u"b"));
  ASSERT_EQ(Slide->Elements(Slide->ElementCount() - 1), copy);
  EXPECT_EQ(copy->ElementType(), etText);
  EXPECT_NE(U8(copy->UID()), "b");
  EXPECT_FALSE(copy->UID().empty());
  EXPECT_EQ(copy->Rotation(), 30);
  EXPECT_FLOAT_EQ(copy->X(), 0.1f);
  EXPECT_EQ(copy->MasterElement(), nullptr);
  EXPECT_FALSE(copy->FromMaster());
}

// The copies are appended in the layer order of their sources: 2 default layers, 4 originals and 2
// copies make 8 elements, with the copy of a at index 6 and that of c at 7. The selection and the
// pressed element both pass to the copies, so a drag already begun on c moves its copy and leaves
// c in place.
TEST_F(ElementCopiesTest, CloningSelectsTheCopiesAndTheDragGoesOnWithThem) {
  Select({u"a", u"c"});
  Controller.SetMouseDownElement(E(u"c"));
  Slide->CloneSelectedElements();
  ASSERT_EQ(Slide->ElementCount(), 8);
  EXPECT_EQ(Layers().front(), "a") << "the originals stay where they were";
  EXPECT_FALSE(E(u"a")->Selected());
  EXPECT_FALSE(E(u"c")->Selected());
  ThxSlideElement* copyOfA = Slide->Elements(6);
  ThxSlideElement* copyOfC = Slide->Elements(7);
  EXPECT_TRUE(copyOfA->Selected());
  EXPECT_TRUE(copyOfC->Selected());
  EXPECT_EQ(Controller.MouseDownElement(), copyOfC);
}

// A hidden slide has no number of its own but still uses one up: the slide after the hidden second
// one is 3, not 2.
TEST_F(ElementCopiesTest, SlideNumbersCountHiddenSlidesBeforeAndAreZeroForHiddenOrStraySlides) {
  ThxSlide* second = AddSlide(*Presentation);
  ThxSlide* third = AddSlide(*Presentation);
  second->SetHidden(true);
  EXPECT_EQ(Slide->SlideNo(), 1);
  EXPECT_EQ(second->SlideNo(), 0);
  EXPECT_EQ(third->SlideNo(), 3);
  // This slide names the list as its parent but is never added to it, so a search of the list
  // cannot find it.
  ThxSlide stray(&Presentation->SlideList());
  EXPECT_EQ(stray.SlideNo(), 0) << "not in the list: no index past its end";
}

// The fixture's elements are text elements by type only. No text resource was ever attached, so
// there is no layer to receive the characters.
TEST_F(ElementCopiesTest, InsertTextWithoutATextLayerIsRefused) {
  EXPECT_FALSE(Slide->InsertText(u"x"));
  EXPECT_FALSE(E(u"a")->InsertText(u"x"));
  EXPECT_FALSE(E(u"a")->TextFocused());
}

}  // namespace
}  // namespace zv::test
