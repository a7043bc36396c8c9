// The inspector window: its undo steps on a stepped clock (the 5000 ms
// joining rule, different properties, after an undo, during a replay), the
// loop toggle's own undo action, the mixed-value display, pages without a
// presentation, the close box, and the preview request timer.
#include <gtest/gtest.h>

#include <QAction>
#include <QWindow>

#include <fstream>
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
#include "HX.DXDFXFile.h"
#include "ZV.MainThreadTimer.h"
#include "ZV.PresentationsTransition.h"
#include "ZVctrl.PresentationPreview.VCL.h"
#include "ZVform.Base.VCL.h"
#include "ZVform.Inspector.VCL.h"
#include "ZVframe.PropertyEditor.VCL.h"
#include "outline_support.h"

namespace zv {
namespace {

// The editor's side of a sent value: each value it applies pushes one
// action of its own, which undo restores.
class TElementsDouble : public ThxUndoObject {
 public:
  // Keyed as "Section/Field", the form in which the fixture's callback passes a sent value on.
  std::map<std::u16string, ThxVariant> Values;
  // Lets a test make a change of its own while the stack is still replaying an undo.
  std::function<void()> DuringUndo;

  // The old value must be read before the new one overwrites it. When logging is off the value is
  // still stored, just without an action, so a change made in a replay takes effect but leaves no
  // trace on the stack.
  void Apply(const std::u16string& Key, const ThxVariant& Value) {
    auto action = NewUndoActionPropSet(UndoObjectID(), u"apply");
    action->PropSet().SetPropertyValue(u"key", dtStr, ThxVariant::Text(Key));
    // For a key not seen before, the index operator adds an empty variant, and its text becomes
    // the old value. Old values are kept as text, so after an undo a number comes back as a
    // string.
    action->PropSet().SetPropertyValue(u"old", dtStr, ThxVariant::Text(Values[Key].ToString()));
    if (UndoLogState().CanLogAction()) UndoStack()->Push(action);
    Values[Key] = Value;
  }
  bool UndoAction(const IhxUndoActionPtr& Action) override {
    auto set = std::dynamic_pointer_cast<IhxUndoActionPropSet>(Action);
    Values[set->PropSet().GetPropertyValue(u"key", ThxVariant()).ToString()] =
        set->PropSet().GetPropertyValue(u"old", ThxVariant());
    // Runs after the value is restored but before the undo returns.
    if (DuringUndo) DuringUndo();
    return true;
  }
  // Redo leaves Values as the undo left them, so a test must not expect a redone element value
  // here.
  bool RedoAction(const IhxUndoActionPtr&) override { return true; }
};

// Joins a real undo manager, the inspector and the editor's double. A value sent by the inspector
// goes through its callback into Elements.Apply, which pushes an action on the manager's stack;
// the inspector groups these actions into steps. The clock stands still unless a test moves it
// with At.
class InspectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    outlinetest::TServices::Get();
    // Set before the inspector is built, so that it meets no real time; the base of 100000 leaves
    // the tests free to count from 0.
    platform::SetMonotonicOverride(100000);
    Inspector = std::make_unique<TForm_Inspector>(nullptr, TRect(0, 0, 1024, 768), 7);
    // Both objects must be registered, since actions carry the id of the object that has to replay
    // them.
    Manager.AddUndoObject(Inspector.get());
    Manager.AddUndoObject(&Elements);
    Inspector->OnSetSelectedSectionValue = [this](ThxComponent*, const std::u16string& Section,
                                                  const std::u16string& Field, ThxFieldType,
                                                  const ThxVariant& Value, bool) {
      Elements.Apply(Section + u"/" + Field, Value);
    };
    // The inspector goes on using these objects after the call: a value it sends is also written
    // into Style, where the tests read it back.
    Inspector->UpdateUI(&Style, &TextAttrib, &ParaAttrib);
  }
  void TearDown() override {
    // Both objects leave the manager before the inspector is destroyed, so the manager keeps no
    // pointer to a freed object. The clock goes back to real time last, or the next test would
    // inherit the frozen one.
    Manager.RemoveUndoObject(Inspector.get());
    Manager.RemoveUndoObject(&Elements);
    Inspector.reset();
    platform::ClearMonotonicOverride();
  }

  // Counts from the start of the test, not from the last call: At(4900) followed by At(9900) moves
  // the clock by 5000.
  void At(uint64_t Ms) { platform::SetMonotonicOverride(100000 + Ms); }
  // Counts sequences, not actions, so two joined changes with an action each give 1.
  int Steps() { return int(Manager.UndoStack()->GetAllUndoSeqInfosFromBookmarkDown().size()); }
  // An element change as the Element page's opacity handler makes it.
  void Opacity(int Value) {
    Inspector->RunChange(true, u"Element Opacity", u"Element Opacity", [&] {
      Inspector->SetElementSectionValue(u"Element", u"Opacity", dtByte, ThxVariant::Int(Value));
    });
  }
  // Calls the setter without RunChange around it, so the step and its caption come from the setter
  // itself.
  void Blur(int Value) {
    Inspector->SetElementSectionValue(u"Reflection", u"Blur", dtInt, ThxVariant::Int(Value));
  }

  ThxUndoManager Manager;
  TElementsDouble Elements;
  ThxPropertySet Style;
  TaeTextAttributes TextAttrib;
  TaeParagraphAttributes ParaAttrib;
  // Declared last and so destroyed first, before the property sets and the manager it works with,
  // should TearDown not have freed it.
  std::unique_ptr<TForm_Inspector> Inspector;
};

TEST_F(InspectorTest, ARepeatJoinsItsStepUntilFiveSecondsAfterTheLastPush) {
  Opacity(10);
  ASSERT_EQ(Steps(), 1);
  // Still within the window that began at 0. The push made here moves the start of the window to
  // 4900, so a run of quick repeats can stretch one step well past five seconds.
  At(4900);
  Opacity(20);
  EXPECT_EQ(Steps(), 1);
  // 5.0 s after the last push (made at 4.9 s) begins a new step.
  At(4900 + 5000);
  Opacity(30);
  EXPECT_EQ(Steps(), 2);
  EXPECT_EQ(Manager.UndoStack()->UndoCaption(), u"Element Opacity");
  // The depth is back at 0, so each sequence that was begun was also ended; one left open would
  // swallow the changes that follow.
  EXPECT_EQ(Inspector->LoggingUndoAction(), 0);
}

TEST_F(InspectorTest, OpacityThenBlurGivesTwoSteps) {
  Opacity(10);
  // 800 ms is far inside the joining window, so the second step can come only from the change of
  // property.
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
  // One undo takes back both changes, as they were joined into one step.
  Manager.UndoStack()->Undo();
  EXPECT_EQ(Steps(), 0);
  At(200);
  Opacity(30);
  EXPECT_EQ(Steps(), 1);
  // At 200 ms the property and the time would both allow joining, but the step to join has been
  // undone. The new push also discards what could have been redone.
  EXPECT_FALSE(Manager.UndoStack()->CanRedo());
}

TEST_F(InspectorTest, AChangeDuringUndoReplayMakesNoStep) {
  Opacity(10);
  // Past the window, so there are two steps and the undo below leaves one of them.
  At(6000);
  Opacity(20);
  ASSERT_EQ(Steps(), 2);
  int depthDuring = -1;
  Elements.DuringUndo = [&] {
    Blur(9);
    depthDuring = Inspector->LoggingUndoAction();
  };
  Manager.UndoStack()->Undo();
  // Read inside the replay, right after Blur returned: no sequence may be left open there.
  EXPECT_EQ(depthDuring, 0);
  EXPECT_EQ(Steps(), 1);
  // A push during the replay would have thrown away the redo entry, so this also shows that
  // nothing was pushed.
  EXPECT_TRUE(Manager.UndoStack()->CanRedo());
}

TEST_F(InspectorTest, ASequenceIsEndedAlsoWhenTheChangeRaises) {
  // The exception must reach the caller, yet the sequence has to be closed on the way out. The
  // next change then makes the single step counted below, so the failed one left no empty step
  // behind.
  EXPECT_THROW(Inspector->RunChange(true, u"x", u"x", [] { throw std::runtime_error("boom"); }), std::runtime_error);
  EXPECT_EQ(Inspector->LoggingUndoAction(), 0);
  Opacity(3);
  EXPECT_EQ(Steps(), 1);
}

TEST_F(InspectorTest, FillFrameChangesAreTaggedByTheirSection) {
  // Two rounds at the same clock time and with the same tag join into one step. The Before and
  // After calls must come in pairs around the change, as they open and close the sequence.
  for (int value : {1, 2}) {
    Inspector->FillFrameBeforePropertyChange(u"Background", u"Fill Color");
    Elements.Apply(u"fill", ThxVariant::Int(value));
    Inspector->FillFrameAfterPropertyChange();
  }
  EXPECT_EQ(Steps(), 1);
  ThxUndoSequenceInfo info;
  ASSERT_TRUE(Manager.UndoStack()->GetUndoSeqInfo(info));
  // The tag is "FrameFill_", the section, "_" and the field, so equal field names in two sections
  // do not join; the caption shows the field alone.
  EXPECT_EQ(info.Tag, u"FrameFill_Background_Fill Color");
  EXPECT_EQ(Manager.UndoStack()->UndoCaption(), u"Fill Color");
  EXPECT_EQ(Inspector->LoggingUndoAction(), 0);
}

TEST_F(InspectorTest, ForeignActionsAreRefused) {
  // Right object id, wrong kind of action.
  auto foreign = NewUndoActionPropSet(Inspector->UndoObjectID(), u"x");
  EXPECT_THROW(Inspector->UndoAction(foreign), std::runtime_error);
  // Right kind of action, wrong object id.
  auto other = NewInspectorUndoAction(NewGUID(), u"x");
  EXPECT_THROW(Inspector->RedoAction(other), std::runtime_error);
  // The mark for a running replay must be taken down even though the calls threw; otherwise the
  // inspector would go on as if it were still replaying.
  EXPECT_FALSE(Inspector->UndoLogState().ProcessingUndoAction());
  auto own = NewInspectorUndoAction(Inspector->UndoObjectID(), u"x");
  EXPECT_TRUE(IsActionFromInspector(own));
  // An action of its own that describes no change is not an error: it gives false instead of
  // throwing.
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
  // The field with the "$" in front marks the value as mixed. The stored 40 is then just one of
  // several and must not be shown.
  Style.Field(u"Element", u"$Opacity", dtBoolean, true)->SetAsBoolean(true);
  auto show = [&] {
    Inspector->ShowSpinValue(spin, u"Element", u"Opacity", true);
    Inspector->ShowTrackValue(bar, u"Element", u"Opacity", true, 100);
  };
  // Replaces the page's own refresh, so that a value sent by the inspector also updates these two
  // loose controls.
  Inspector->Page(6)->Refresh = show;
  show();
  EXPECT_EQ(spin->Text(), u"");
  // A slider cannot be blank, so it takes the fallback of 100 passed to ShowTrackValue.
  EXPECT_EQ(bar->Position(), 100);
  // Moving the slider sends the value for both, and the field shows it.
  Opacity(55);
  // Sending one value to the whole selection ends the mixed state, so the mark has to go or the
  // field would stay blank.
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
    // The tag is the value the button stands for: an Aspect of 2 selects buttons[1].
    b->Tag = tag;
    buttons.push_back(b);
  }
  Style.Field(u"Shadow", u"Enabled", dtBoolean, true)->SetAsBoolean(true);
  Style.Field(u"Shadow", u"$Enabled", dtBoolean, true)->SetAsBoolean(true);
  Inspector->ShowCheckValue(box, u"Shadow", u"Enabled", true);
  EXPECT_EQ(box->State(), cbGrayed);
  // A disabled page wins over the mixed mark: the box is plainly unchecked, not grayed.
  Inspector->ShowCheckValue(box, u"Shadow", u"Enabled", false);
  EXPECT_EQ(box->State(), cbUnchecked);
  Style.Field(u"Foreground", u"Aspect", dtInt, true)->SetAsInteger(2);
  Inspector->ShowButtonGroup(group, u"Foreground", u"Aspect", true);
  EXPECT_TRUE(buttons[1]->Selected());
  // The value is still 2, but the mark alone must clear the whole group.
  Style.Field(u"Foreground", u"$Aspect", dtBoolean, true)->SetAsBoolean(true);
  Inspector->ShowButtonGroup(group, u"Foreground", u"Aspect", true);
  for (ThxHighlightButton* b : buttons) EXPECT_FALSE(b->Selected());
}

TEST_F(InspectorTest, WithoutAPresentationEveryPageIsDisabled) {
  Style.Field(u"Element", u"Opacity", dtByte, true)->SetAsInteger(40);
  Inspector->UpdateUI(&Style, &TextAttrib, &ParaAttrib);
  ASSERT_EQ(Inspector->Pages().size(), 16u);
  // This fixture sets no show controller, so there is no current presentation, and a filled Style
  // does not enable a page.
  for (const ThxInspectorPage& page : Inspector->Pages()) EXPECT_FALSE(page.Panel->Enabled()) << page.Tag;
  // A disabled page can still be shown.
  Inspector->SendFocusedOption(6);
  EXPECT_EQ(Inspector->ActivePage(), 6);
  EXPECT_EQ(Inspector->Widget()->windowTitle(), QStringLiteral("Inspector - Element"));
  // Updating the pages must give back any hold it put on logging, or later edits would not be
  // undoable.
  EXPECT_FALSE(Inspector->UndoLogState().DisabledExplicitly());
}

TEST_F(InspectorTest, TheCloseBoxHidesAndShowingAgainKeepsPageAndPlace) {
  Inspector->Show();
  Inspector->SendFocusedOption(9);
  Inspector->SetBounds(123, 77, Inspector->Width(), Inspector->Height());
  // Close hides the window and keeps the object, so the same pointer is shown again below.
  Inspector->Close();
  EXPECT_FALSE(Inspector->Visible());
  Inspector->Show();
  EXPECT_TRUE(Inspector->Visible());
  EXPECT_EQ(Inspector->ActivePage(), 9);
  EXPECT_EQ(Inspector->Left(), 123);
  EXPECT_EQ(Inspector->Top(), 77);
}

// The editor owns the inspector and goes first: the inspector is transient
// for the editor's window, never a Qt child freed with it.
TEST_F(InspectorTest, AnInspectorOwnedByItsEditorGoesWithIt) {
  auto editor = std::make_unique<TForm_Base>(nullptr);
  // The window handle exists once the widget has been shown; without it there would be nothing to
  // be transient for.
  editor->Widget()->show();
  auto* owned = new TForm_Inspector(editor.get(), TRect(0, 0, 640, 360), 7);
  owned->SetPopupParent(editor.get());
  owned->Show();
  ASSERT_NE(owned->Widget()->windowHandle(), nullptr);
  EXPECT_EQ(owned->Widget()->windowHandle()->transientParent(), editor->Widget()->windowHandle());
  EXPECT_EQ(owned->Widget()->parentWidget(), nullptr);
  owned->CloseInspector();
  // Frees the inspector as well, because the editor is its owner; the raw pointer must not be used
  // after this. The test passes if the destruction goes through.
  editor.reset();
  SUCCEED();
}

TEST_F(InspectorTest, AScaleChangeRefreshesThePagesWithoutLogging) {
  int refreshed = 0;
  bool logging = true;
  Inspector->Page(8)->Refresh = [&] {
    ++refreshed;
    // Read inside the refresh: setting controls from the model must not be logged as edits by the
    // user.
    logging = Inspector->UndoLogState().CanLogAction();
  };
  // Scales by 3/2, so to 150 percent.
  Inspector->ChangeScale(3, 2);
  EXPECT_EQ(refreshed, 1);
  EXPECT_FALSE(logging);
  // Logging was off only for the refresh and is free again afterwards.
  EXPECT_FALSE(Inspector->UndoLogState().DisabledExplicitly());
}

TEST_F(InspectorTest, TransitionChangesAskForOnePreview) {
  int previews = 0;
  Inspector->OnPreviewTransition = [&](ThxComponent*) { ++previews; };
  IhxMainThreadTimer* timer = Inspector->PreviewTimer();
  EXPECT_EQ(timer->Interval(), 350u);
  Inspector->SetSlideSectionValue(u"TransitionIn", u"AlwaysReset", dtBoolean, ThxVariant::Bool(true));
  // AlwaysReset asks for no preview, while a new Duration does.
  EXPECT_FALSE(timer->Enabled());
  Inspector->SetSlideSectionValue(u"TransitionIn", u"Duration", dtInt, ThxVariant::Int(500));
  // The second change finds the timer already running, so both end in one preview.
  Inspector->SetSlideSectionValue(u"TransitionIn", u"Duration", dtInt, ThxVariant::Int(600));
  EXPECT_TRUE(timer->Enabled());
  EXPECT_EQ(previews, 0);
  // Called by hand in place of the 350 ms wait; it has to stop the timer itself, or the preview
  // would repeat.
  Inspector->Timer_PreviewTransitionTimer();
  EXPECT_EQ(previews, 1);
  EXPECT_FALSE(timer->Enabled());
}

// With the editor's controller: a presentation current through its slide.
class InspectorOnAPresentationTest : public InspectorTest {
 protected:
  void SetUp() override {
    // The base comes first, since it makes the inspector and sets the clock used below.
    InspectorTest::SetUp();
    Pres = Controller.PresentationList().CreatePresentation(ptPresentation);
    outlinetest::FillDemoPresentation(*Pres);
    Manager.AddUndoObject(Pres);
    // The presentation has to be filled before this, as its first slide is what makes it current.
    Controller.SetRenderStateSlide(rskCurrent, Pres->Slides(0));
    Inspector->SetShowController(&Controller);
    // The base's UpdateUI ran without a controller, so the pages need a second pass to find the
    // presentation.
    Inspector->UpdateUI(&Style, &TextAttrib, &ParaAttrib);
  }
  void TearDown() override {
    // Leaves the manager first; the base then frees the inspector while the controller it points
    // to is still alive.
    Manager.RemoveUndoObject(Pres);
    InspectorTest::TearDown();
  }
  // Members of a derived class are destroyed before those of its base, so the inspector has to be
  // gone by the end of TearDown and must not wait for the base's destructor.
  ThxShowController Controller;
  ThxPresentation* Pres = nullptr;
};

TEST_F(InspectorOnAPresentationTest, UndoingTheLoopToggleFlipsItBackWithoutANewStep) {
  ASSERT_EQ(Inspector->CurrentPresentation(), Pres);
  EXPECT_TRUE(Inspector->PageEnabled(1));
  EXPECT_FALSE(Inspector->PageEnabled(6)) << "no element selected";
  // Sets the box without its change event, so the handler called next is the one and only toggle.
  Inspector->CheckBox_LoopPresentation->SetCheckedNoChange(true);
  Inspector->CheckBox_LoopPresentationClick();
  EXPECT_TRUE(Pres->Looping());
  ASSERT_EQ(Steps(), 1);
  EXPECT_EQ(Manager.UndoStack()->UndoCaption(), u"Looping");
  ThxUndoSequenceInfo info;
  ASSERT_TRUE(Manager.UndoStack()->GetUndoSeqInfo(info));
  EXPECT_EQ(info.Tag, u"i-looping-toggle");
  // The undo must turn both the presentation and the box back, and setting the box must not count
  // as a new toggle: the step count drops to 0 and the redo below still works.
  Manager.UndoStack()->Undo();
  EXPECT_FALSE(Pres->Looping());
  EXPECT_FALSE(Inspector->CheckBox_LoopPresentation->Checked());
  EXPECT_EQ(Steps(), 0);
  Manager.UndoStack()->Redo();
  EXPECT_TRUE(Pres->Looping());
  EXPECT_TRUE(Inspector->CheckBox_LoopPresentation->Checked());
  EXPECT_EQ(Steps(), 1);
}

TEST_F(InspectorOnAPresentationTest, ThePresentationPageIsRebuiltOnlyForAnotherPresentation) {
  int rebuilt = 0, slide = 0;
  Inspector->Page(1)->Refresh = [&] { ++rebuilt; };
  Inspector->Page(2)->Refresh = [&] { ++slide; };
  Inspector->UpdateUI(&Style, &TextAttrib, &ParaAttrib);
  // Same presentation, so its page is left alone, while the slide page is refreshed on each
  // update.
  EXPECT_EQ(rebuilt, 0);
  EXPECT_EQ(slide, 1);
  ThxPresentation* other = Controller.PresentationList().CreatePresentation(ptPresentation);
  outlinetest::FillDemoPresentation(*other);
  Controller.SetRenderStateSlide(rskCurrent, other->Slides(0));
  Inspector->UpdateUI(&Style, &TextAttrib, &ParaAttrib);
  EXPECT_EQ(rebuilt, 1);
  EXPECT_EQ(slide, 2);
  // Makes the fixture's own presentation current again before TearDown.
  Controller.SetRenderStateSlide(rskCurrent, Pres->Slides(0));
}

TEST_F(InspectorOnAPresentationTest, ASliderDragIsOneChangeOfTheController) {
  ThxPanel page(nullptr);
  auto* bar = new ThxTrackBar(&page);
  Inspector->HookSliderDrag(bar);
  // The handlers were put in place by HookSliderDrag. Press and release must pair up: the first
  // takes the controller's change lock and the second gives it back, so that moves in between are
  // reported together.
  bar->OnMouseDown(bar, mbLeft, {}, 0, 0);
  EXPECT_EQ(Controller.OnChangeLockCount(), 1);
  bar->OnMouseUp(bar, mbLeft, {}, 0, 0);
  EXPECT_EQ(Controller.OnChangeLockCount(), 0);
}

TEST_F(InspectorOnAPresentationTest, ThePreviewExceptionsAndTheParameterRows) {
  // The count is shared by the whole program, so the test measures the growth from here. The first
  // activation adds five entries and the second adds none.
  const int before = ThxPresentationPreview::ExceptionCount();
  Inspector->FormActivate();
  EXPECT_EQ(ThxPresentationPreview::ExceptionCount(), before + 5);
  Inspector->FormActivate();
  EXPECT_EQ(ThxPresentationPreview::ExceptionCount(), before + 5);
  // Without a transition the rows are empty.
  Inspector->RefreshTransitionEditor(nullptr);
  EXPECT_TRUE(Inspector->Frame_TransitionEditor->Properties().empty());
}

TEST_F(InspectorOnAPresentationTest, TheUndoKeysStepAsideInsideAnEdit) {
  EXPECT_TRUE(Inspector->UndoShortcutsActive());
  Inspector->FocusedControlChanged(Inspector->Edit_InfoTitle);
  EXPECT_FALSE(Inspector->UndoShortcutsActive());
  // With the shortcut cleared, Ctrl+Z is left for the edit field to handle; leaving the edit puts
  // both shortcuts back.
  EXPECT_TRUE(Inspector->Action_Undo->shortcut().isEmpty());
  Inspector->FocusedControlChanged(Inspector->CheckBox_LoopPresentation);
  EXPECT_EQ(Inspector->Action_Undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
  EXPECT_EQ(Inspector->Action_Redo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Y));
  Inspector->ActionUpdate();
  // Nothing has been changed yet, so there is nothing to undo.
  EXPECT_FALSE(Inspector->Action_Undo->isEnabled());
}

// A transition with one list parameter, compiled into the services' folder.
void EnsureWipeTransition() {
  ThxPresentationsTransition& library = PresentationsTransition();
  // Makes the function safe to call again: once the library knows the id, nothing is written.
  if (library.CreateTranItemByUID(u"test.wipe")) return;
  // The stream is a temporary and closes at the end of this statement, so the file is complete on
  // disk before the library reads the folder.
  std::ofstream(library.TransitionsFolder() + "/wipe.fx") << "/// <uid>test.wipe</uid>\n"
                                                              "/// <title>Wipe</title>\n"
                                                              "/// <trantype>2D</trantype>\n"
                                                              "/// <displayname>Edge</displayname>\n"
                                                              "/// <values>Top,Bottom,Left</values>\n"
                                                              "int Edge;\n"
                                                              "float4 PS() : COLOR0 { return float4(1.0, 1.0, 1.0, 1.0); }\ntechnique T { pass P0 { PixelShader = compile ps_2_0 PS(); } }\n";
  library.RefreshFX();
  library.RefreshData();
}

TEST_F(InspectorOnAPresentationTest, TheParameterRowsFollowTheSlidesTransitionAndReportAsSlideValues) {
  EnsureWipeTransition();
  std::unique_ptr<ThxPresentationsTransitionItem> item = PresentationsTransition().CreateTranItemByUID(u"test.wipe");
  ASSERT_TRUE(item);
  ThxSlide* slide = Pres->Slides(0);
  // The slide must carry the transition's id itself; the item passed below only supplies the
  // parameter rows.
  slide->SetSlideSectionValue(u"TransitionIn", u"UID", dtStr, ThxVariant::Text(u"test.wipe"));
  Inspector->RefreshTransitionEditor(item.get());
  ASSERT_EQ(Inspector->Frame_TransitionEditor->Properties().size(), 1u);
  int changes = 0;
  Inspector->OnPreviewTransition = [&](ThxComponent*) { ++changes; };
  Inspector->TransitionEditorChange(u"Edge", dxftInt, ThxVariant::Int(2));
  // A parameter is stored as an ordinary slide value, under its name with "Value-" in front.
  EXPECT_EQ(slide->GetStylePropertyValue(u"TransitionIn", u"Value-Edge").ToInt64(), 2);
  EXPECT_EQ(Manager.UndoStack()->UndoCaption(), u"Transition Property Edge");
  EXPECT_TRUE(Inspector->PreviewTimer()->Enabled());
  EXPECT_EQ(Inspector->LoggingUndoAction(), 0);
  // No transition: the rows go.
  Inspector->RefreshTransitionEditor(nullptr);
  EXPECT_TRUE(Inspector->Frame_TransitionEditor->Properties().empty());
}

TEST_F(InspectorOnAPresentationTest, ThemeButtonsFollowTheLevelAndTheSetLevels) {
  ThxPanel pair(nullptr);
  auto* apply = new ThxHighlightButton(&pair);
  auto* revert = new ThxHighlightButton(&pair);
  apply->SetParent(&pair);
  revert->SetParent(&pair);
  // Taken from the inspector instead of assumed, as the expectations below depend on it.
  const int level = Inspector->SelectedLevel();
  // Records the level at which the section's values were set; the revert button is enabled by
  // comparing it with the selected level.
  Style.Field(u"Border", u"$set_level$", dtByte, true)->SetAsInteger(level);
  Inspector->RefreshThemeButtons(&pair, apply, revert, {u"Border"}, true);
  EXPECT_EQ(revert->Caption(), level < 2 ? u"Revert to Theme" : u"Undo Changes");
  EXPECT_EQ(apply->Caption(), u"Apply to Theme");
  // At level 0 there is nothing beneath to go back to. Applying to the theme is offered up to
  // level 1, so at level 1 both buttons can be used.
  EXPECT_EQ(revert->Enabled(), level != 0);
  EXPECT_EQ(apply->Visible(), level <= 1);
  EXPECT_GE(apply->Width(), 75);
  // A section whose values are not set at the level leaves the pair off.
  Inspector->RefreshThemeButtons(&pair, apply, revert, {u"Shadow"}, true);
  EXPECT_FALSE(revert->Enabled());
  // The test never set this field for Shadow: merely asking about the section has created it in
  // Style.
  EXPECT_TRUE(Style.Contains(u"Shadow", u"$set_level$"));
}

}  // namespace
}  // namespace zv
