// The transition options popup and the transition picker over two
// transitions compiled into the shared transitions folder: one with a
// "Direction" list, one without parameters. Writes reach both slides, the
// names and captions follow the stored values, the parameter rows follow
// the transition, and a burst of edits asks for one preview.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <fstream>
#include <memory>

#include "HX.DateTime.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.CustomCombo.VCL.h"
#include "HXctrl.HighlightButton.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.TimeEdit.VCL.h"
#include "HXctrl.TrackBar.VCL.h"
#include "ZV.MainThreadTimer.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsTransition.h"
#include "ZV.ShowController.h"
#include "ZV.SteppedTime.h"
#include "ZVframe.PropertyEditor.VCL.h"
#include "ZVframe.TransitionOptions.VCL.h"
#include "ZVframe.TransitionSelector.VCL.h"
#include "test_app.h"

namespace zv {
namespace {

// Checks how the transition options frame turns stored slide values into control states and names,
// and how edits travel back to the slides. Two small effect files give the library known uids, and
// the fixture holds two slides under separate controllers plus a button that receives the caption.
// Tests store values directly, open the frame, then edit its controls or pass it an id from a
// picker. They read the result back from the slides, the button and the preview counter. A
// separate watcher counts child widget events to show that rows change under the paint lock.
const char* const kPush =
    "/// <uid>test.push</uid>\n"
    "/// <title>Push</title>\n"
    "/// <trantype>2D</trantype>\n"
    "/// <displayname>Direction</displayname>\n"
    "/// <values>Left,Right,Up,Down</values>\n"
    "int Direction;\n"
    "float4 PS() : COLOR0 { return float4(1.0, 1.0, 1.0, 1.0); }\ntechnique T { pass P0 { PixelShader = compile ps_2_0 PS(); } }\n";
const char* const kFade =
    "/// <uid>test.fade</uid>\n"
    "/// <title>Fade</title>\n"
    "/// <trantype>2D</trantype>\n"
    "float4 PS() : COLOR0 { return float4(1.0, 1.0, 1.0, 1.0); }\ntechnique T { pass P0 { PixelShader = compile ps_2_0 PS(); } }\n";

// Adds the two effects once per library: if test.push is already found, a former call has done the
// work. Each temporary stream closes its file at the end of its statement, so both files are
// complete when RefreshFX runs.
void EnsureTransitions() {
  ThxPresentationsTransition& library = PresentationsTransition();
  if (library.CreateTranItemByUID(u"test.push")) return;
  std::ofstream(library.TransitionsFolder() + "/push.fx") << kPush;
  std::ofstream(library.TransitionsFolder() + "/fade.fx") << kFade;
  library.RefreshFX();
  library.RefreshData();
}

class TransitionOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    EnsureTransitions();
    // A controller for each side keeps the slides independent, so a value found on the screen
    // slide was written there and not shared from the working one.
    for (auto* side : {&Working, &Screen}) {
      side->Controller = std::make_unique<ThxShowController>();
      ThxPresentation* p = side->Controller->CreatePresentation(ptPresentation);
      side->Slide = p->CreateSlide();
    }
    Button = std::make_unique<ThxButton>(nullptr);
  }
  // Opens the frame on the working slide, with a null screen slide when Both is false. The preview
  // callback merely counts, so a test can tell how many previews were asked for.
  std::unique_ptr<TFrame_TransitionOptions> Open(const std::u16string& Section = u"", bool Both = true) {
    return TFrame_TransitionOptions::Create(nullptr, Working.Slide, Both ? Screen.Slide : nullptr, u"Black Transition",
                                            Button.get(), [this](ThxComponent*) { ++Previews; }, Section);
  }
  // Section is appended to the section name: u"Black" reads TransitionInBlack, an empty one reads
  // TransitionIn. Store below has no such parameter, so tests of the black section write to the
  // slide themselves.
  static ThxVariant Value(ThxSlide* Slide, const std::u16string& Field, const std::u16string& Section = u"") {
    return Slide->GetStylePropertyValue(u"TransitionIn" + Section, Field);
  }
  static void Store(ThxSlide* Slide, const std::u16string& Field, ThxFieldType Type, const ThxVariant& V) {
    Slide->SetSlideSectionValue(u"TransitionIn", Field, Type, V);
  }

  // Slide is a plain pointer to the slide created in Controller's presentation; the fixture does
  // not delete it.
  struct TSide {
    std::unique_ptr<ThxShowController> Controller;
    ThxSlide* Slide = nullptr;
  };
  TSide Working, Screen;
  std::unique_ptr<ThxButton> Button;
  int Previews = 0;
};

TEST_F(TransitionOptionsTest, TheNamesOfNoneAnUnknownUidADirectionAndNoParameters) {
  Working.Slide->SetSlideSectionValue(u"TransitionInBlack", u"UID", dtStr, ThxVariant::Text(u""));
  EXPECT_EQ(TFrame_TransitionOptions::GetTransitionName(Working.Slide, u"Black"), u"None");
  Working.Slide->SetSlideSectionValue(u"TransitionInBlack", u"UID", dtStr, ThxVariant::Text(u"no.such"));
  EXPECT_EQ(TFrame_TransitionOptions::GetTransitionName(Working.Slide, u"Black"), u"Unknown");
  Store(Working.Slide, u"UID", dtStr, ThxVariant::Text(u"test.push"));
  // The stored number is a zero-based index into the effect's values Left,Right,Up,Down, so 1
  // gives "Push Right".
  Store(Working.Slide, u"Value-Direction", dtInt, ThxVariant::Int(1));
  EXPECT_EQ(TFrame_TransitionOptions::GetTransitionName(Working.Slide, u""), u"Push Right");
  // The direction value 1 is still stored, but this effect declares no Direction, so the name gets
  // no suffix.
  Store(Working.Slide, u"UID", dtStr, ThxVariant::Text(u"test.fade"));
  EXPECT_EQ(TFrame_TransitionOptions::GetTransitionName(Working.Slide, u""), u"Fade");
}

TEST_F(TransitionOptionsTest, TheDurationSliderAndTheTimeEditWriteMillisecondsIntoBothSlides) {
  Store(Working.Slide, u"UID", dtStr, ThxVariant::Text(u"test.fade"));
  auto frame = Open();
  EXPECT_TRUE(frame->TrackBar_Duration->Enabled());
  // One slider step is 100 ms: position 25 stores 2500.
  frame->TrackBar_Duration->SetPosition(25);
  EXPECT_EQ(Value(Working.Slide, u"Duration").ToInt64(), 2500);
  EXPECT_EQ(Value(Screen.Slide, u"Duration").ToInt64(), 2500);
  EXPECT_EQ(frame->TimeEdit_TransitionDuration->Milliseconds(), 2500u);
  // 1250 ms lies between two slider steps, so the slider shows 12 while the slide keeps 1250.
  // Moving the slider along must not write 1200 back.
  frame->TimeEdit_TransitionDuration->SetMilliseconds(1250);
  EXPECT_EQ(Value(Working.Slide, u"Duration").ToInt64(), 1250);
  EXPECT_EQ(frame->TrackBar_Duration->Position(), 12);
}

TEST_F(TransitionOptionsTest, WithoutAScreenSlideOnlyTheWorkingSlideIsWritten) {
  Store(Working.Slide, u"UID", dtStr, ThxVariant::Text(u"test.fade"));
  auto frame = Open(u"", false);
  frame->TrackBar_Ramp->SetPosition(4);
  EXPECT_EQ(Value(Working.Slide, u"Ramp").ToInt64(), 4);
  // The frame never received this slide, so the field may be empty or hold some default; it must
  // just not be the 4 set above.
  EXPECT_TRUE(Value(Screen.Slide, u"Ramp").IsEmpty() || Value(Screen.Slide, u"Ramp").ToInt64() != 4);
}

TEST_F(TransitionOptionsTest, ChoosingNoneEmptiesTheUidAndDisablesTheOptions) {
  Store(Working.Slide, u"UID", dtStr, ThxVariant::Text(u"test.push"));
  // Duration and lock are stored with values unlike the expected 0 and unchecked, so the checks
  // below prove that the controls were reset.
  Store(Working.Slide, u"Duration", dtInt, ThxVariant::Int(900));
  Store(Working.Slide, u"LockBackground", dtBoolean, ThxVariant::Bool(true));
  auto frame = Open();
  TFrame_TransitionSelector picker(nullptr);
  // Transition ids run from 1 to ItemCount. Id 0 stands for no transition and, like an id past the
  // end, has no item.
  EXPECT_EQ(picker.GetTranItemFromID(0), nullptr);
  EXPECT_EQ(picker.GetTranItemFromID(picker.ItemCount() + 1), nullptr);
  frame->TransitionSelected(&picker, 0);
  EXPECT_EQ(Value(Working.Slide, u"UID").ToString(), u"");
  EXPECT_EQ(Value(Screen.Slide, u"UID").ToString(), u"");
  EXPECT_EQ(frame->ComboBox_TransitionSelector->Text(), u"None");
  EXPECT_EQ(Button->Caption(), u"None");
  EXPECT_FALSE(frame->TrackBar_Duration->Enabled());
  EXPECT_EQ(frame->TimeEdit_TransitionDuration->Milliseconds(), 0u);
  EXPECT_EQ(frame->TrackBar_Ramp->Position(), 2);
  EXPECT_FALSE(frame->CheckBox_TransitionBKLock->Checked());
  EXPECT_TRUE(frame->Frame_PropertyEditorTransition->Properties().empty());
}

TEST_F(TransitionOptionsTest, APickedTransitionShowsItsRowsAndTheDirectionReachesTheButton) {
  auto frame = Open();
  TFrame_TransitionSelector picker(nullptr);
  // Ids start at 1, so 0 means not found and the assertion stops the test before the id is used.
  // The search goes by uid because the position in the library is not fixed here.
  int push = 0;
  for (int id = 1; id <= picker.ItemCount(); ++id)
    if (picker.GetTranItemFromID(id)->UID == u"test.push") push = id;
  ASSERT_GT(push, 0);
  ASSERT_NE(picker.ButtonOf(push), nullptr);
  EXPECT_EQ(picker.ButtonOf(push)->Caption(), u"Push");
  frame->TransitionSelected(&picker, push);
  EXPECT_EQ(Value(Screen.Slide, u"UID").ToString(), u"test.push");
  ASSERT_EQ(frame->Frame_PropertyEditorTransition->Properties().size(), 1u);
  frame->ParameterChange(u"Direction", 0, ThxVariant::Int(3));
  EXPECT_EQ(Value(Working.Slide, u"Value-Direction").ToInt64(), 3);
  EXPECT_EQ(Button->Caption(), u"Push Down");
  // A transition of another uid at the same layout revision loads its own rows.
  Store(Working.Slide, u"UID", dtStr, ThxVariant::Text(u"test.fade"));
  // The uid was stored straight into the slide, past the frame, so the frame has to be told to
  // read it again.
  frame->UpdateControls();
  EXPECT_TRUE(frame->Frame_PropertyEditorTransition->Properties().empty());
  EXPECT_EQ(Button->Caption(), u"Fade");
}

// Watches the rows coming and going under the parameter editor's panel and
// notes whether the panel's painting was locked each time.
class TRowWatch : public QObject {
 public:
  // A filter on the application sees the events of the other objects in its thread as well, so
  // rows added to widgets nested in the panel are noticed without a filter on each.
  explicit TRowWatch(ThxPanel* Panel) : FPanel(Panel) { qApp->installEventFilter(this); }
  ~TRowWatch() override { qApp->removeEventFilter(this); }
  int Unlocked = 0, Locked = 0;

 protected:
  // Child events go to the parent that gains or loses the child, so Watched is compared with the
  // panel and its descendants. Returning false on each path lets the events through unchanged.
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() != QEvent::ChildAdded && Event->type() != QEvent::ChildRemoved) return false;
    auto* widget = qobject_cast<QWidget*>(Watched);
    QWidget* panel = FPanel->Widget();
    if (widget && panel && (widget == panel || panel->isAncestorOf(widget))) ++(FPanel->PaintLocked() ? Locked : Unlocked);
    return false;
  }

 private:
  ThxPanel* FPanel;
};

TEST_F(TransitionOptionsTest, TheParameterRowsAreRebuiltUnderThePanelsPaintLock) {
  auto frame = Open();
  ThxPanel* panel = frame->Frame_PropertyEditorTransition->Panel_Main;
  ASSERT_NE(panel->Widget(), nullptr);
  TFrame_TransitionSelector picker(nullptr);
  int push = 0, fade = 0;
  for (int id = 1; id <= picker.ItemCount(); ++id) {
    if (picker.GetTranItemFromID(id)->UID == u"test.push") push = id;
    if (picker.GetTranItemFromID(id)->UID == u"test.fade") fade = id;
  }
  ASSERT_GT(push, 0);
  ASSERT_GT(fade, 0);
  // Made after the frame is open, so the counts cover just the selections below and not the
  // building of the window.
  TRowWatch watch(panel);
  frame->TransitionSelected(&picker, push);
  ASSERT_EQ(frame->Frame_PropertyEditorTransition->Properties().size(), 1u);
  frame->TransitionSelected(&picker, fade);
  EXPECT_TRUE(frame->Frame_PropertyEditorTransition->Properties().empty());
  // Without this check the zero for Unlocked would also pass if no row had come or gone.
  EXPECT_GT(watch.Locked, 0) << "the rows were built in the panel";
  EXPECT_EQ(watch.Unlocked, 0);
  EXPECT_EQ(panel->PaintLockedCount(), 0) << "unlocked on the way out";
  // No transition: the early way out unlocks as well.
  frame->TransitionSelected(&picker, 0);
  EXPECT_EQ(panel->PaintLockedCount(), 0);
}

TEST_F(TransitionOptionsTest, AnUnknownUidIsKeptAndShownAsUnknown) {
  Store(Working.Slide, u"UID", dtStr, ThxVariant::Text(u"gone.away"));
  auto frame = Open();
  EXPECT_EQ(frame->ComboBox_TransitionSelector->Text(), u"Unknown");
  EXPECT_FALSE(frame->TrackBar_Duration->Enabled());
  // Opening the frame must not replace a uid it cannot resolve, or the slide would lose its
  // setting merely by being looked at.
  EXPECT_EQ(Value(Working.Slide, u"UID").ToString(), u"gone.away");
}

TEST_F(TransitionOptionsTest, ThreeQuickEditsAskForOnePreview) {
  // Time moves by Advance here, which makes the limits below exact to the millisecond.
  ThxSteppedTimeScope time(EncodeDateSafe(2026, 1, 5));
  Store(Working.Slide, u"UID", dtStr, ThxVariant::Text(u"test.fade"));
  auto frame = Open();
  frame->TrackBar_Duration->SetPosition(30);
  time.Time().Advance(100);
  frame->TrackBar_Duration->SetPosition(31);
  time.Time().Advance(100);
  frame->TrackBar_Ramp->SetPosition(1);
  // Each edit restarts a 150 ms delay. The edits fall at 0, 100 and 200 ms, so nothing is due at
  // 349 and one preview comes at 350. Without the restart the first would have come at 150.
  time.Time().Advance(149);
  EXPECT_EQ(Previews, 0);
  time.Time().Advance(1);
  EXPECT_EQ(Previews, 1);
  time.Time().Advance(1000);
  EXPECT_EQ(Previews, 1);
  // The button asks at once: the count rises without any time passing.
  frame->ImageButton_TransitionPreview->Click();
  EXPECT_EQ(Previews, 2);
}

TEST(TransitionSelector, ASelectionReportsItsIdWithoutACallerToo) {
  test::EnsureApp();
  EnsureTransitions();
  TFrame_TransitionSelector picker(nullptr);
  // No OnSelect is set yet, so this click must get by without a handler.
  picker.Button_None->Click();
  // Differs from the expected id 1, so a handler that was not called is noticed.
  int chosen = -2;
  picker.OnSelect = [&](ThxComponent*, int ID) { chosen = ID; };
  picker.ButtonOf(1)->Click();
  EXPECT_EQ(chosen, 1);
  // Without a 3D transition neither group header shows.
  bool has3D = false;
  // The folder may hold further transitions, so the expected visibility is worked out from the
  // items instead of being taken as false.
  for (int id = 1; id <= picker.ItemCount(); ++id) has3D |= picker.GetTranItemFromID(id)->TranType == dxt3D;
  EXPECT_EQ(picker.Label_3DEffects->Visible(), has3D);
}

}  // namespace
}  // namespace zv
