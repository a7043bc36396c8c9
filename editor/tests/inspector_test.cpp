// The inspector window: its undo steps on a stepped clock (the 5000 ms
// joining rule, different properties, after an undo, during a replay), the
// loop toggle's own undo action, the mixed-value display, pages without a
// presentation, the close box, and the preview request timer.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "HX.AdvEditAttributes.h"
#include "HX.UndoObject.h"
#include "HX.UndoStack.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.HighlightButton.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.SpinEdit.VCL.h"
#include "HXctrl.TrackBar.VCL.h"
#include "Platform.Ticks.h"
#include "ZV.MainThreadTimer.h"
#include "ZVform.Inspector.VCL.h"
#include "outline_support.h"

namespace zv {
namespace {

// The editor's side of a sent value: each value it applies pushes one
// action of its own, which undo restores.
class TElementsDouble : public ThxUndoObject {
 public:
  std::map<std::u16string, ThxVariant> Values;
  std::function<void()> DuringUndo;

  void Apply(const std::u16string& Key, const ThxVariant& Value) {
    auto action = NewUndoActionPropSet(UndoObjectID(), u"apply");
    action->PropSet().SetPropertyValue(u"key", dtStr, ThxVariant::Text(Key));
    action->PropSet().SetPropertyValue(u"old", dtStr, ThxVariant::Text(Values[Key].ToString()));
    if (UndoLogState().CanLogAction()) UndoStack()->Push(action);
    Values[Key] = Value;
  }
  bool UndoAction(const IhxUndoActionPtr& Action) override {
    auto set = std::dynamic_pointer_cast<IhxUndoActionPropSet>(Action);
    Values[set->PropSet().GetPropertyValue(u"key", ThxVariant()).ToString()] =
        set->PropSet().GetPropertyValue(u"old", ThxVariant());
    if (DuringUndo) DuringUndo();
    return true;
  }
  bool RedoAction(const IhxUndoActionPtr&) override { return true; }
};

class InspectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    outlinetest::TServices::Get();
    platform::SetMonotonicOverride(100000);
    Inspector = std::make_unique<TForm_Inspector>(nullptr, TRect(0, 0, 1024, 768), 7);
    Manager.AddUndoObject(Inspector.get());
    Manager.AddUndoObject(&Elements);
    Inspector->OnSetSelectedSectionValue = [this](ThxComponent*, const std::u16string& Section,
                                                  const std::u16string& Field, ThxFieldType,
                                                  const ThxVariant& Value, bool) {
      Elements.Apply(Section + u"/" + Field, Value);
    };
    Inspector->UpdateUI(&Style, &TextAttrib, &ParaAttrib);
  }
  void TearDown() override {
    Manager.RemoveUndoObject(Inspector.get());
    Manager.RemoveUndoObject(&Elements);
    Inspector.reset();
    platform::ClearMonotonicOverride();
  }

  void At(uint64_t Ms) { platform::SetMonotonicOverride(100000 + Ms); }
  int Steps() { return int(Manager.UndoStack()->GetAllUndoSeqInfosFromBookmarkDown().size()); }
  // An element change as the Element page's opacity handler makes it.
  void Opacity(int Value) {
    Inspector->RunChange(true, u"Element Opacity", u"Element Opacity", [&] {
      Inspector->SetElementSectionValue(u"Element", u"Opacity", dtByte, ThxVariant::Int(Value));
    });
  }
  void Blur(int Value) {
    Inspector->SetElementSectionValue(u"Reflection", u"Blur", dtInt, ThxVariant::Int(Value));
  }

  ThxUndoManager Manager;
  TElementsDouble Elements;
  ThxPropertySet Style;
  TaeTextAttributes TextAttrib;
  TaeParagraphAttributes ParaAttrib;
  std::unique_ptr<TForm_Inspector> Inspector;
};

TEST_F(InspectorTest, ARepeatJoinsItsStepUntilFiveSecondsAfterTheLastPush) {
  Opacity(10);
  ASSERT_EQ(Steps(), 1);
  At(4900);
  Opacity(20);
  EXPECT_EQ(Steps(), 1);
  // 5.0 s after the last push (made at 4.9 s) begins a new step.
  At(4900 + 5000);
  Opacity(30);
  EXPECT_EQ(Steps(), 2);
  EXPECT_EQ(Manager.UndoStack()->UndoCaption(), u"Element Opacity");
  EXPECT_EQ(Inspector->LoggingUndoAction(), 0);
}

TEST_F(InspectorTest, OpacityThenBlurGivesTwoSteps) {
  Opacity(10);
  At(800);
  Blur(4);
  EXPECT_EQ(Steps(), 2);
  EXPECT_EQ(Manager.UndoStack()->UndoCaption(), u"Reflection Property Blur");
  EXPECT_EQ(Style.Field(u"Reflection", u"Blur")->AsInteger(), 4);
}

TEST_F(InspectorTest, AfterAnUndoTheNextChangeBeginsANewStep) {
  Opacity(10);
  At(100);
  Opacity(20);
  ASSERT_EQ(Steps(), 1);
  Manager.UndoStack()->Undo();
  EXPECT_EQ(Steps(), 0);
  At(200);
  Opacity(30);
  EXPECT_EQ(Steps(), 1);
  EXPECT_FALSE(Manager.UndoStack()->CanRedo());
}

TEST_F(InspectorTest, AChangeDuringUndoReplayMakesNoStep) {
  Opacity(10);
  At(6000);
  Opacity(20);
  ASSERT_EQ(Steps(), 2);
  int depthDuring = -1;
  Elements.DuringUndo = [&] {
    Blur(9);
    depthDuring = Inspector->LoggingUndoAction();
  };
  Manager.UndoStack()->Undo();
  EXPECT_EQ(depthDuring, 0);
  EXPECT_EQ(Steps(), 1);
  EXPECT_TRUE(Manager.UndoStack()->CanRedo());
}

TEST_F(InspectorTest, ASequenceIsEndedAlsoWhenTheChangeRaises) {
  EXPECT_THROW(Inspector->RunChange(true, u"x", u"x", [] { throw std::runtime_error("boom"); }), std::runtime_error);
  EXPECT_EQ(Inspector->LoggingUndoAction(), 0);
  Opacity(3);
  EXPECT_EQ(Steps(), 1);
}

TEST_F(InspectorTest, ForeignActionsAreRefused) {
  auto foreign = NewUndoActionPropSet(Inspector->UndoObjectID(), u"x");
  EXPECT_THROW(Inspector->UndoAction(foreign), std::runtime_error);
  auto other = NewInspectorUndoAction(NewGUID(), u"x");
  EXPECT_THROW(Inspector->RedoAction(other), std::runtime_error);
  EXPECT_FALSE(Inspector->UndoLogState().ProcessingUndoAction());
  auto own = NewInspectorUndoAction(Inspector->UndoObjectID(), u"x");
  EXPECT_TRUE(IsActionFromInspector(own));
  EXPECT_FALSE(Inspector->UndoAction(own));
}

TEST_F(InspectorTest, MixedOpacitiesShowAnEmptyFieldAndTheSliderAt100) {
  ThxPanel page(nullptr);
  auto* spin = new ThxSpinEdit(&page);
  auto* bar = new ThxTrackBar(&page);
  spin->SetParent(&page);
  bar->SetParent(&page);
  bar->SetMax(100);
  spin->SetMaxValue(100);
  Style.Field(u"Element", u"Opacity", dtByte, true)->SetAsInteger(40);
  Style.Field(u"Element", u"$Opacity", dtBoolean, true)->SetAsBoolean(true);
  auto show = [&] {
    Inspector->ShowSpinValue(spin, u"Element", u"Opacity", true);
    Inspector->ShowTrackValue(bar, u"Element", u"Opacity", true, 100);
  };
  Inspector->Page(6)->Refresh = show;
  show();
  EXPECT_EQ(spin->Text(), u"");
  EXPECT_EQ(bar->Position(), 100);
  // Moving the slider sends the value for both, and the field shows it.
  Opacity(55);
  EXPECT_FALSE(Style.Contains(u"Element", u"$Opacity"));
  EXPECT_EQ(Elements.Values[u"Element/Opacity"].ToInt64(), 55);
  EXPECT_EQ(spin->Text(), u"55");
  EXPECT_EQ(bar->Position(), 55);
  // A disabled page shows nothing either.
  Inspector->ShowSpinValue(spin, u"Element", u"Opacity", false);
  EXPECT_EQ(spin->Text(), u"");
}

TEST_F(InspectorTest, MixedCheckBoxesAndButtonGroups) {
  ThxPanel page(nullptr);
  auto* box = new ThxCheckBox(&page);
  box->SetParent(&page);
  auto* group = new ThxPanel(&page);
  group->SetParent(&page);
  std::vector<ThxHighlightButton*> buttons;
  for (int tag = 1; tag <= 3; ++tag) {
    auto* b = new ThxHighlightButton(&page);
    b->SetParent(group);
    b->SetGroupIndex(1);
    b->Tag = tag;
    buttons.push_back(b);
  }
  Style.Field(u"Shadow", u"Enabled", dtBoolean, true)->SetAsBoolean(true);
  Style.Field(u"Shadow", u"$Enabled", dtBoolean, true)->SetAsBoolean(true);
  Inspector->ShowCheckValue(box, u"Shadow", u"Enabled", true);
  EXPECT_EQ(box->State(), cbGrayed);
  Inspector->ShowCheckValue(box, u"Shadow", u"Enabled", false);
  EXPECT_EQ(box->State(), cbUnchecked);
  Style.Field(u"Foreground", u"Aspect", dtInt, true)->SetAsInteger(2);
  Inspector->ShowButtonGroup(group, u"Foreground", u"Aspect", true);
  EXPECT_TRUE(buttons[1]->Selected());
  Style.Field(u"Foreground", u"$Aspect", dtBoolean, true)->SetAsBoolean(true);
  Inspector->ShowButtonGroup(group, u"Foreground", u"Aspect", true);
  for (ThxHighlightButton* b : buttons) EXPECT_FALSE(b->Selected());
}

TEST_F(InspectorTest, WithoutAPresentationEveryPageIsDisabled) {
  Style.Field(u"Element", u"Opacity", dtByte, true)->SetAsInteger(40);
  Inspector->UpdateUI(&Style, &TextAttrib, &ParaAttrib);
  ASSERT_EQ(Inspector->Pages().size(), 16u);
  for (const ThxInspectorPage& page : Inspector->Pages()) EXPECT_FALSE(page.Panel->Enabled()) << page.Tag;
  // A disabled page can still be shown.
  Inspector->SendFocusedOption(6);
  EXPECT_EQ(Inspector->ActivePage(), 6);
  EXPECT_EQ(Inspector->Widget()->windowTitle(), QStringLiteral("Inspector - Element"));
  EXPECT_FALSE(Inspector->UndoLogState().DisabledExplicitly());
}

TEST_F(InspectorTest, TheCloseBoxHidesAndShowingAgainKeepsPageAndPlace) {
  Inspector->Show();
  Inspector->SendFocusedOption(9);
  Inspector->SetBounds(123, 77, Inspector->Width(), Inspector->Height());
  Inspector->Close();
  EXPECT_FALSE(Inspector->Visible());
  Inspector->Show();
  EXPECT_TRUE(Inspector->Visible());
  EXPECT_EQ(Inspector->ActivePage(), 9);
  EXPECT_EQ(Inspector->Left(), 123);
  EXPECT_EQ(Inspector->Top(), 77);
}

TEST_F(InspectorTest, TransitionChangesAskForOnePreview) {
  int previews = 0;
  Inspector->OnPreviewTransition = [&](ThxComponent*) { ++previews; };
  IhxMainThreadTimer* timer = Inspector->PreviewTimer();
  EXPECT_EQ(timer->Interval(), 350u);
  Inspector->SetSlideSectionValue(u"TransitionIn", u"AlwaysReset", dtBoolean, ThxVariant::Bool(true));
  EXPECT_FALSE(timer->Enabled());
  Inspector->SetSlideSectionValue(u"TransitionIn", u"Duration", dtInt, ThxVariant::Int(500));
  Inspector->SetSlideSectionValue(u"TransitionIn", u"Duration", dtInt, ThxVariant::Int(600));
  EXPECT_TRUE(timer->Enabled());
  EXPECT_EQ(previews, 0);
  Inspector->Timer_PreviewTransitionTimer();
  EXPECT_EQ(previews, 1);
  EXPECT_FALSE(timer->Enabled());
}

}  // namespace
}  // namespace zv
