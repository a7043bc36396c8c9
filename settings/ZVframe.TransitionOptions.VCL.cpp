/*
 * Edits one transition section of a slide, with the slide itself as the model. The control
 * handlers turn a control's state into a field value and pass it to ApplySlideValue, which writes
 * the slides under lock, arms the preview timer and calls UpdateControls. UpdateControls then
 * reads everything back from the working slide, so controls showing the same value stay in step.
 * FLockTransitionEditor keeps the parameter editor and this refresh from entering each other. The
 * section has to be set before the slide, because setting the slide already reads from it.
 */
#include "ZVframe.TransitionOptions.VCL.h"

#include "HX.PropertySet.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.CustomCombo.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "HXctrl.TimeEdit.VCL.h"
#include "HXctrl.TrackBar.VCL.h"
#include "ZV.MainThreadTimer.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsTransition.h"
#include "ZVform.Options.VCL.h"
#include "ZVframe.PropertyEditor.VCL.h"
#include "ZVframe.TransitionSelector.VCL.h"

namespace zv {

namespace {

// The high bit marks a system colour index instead of an RGB value, so the background follows the
// user's window colour.
constexpr TColor kClWindow = 0x80000000u | 5;
constexpr uint32_t kPreviewDelayMs = 350;

// Clears a flag however the scope ends.
class TFlagScope {
 public:
  // The destructor writes false instead of restoring the earlier value, so scopes on the same flag
  // must not nest: the inner one would clear it for the outer. Both users test the flag and return
  // before they create a scope.
  explicit TFlagScope(bool& Flag) : FFlag(Flag) { FFlag = true; }
  ~TFlagScope() { FFlag = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& FFlag;
};

// Holds a panel's paint lock for a scope; a null panel makes it do nothing. The repaint is
// requested after the unlock, so that it isn't asked for while painting is still held back.
class TPaintLockScope {
 public:
  explicit TPaintLockScope(ThxPanel* Panel) : FPanel(Panel) {
    if (FPanel) FPanel->LockPaint();
  }
  ~TPaintLockScope() {
    if (!FPanel) return;
    FPanel->UnLockPaint();
    FPanel->Invalidate();
  }
  TPaintLockScope(const TPaintLockScope&) = delete;
  TPaintLockScope& operator=(const TPaintLockScope&) = delete;

 private:
  ThxPanel* FPanel;
};

// Creates a control and hands back a plain pointer that the caller must not delete, since Owner
// frees it. Owner and Parent differ on purpose: the frame owns every control, while Parent is the
// panel it sits in and the one Left and Top are measured from.
template <class T>
T* Place(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name, int Left, int Top, int Width,
         int Height = 22) {
  T* control = new T(Owner);
  control->SetName(Name);
  control->SetParent(Parent);
  control->SetBounds(Left, Top, Width, Height);
  return control;
}

ThxLabel* Caption(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name, const char16_t* Text, int Left,
                  int Top, int Width = 120) {
  auto* label = Place<ThxLabel>(Owner, Parent, Name, Left, Top, Width, 18);
  label->SetCaption(Text);
  return label;
}

}  // namespace

// FTransitionPropertySet starts as an empty set, never null, because DirectionText dereferences it
// without a test.
TFrame_TransitionOptions::TFrame_TransitionOptions(ThxComponent* AOwner)
    : TFrame_BasePopup(AOwner), FTransitionPropertySet(std::make_unique<ThxPropertySet>()) {
  SetName(u"Frame_TransitionOptions");
  SetBounds(0, 0, 320, 360);
  Panel_TransitionOptions = Place<ThxPanel>(this, this, u"Panel_TransitionOptions", 0, 0, 320, 360);
  Panel_TransitionOptions->SetBevelOuter(bvNone);
  Panel_TransitionOptions->SetColor(kClWindow);
  Panel_TransitionOptions->SetAlign(alClient);
  ThxPanel* main = Panel_TransitionOptions;
  Label_SlideTransitionHeader = Caption(this, main, u"Label_SlideTransitionHeader", u"Slide Transition", 8, 6, 300);
  Caption(this, main, u"Label_TransitionIn", u"Transition In", 8, 28);
  Label_TransitionSelector = Caption(this, main, u"Label_TransitionSelector", u"Transition", 8, 54, 80);
  ComboBox_TransitionSelector = Place<ThxCustomCombo>(this, main, u"ComboBox_TransitionSelector", 90, 52, 180);
  ComboBox_TransitionSelector->SetReadOnly(true);
  ComboBox_TransitionSelector->SetTextNoChange(u"None");
  ComboBox_TransitionSelector->OnDropDown = [this](ThxCustomCombo*) { ComboBox_TransitionSelectorDropDown(); };
  ImageButton_TransitionPreview = Place<ThxImageButton>(this, main, u"ImageButton_TransitionPreview", 276, 50, 26, 26);
  ImageButton_TransitionPreview->OnClick = [this](ThxComponent*) { ImageButton_TransitionPreviewClick(); };

  // Holds what makes sense only with a known transition, so UpdateControls can switch it off as a
  // whole. The transition combo stays outside it and remains usable when the slide has no
  // transition yet.
  Panel_TransitionAdditionalOptions =
      Place<ThxPanel>(this, main, u"Panel_TransitionAdditionalOptions", 0, 80, 320, 280);
  Panel_TransitionAdditionalOptions->SetBevelOuter(bvNone);
  Panel_TransitionAdditionalOptions->SetParentColor(true);
  ThxPanel* more = Panel_TransitionAdditionalOptions;
  Caption(this, more, u"Label_Duration", u"Duration", 8, 6, 80);
  TimeEdit_TransitionDuration = Place<ThxTimeEdit>(this, more, u"TimeEdit_TransitionDuration", 90, 4, 90);
  TimeEdit_TransitionDuration->SetFields(TimeEditFieldSet({tefSeconds, tefHundreds}));
  TimeEdit_TransitionDuration->OnChange = [this](ThxComponent*) { TimeEdit_TransitionDurationChange(); };
  TrackBar_Duration = Place<ThxTrackBar>(this, more, u"TrackBar_Duration", 8, 32, 300, 26);
  TrackBar_Duration->SetMin(0);
  // One step is 100 ms, so the bar spans 0 to 10 seconds: position 35 stands for 3500 ms.
  TrackBar_Duration->SetMax(100);
  TrackBar_Duration->OnChange = [this](ThxControl*) { TrackBar_DurationChange(); };
  Caption(this, more, u"Label_EaseIn", u"Ease In", 8, 64, 60);
  TrackBar_Ramp = Place<ThxTrackBar>(this, more, u"TrackBar_Ramp", 70, 60, 170, 26);
  TrackBar_Ramp->SetMin(0);
  TrackBar_Ramp->SetMax(4);
  TrackBar_Ramp->SetPageSize(1);
  // The middle of the 0 to 4 range, the same position UpdateControls falls back to when no known
  // transition is set.
  TrackBar_Ramp->SetPositionNoChange(2);
  TrackBar_Ramp->OnChange = [this](ThxControl*) { TrackBar_RampChange(); };
  Caption(this, more, u"Label_EaseOut", u"Ease Out", 246, 64, 60);
  Caption(this, more, u"Label_Options", u"Options", 8, 92, 80);
  Frame_PropertyEditorTransition = Place<TFrame_PropertyEditor>(this, more, u"Frame_PropertyEditorTransition", 8,
                                                                112, 300, 130);
  Frame_PropertyEditorTransition->OnChange = [this](TFrame_PropertyEditor*, const std::u16string& FieldName,
                                                    ThxDXTransitionFieldType FieldType, const ThxVariant& Value) {
    ParameterChange(FieldName, static_cast<int32_t>(FieldType), Value);
  };
  CheckBox_TransitionBKLock = Place<ThxCheckBox>(this, more, u"CheckBox_TransitionBKLock", 8, 248, 300);
  CheckBox_TransitionBKLock->SetCaption(u"Lock background when possible");
  CheckBox_TransitionBKLock->OnClick = [this](ThxComponent*) { CheckBox_TransitionBKLockClick(); };

  // Created stopped: ApplySlideValue starts it and its own handler stops it again, so each start
  // gives one preview.
  Timer_PreviewTransition = CreateMainThreadTimer();
  Timer_PreviewTransition->SetEnabled(false);
  Timer_PreviewTransition->SetInterval(kPreviewDelayMs);
  Timer_PreviewTransition->SetOnTimer([this] { Timer_PreviewTransitionTimer(); });
  SetPopupPanel(Panel_TransitionOptions);
}

// The timer callback captures this, so it is stopped before the members go. A preview still
// pending at that moment is dropped.
TFrame_TransitionOptions::~TFrame_TransitionOptions() {
  if (Timer_PreviewTransition) Timer_PreviewTransition->SetEnabled(false);
}

// The order matters: SetCurrentSlide refreshes the controls at once, and that refresh reads the
// section and writes the button's caption, so both are set before it. The slides and the button
// are held as plain pointers and must outlive the frame.
std::unique_ptr<TFrame_TransitionOptions> TFrame_TransitionOptions::Create(
    ThxWinControl* Parent, ThxSlide* CurrentSlide, ThxSlide* CurrentSlideScreen, const std::u16string& Caption,
    ThxCustomButtonBase* ButtonToUpdate, ThxNotifyEvent OnPreviewTransition, const std::u16string& Section) {
  auto frame = std::make_unique<TFrame_TransitionOptions>(Parent);
  frame->Label_SlideTransitionHeader->SetCaption(Caption);
  frame->FButtonToUpdate = ButtonToUpdate;
  frame->OnPreviewTransition = std::move(OnPreviewTransition);
  frame->SetSection(Section);
  frame->SetCurrentSlide(CurrentSlide);
  frame->SetCurrentSlideScreen(CurrentSlideScreen);
  frame->UpdateControls();
  return frame;
}

void TFrame_TransitionOptions::PopupTransitionOptions(ThxWinControl* Parent, ThxControl* DropDownControl,
                                                      ThxSlide* CurrentSlide, ThxSlide* CurrentSlideScreen,
                                                      const std::u16string& Caption,
                                                      ThxCustomButtonBase* ButtonToUpdate,
                                                      ThxNotifyEvent OnPreviewTransition,
                                                      const std::u16string& Section) {
  // The frame belongs to this call and is destroyed as soon as PopupFrame returns.
  std::unique_ptr<TFrame_TransitionOptions> frame = Create(Parent, CurrentSlide, CurrentSlideScreen, Caption,
                                                           ButtonToUpdate, std::move(OnPreviewTransition), Section);
  PopupFrame(Parent, frame.get(), DropDownControl, false, false, pcaNormal);
}

// Works without a frame, straight from the slide and the transition library. The stored direction
// is a raw value; the transition's own property set turns it into display text, so a transition
// named "Push" with the direction text "Left" gives "Push Left". Without a handle or a direction
// text the plain name is returned.
std::u16string TFrame_TransitionOptions::GetTransitionName(ThxSlide* Slide, const std::u16string& Section) {
  if (!Slide) return u"None";
  const std::u16string section = u"TransitionIn" + Section;
  const std::u16string uid = Slide->GetStylePropertyValue(section, u"UID").ToString();
  if (uid.empty()) return u"None";
  ThxPresentationsTransition& library = PresentationsTransition();
  std::unique_ptr<ThxPresentationsTransitionItem> item = library.CreateTranItemByUID(uid);
  if (!item) return u"Unknown";
  std::u16string name = item->Name;
  if (std::unique_ptr<ThxPresentationsTransitionHandle> handle = library.CreateTransitionHandle(uid)) {
    const std::u16string shown =
        ThxPresentationsTransition::GetTransitionValue(u"Direction", handle->PropertySet(),
                                                       Slide->GetStylePropertyValue(section, u"Value-Direction"))
            .ToString();
    if (!shown.empty()) name += u" " + shown;
  }
  return name;
}

void TFrame_TransitionOptions::SetCurrentSlide(ThxSlide* Value) {
  if (Value == FCurrentSlide) return;
  FCurrentSlide = Value;
  UpdateControls();
}

// Value "Black" makes the style section "TransitionInBlack". Nothing is refreshed here, so a
// caller that changes the section of a frame already holding a slide has to call UpdateControls
// itself.
void TFrame_TransitionOptions::SetSection(const std::u16string& Value) {
  FSection = Value;
  FTranInSection = u"TransitionIn" + Value;
}

ThxVariant TFrame_TransitionOptions::SlideValue(const std::u16string& FieldName) const {
  return FCurrentSlide ? FCurrentSlide->GetStylePropertyValue(FTranInSection, FieldName) : ThxVariant();
}

// Looks the value up in FTransitionPropertySet, so the answer fits only while that set belongs to
// the slide's current transition. UpdateControls therefore runs UpdateParameterEditor before it
// asks for the text.
std::u16string TFrame_TransitionOptions::DirectionText(const ThxVariant& Value) const {
  return ThxPresentationsTransition::GetTransitionValue(u"Direction", *FTransitionPropertySet, Value).ToString();
}

// The single way by which edits reach the slides. Without a working slide nothing is written and
// no preview is started.
void TFrame_TransitionOptions::ApplySlideValue(const std::u16string& Section, const std::u16string& FieldName,
                                               ThxFieldType FieldType, const ThxVariant& Value) {
  if (!FCurrentSlide) return;
  // The previews paint these slides: each write holds its presentation's
  // lock and update counts, the working slide's taken first.
  ThxPresentation* working = FCurrentSlide->Presentation();
  ThxPresentation* screen = FCurrentSlideScreen ? FCurrentSlideScreen->Presentation() : nullptr;
  TForm_Options::LockThemePair(working, screen);
  // A failed write must not leave the presentations locked. The rethrow also skips the timer and
  // the refresh below.
  try {
    FCurrentSlide->SetSlideSectionValue(Section, FieldName, FieldType, Value);
    if (FCurrentSlideScreen) FCurrentSlideScreen->SetSlideSectionValue(Section, FieldName, FieldType, Value);
  } catch (...) {
    TForm_Options::UnlockThemePair(working, screen);
    throw;
  }
  // Released before the refresh, which reads the slide and rebuilds rows, so the locks cover just
  // the two writes.
  TForm_Options::UnlockThemePair(working, screen);
  // A burst of edits keeps the first start: one preview after it.
  if (!Timer_PreviewTransition->Enabled()) Timer_PreviewTransition->SetEnabled(true);
  // Runs even though a control caused the edit: a new time typed into the time edit moves the
  // track bar, and the other way round.
  UpdateControls();
}

// Without a slide it returns at once and the controls keep what they last showed. A UID the
// library doesn't know shows "Unknown" and disables the options, as "None" does, but the stored
// UID is left alone.
void TFrame_TransitionOptions::UpdateControls() {
  if (!FCurrentSlide) return;
  const std::u16string uid = SlideValue(u"UID").ToString();
  bool enabled = false;
  if (!uid.empty()) {
    std::unique_ptr<ThxPresentationsTransitionItem> item = PresentationsTransition().CreateTranItemByUID(uid);
    enabled = item != nullptr;
    ComboBox_TransitionSelector->SetTextNoChange(item ? item->Name : u"Unknown");
    UpdateParameterEditor(item.get());
  } else {
    ComboBox_TransitionSelector->SetTextNoChange(u"None");
    UpdateParameterEditor(nullptr);
  }
  if (FButtonToUpdate) {
    std::u16string caption = ComboBox_TransitionSelector->Text();
    const std::u16string shown = enabled ? DirectionText(SlideValue(u"Value-Direction")) : std::u16string();
    if (!shown.empty()) caption += u" " + shown;
    FButtonToUpdate->SetCaption(caption);
  }
  Panel_TransitionAdditionalOptions->SetEnabled(enabled);
  SetControlsEnabled(Panel_TransitionAdditionalOptions, enabled);
  ImageButton_TransitionPreview->SetEnabled(enabled);
  // Clamped before the cast to unsigned below, where a stored -1 would turn into 4294967295 ms.
  const int64_t duration = enabled ? std::max<int64_t>(0, SlideValue(u"Duration").ToInt64()) : 0;
  if (!TimeEdit_TransitionDuration->Focused())
    TimeEdit_TransitionDuration->SetMillisecondsNoChange(static_cast<uint32_t>(duration));
  // A focused control is left alone so the refresh doesn't disturb typing or dragging. The
  // division drops the remainder: 1250 ms shows as position 12, while the time edit and the slide
  // keep the full 1250.
  if (!TrackBar_Duration->Focused()) TrackBar_Duration->SetPositionNoChange(static_cast<int>(duration / 100));
  TrackBar_Ramp->SetPositionNoChange(enabled ? static_cast<int>(SlideValue(u"Ramp").ToInt64()) : 2);
  CheckBox_TransitionBKLock->SetCheckedNoChange(enabled && SlideValue(u"LockBackground").ToBoolean());
}

// FLockTransitionEditor works both ways. While rows are loaded here, a change reported by the
// editor is ignored in ParameterChange; while ParameterChange writes an edit, the refresh that
// follows returns here before touching the rows. The remembered revision then stays behind, so a
// later refresh sees any difference and reloads the values.
void TFrame_TransitionOptions::UpdateParameterEditor(ThxPresentationsTransitionItem* Item) {
  if (FLockTransitionEditor) return;
  const TFlagScope scope(FLockTransitionEditor);
  TFrame_PropertyEditor* editor = Frame_PropertyEditorTransition;
  // The rows come and go unpainted; the panel is drawn once, with all of
  // them, on every way out.
  const TPaintLockScope paint(editor->Panel_Main);
  if (!FCurrentSlide || !Item) {
    editor->ClearProperties();
    // Nothing is shown now: the next transition is loaded whole.
    FTransitionPropertySet = std::make_unique<ThxPropertySet>();
    // Forgetting the last transition makes choosing the same one again, after "None", count as a
    // change and rebuild its rows.
    FLastTranUID.clear();
    FLastTranSlideUID.clear();
    FLastTranSlideRevision = -1;
    return;
  }
  const std::u16string& slideUID = FCurrentSlide->UID();
  const int64_t revision = FCurrentSlide->LayoutRev();
  // A new transition at an unchanged layout revision still loads its rows.
  if (slideUID == FLastTranSlideUID && revision == FLastTranSlideRevision && Item->UID == FLastTranUID) return;
  // Separates a rebuild from a reload. Same slide and transition with the revision gone from 7 to
  // 8 keeps the rows and just updates their values; another UID clears and recreates them.
  const bool changed = Item->UID != FLastTranUID || slideUID != FLastTranSlideUID;
  FLastTranUID = Item->UID;
  FLastTranSlideUID = slideUID;
  FLastTranSlideRevision = revision;
  // Cleared before the handle is tested, so the previous transition's rows don't stay when no
  // handle can be made. It also empties the editor before the set its rows came from is replaced.
  if (changed) editor->ClearProperties();
  std::unique_ptr<ThxPresentationsTransitionHandle> handle = PresentationsTransition().CreateTransitionHandle(Item->UID);
  if (!handle) return;
  std::unique_ptr<ThxPropertySet> values = FCurrentSlide->CreateTransitionValues(FTranInSection);
  if (changed) {
    FTransitionPropertySet = std::make_unique<ThxPropertySet>();
    // Copied because the handle ends with this function, while DirectionText still needs the set
    // afterwards.
    FTransitionPropertySet->Assign(&handle->PropertySet());
    editor->AddPropertySet(*FTransitionPropertySet);
  }
  // Comes after AddPropertySet, since the slide's values need rows to go into. When there are
  // none, the rows keep what the property set gave them.
  if (values) editor->UpdateValues(*values);
}

// The picker lives for this call only. It opens in the popup's own parent when there is one,
// otherwise in this frame, and its choice comes back through TransitionSelected.
void TFrame_TransitionOptions::ComboBox_TransitionSelectorDropDown() {
  auto picker = std::make_unique<TFrame_TransitionSelector>(this);
  picker->OnSelect = [this](ThxComponent* Sender, int ID) {
    TransitionSelected(dynamic_cast<TFrame_TransitionSelector*>(Sender), ID);
  };
  ThxWinControl* owner = ThxPopupContainer::GetPopupParent(Panel_TransitionOptions);
  PopupFrame(owner ? owner : this, picker.get(), ComboBox_TransitionSelector, false, true, pcaNormal);
}

// ID 0 without an item means no transition and stores an empty UID, which reads back as "None".
// Any other ID without an item changes nothing.
void TFrame_TransitionOptions::TransitionSelected(TFrame_TransitionSelector* Picker, int ID) {
  ThxPresentationsTransitionItem* item = Picker ? Picker->GetTranItemFromID(ID) : nullptr;
  if (item)
    ApplySlideValue(FTranInSection, u"UID", dtStr, ThxVariant::Text(item->UID));
  else if (ID == 0)
    ApplySlideValue(FTranInSection, u"UID", dtStr, ThxVariant::Text(u""));
}

void TFrame_TransitionOptions::TrackBar_DurationChange() {
  ApplySlideValue(FTranInSection, u"Duration", dtInt, ThxVariant::Int(TrackBar_Duration->Position() * 100));
  TimeEdit_TransitionDuration->Invalidate();
}

void TFrame_TransitionOptions::TimeEdit_TransitionDurationChange() {
  ApplySlideValue(FTranInSection, u"Duration", dtInt,
                  ThxVariant::Int(static_cast<int32_t>(TimeEdit_TransitionDuration->Milliseconds())));
}

// The bar's range of 0 to 4 fits the byte field.
void TFrame_TransitionOptions::TrackBar_RampChange() {
  ApplySlideValue(FTranInSection, u"Ramp", dtByte, ThxVariant::Byte(static_cast<uint8_t>(TrackBar_Ramp->Position())));
}

void TFrame_TransitionOptions::CheckBox_TransitionBKLockClick() {
  ApplySlideValue(FTranInSection, u"LockBackground", dtBoolean, ThxVariant::Bool(CheckBox_TransitionBKLock->Checked()));
}

// Parameters are stored under a "Value-" prefix, which keeps them apart from the section's own
// fields such as "Duration": the field "Direction" becomes "Value-Direction", the key that the
// caption code reads.
void TFrame_TransitionOptions::ParameterChange(const std::u16string& FieldName, int32_t TranFieldType,
                                               const ThxVariant& Value) {
  if (FLockTransitionEditor) return;
  const TFlagScope scope(FLockTransitionEditor);
  ApplySlideValue(FTranInSection, u"Value-" + FieldName,
                  ThxPresentationsTransition::TranFieldTypeToFieldType(TranFieldType), Value);
  if (FieldName == u"Direction" && FButtonToUpdate) {
    std::u16string caption = ComboBox_TransitionSelector->Text();
    const std::u16string shown = DirectionText(Value);
    if (!shown.empty()) caption += u" " + shown;
    FButtonToUpdate->SetCaption(caption);
  }
}

// Goes through the timer's handler so that a delayed preview still pending is cancelled and the
// click doesn't lead to a second one.
void TFrame_TransitionOptions::ImageButton_TransitionPreviewClick() { Timer_PreviewTransitionTimer(); }

void TFrame_TransitionOptions::Timer_PreviewTransitionTimer() {
  // Stopped before the callback: an edit made during the preview then finds the timer off and can
  // start it again. Stopping it afterwards would cancel that new start.
  Timer_PreviewTransition->SetEnabled(false);
  if (OnPreviewTransition) OnPreviewTransition(this);
}

}  // namespace zv
