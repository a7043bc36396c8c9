// Master elements: the link and the follower lists, loops a damaged file
// could make, the style source by scope, the overrides in "Overrides", and
// the element copies.
#include <gtest/gtest.h>

#include <thread>

#include "model_fixture.h"

namespace zv::test {
namespace {

class ElementMasterTest : public ModelTest {
 protected:
  // Appends a text element and then names it. Several elements may share a uid, as tests below
  // need, but a fixed name such as AUDIO would move the element to its fixed place.
  ThxSlideElement* NewText(const std::u16string& UID) {
    ThxSlideElement* e = Slide->CreateElement(etText, -1);
    e->SetUID(UID);
    return e;
  }
};

// The link is stored at both ends, so changing the master must also take the element out of the
// old master's followers. Setting the element as its own master clears the link and does not keep
// the previous master.
TEST_F(ElementMasterTest, SettingTheMasterKeepsBothEndsTogether) {
  ThxSlideElement* a = NewText(u"A");
  ThxSlideElement* b = NewText(u"B");
  ThxSlideElement* c = NewText(u"C");
  c->SetMasterElement(a);
  EXPECT_EQ(c->MasterElement(), a);
  EXPECT_EQ(a->ChildElements(), (std::vector<ThxSlideElement*>{c}));
  c->SetMasterElement(b);
  EXPECT_TRUE(a->ChildElements().empty());
  EXPECT_EQ(b->ChildElements(), (std::vector<ThxSlideElement*>{c}));
  c->SetMasterElement(c);
  EXPECT_EQ(c->MasterElement(), nullptr) << "an element is never its own master";
  EXPECT_TRUE(b->ChildElements().empty());
}

// The middle of a chain of three is freed, so both directions are tested: the follower below must
// lose its master and the master above its follower. After the stack is cleared, child points to a
// freed element and must not be used.
TEST_F(ElementMasterTest, FreeingAnElementReleasesItsFollowersAndItsMaster) {
  ThxSlideElement* master = NewText(u"A");
  ThxSlideElement* child = NewText(u"B");
  ThxSlideElement* grandChild = NewText(u"C");
  child->SetMasterElement(master);
  grandChild->SetMasterElement(child);
  Slide->ElementList().DeleteElement(Slide->IndexOfElementByUID(u"B"));
  Stack->Clear();  // the deletion's action owned the element
  EXPECT_EQ(grandChild->MasterElement(), nullptr);
  EXPECT_TRUE(master->ChildElements().empty());
}

// The chain runs from c over b to a. Making c the master of a would close it, so the call leaves a
// without a master and adds no follower to c.
TEST_F(ElementMasterTest, AMasterThatWouldCloseALoopIsRefused) {
  ThxSlideElement* a = NewText(u"A");
  ThxSlideElement* b = NewText(u"B");
  ThxSlideElement* c = NewText(u"C");
  b->SetMasterElement(a);
  c->SetMasterElement(b);
  a->SetMasterElement(c);
  EXPECT_EQ(a->MasterElement(), nullptr);
  EXPECT_TRUE(c->ChildElements().empty());
}

// Links made without checks (as loading a damaged file may) still give
// reads that end.
TEST_F(ElementMasterTest, EveryWalkEndsOnALoopOfMasters) {
  ThxSlideElement* a = NewText(u"L");
  ThxSlideElement* b = NewText(u"L");
  // The Low setter stores the link without the loop check, which is the only way to get a and b to
  // be each other's master here.
  a->SetMasterElementLow(b);
  b->SetMasterElementLow(a);
  a->SetMasterOverridesLow(mofDims);
  b->SetMasterOverridesLow(mofText);
  EXPECT_EQ(a->BorderSize(), 4);
  EXPECT_EQ(a->GetStylePropertyValue(u"Border", u"$revision$").ToInt64(), 1);
  EXPECT_EQ(a->ResolvedMasterOverrides(), ThxMasterOverrideFlags(mofDims | mofText));
  // The value is set on b, one link away from a, hence level 1 in the next line. Before this
  // neither had a border size and the read ended at the default of 4.
  b->SetBorderSize(6);
  EXPECT_EQ(a->GetStylePropertySetLevel(u"Border"), 1);
  EXPECT_TRUE(a->FixTextStyles(u"Text_Style_0", 0, 5));
  a->InvalidateTextStyles();
  ThxSlideElement* flat = NewText(u"F");
  flat->AssignFlattenedStyleProperties(a);
  EXPECT_EQ(flat->BorderSize(), 6);
  // The loop is taken apart before the fixture frees the elements.
  a->SetMasterElementLow(nullptr);
  b->SetMasterElementLow(nullptr);
}

// The first argument is the scope: 0 asks for a master on the slide's master slide, 1 for one in
// the theme presentation, 2 for the linked master wherever it is, and 3 for the element itself.
// With true as the second argument the master must also match by uid or text role, or the element
// is its own source. HasStyleSource can be true for a scope where GetStyleSource gives null, so
// one does not replace the other.
TEST_F(ElementMasterTest, StyleSourceByScope) {
  ThxSlideElement* master = NewText(u"A");
  ThxSlideElement* child = NewText(u"B");
  EXPECT_EQ(child->GetStyleSource(2, false), child) << "without master: the element itself";
  child->SetMasterElement(master);
  EXPECT_EQ(child->GetStyleSource(2, false), master);
  EXPECT_EQ(child->GetStyleSource(2, true), child) << "another uid and no shared role";
  EXPECT_EQ(child->GetStyleSource(0, false), nullptr) << "the slide has no master slide";
  EXPECT_EQ(child->GetStyleSource(1, false), nullptr);
  EXPECT_TRUE(child->HasStyleSource(0, false));
  EXPECT_EQ(child->GetStyleSource(3, false), child);
}

// The uids differ, as in the test above, but the style type estPresentation gives the child the
// role that belongs to CONTENT_PRESENTATION. That is enough for a match.
TEST_F(ElementMasterTest, StyleMatchingFollowsATextRoleOfAnotherUID) {
  ThxSlideElement* master = NewText(u"CONTENT_PRESENTATION");
  ThxSlideElement* child = NewText(u"X");
  child->SetElementStyleType(estPresentation);
  child->SetMasterElement(master);
  EXPECT_EQ(child->GetStyleSource(2, true), master);
}

TEST_F(ElementMasterTest, OverridesLiveInTheirSection) {
  ThxSlideElement* e = NewText(u"A");
  e->SetMasterOverrides(mofDims | mofText);
  EXPECT_EQ(e->MasterOverrides(), ThxMasterOverrideFlags(mofDims | mofText));
  EXPECT_TRUE(e->StyleProperties().GetPropertyValue(u"Overrides", u"mofText", ThxVariant()).ToBoolean());
  EXPECT_TRUE(e->IsMasterOverride(mofDims));
  EXPECT_FALSE(e->IsMasterOverride(mofShape));
  // Zero removes the whole section instead of storing false for each flag, so an element without
  // overrides leaves no trace in its style set.
  e->SetMasterOverrides(0);
  EXPECT_FALSE(e->StyleProperties().Contains(u"Overrides"));
}

// An override leaves two marks in the section it covers. CheckForChange looks again at whether the
// section still counts as changed, and the override alone must keep the mark, although no value in
// it was set.
TEST_F(ElementMasterTest, AddingAnOverrideMarksItsSection) {
  ThxSlideElement* e = NewText(u"A");
  e->AddMasterOverride(mofShape, true);
  EXPECT_TRUE(e->IsMasterOverride(mofShape));
  EXPECT_TRUE(e->StyleProperties().Contains(u"Shape", u"@changed"));
  EXPECT_TRUE(e->StyleProperties().Contains(u"Shape", u"@mofChanged"));
  EXPECT_EQ(U8(Stack->UndoCaption()), "Element Set Master Override");
  e->CheckForChange(u"Shape");
  EXPECT_TRUE(e->StyleProperties().Contains(u"Shape", u"@changed")) << "the override keeps the section marked";
}

// Flags are collected from the element upwards and joined: the child gets its own mofText and the
// master's mofBackground. Nothing flows down, so the master reports only its own flag.
TEST_F(ElementMasterTest, ResolvedOverridesCollectAlongTheChain) {
  ThxSlideElement* master = NewText(u"A");
  ThxSlideElement* child = NewText(u"A");
  child->SetMasterElement(master);
  master->SetMasterOverrides(mofBackground);
  child->SetMasterOverrides(mofText);
  EXPECT_EQ(child->ResolvedMasterOverrides(), ThxMasterOverrideFlags(mofBackground | mofText));
  EXPECT_EQ(master->ResolvedMasterOverrides(), ThxMasterOverrideFlags(mofBackground));
}

TEST_F(ElementMasterTest, AssignFromMasterKeepsAnOverriddenRectangle) {
  ThxSlideElement* master = NewText(u"A");
  ThxSlideElement* child = NewText(u"B");
  ThxSlideElement* follower = NewText(u"C");
  master->SetPositionLow(10, 20, 300, 400);
  child->SetPositionLow(1, 2, 3, 4);
  follower->SetPositionLow(1, 2, 3, 4);
  master->SetStylePropertyValue(u"Border", u"Size", dtInt, ThxVariant::Int(9));
  // The override has to be there before Assign, which looks at it to decide on the rectangle. The
  // child keeps 1, 2, 3, 4 while the follower, without the flag, takes 10, 20, 300, 400. The uid
  // is taken over in spite of the override.
  child->AddMasterOverride(mofDims);
  child->Assign(master, patFromMaster);
  follower->Assign(master, patFromMaster);
  EXPECT_EQ(child->UID(), u"A");
  EXPECT_EQ(child->Width(), 3);
  EXPECT_EQ(child->X(), 1);
  EXPECT_EQ(follower->X(), 10);
  EXPECT_EQ(follower->Height(), 400);
  EXPECT_EQ(child->BorderSize(), 4) << "from a master the style values are not copied";
}

// The middle element has only the angle 40 of its own; the border 9 belongs to top. The plain copy
// has no master, so it reads the default 4 for the border. Flattening writes the inherited 9 into
// the copy, prefers 40 over the 30 further up, and drops the FromMaster mark, as the copy no
// longer depends on a chain.
TEST_F(ElementMasterTest, AssignCopiesTheStyleSetAndFlatteningResolvesTheChain) {
  ThxSlideElement* top = NewText(u"A");
  ThxSlideElement* middle = NewText(u"A");
  middle->SetMasterElement(top);
  top->SetBorderSize(9);
  top->SetShadowAngle(30);
  middle->SetShadowAngle(40);
  middle->SetFromMaster(true);
  ThxSlideElement* copy = NewText(u"Z");
  copy->Assign(middle, 0);
  EXPECT_EQ(copy->ShadowAngle(), 40);
  EXPECT_EQ(copy->BorderSize(), 4) << "a plain copy keeps only the own values";
  EXPECT_TRUE(copy->FromMaster());
  EXPECT_EQ(copy->ForegroundPainter()->MatchedUID(), middle->ForegroundPainter()->MatchedUID())
      << "the copy matches the same live data";
  ThxSlideElement* flat = NewText(u"Y");
  flat->Assign(middle, patFlatten);
  EXPECT_EQ(flat->ShadowAngle(), 40) << "the nearest element wins";
  EXPECT_EQ(flat->BorderSize(), 9);
  EXPECT_FALSE(flat->FromMaster());
}

// Style values already set win over those of the source: 6 stays against 8, while the missing
// angle 25 is added. The overrides of both are joined. The uid is the exception and comes from the
// source.
TEST_F(ElementMasterTest, MergeKeepsOwnValuesAndAddsTheMissingOnes) {
  ThxSlideElement* e = NewText(u"A");
  ThxSlideElement* src = NewText(u"B");
  e->SetBorderSize(6);
  src->SetBorderSize(8);
  src->SetShadowAngle(25);
  src->SetMasterOverrides(mofShape);
  e->SetMasterOverrides(mofText);
  e->Merge(src);
  EXPECT_EQ(e->BorderSize(), 6);
  EXPECT_EQ(e->ShadowAngle(), 25);
  EXPECT_EQ(e->MasterOverrides(), ThxMasterOverrideFlags(mofShape | mofText));
  EXPECT_EQ(e->UID(), u"B");
}

// A slide of the presentation that follows the layout slide of a theme.
class ElementLayoutTest : public ModelTest {
 protected:
  // The layout slide and its element are complete before the theme is set on the slide, because
  // SetTheme makes the follower from them. Fatal assertions cannot be used in a constructor, so
  // the tests check Follower before they use it.
  ElementLayoutTest() {
    Theme = Presentation->Themes().CreatePresentation(ptPresentationTheme);
    Theme->InitUndoStackInfo(Stack);
    Layout = AddSlide(*Theme);
    Layout->SetUID(u"LAYOUT");
    Body = Layout->CreateElement(etText, -1);
    Body->SetUID(u"BODY");
    Body->SetPositionLow(0.1f, 0.2f, 0.5f, 0.4f);
    Body->SetBorderSize(9);
    Slide->SetThemeSlideUID(u"LAYOUT");
    Slide->SetTheme(Theme);
    Follower = Slide->FindElementByUID(u"BODY");
  }
  ThxPresentation* Theme = nullptr;
  ThxSlide* Layout = nullptr;
  ThxSlideElement* Body = nullptr;
  ThxSlideElement* Follower = nullptr;
};

// The follower has no border size of its own, so the 9 read here comes from the layout element
// through the link.
TEST_F(ElementLayoutTest, TheFollowerOfALayoutElementFindsItAndInheritsFromIt) {
  ASSERT_TRUE(Follower);
  ASSERT_EQ(Slide->MasterSlide(), Layout);
  EXPECT_EQ(Follower->FindMasterSlideElement(), Body);
  EXPECT_EQ(Follower->MasterElement(), Body);
  EXPECT_EQ(Follower->GetStyleSource(0, true), Body);
  EXPECT_EQ(Follower->GetStyleSource(1, true), Body);
  EXPECT_EQ(Follower->BorderSize(), 9);
  EXPECT_FLOAT_EQ(Follower->X(), 0.1f);
}

// The new master is in the right theme but on another slide than the slide's master slide. Scope 0
// therefore falls back to the follower itself, not to null as on a slide without master slide,
// while scopes 1 and 2 accept the master.
TEST_F(ElementLayoutTest, AMasterOnAnotherThemeSlideIsNoScopeZeroSource) {
  ThxSlide* other = AddSlide(*Theme);
  ThxSlideElement* elsewhere = other->CreateElement(etText, -1);
  elsewhere->SetUID(u"BODY");
  ASSERT_TRUE(Follower);
  Follower->SetMasterElement(elsewhere);
  EXPECT_EQ(Follower->GetStyleSource(0, true), Follower);
  EXPECT_EQ(Follower->GetStyleSource(1, true), elsewhere) << "the same theme presentation";
  EXPECT_EQ(Follower->GetStyleSource(2, true), elsewhere);
  EXPECT_TRUE(Follower->Hidden()) << "its master is not on the slide's master slide";
}

// Resetting "Element" clears the mofDims flag and takes the rectangle from the master again: x
// goes from 0.6 back to 0.1 and the height from 0.2 to 0.4.
TEST_F(ElementLayoutTest, ResettingTheElementSectionBringsTheMastersRectangleBack) {
  ASSERT_TRUE(Follower);
  Follower->SetPositionLow(0.6f, 0.6f, 0.2f, 0.2f);
  Follower->AddMasterOverride(mofDims);
  Follower->AddMasterOverride(mofText);
  Follower->ResetStyleProperties(u"Element");
  EXPECT_FALSE(Follower->IsMasterOverride(mofDims));
  EXPECT_TRUE(Follower->IsMasterOverride(mofText)) << "text and shape overrides stay";
  EXPECT_FLOAT_EQ(Follower->X(), 0.1f);
  EXPECT_FLOAT_EQ(Follower->Height(), 0.4f);
}

TEST_F(ElementMasterTest, ChildLinksAreLogged) {
  ThxSlideElement* master = NewText(u"A");
  ThxSlideElement* child = NewText(u"B");
  // Creating and naming the elements was logged too; without this the last check would pass even
  // if the link were not.
  Stack->Clear();
  child->SetMasterElement(master);
  EXPECT_TRUE(Stack->CanUndo());
}


// The sizing pass marks its elements on the prepare thread with the
// controller's lock let go, while the main thread may copy them (the live
// presentation copied into the shared window): the copy reads the marks as
// they were, and the sanitizer sees no race between the two.
TEST_F(ElementMasterTest, TheSizingMarksCanBeWrittenWhileTheElementIsCopied) {
  ThxSlideElement* sized = NewText(u"A");
  ThxSlideElement* copy = NewText(u"B");
  std::thread pass([sized] {
    // Writes the revisions 2 to 2001. The copying loop may run before the first write and then
    // reads 1, which explains its range of 1 to 2001.
    for (int i = 2; i < 2002; ++i) {
      sized->SetLastMarginRevision(i);
      sized->SetWasNormalized(i % 2 == 0);
      sized->SetHasBeenAutoSized(true);
    }
  });
  for (int i = 0; i < 2000; ++i) {
    copy->Assign(sized, 0);
    const int revision = copy->LastMarginRevision();
    ASSERT_GE(revision, 1);
    ASSERT_LE(revision, 2001);
  }
  // After the join all the writes are visible here, so the next copy must see exactly the last
  // revision.
  pass.join();
  copy->Assign(sized, 0);
  EXPECT_EQ(copy->LastMarginRevision(), 2001);
}
}  // namespace
}  // namespace zv::test
