// Slide style values: inheritance from the master slide and the defaults,
// writes that store only what differs, the section revisions and change
// marks, and the transition parameters.
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "keeping_undo_stack.h"
#include "model_fixture.h"

namespace zv::test {
namespace {

// Swaps in an undo stack that keeps each pushed action, so tests can look at what a write recorded
// as well as at the resulting values.
class SlideStyleTest : public ModelTest {
 protected:
  SlideStyleTest() {
    Keeping = std::make_shared<ThxKeepingUndoStack>(Presentation);
    Presentation->InitUndoStackInfo(Keeping);
    // Slide already exists when the stack is exchanged, so it is switched itself, as is Master
    // once it has been added.
    Slide->InitUndoStackInfo(Keeping);
    Master = AddSlide(*Presentation);
    Master->InitUndoStackInfo(Keeping);
  }
  // The kept actions are released while the presentation and its slides still exist, since the
  // base fixture's members are destroyed after this body has run.
  ~SlideStyleTest() override { Keeping->ClearAll(); }

  std::string Text(ThxSlide* Of, const std::u16string& Section, const std::u16string& Field) {
    return U8(Of->GetStylePropertyValue(Section, Field).ToString());
  }
  // The revision is read like any field, but the answer takes the masters into account. Tests that
  // need a slide's own number read StyleProperties() instead.
  int64_t Revision(ThxSlide* Of, const std::u16string& Section) {
    return Of->GetStylePropertyValue(Section, u"$revision$").ToInt64();
  }
  size_t StyleChanges() const { return Keeping->CountOf(u"sl-undo-action", u"spc-stylepropchange"); }
  // Searches from the newest action backwards, because other kinds of action may lie on top. If
  // there is none it throws, which fails the test, as there is no set to return a reference to.
  ThxPropertySet& LastStyleChange() {
    for (auto it = Keeping->Pushed.rbegin(); it != Keeping->Pushed.rend(); ++it)
      if ((*it)->PropSet().GetPropertyValue(u"sl-undo-action", {}).ToString() == u"spc-stylepropchange")
        return (*it)->PropSet();
    throw std::runtime_error("no style change logged");
  }
  // Looks only at what the slide itself stores. Together with GetStylePropertyValue(), which falls
  // back to masters and defaults, this tells a stored value from an inherited one.
  bool Owns(ThxSlide* Of, const std::u16string& Section, const std::u16string& Field) {
    return Of->StyleProperties().Contains(Section, Field);
  }

  std::shared_ptr<ThxKeepingUndoStack> Keeping;
  ThxSlide* Master = nullptr;
};

TEST_F(SlideStyleTest, WithoutOwnValuesOrMasterTheDefaultsAnswer) {
  EXPECT_EQ(Text(Slide, u"TransitionIn", u"UID"), "hxDXBlend");
  EXPECT_EQ(Slide->GetStylePropertyValue(u"TransitionIn", u"Duration").ToInt64(), 500);
  EXPECT_EQ(Slide->GetStylePropertyValue(u"TransitionInLogo", u"Duration").ToInt64(), 500);
  EXPECT_EQ(Slide->GetStylePropertyValue(u"SlideAdvance", u"Action").ToInt64(), 0);
  // A field without a default gives an empty variant and no error, and a section nobody has
  // written answers revision 1.
  EXPECT_TRUE(Slide->GetStylePropertyValue(u"SlideAdvance", u"NoSuchField").IsEmpty());
  EXPECT_EQ(Revision(Slide, u"TransitionIn"), 1);
}

TEST(SlideStyleDefaults, AlwaysResetIsTrueExceptForPresentations) {
  const struct {
    ThxPresentationType Type;
    bool AlwaysReset;
  } cases[] = {{ptSong, true}, {ptScripture, true}, {ptPresentation, false}, {ptPresentationTheme, false}};
  for (const auto& c : cases) {
    // The slide has neither a master nor stored values, so the answer depends on the
    // presentation's type alone.
    ThxPresentation presentation(c.Type);
    ThxSlide* slide = presentation.SlideList().Add(std::make_unique<ThxSlide>(&presentation.SlideList()));
    EXPECT_EQ(slide->AlwaysStartFromBeginning(), c.AlwaysReset) << int(c.Type);
  }
}

TEST_F(SlideStyleTest, AValueEqualToTheInheritedOneIsNotStoredYetTheRevisionGrowsAndTheWriteIsLogged) {
  // The counter's last value: the section's new revision lies above it.
  const int64_t before = NextStyleRevision();
  const size_t actions = StyleChanges();
  // The result says whether the stored value changed, not whether anything happened. 500 is
  // already the inherited value, so nothing is stored and the result is false, yet the revision
  // rises and an undo action is pushed.
  EXPECT_FALSE(Slide->SetStylePropertyValue(u"TransitionIn", u"Duration", dtInt, ThxVariant::Int(500)));
  EXPECT_FALSE(Owns(Slide, u"TransitionIn", u"Duration"));
  EXPECT_GT(Revision(Slide, u"TransitionIn"), before);
  ASSERT_EQ(StyleChanges(), actions + 1);
  ThxPropertySet& logged = LastStyleChange();
  EXPECT_EQ(U8(logged.GetPropertyValue(u"spc-styleprop-section", {}).ToString()), "TransitionIn");
  EXPECT_EQ(logged.GetPropertyValue(u"spc-styleprop-newvalue", {}).ToInt64(), 500);
  // The log records that no own value existed before, which lets an undo tell "remove the field"
  // from "put an old value back".
  EXPECT_FALSE(logged.GetPropertyValue(u"spc-styleprop-valueexisted", {}).ToBoolean());
  EXPECT_EQ(Keeping->UndoCaption(), u"Slide Property Change");

  EXPECT_TRUE(Slide->SetStylePropertyValue(u"TransitionIn", u"Duration", dtInt, ThxVariant::Int(800)));
  EXPECT_EQ(Slide->GetStylePropertyValue(u"TransitionIn", u"Duration").ToInt64(), 800);
  // The same value again: stored as before, nothing changed.
  EXPECT_FALSE(Slide->SetStylePropertyValue(u"TransitionIn", u"Duration", dtInt, ThxVariant::Int(800)));
  // A repeated write is logged as well, this time with a previous own value of 800.
  EXPECT_TRUE(LastStyleChange().GetPropertyValue(u"spc-styleprop-valueexisted", {}).ToBoolean());
  EXPECT_EQ(LastStyleChange().GetPropertyValue(u"spc-styleprop-oldvalue", {}).ToInt64(), 800);
}

TEST_F(SlideStyleTest, AValueEqualToTheMastersIsNotStored) {
  Master->SetStylePropertyValue(u"SlideAdvance", u"Delay", dtInt, ThxVariant::Int(3000));
  Slide->SetMasterSlide(Master);
  EXPECT_EQ(Slide->GetStylePropertyValue(u"SlideAdvance", u"Delay").ToInt64(), 3000);
  // The comparison is with what the slide would inherit, here the master's 3000 and not the
  // default 0. Leaving the field out gives the same reading.
  EXPECT_FALSE(Slide->SetStylePropertyValue(u"SlideAdvance", u"Delay", dtInt, ThxVariant::Int(3000)));
  EXPECT_FALSE(Owns(Slide, u"SlideAdvance", u"Delay"));
  // The default is a value of its own once the master says otherwise.
  EXPECT_TRUE(Slide->SetStylePropertyValue(u"SlideAdvance", u"Delay", dtInt, ThxVariant::Int(0)));
  EXPECT_TRUE(Owns(Slide, u"SlideAdvance", u"Delay"));
}

TEST_F(SlideStyleTest, ForcedStylesStoreEvenTheInheritedValue) {
  Presentation->SetForceStyles(true);
  // The same write of 500 returned false and stored nothing in the earlier test; the
  // presentation's force flag alone changes that.
  EXPECT_TRUE(Slide->SetStylePropertyValue(u"TransitionIn", u"Duration", dtInt, ThxVariant::Int(500)));
  EXPECT_TRUE(Owns(Slide, u"TransitionIn", u"Duration"));
}

TEST_F(SlideStyleTest, WritingTheRevisionDrawsACounterValueAndLogsNothing) {
  const size_t actions = Keeping->Pushed.size();
  // Drawing a value uses it up, so any revision assigned later must be greater than this one.
  const int64_t before = NextStyleRevision();
  // The 7 is ignored and a fresh counter value takes its place. A caller can thus bump a section's
  // revision but not choose the number.
  EXPECT_FALSE(Slide->SetStylePropertyValue(u"SlideAdvance", u"$revision$", dtInt64, ThxVariant::Int64(7)));
  const int64_t after = Revision(Slide, u"SlideAdvance");
  EXPECT_GT(after, before);
  EXPECT_NE(after, 7);
  // Compares the whole list of pushed actions, not just the style changes, so no other kind of
  // action may appear either.
  EXPECT_EQ(Keeping->Pushed.size(), actions);
}

TEST_F(SlideStyleTest, TheRevisionIsTheLargestAlongTheMasterChain) {
  ThxSlide* top = AddSlide(*Presentation);
  Master->SetMasterSlide(top);
  Slide->SetMasterSlide(Master);
  EXPECT_EQ(Revision(Slide, u"TransitionIn"), 1);
  Slide->SetStylePropertyValue(u"TransitionIn", u"Ramp", dtInt, ThxVariant::Int(1));
  // Reads the number Slide stores itself, to compare it with the answer worked out along the
  // chain.
  const int64_t own = Slide->StyleProperties().GetPropertyValue(u"TransitionIn", u"$revision$", {}).ToInt64();
  EXPECT_EQ(Revision(Slide, u"TransitionIn"), own);
  // A write at the top draws a later counter value than Slide's own. Both slides below then answer
  // with it, so a change in any master shows up as a new revision for its followers.
  top->SetStylePropertyValue(u"TransitionIn", u"Ramp", dtInt, ThxVariant::Int(3));
  const int64_t topRev = top->StyleProperties().GetPropertyValue(u"TransitionIn", u"$revision$", {}).ToInt64();
  EXPECT_GT(topRev, own);
  EXPECT_EQ(Revision(Slide, u"TransitionIn"), topRev);
  EXPECT_EQ(Revision(Master, u"TransitionIn"), topRev);
  // The field name of the revision is matched without regard to case.
  EXPECT_EQ(Slide->GetStylePropertyValue(u"TransitionIn", u"$REVISION$").ToInt64(), topRev);
}

TEST_F(SlideStyleTest, ChangingTheTransitionDropsItsParameters) {
  Slide->SetStylePropertyValue(u"TransitionIn", u"UID", dtStr, ThxVariant::Text(u"hxDXWipe"));
  Slide->SetStylePropertyValue(u"TransitionIn", u"Value-Angle", dtInt, ThxVariant::Int(45));
  // A section whose name begins the same way, to show that the cleanup matches the exact section
  // and not a name prefix.
  Slide->SetStylePropertyValue(u"TransitionInBlack", u"Value-Angle", dtInt, ThxVariant::Int(90));
  ASSERT_TRUE(Owns(Slide, u"TransitionIn", u"Value-Angle"));
  // Parameters belong to one transition, so storing another UID removes the section's "Value-"
  // fields. The 45 set for hxDXWipe does not carry over to hxDXSlide.
  Slide->SetStylePropertyValue(u"TransitionIn", u"UID", dtStr, ThxVariant::Text(u"hxDXSlide"));
  EXPECT_FALSE(Owns(Slide, u"TransitionIn", u"Value-Angle"));
  EXPECT_TRUE(Owns(Slide, u"TransitionInBlack", u"Value-Angle"));
  EXPECT_EQ(Text(Slide, u"TransitionIn", u"UID"), "hxDXSlide");
}

TEST_F(SlideStyleTest, ParametersOfAnotherTransitionAreNotInherited) {
  Master->SetStylePropertyValue(u"TransitionIn", u"UID", dtStr, ThxVariant::Text(u"hxDXWipe"));
  Master->SetStylePropertyValue(u"TransitionIn", u"Value-Angle", dtInt, ThxVariant::Int(45));
  Slide->SetMasterSlide(Master);
  // Slide has no UID of its own yet, so it uses the master's transition and may take over that
  // transition's parameters.
  EXPECT_EQ(Slide->GetStylePropertyValue(u"TransitionIn", u"Value-Angle").ToInt64(), 45);
  Slide->SetStylePropertyValue(u"TransitionIn", u"UID", dtStr, ThxVariant::Text(u"hxDXSlide"));
  EXPECT_TRUE(Slide->GetStylePropertyValue(u"TransitionIn", u"Value-Angle").IsEmpty());
  // Its own parameter is stored even where it equals the master's.
  EXPECT_TRUE(Slide->SetStylePropertyValue(u"TransitionIn", u"Value-Angle", dtInt, ThxVariant::Int(45)));
  EXPECT_TRUE(Owns(Slide, u"TransitionIn", u"Value-Angle"));
}

TEST_F(SlideStyleTest, TransitionValuesCollectOwnFirstThenMastersOfTheSameTransition) {
  ThxSlide* top = AddSlide(*Presentation);
  top->SetStylePropertyValue(u"TransitionIn", u"UID", dtStr, ThxVariant::Text(u"hxDXWipe"));
  top->SetStylePropertyValue(u"TransitionIn", u"Value-Softness", dtInt, ThxVariant::Int(9));
  Master->SetMasterSlide(top);
  // Master stores no UID and takes hxDXWipe from top, so all three slides share one transition and
  // every level can contribute.
  Master->SetStylePropertyValue(u"TransitionIn", u"Value-Angle", dtInt, ThxVariant::Int(30));
  Slide->SetMasterSlide(Master);
  Slide->SetStylePropertyValue(u"TransitionIn", u"Value-Angle", dtInt, ThxVariant::Int(60));

  std::unique_ptr<ThxPropertySet> values = Slide->CreateTransitionValues(u"TransitionIn");
  // Two names remain from three stored parameters: Slide's Angle of 60 wins over Master's 30, and
  // Softness 9 comes from top. The "Value-" prefix is removed from the names.
  EXPECT_EQ(values->Values().size(), 2u);
  EXPECT_EQ(values->GetPropertyValue(u"Angle", {}).ToInt64(), 60);
  EXPECT_EQ(values->GetPropertyValue(u"Softness", {}).ToInt64(), 9);

  // A master with another transition gives nothing.
  ThxPropertySet other;
  // The slide's own parameters are taken whatever transition is asked for, so Angle is still 60.
  // The masters are compared with hxDXBlend, and Softness stays out because they use hxDXWipe.
  Slide->CollectTransitionValues(other, u"hxDXBlend", u"TransitionIn");
  EXPECT_EQ(other.GetPropertyValue(u"Angle", {}).ToInt64(), 60);
  EXPECT_FALSE(other.Contains(u"Softness"));
}

TEST_F(SlideStyleTest, TheChangeMarkWaitsForTheOpenUpdate) {
  Slide->BeginUpdate();
  Slide->SetStylePropertyValue(u"SlideAdvance", u"Looping", dtBoolean, ThxVariant::Bool(true));
  // The value may already be readable, but the mark is set only when the update closes. Code that
  // checks "@changed" inside an open update would miss the change.
  EXPECT_FALSE(Owns(Slide, u"SlideAdvance", u"@changed"));
  Slide->EndUpdate();
  EXPECT_TRUE(Owns(Slide, u"SlideAdvance", u"@changed"));
  EXPECT_TRUE(Slide->Looping());
  // Clears just the mark; the stored value stays in force.
  Slide->ClearChangedFlag();
  EXPECT_FALSE(Owns(Slide, u"SlideAdvance", u"@changed"));
  EXPECT_TRUE(Slide->Looping());
}

TEST_F(SlideStyleTest, AFollowerWithNothingOfItsOwnIsUnchanged) {
  Slide->SetMasterSlide(Master);
  // 0 equals the inherited default, so nothing is stored and the slide does not count as changed.
  // The later 10 is stored and sets the mark.
  Slide->SetStylePropertyValue(u"SlideAdvance", u"Delay", dtInt, ThxVariant::Int(0));
  EXPECT_FALSE(Owns(Slide, u"SlideAdvance", u"@changed"));
  Slide->SetStylePropertyValue(u"SlideAdvance", u"Delay", dtInt, ThxVariant::Int(10));
  EXPECT_TRUE(Owns(Slide, u"SlideAdvance", u"@changed"));
}

TEST_F(SlideStyleTest, ApplyMergesAnotherSlidesSectionAndReviewsIt) {
  Master->SetStylePropertyValue(u"TransitionIn", u"UID", dtStr, ThxVariant::Text(u"hxDXWipe"));
  Master->SetStylePropertyValue(u"TransitionIn", u"Value-Angle", dtInt, ThxVariant::Int(30));
  Slide->SetStylePropertyValue(u"TransitionIn", u"Duration", dtInt, ThxVariant::Int(900));
  Slide->SetStylePropertyValue(u"TransitionIn", u"Value-Other", dtInt, ThxVariant::Int(1));
  const int64_t before = Revision(Slide, u"TransitionIn");
  // Merging copies what Master stores and keeps the rest. Duration 900 stays because Master has
  // none, while Value-Other goes because the transition changes to hxDXWipe.
  Slide->ApplyStyleProperties(u"TransitionIn", Master);
  EXPECT_EQ(Text(Slide, u"TransitionIn", u"UID"), "hxDXWipe");
  EXPECT_EQ(Slide->GetStylePropertyValue(u"TransitionIn", u"Duration").ToInt64(), 900);
  EXPECT_EQ(Slide->GetStylePropertyValue(u"TransitionIn", u"Value-Angle").ToInt64(), 30);
  EXPECT_FALSE(Owns(Slide, u"TransitionIn", u"Value-Other"));
  EXPECT_GT(Revision(Slide, u"TransitionIn"), before);
  // A section the other slide does not store is left alone.
  Slide->ApplyStyleProperties(u"SlideAdvance", Master);
  EXPECT_FALSE(Slide->StyleProperties().Contains(u"SlideAdvance"));
}

TEST_F(SlideStyleTest, ResetDropsTheSectionButKeepsItsRevisionGrowing) {
  Slide->SetStylePropertyValue(u"SlideAdvance", u"Delay", dtInt, ThxVariant::Int(10));
  const int64_t before = Revision(Slide, u"SlideAdvance");
  // The values go but the revision does not fall back to 1. It moves on, so whoever compares
  // revisions notices the reset.
  Slide->ResetStyleProperties(u"SlideAdvance");
  EXPECT_FALSE(Owns(Slide, u"SlideAdvance", u"Delay"));
  EXPECT_EQ(Slide->GetStylePropertyValue(u"SlideAdvance", u"Delay").ToInt64(), 0);
  EXPECT_GT(Revision(Slide, u"SlideAdvance"), before);
}

TEST_F(SlideStyleTest, ResetInAThemeWithoutSavedCopyChangesNothing) {
  ThxPresentation* theme = Presentation->Themes().CreatePresentation(ptSongTheme);
  ThxSlide* layout = AddSlide(*theme);
  // A changed theme slide whose saved copy is missing.
  layout->SetIsModifiedTheme(true);
  layout->SetStylePropertyValue(u"SlideAdvance", u"Delay", dtInt, ThxVariant::Int(10));
  const int64_t before = Revision(layout, u"SlideAdvance");
  // A changed theme slide is reset to its saved copy and not to the defaults. Without a copy,
  // neither the value nor the revision may move.
  layout->ResetStyleProperties(u"SlideAdvance");
  EXPECT_EQ(layout->GetStylePropertyValue(u"SlideAdvance", u"Delay").ToInt64(), 10);
  EXPECT_EQ(Revision(layout, u"SlideAdvance"), before);

  // With the hidden copy "$" + uid the section comes back from it.
  ThxSlide* saved = AddSlide(*theme);
  saved->SetUID(u"$" + layout->UID());
  saved->SetHidden(true);
  // Writes straight into the copy's property set, bypassing SetStylePropertyValue and the revision
  // and logging that go with it.
  saved->StyleProperties().Field(u"SlideAdvance", true, dtPropSet)->GetPropSet()->SetPropertyValue(
      u"Delay", dtInt, ThxVariant::Int(4));
  ASSERT_EQ(layout->FindSavedTheme(), saved);
  layout->ResetStyleProperties(u"SlideAdvance");
  // Delay goes from 10 to the copy's 4. The default of 0 would mean the section had merely been
  // dropped.
  EXPECT_EQ(layout->GetStylePropertyValue(u"SlideAdvance", u"Delay").ToInt64(), 4);
}

TEST_F(SlideStyleTest, SetLevelsGatherTheChangedSectionsDownTheChain) {
  ThxPresentation* theme = Presentation->Themes().CreatePresentation(ptPresentationTheme);
  ThxSlide* themeMaster = AddSlide(*theme);
  themeMaster->SetUID(u"MASTER");
  ThxSlide* layout = AddSlide(*theme);
  layout->SetMasterSlide(themeMaster);
  // The chain is Slide, layout, themeMaster, which stand for the bits 1, 2 and 4 of the set level.
  Slide->SetMasterSlide(layout);
  EXPECT_EQ(Slide->GetStylePropertySetLevel(u"SlideAdvance"), 0);
  Slide->SetStylePropertyValue(u"SlideAdvance", u"Delay", dtInt, ThxVariant::Int(10));
  EXPECT_EQ(Slide->GetStylePropertySetLevel(u"SlideAdvance"), 1);
  // A theme's own changes count only once its slide is a modified theme,
  // which its first write makes it (saving its unchanged copy).
  themeMaster->SetIsModifiedTheme(true);
  themeMaster->SetStylePropertyValue(u"SlideAdvance", u"Delay", dtInt, ThxVariant::Int(20));
  // Turning the flag off while the Delay of 20 stays stored shows that the value alone does not
  // count.
  themeMaster->SetIsModifiedTheme(false);
  EXPECT_EQ(Slide->GetStylePropertySetLevel(u"SlideAdvance"), 1);
  themeMaster->SetIsModifiedTheme(true);
  // 1 | 4 = 5: Slide and themeMaster have changes. Bit 2 stays clear because nothing was written
  // on layout.
  EXPECT_EQ(Slide->GetStylePropertySetLevel(u"SlideAdvance"), 1 | 4);
}

TEST(StyleRevisionCounter, ValuesAreUniqueAndIncreasingAcrossThreads) {
  constexpr int kPerThread = 2000;
  std::vector<std::vector<int64_t>> drawn(4);
  std::vector<std::thread> threads;
  // Each thread appends to its own vector, so the counter is the only state they share. The outer
  // vector must not be resized while they run, since the threads hold references into it.
  for (auto& values : drawn)
    threads.emplace_back([&values] {
      for (int i = 0; i < kPerThread; ++i) values.push_back(NextStyleRevision());
    });
  for (auto& t : threads) t.join();
  std::vector<int64_t> all;
  for (const auto& values : drawn) {
    // Each thread must see its values rise in the order it drew them. is_sorted would let equal
    // neighbours pass; the duplicate search below covers those.
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    all.insert(all.end(), values.begin(), values.end());
  }
  std::sort(all.begin(), all.end());
  // After sorting, equal values lie side by side, so finding no equal pair proves that all 4 *
  // 2000 = 8000 values differ, within a thread as well as between threads.
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
}

}  // namespace
}  // namespace zv::test
