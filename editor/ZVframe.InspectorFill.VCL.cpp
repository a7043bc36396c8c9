/*
 * Edits a fill through a shared property set. A handler writes the changed style value, then an
 * Apply step adds missing defaults, refreshes the controls and hands the set to the presentation.
 * UpdateUI goes the other way and loads the set into the controls, using the NoChange setters for
 * edits, track bars and check boxes so that showing a value is not taken for an edit. InitSection
 * has to run first: it makes the media popup and sets the section name that the style keys are
 * looked up under.
 */
#include "ZVframe.InspectorFill.VCL.h"

#include <algorithm>

#include "HX.DataSet.h"
#include "HX.PropertySet.h"
#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.ColorCombo.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "HXctrl.SpinEdit.VCL.h"
#include "HXctrl.TrackBar.VCL.h"
#include "ZV.FileMgr.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsShared.h"
#include "ZVctrl.FileSelector.VCL.h"
#include "ZVform.Inspector.VCL.PageTables.h"
#include "ZVform.Inspector.VCL.h"
#include "ZVframe.ColorPicker.VCL.h"
#include "ZVframe.PopupSelectors.VCL.h"

namespace zv {

namespace {

// Used where the property set has no value yet: by ApplyColor for the fill color and by
// ApplyGradient for the color the gradient starts from.
constexpr TColor kDefaultFillColor = 0x00FF0000;
constexpr TColor kDefaultGradientToColor = 0;
// The same number is the index of "Media Fill" in the combo, the Tag of its page and the FillType
// written for picked media, so the three must change together.
constexpr int kFillStyleMedia = 3;

template <class T>
T* Add(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name, int Left, int Top, int Width,
       int Height = 22) {
  return TForm_Inspector::Place<T>(Owner, Parent, Name, Left, Top, Width, Height);
}

ThxPanel* AddRow(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name, int Top, int Height) {
  auto* panel = Add<ThxPanel>(Owner, Parent, Name, 0, Top, 300, Height);
  panel->SetBevelOuter(bvNone);
  return panel;
}

void AddLabel(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name, const char16_t* Caption, int Top) {
  Add<ThxLabel>(Owner, Parent, Name, 8, Top + 2, 80, 18)->SetCaption(Caption);
}

ThxSpeedButton* AddTagButton(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name,
                             const char16_t* Caption, int Tag, int Group) {
  // The Tag also sets the column: Tag 0 sits at 90, Tag 2 at 90 + 2 * 52 = 194. The usage buttons
  // start at Tag 1, which leaves their first column empty.
  auto* button = Add<ThxSpeedButton>(Owner, Parent, Name, 90 + Tag * 52, 2, 50);
  button->SetCaption(Caption);
  button->Tag = Tag;
  button->SetGroupIndex(Group);
  return button;
}

// The dial lights its indicator and holds the show's change notifications
// for as long as the mouse presses it.
void HookDial(ThxSpinDial* Dial, const std::function<ThxShowController*()>& Controller) {
  Dial->Indicator().SetImageName(u"angle_divet_off");
  // The controller is asked for at each press instead of being captured, since UpdateUI can switch
  // the presentation after the hook is made. Without one, only the indicator changes.
  Dial->OnMouseDown = [Dial, Controller](ThxControl*, TMouseButton, TShiftState, int, int) {
    Dial->Indicator().SetImageName(u"angle_divet_on");
    if (ThxShowController* c = Controller()) c->ChangeBegin();
  };
  Dial->OnMouseUp = [Dial, Controller](ThxControl*, TMouseButton, TShiftState, int, int) {
    Dial->Indicator().SetImageName(u"angle_divet_off");
    if (ThxShowController* c = Controller()) c->ChangeEnd();
  };
}

void HookTrack(ThxTrackBar* Track, const std::function<ThxShowController*()>& Controller) {
  // A drag fires OnChange many times; the press and release put all of those edits between one
  // ChangeBegin and one ChangeEnd.
  Track->OnMouseDown = [Controller](ThxControl*, TMouseButton, TShiftState, int, int) {
    if (ThxShowController* c = Controller()) c->ChangeBegin();
  };
  Track->OnMouseUp = [Controller](ThxControl*, TMouseButton, TShiftState, int, int) {
    if (ThxShowController* c = Controller()) c->ChangeEnd();
  };
}

ThxVariant Str(ThxDataSet& DS, const char16_t* Name) {
  ThxField* f = DS.FindField(Name);
  // A missing column and a null one both read as empty text, so callers need no check of their
  // own.
  return ThxVariant::Text(f && !f->IsNull() ? f->AsString() : std::u16string());
}

int64_t Num(ThxDataSet& DS, const char16_t* Name) {
  ThxField* f = DS.FindField(Name);
  // Likewise 0 stands for a missing column, a null and a stored 0 alike.
  return f && !f->IsNull() ? f->AsInt64() : 0;
}

// A dataset of the list that holds a row (the loader adds a blank record
// where the row is missing).
ThxDataSet* RowOf(const ThxDataSetList& List, size_t Index) {
  // Null comes back for an index past the end, an empty slot, an empty dataset and a blank record.
  // The list keeps ownership of the dataset returned, so it must outlive the pointer.
  if (Index >= List.size() || !List[Index] || List[Index]->Empty()) return nullptr;
  ThxField* rowid = List[Index]->FindField(u"rowid");
  return rowid && !rowid->IsNull() ? List[Index].get() : nullptr;
}

std::u16string FileNamePart(const std::u16string& Title) {
  // Both separators count: "clips/a.mp4" gives "a.mp4", and a title without a separator is
  // returned whole.
  const size_t slash = Title.find_last_of(u"/\\");
  return slash == std::u16string::npos ? Title : Title.substr(slash + 1);
}

}  // namespace

TFrame_InspectorFill::TFrame_InspectorFill(ThxComponent* AOwner)
    : TFrame_Base(AOwner),
      FColorThemeColors(std::make_unique<ThxColorList>()),
      FGradientThemeColors(std::make_unique<ThxColorList>()),
      FColorRecentColors(std::make_unique<ThxColorList>()),
      FGradientRecentColors(std::make_unique<ThxColorList>()) {
  SetName(u"Frame_InspectorFill");
  SetBounds(0, 0, 300, 320);
  BuildControls();
  // A default that the owner of the frame may replace. It uses FPopupMediaSelector, which does not
  // exist until InitSection has run.
  OnOpenMediaPopup = [](TFrame_InspectorFill* Frame) {
    PopupFrame(Frame, Frame->FPopupMediaSelector, Frame->CustomCombo_FillMedia, false, true);
  };
}

TFrame_InspectorFill::~TFrame_InspectorFill() = default;

// The frame owns every control, while the row panels are their parents for position and
// visibility. The handlers capture this and the control pointers, so they rely on the controls
// living no longer than the frame.
void TFrame_InspectorFill::BuildControls() {
  // Looks the controller up at the time of the call, because the current presentation arrives
  // later through UpdateUI.
  auto controller = [this] { return Controller(); };
  Panel_Main = AddRow(this, this, u"Panel_Main", 0, 320);
  Panel_Main->SetAlign(alClient);
  Panel_FillStyle = AddRow(this, Panel_Main, u"Panel_FillStyle", 0, 28);
  AddLabel(this, Panel_FillStyle, u"Label_Fill", u"Fill", 2);
  ComboBox_Fill = Add<ThxComboBox>(this, Panel_FillStyle, u"ComboBox_Fill", 90, 2, 160);
  ComboBox_Fill->SetStyle(csDropDownList);
  // The order is the meaning: the index is compared with FillType and passed to ApplyStyle, None
  // being 0 and Media Fill 3.
  for (const char16_t* item : {u"None", u"Color Fill", u"Gradient Fill", u"Media Fill"})
    ComboBox_Fill->Items().Add(item);
  ComboBox_Fill->OnChange = [this](ThxCustomCombo*) { ComboBox_FillChange(); };

  TabPanel_Fill = Add<ThxTabPanel>(this, Panel_Main, u"TabPanel_Fill", 0, 28, 300, 200);
  TabPanel_Fill->SetBevelOuter(bvNone);
  Panel_FillNone = AddRow(this, TabPanel_Fill, u"Panel_FillNone", 0, 0);
  Panel_FillColor = AddRow(this, TabPanel_Fill, u"Panel_FillColor", 0, 30);
  Panel_FillGradient = AddRow(this, TabPanel_Fill, u"Panel_FillGradient", 0, 120);
  Panel_FillMedia = AddRow(this, TabPanel_Fill, u"Panel_FillMedia", 0, 200);
  // The Tags repeat the order of the combo items, whose index LayoutPages passes to SetActiveTab.
  Panel_FillNone->Tag = 0;
  Panel_FillColor->Tag = 1;
  Panel_FillGradient->Tag = 2;
  Panel_FillMedia->Tag = 3;

  AddLabel(this, Panel_FillColor, u"Label_FillColor", u"Color", 4);
  ColorCombo_FillColor = Add<ThxColorCombo>(this, Panel_FillColor, u"ColorCombo_FillColor", 90, 4, 70);
  // The picker is given the current color to start from and answers through the callback; nothing
  // is written unless the callback runs.
  ColorCombo_FillColor->OnDropDown = [this](ThxCustomCombo*) {
    PopupColorPicker(this, ColorCombo_FillColor, ColorCombo_FillColor->SelectedColor(), false,
                     FColorThemeColors.get(), FColorRecentColors.get(), nullptr,
                     [this](void*, int, TColor Color) { FillColorPicked(Color); });
  };

  AddLabel(this, Panel_FillGradient, u"Label_FillGradient", u"Gradient", 4);
  Button_FillGradientStyle = Add<ThxSpeedButton>(this, Panel_FillGradient, u"Button_FillGradientStyle", 90, 4, 70);
  AddLabel(this, Panel_FillGradient, u"Label_FillGradientAngle", u"Angle", 32);
  SpinEdit_FillGradientAngle = Add<ThxSpinEdit>(this, Panel_FillGradient, u"SpinEdit_FillGradientAngle", 90, 32, 64);
  SpinEdit_FillGradientAngle->SetMinValue(0);
  SpinEdit_FillGradientAngle->SetMaxValue(359);
  SpinEdit_FillGradientAngle->SetWrap(true);
  SpinEdit_FillGradientAngle->OnChange = [this](ThxComponent*) {
    // The box is empty when the angle is mixed or unset, and while the user retypes it. Reading a
    // number then would write an angle nobody entered.
    if (!Trim(SpinEdit_FillGradientAngle->Text()).empty()) GradientAngleChange(SpinEdit_FillGradientAngle->Value());
  };
  SpinDial_FillGradientAngle = Add<ThxSpinDial>(this, Panel_FillGradient, u"SpinDial_FillGradientAngle", 160, 28, 30, 30);
  SpinDial_FillGradientAngle->OnChange = [this](ThxComponent*) {
    GradientAngleChange(SpinDial_FillGradientAngle->Angle());
  };
  HookDial(SpinDial_FillGradientAngle, controller);
  CheckBox_FillGradientMirror = Add<ThxCheckBox>(this, Panel_FillGradient, u"CheckBox_FillGradientMirror", 90, 62, 160);
  CheckBox_FillGradientMirror->SetCaption(u"Mirror Colors");
  // The gray state is needed to show a value that is missing or differs within the selection.
  CheckBox_FillGradientMirror->SetAllowGrayed(true);
  CheckBox_FillGradientMirror->OnClick = [this](ThxComponent*) { GradientMirrorClick(); };
  AddLabel(this, Panel_FillGradient, u"Label_FillGradientColors", u"Colors", 90);
  ColorCombo_FillGradientColor1 = Add<ThxColorCombo>(this, Panel_FillGradient, u"ColorCombo_FillGradientColor1", 90, 90, 70);
  ColorCombo_FillGradientColor2 = Add<ThxColorCombo>(this, Panel_FillGradient, u"ColorCombo_FillGradientColor2", 170, 90, 70);
  // Both ends of the gradient share one pair of theme and recent color lists. The captured combo
  // tells the callback which end was picked.
  for (ThxColorCombo* combo : {ColorCombo_FillGradientColor1, ColorCombo_FillGradientColor2})
    combo->OnDropDown = [this, combo](ThxCustomCombo*) {
      PopupColorPicker(this, combo, combo->SelectedColor(), false, FGradientThemeColors.get(),
                       FGradientRecentColors.get(), nullptr, [this, combo](void*, int, TColor Color) {
                         if (combo == ColorCombo_FillGradientColor1)
                           GradientColorFromPicked(Color);
                         else
                           GradientColorToPicked(Color);
                       });
    };

  AddLabel(this, Panel_FillMedia, u"Label_FillMedia", u"Media", 2);
  CustomCombo_FillMedia = Add<ThxCustomCombo>(this, Panel_FillMedia, u"CustomCombo_FillMedia", 90, 2, 200);
  CustomCombo_FillMedia->OnDropDown = [this](ThxCustomCombo*) { MediaDropDown(); };
  Panel_MediaUsage = AddRow(this, Panel_FillMedia, u"Panel_MediaUsage", 28, 26);
  AddLabel(this, Panel_MediaUsage, u"Label_MediaUsage", u"Usage", 2);
  // Tag 2 is what UsageSelect stores as Interactive true and what UpdateMediaDisplay selects for
  // it; Tag 1 is its false counterpart.
  Button_MediaUsageBackground = AddTagButton(this, Panel_MediaUsage, u"Button_MediaUsageBackground", u"BG", 1, 1);
  Button_MediaUsageForeground = AddTagButton(this, Panel_MediaUsage, u"Button_MediaUsageForeground", u"FG", 2, 1);
  Panel_AspectRatio = AddRow(this, Panel_FillMedia, u"Panel_AspectRatio", 56, 26);
  AddLabel(this, Panel_AspectRatio, u"Label_AspectRatio", u"Aspect", 2);
  // Tag 0 is stored as aspect 0, for which ImpliedAspectButton works out the aspect that the usage
  // brings.
  Button_AspectAuto = AddTagButton(this, Panel_AspectRatio, u"Button_AspectAuto", u"AUTO", 0, 2);
  Button_AspectMaintain = AddTagButton(this, Panel_AspectRatio, u"Button_AspectMaintain", u"maintain", 1, 2);
  Button_AspectStretch = AddTagButton(this, Panel_AspectRatio, u"Button_AspectStretch", u"stretch", 2, 2);
  Button_AspectZoom = AddTagButton(this, Panel_AspectRatio, u"Button_AspectZoom", u"zoom", 3, 2);
  // Repeat, mute and volume share this panel so that they can be made usable or not as one. It
  // starts at 84 and is 84 high, ending at 168, just above the opacity row at 170.
  Panel_Audio = AddRow(this, Panel_FillMedia, u"Panel_Audio", 84, 84);
  Panel_Repeating = AddRow(this, Panel_Audio, u"Panel_Repeating", 0, 26);
  AddLabel(this, Panel_Repeating, u"Label_Repeating", u"Repeat", 2);
  Button_RepeatingAuto = AddTagButton(this, Panel_Repeating, u"Button_RepeatingAuto", u"AUTO", 0, 3);
  Button_RepeatingOn = AddTagButton(this, Panel_Repeating, u"Button_RepeatingOn", u"Repeat On", 1, 3);
  Button_RepeatingOff = AddTagButton(this, Panel_Repeating, u"Button_RepeatingOff", u"Repeat Off", 2, 3);
  CheckBox_Mute = Add<ThxCheckBox>(this, Panel_Audio, u"CheckBox_Mute", 90, 28, 100);
  CheckBox_Mute->SetCaption(u"Mute");
  CheckBox_Mute->SetAllowGrayed(true);
  CheckBox_Mute->OnClick = [this](ThxComponent*) { MuteClick(); };
  Panel_Volume = AddRow(this, Panel_Audio, u"Panel_Volume", 54, 28);
  AddLabel(this, Panel_Volume, u"Label_Volume", u"Volume", 2);
  TrackBar_Volume = Add<ThxTrackBar>(this, Panel_Volume, u"TrackBar_Volume", 90, 0, 140, 26);
  SpinEdit_Volume = Add<ThxSpinEdit>(this, Panel_Volume, u"SpinEdit_Volume", 234, 2, 60);
  Panel_MediaOpacity = AddRow(this, Panel_FillMedia, u"Panel_MediaOpacity", 170, 28);
  AddLabel(this, Panel_MediaOpacity, u"Label_MediaOpacity", u"Opacity", 2);
  TrackBar_MediaOpacity = Add<ThxTrackBar>(this, Panel_MediaOpacity, u"TrackBar_MediaOpacity", 90, 0, 140, 26);
  SpinEdit_MediaOpacity = Add<ThxSpinEdit>(this, Panel_MediaOpacity, u"SpinEdit_MediaOpacity", 234, 2, 60);
  // One test can serve both rows, since each Implied method returns null or a button of its own
  // row. AUTO and zoom are left out because neither is ever implied.
  for (ThxSpeedButton* b : {Button_AspectMaintain, Button_AspectStretch, Button_RepeatingOn, Button_RepeatingOff})
    TForm_Inspector::PaintImpliedChoice(
        b, [this, b] { return b == ImpliedAspectButton() || b == ImpliedRepeatingButton(); });
  for (ThxSpeedButton* b : {Button_MediaUsageBackground, Button_MediaUsageForeground})
    b->OnSelect = [this, b](ThxComponent*) { UsageSelect(static_cast<int>(b->Tag)); };
  for (ThxSpeedButton* b : {Button_AspectAuto, Button_AspectMaintain, Button_AspectStretch, Button_AspectZoom})
    b->OnSelect = [this, b](ThxComponent*) { AspectSelect(static_cast<int>(b->Tag)); };
  for (ThxSpeedButton* b : {Button_RepeatingAuto, Button_RepeatingOn, Button_RepeatingOff})
    b->OnSelect = [this, b](ThxComponent*) { RepeatingSelect(static_cast<int>(b->Tag)); };

  Panel_FillOpacity = AddRow(this, Panel_Main, u"Panel_FillOpacity", 230, 28);
  AddLabel(this, Panel_FillOpacity, u"Label_FillOpacity", u"Opacity", 2);
  TrackBar_FillOpacity = Add<ThxTrackBar>(this, Panel_FillOpacity, u"TrackBar_FillOpacity", 90, 0, 140, 26);
  SpinEdit_FillOpacity = Add<ThxSpinEdit>(this, Panel_FillOpacity, u"SpinEdit_FillOpacity", 234, 2, 60);
  // The bars and the boxes beside them use the same 0 to 100 range, so a position can be copied to
  // its box unchanged.
  for (ThxTrackBar* track : {TrackBar_Volume, TrackBar_MediaOpacity, TrackBar_FillOpacity}) {
    track->SetMin(0);
    track->SetMax(100);
    HookTrack(track, controller);
  }
  for (ThxSpinEdit* spin : {SpinEdit_Volume, SpinEdit_MediaOpacity, SpinEdit_FillOpacity}) {
    spin->SetMinValue(0);
    spin->SetMaxValue(100);
  }
  TrackBar_Volume->OnChange = [this](ThxControl*) { VolumeChange(TrackBar_Volume->Position()); };
  SpinEdit_Volume->OnChange = [this](ThxComponent*) {
    if (!Trim(SpinEdit_Volume->Text()).empty()) VolumeChange(SpinEdit_Volume->Value());
  };
  // Both opacity rows edit the one "Opacity" value; the media page has its own row, and
  // LayoutPages hides the general one there.
  for (ThxTrackBar* track : {TrackBar_MediaOpacity, TrackBar_FillOpacity})
    track->OnChange = [this, track](ThxControl*) { OpacityChange(track->Position(), false); };
  for (ThxSpinEdit* spin : {SpinEdit_MediaOpacity, SpinEdit_FillOpacity})
    spin->OnChange = [this, spin](ThxComponent*) {
      if (!Trim(spin->Text()).empty()) OpacityChange(spin->Value(), true);
    };

  Panel_FillRotate = AddRow(this, Panel_Main, u"Panel_FillRotate", 260, 34);
  AddLabel(this, Panel_FillRotate, u"Label_FillRotate", u"Rotation", 4);
  SpinEdit_FillRotate = Add<ThxSpinEdit>(this, Panel_FillRotate, u"SpinEdit_FillRotate", 90, 4, 64);
  SpinEdit_FillRotate->SetMinValue(0);
  SpinEdit_FillRotate->SetMaxValue(359);
  SpinEdit_FillRotate->SetWrap(true);
  SpinEdit_FillRotate->OnChange = [this](ThxComponent*) {
    if (!Trim(SpinEdit_FillRotate->Text()).empty()) RotationChange(SpinEdit_FillRotate->Value());
  };
  SpinDial_FillRotate = Add<ThxSpinDial>(this, Panel_FillRotate, u"SpinDial_FillRotate", 160, 0, 30, 30);
  SpinDial_FillRotate->OnChange = [this](ThxComponent*) { RotationChange(SpinDial_FillRotate->Angle()); };
  HookDial(SpinDial_FillRotate, controller);
}

// Returns true on the first call only, when the popup selector is made. Later calls still switch
// the section but keep the popup and its pending setup.
bool TFrame_InspectorFill::InitSection(ThxFillSection FillSection) {
  FFillSection = FillSection;
  // A section other than these two gets an empty name.
  FSectionName = FillSection == fsBackground ? u"SlideBackground" : FillSection == fsElement ? u"Background" : u"";
  if (FPopupMediaSelector) return false;
  FPopupMediaSelector = new TFrame_PopupMediaSelector(this);
  FPopupMediaSelector->SetName(u"PopupMediaSelector");
  FPopupMediaSelector->SetVisible(false);
  FPopupMediaSelector->OnSelect = [this](ThxComponent*, ThxBaseSelector*) {
    ThxFileSelector* selector = FPopupMediaSelector->MediaSelector();
    ThxDataSourceFiles* source = selector ? selector->DataSourceFiles() : nullptr;
    const std::vector<int64_t> rows = selector ? selector->SelectedRowIDs() : std::vector<int64_t>{};
    // Exactly one row is taken; an empty or multiple selection, or a source without a database,
    // changes nothing.
    if (source && source->DB() && rows.size() == 1) MediaSelected(*source->DB(), rows.front());
  };
  if (ThxFileSelector* selector = FPopupMediaSelector->MediaSelector()) {
    selector->SetCanDrag(false);
    selector->SetMultiSelect(false);
  }
  return true;
}

void TFrame_InspectorFill::Init(ThxFillSection FillSection, const TRect& OutputSize, int64_t UserID) {
  // Setting up the media library is put off until the popup is first opened. The size and user id
  // are captured by value because the lambda runs after this call has returned.
  if (InitSection(FillSection))
    FInitPopupLibrary = [this, OutputSize, UserID] { FPopupMediaSelector->Init(true, OutputSize, UserID); };
}

void TFrame_InspectorFill::Init(ThxFillSection FillSection, const TRect& OutputSize, int64_t UserID,
                                const std::string& ResourcePath, const std::string& DataPath,
                                const std::string& LocalDataCache) {
  if (InitSection(FillSection))
    FInitPopupLibrary = [=, this] {
      FPopupMediaSelector->Init(true, OutputSize, UserID, ResourcePath, DataPath, LocalDataCache);
    };
}

void TFrame_InspectorFill::EnsurePopupLibrary() {
  if (!FInitPopupLibrary) return;
  // The function is moved out and the member cleared before the call, so the setup runs at most
  // once, even if it leads back here or throws. The explicit null is needed because a moved-from
  // std::function is in an unspecified state.
  const std::function<void()> init = std::move(FInitPopupLibrary);
  FInitPopupLibrary = nullptr;
  init();
}

// ---- Style properties ----------------------------------------------------------------

bool TFrame_InspectorFill::Has(const std::u16string& Key) const {
  // Without a property set every key counts as absent, so the controls fall back to their blank or
  // gray state.
  return FStyleProperties && StyleHas(*FStyleProperties, FSectionName, Key);
}

bool TFrame_InspectorFill::Mixed(const std::u16string& Key) const {
  return FStyleProperties && StyleMixed(*FStyleProperties, FSectionName, Key);
}

// The test for showing a definite value: the key is there and does not differ within the
// selection. A control whose key fails it is blanked or grayed.
bool TFrame_InspectorFill::Common(const std::u16string& Key) const { return Has(Key) && !Mixed(Key); }

ThxVariant TFrame_InspectorFill::Value(const std::u16string& Key) const {
  // Null is the fallback for a missing key as well, so callers that need a number test Has or
  // Common first.
  return FStyleProperties ? StyleValue(*FStyleProperties, FSectionName, Key, ThxVariant::Null()) : ThxVariant::Null();
}

void TFrame_InspectorFill::Write(const std::u16string& Key, ThxFieldType Type, const ThxVariant& Value) {
  // Does nothing without a property set; the Apply steps return early in that case too.
  if (FStyleProperties) WriteStyleValue(*FStyleProperties, FSectionName, Key, Type, Value);
}

ThxShowController* TFrame_InspectorFill::Controller() const {
  return FCurrentPresentation ? FCurrentPresentation->ShowController() : nullptr;
}

void TFrame_InspectorFill::Change(const std::u16string& Caption, const std::function<void()>& Steps) {
  // The events fire only if both handlers are set, so a before is never sent without its after.
  // The steps run either way.
  const bool events = OnBeforePropertyChange && OnAfterPropertyChange;
  if (events) OnBeforePropertyChange(this, Caption);
  try {
    Steps();
  } catch (...) {
    // A failing step must still close the bracket opened for the caller before the exception goes
    // on.
    if (events) OnAfterPropertyChange(this);
    throw;
  }
  if (events) OnAfterPropertyChange(this);
}

// ---- Apply steps ---------------------------------------------------------------------

void TFrame_InspectorFill::ApplyOpacity() {
  // Shared first step of the other Apply methods, which call it inside their own update scope, so
  // these scopes nest.
  if (!FCurrentPresentation || !FStyleProperties) return;
  ThxScopedUpdate update(Controller());
  // Only a missing value is filled in; an opacity already written by a handler is kept.
  if (!Has(u"Opacity")) Write(u"Opacity", dtInt, ThxVariant::Int(100));
  UpdateOpacityDisplay();
  FCurrentPresentation->SetSelectedFillOpacity(FFillSection, *FStyleProperties);
}

void TFrame_InspectorFill::ApplyNone() {
  if (!FCurrentPresentation || !FStyleProperties) return;
  ThxScopedUpdate update(Controller());
  // The opacity is sent before the fill is turned off.
  ApplyOpacity();
  FCurrentPresentation->SetSelectedFillOff(FFillSection);
}

void TFrame_InspectorFill::ApplyColor() {
  if (!FCurrentPresentation || !FStyleProperties) return;
  ThxScopedUpdate update(Controller());
  ApplyOpacity();
  // The handler writes a picked color before calling this, so the default applies only when the
  // style is chosen with no color set.
  if (!Has(u"Color")) Write(u"Color", dtInt, ThxVariant::Int(kDefaultFillColor));
  UpdateColorDisplay();
  FCurrentPresentation->SetSelectedFillColor(FFillSection, *FStyleProperties);
}

void TFrame_InspectorFill::ApplyGradient() {
  if (!FCurrentPresentation || !FStyleProperties) return;
  ThxScopedUpdate update(Controller());
  ApplyOpacity();
  // All four keys exist when the set is handed over. Picking just the second color on a fill
  // without a gradient thus gives angle 0, no mirroring, the default first color and the picked
  // second one.
  if (!Has(u"GradientAngle")) Write(u"GradientAngle", dtInt, ThxVariant::Int(0));
  if (!Has(u"GradientMirror")) Write(u"GradientMirror", dtBoolean, ThxVariant::Bool(false));
  if (!Has(u"GradientFromColor")) Write(u"GradientFromColor", dtInt, ThxVariant::Int(kDefaultFillColor));
  if (!Has(u"GradientToColor")) Write(u"GradientToColor", dtInt, ThxVariant::Int(kDefaultGradientToColor));
  UpdateGradientDisplay();
  FCurrentPresentation->SetSelectedFillGradient(FFillSection, *FStyleProperties);
}

void TFrame_InspectorFill::ApplyMedia() {
  if (!FCurrentPresentation || !FStyleProperties) return;
  ThxScopedUpdate update(Controller());
  ApplyOpacity();
  // Aspect 0 is the AUTO button, which leaves the choice to the media usage.
  if (!Has(u"AspectRatio")) Write(u"AspectRatio", dtByte, ThxVariant::Byte(0));
  UpdateMediaDisplay();
  FCurrentPresentation->SetSelectedFillMedia(FFillSection, *FStyleProperties);
}

void TFrame_InspectorFill::ApplyStyle(int Index) {
  switch (Index) {
    case 0: ApplyNone(); break;
    case 1: ApplyColor(); break;
    case 2: ApplyGradient(); break;
    case kFillStyleMedia: ApplyMedia(); break;
    // A combo without a selection gives -1, and no style is applied.
    default: break;
  }
}

// ---- Handlers ------------------------------------------------------------------------

void TFrame_InspectorFill::ComboBox_FillChange() {
  // Read before any event fires, so a before handler that refreshes the controls cannot change
  // which style gets applied.
  const int index = ComboBox_Fill->ItemIndex();
  LayoutPages();
  Change(u"Fill:  " + ComboBox_Fill->Text(), [&] {
    ApplyStyle(index);
    // A media fill needs a file, so choosing the style without one opens the media popup at once.
    // A mixed title means that media is already there.
    if (index == kFillStyleMedia && !Mixed(u"Title") && Value(u"Title").ToString().empty()) MediaDropDown();
  });
}

void TFrame_InspectorFill::FillColorPicked(TColor Color) {
  Change(u"Fill Color", [&] {
    // The value goes in before the Apply step, which would otherwise find the key missing and
    // write the default. The other handlers keep the same order.
    Write(u"Color", dtInt, ThxVariant::Int(static_cast<int32_t>(Color)));
    ApplyColor();
  });
}

void TFrame_InspectorFill::GradientColorFromPicked(TColor Color) {
  Change(u"Gradient Color From", [&] {
    Write(u"GradientFromColor", dtInt, ThxVariant::Int(static_cast<int32_t>(Color)));
    ApplyGradient();
  });
}

void TFrame_InspectorFill::GradientColorToPicked(TColor Color) {
  Change(u"Gradient Color To", [&] {
    Write(u"GradientToColor", dtInt, ThxVariant::Int(static_cast<int32_t>(Color)));
    ApplyGradient();
  });
}

void TFrame_InspectorFill::GradientStylePicked(int Angle, bool Mirror, TColor FromColor, TColor ToColor) {
  // All four values go into a single Change, so the caller sees one edit and the presentation gets
  // the finished gradient once.
  Change(u"Fill Gradient", [&] {
    Write(u"GradientAngle", dtInt, ThxVariant::Int(Angle));
    Write(u"GradientMirror", dtBoolean, ThxVariant::Bool(Mirror));
    Write(u"GradientFromColor", dtInt, ThxVariant::Int(static_cast<int32_t>(FromColor)));
    Write(u"GradientToColor", dtInt, ThxVariant::Int(static_cast<int32_t>(ToColor)));
    ApplyGradient();
  });
}

void TFrame_InspectorFill::GradientAngleChange(int Angle) {
  Change(u"Gradient Angle", [&] {
    Write(u"GradientAngle", dtInt, ThxVariant::Int(Angle));
    // The angle may come from the box or the dial; the display refresh inside this step brings the
    // other one into line.
    ApplyGradient();
  });
}

void TFrame_InspectorFill::GradientMirrorClick() {
  Change(u"Mirror Colors", [&] {
    Write(u"GradientMirror", dtBoolean, ThxVariant::Bool(CheckBox_FillGradientMirror->Checked()));
    ApplyGradient();
  });
}

void TFrame_InspectorFill::RotationChange(int Angle) {
  Change(u"Fill Rotation", [&] {
    Write(u"Rotation", dtInt, ThxVariant::Int(Angle));
    ApplyMedia();
  });
}

void TFrame_InspectorFill::AspectSelect(int Tag) {
  Change(u"Aspect Ratio", [&] {
    // The button's Tag is the stored value: 0 auto, 1 maintain, 2 stretch, 3 zoom.
    Write(u"AspectRatio", dtByte, ThxVariant::Byte(static_cast<uint8_t>(Tag)));
    ApplyMedia();
  });
}

void TFrame_InspectorFill::UsageSelect(int Tag) {
  Change(u"Media Usage", [&] {
    // FG carries Tag 2 and stores true, BG carries Tag 1 and stores false.
    Write(u"Interactive", dtBoolean, ThxVariant::Bool(Tag == 2));
    ApplyMedia();
  });
}

void TFrame_InspectorFill::RepeatingSelect(int Tag) {
  Change(u"Repeating", [&] {
    // Again the Tag is stored as it is: 0 auto, 1 on, 2 off.
    Write(u"RepeatingType", dtByte, ThxVariant::Byte(static_cast<uint8_t>(Tag)));
    ApplyMedia();
  });
}

void TFrame_InspectorFill::MuteClick() {
  Change(u"Mute", [&] {
    Write(u"Mute", dtBoolean, ThxVariant::Bool(CheckBox_Mute->Checked()));
    ApplyMedia();
  });
}

void TFrame_InspectorFill::VolumeChange(int Volume) {
  Change(u"Volume", [&] {
    // Limits the value whatever control or caller it comes from: 130 is stored as 100, -5 as 0.
    Write(u"Volume", dtInt, ThxVariant::Int(std::clamp(Volume, 0, 100)));
    ApplyMedia();
  });
}

void TFrame_InspectorFill::OpacityChange(int Opacity, bool FromSpinEdit) {
  Change(u"Media Opacity", [&] {
    // Typing 150 stores 100, and the display refresh then puts 100 into both opacity rows.
    Write(u"Opacity", dtInt, ThxVariant::Int(std::clamp(Opacity, 0, 100)));
    if (FromSpinEdit) UpdateOpacityDisplay();
    ApplyOpacity();
  });
}

void TFrame_InspectorFill::MediaDropDown() {
  // A second drop-down while the popup is opening is ignored. Without an open handler the library
  // is not set up either.
  if (FMediaSelectorShowing || !OnOpenMediaPopup) return;
  EnsurePopupLibrary();
  FMediaSelectorShowing = true;
  // Resets the flag on every way out, an exception included; a flag left set would block all later
  // drop-downs.
  struct Clear {
    bool& Flag;
    ~Clear() { Flag = false; }
  } clear{FMediaSelectorShowing};
  OnOpenMediaPopup(this);
}

void TFrame_InspectorFill::MediaSelected(ThxSQLDB& DB, int64_t RowID) {
  ThxDataSetList list = ThxPresentationsLoader::MediaDBToResourceDataSetList(DB, RowID, mtNone);
  // The datasets belong to this local list, which lives until they have been copied into the style
  // values.
  ApplyMediaDataSets(list);
}

// Entry 0 is the media row; for a feed, entries 1 and 2 are the feed and its device. A false
// return comes before Change, so a rejected list fires no events and writes nothing.
bool TFrame_InspectorFill::ApplyMediaDataSets(const ThxDataSetList& List) {
  ThxDataSet* media = RowOf(List, 0);
  if (!media || !FStyleProperties) return false;
  const auto type = static_cast<ThxMediaType>(Num(*media, u"media_type"));
  // For other media types these stay null and are not used below.
  ThxDataSet* feed = type == mtFeed ? RowOf(List, 1) : nullptr;
  ThxDataSet* device = type == mtFeed ? RowOf(List, 2) : nullptr;
  if (type == mtFeed && (!feed || !device)) return false;
  Change(u"Fill Media", [&] {
    auto str = [&](const char16_t* Key, const char16_t* Column) { Write(Key, dtStr, Str(*media, Column)); };
    // Columns are read as 64 bits and narrowed to the type of the key; a type other than dtInt64
    // and dtByte is written as an int.
    auto num = [&](const char16_t* Key, ThxFieldType Type, ThxDataSet& DS, const char16_t* Column) {
      const int64_t v = Num(DS, Column);
      Write(Key, Type,
            Type == dtInt64   ? ThxVariant::Int64(v)
            : Type == dtByte  ? ThxVariant::Byte(static_cast<uint8_t>(v))
                              : ThxVariant::Int(static_cast<int32_t>(v)));
    };
    str(u"Title", u"title");
    str(u"Author", u"author");
    str(u"Copyright", u"copyright");
    str(u"Description", u"description");
    str(u"Tags", u"tags");
    // This leaves only the lambda: for other media types the five texts above are written and
    // nothing is applied, but the after event still fires and the method returns true.
    if (type != mtVideo && type != mtImage && type != mtFeed) return;
    Write(u"Media", dtBoolean, ThxVariant::Bool(true));
    // Makes the next UpdateUI select the media page, since the combo follows this value.
    Write(u"FillType", dtInt, ThxVariant::Int(kFillStyleMedia));
    Write(u"Type", dtInt, ThxVariant::Int(MediaTypeToResourceType(type)));
    str(u"UID", u"media_uid");
    if (type != mtFeed) {
      std::string path = FileMgr().RelativePathToAbsolutePath(Utf16ToUtf8(Str(*media, u"path").ToString()));
      // Adds the separator only where it is needed: "/media/a" and "b.mp4" give "/media/a/b.mp4".
      // An empty path leaves the bare file name, not one that starts at the root.
      if (!path.empty() && path.back() != '/') path += '/';
      Write(u"FileName", dtStr, ThxVariant::Text(Utf8ToUtf16(path) + Str(*media, u"filename").ToString()));
      str(u"file_hash", u"file_hash");
      num(u"filesize", dtInt64, *media, u"filesize");
      // A missing or null date is stored as 0.
      ThxField* modified = media->FindField(u"modified_date");
      Write(u"modified_date", dtDateTime,
            ThxVariant::Date(modified && !modified->IsNull() ? modified->AsDateTime() : 0));
      num(u"width", dtInt, *media, u"width");
      num(u"height", dtInt, *media, u"height");
    }
    if (type == mtVideo) {
      num(u"StartPos", dtInt64, *media, u"start_pos");
      num(u"EndPos", dtInt64, *media, u"end_pos");
      num(u"PosterFramePos", dtInt64, *media, u"poster_frame_pos");
    }
    num(u"AspectRatio", dtByte, *media, u"aspect_type");
    // Images carry no sound, so they get no Mute and no Volume.
    if (type != mtImage) {
      Write(u"Mute", dtBoolean, ThxVariant::Bool(Num(*media, u"mute") != 0));
      num(u"Volume", dtInt, *media, u"volume");
    }
    // The column uses the same numbers as the usage buttons, 2 being FG.
    Write(u"Interactive", dtBoolean, ThxVariant::Bool(Num(*media, u"usage_type") == 2));
    if (type == mtVideo) {
      num(u"RepeatingType", dtByte, *media, u"repeating_type");
      num(u"duration", dtInt64, *media, u"duration");
      // For these the style key and the column have the same name, so one string serves as both.
      for (const char16_t* column : {u"alpha_channel_mode", u"video_stream_count", u"audio_stream_count",
                                     u"video_stream_type", u"audio_stream_type", u"audio_stream_profile"})
        num(column, dtInt, *media, column);
    }
    if (type == mtFeed) {
      // A feed has no file, so its size goes to the capture keys and not to width and height. The
      // feed and device rows were checked before Change began.
      num(u"CaptureWidth", dtInt, *media, u"width");
      num(u"CaptureHeight", dtInt, *media, u"height");
      Write(u"CaptureID", dtStr, Str(*device, u"device_uid"));
      Write(u"DeviceName", dtStr, Str(*device, u"device_name"));
      num(u"CaptureFrameRate", dtInt64, *device, u"frame_rate");
      Write(u"CaptureSubType", dtStr, Str(*device, u"color_compression"));
      num(u"CaptureInputIndex", dtInt64, *device, u"input_port");
      num(u"CaptureTVFormat", dtInt64, *device, u"video_standard");
      num(u"FeedType", dtByte, *feed, u"feed_type");
    }
    // Comes after all the writes, so that the presentation receives the complete media description
    // in one step.
    ApplyMedia();
  });
  return true;
}

// ---- Display -------------------------------------------------------------------------

void TFrame_InspectorFill::UpdateUI(ThxPresentation* CurrentPresentation, ThxPropertySet* StyleProperties,
                                    bool Enabled) {
  // Both pointers are kept for handlers that run later, so they must stay valid until the next
  // UpdateUI replaces them.
  FCurrentPresentation = CurrentPresentation;
  FStyleProperties = StyleProperties;
  // Goes first because the layout and the media display below read whether Panel_Main is enabled.
  TForm_Inspector::SetPanelUsable(Panel_Main, Enabled);
  int index = -1;
  // A missing FillType is shown as None, index 0; a mixed one, or a disabled panel, leaves the
  // combo without a selection.
  if (Enabled && !Mixed(u"FillType")) index = Has(u"FillType") ? static_cast<int>(Value(u"FillType").ToInt64()) : 0;
  ComboBox_Fill->SetItemIndex(index);
  LayoutPages();
  UpdateColorDisplay();
  UpdateGradientDisplay();
  UpdateMediaDisplay();
  UpdateOpacityDisplay();
}

void TFrame_InspectorFill::LayoutPages() {
  const int index = ComboBox_Fill->ItemIndex();
  // With no selection there is no page to show, and -1 must not reach SetActiveTab.
  TabPanel_Fill->SetVisible(index >= 0);
  if (index >= 0) TabPanel_Fill->SetActiveTab(index);
  // None has no opacity to set and the media page brings its own row. A mixed fill, index -1,
  // still shows this one while the panel is enabled.
  Panel_FillOpacity->SetVisible(Panel_Main->Enabled() && index != 0 && index != kFillStyleMedia);
  Panel_FillRotate->SetVisible(true);
}

void TFrame_InspectorFill::UpdateColorDisplay() {
  // When the color is mixed or missing, the combo is only grayed and keeps the color it had.
  ColorCombo_FillColor->SetIsGrayed(!Common(u"Color"));
  if (Common(u"Color")) ColorCombo_FillColor->SetSelectedColor(static_cast<TColor>(Value(u"Color").ToInt64()));
}

void TFrame_InspectorFill::UpdateGradientDisplay() {
  if (Common(u"GradientAngle")) {
    SpinEdit_FillGradientAngle->SetValueNoChange(static_cast<int>(Value(u"GradientAngle").ToInt64()));
    // The dial takes the angle back from the box, so both show the same value even if the box
    // limited it.
    SpinDial_FillGradientAngle->SetAngle(SpinEdit_FillGradientAngle->Value());
  } else {
    SpinEdit_FillGradientAngle->SetTextNoChange(u"");
    SpinDial_FillGradientAngle->SetAngle(0);
  }
  // Three outcomes: gray for a missing or mixed value, otherwise checked or unchecked as stored.
  CheckBox_FillGradientMirror->SetStateNoChange(
      !Common(u"GradientMirror") ? cbGrayed : Value(u"GradientMirror").ToBoolean() ? cbChecked : cbUnchecked);
  const std::pair<ThxColorCombo*, const char16_t*> colors[] = {{ColorCombo_FillGradientColor1, u"GradientFromColor"},
                                                               {ColorCombo_FillGradientColor2, u"GradientToColor"}};
  for (const auto& [combo, key] : colors) {
    combo->SetIsGrayed(!Common(key));
    if (Common(key)) combo->SetSelectedColor(static_cast<TColor>(Value(key).ToInt64()));
  }
}

void TFrame_InspectorFill::UpdateOpacityDisplay() {
  const bool shown = Common(u"Opacity");
  // The bars always need a position, so an unknown opacity puts them at 100; the empty box beside
  // them tells it from a real 100.
  const int opacity = shown ? static_cast<int>(Value(u"Opacity").ToInt64()) : 100;
  for (auto [track, spin] : {std::pair{TrackBar_FillOpacity, SpinEdit_FillOpacity},
                             std::pair{TrackBar_MediaOpacity, SpinEdit_MediaOpacity}}) {
    track->SetPositionNoChange(opacity);
    if (shown)
      spin->SetValueNoChange(track->Position());
    else
      spin->SetTextNoChange(u"");
  }
}

void TFrame_InspectorFill::UpdateMediaDisplay() {
  const bool page = Panel_Main->Enabled();
  const bool audio = (page && Has(u"VolumeValid")) || Has(u"RepeatingValid");
  // The panels are made usable or not before the buttons are selected, since the selections below
  // depend on whether their panel is enabled.
  TForm_Inspector::SetPanelUsable(Panel_Audio, audio);
  TForm_Inspector::SetPanelUsable(Panel_Repeating, page && Has(u"RepeatingValid"));
  TForm_Inspector::SetPanelUsable(Panel_AspectRatio, page && Has(u"AspectRatio"));
  TForm_Inspector::SetPanelUsable(Panel_Volume, audio && Has(u"VolumeValid"));

  // A mixed title leaves the combo blank, an empty or missing one reads "None", and "clips/a.mp4"
  // shows as "a.mp4".
  CustomCombo_FillMedia->SetTextNoChange(Mixed(u"Title") ? std::u16string()
                                         : !Value(u"Title").ToString().empty()
                                             ? FileNamePart(Value(u"Title").ToString())
                                             : std::u16string(u"None"));
  // -1 matches none of the Tags, so a mixed or missing value leaves every usage button unselected.
  SelectButtonByTag(Panel_MediaUsage,
                    page && Common(u"Interactive") ? (Value(u"Interactive").ToBoolean() ? 2 : 1) : -1);
  SelectButtonByTag(Panel_AspectRatio, Panel_AspectRatio->Enabled() && Common(u"AspectRatio")
                                           ? static_cast<int>(Value(u"AspectRatio").ToInt64())
                                           : -1);
  SelectButtonByTag(Panel_Repeating, Panel_Repeating->Enabled() && Common(u"RepeatingType")
                                         ? static_cast<int>(Value(u"RepeatingType").ToInt64())
                                         : -1);
  // A definite state needs both Mute and InternalMute, each with one value; either being true
  // ticks the box. Mute false with InternalMute true therefore shows a tick, while a missing
  // InternalMute shows gray.
  if (!audio)
    CheckBox_Mute->SetStateNoChange(cbUnchecked);
  else if (Mixed(u"Mute") || Mixed(u"InternalMute") || !Has(u"Mute"))
    CheckBox_Mute->SetStateNoChange(cbGrayed);
  else if (Has(u"InternalMute"))
    CheckBox_Mute->SetStateNoChange(Value(u"Mute").ToBoolean() || Value(u"InternalMute").ToBoolean() ? cbChecked
                                                                                                     : cbUnchecked);
  else
    CheckBox_Mute->SetStateNoChange(cbGrayed);
  if (audio && Common(u"Volume")) {
    TrackBar_Volume->SetPositionNoChange(static_cast<int>(Value(u"Volume").ToInt64()));
    // The box copies the bar's position, so a stored volume outside the bar's range cannot make
    // the two disagree.
    SpinEdit_Volume->SetValueNoChange(TrackBar_Volume->Position());
  } else {
    TrackBar_Volume->SetPositionNoChange(100);
    SpinEdit_Volume->SetTextNoChange(u"");
  }
  if (Common(u"Rotation")) {
    SpinEdit_FillRotate->SetValueNoChange(static_cast<int>(Value(u"Rotation").ToInt64()));
    SpinDial_FillRotate->SetAngle(SpinEdit_FillRotate->Value());
  } else {
    SpinEdit_FillRotate->SetTextNoChange(u"");
    SpinDial_FillRotate->SetAngle(0);
  }
  // Has to come after the selections above, because the implied buttons depend on the selected
  // usage.
  PaintImpliedChoice();
}

ThxSpeedButton* TFrame_InspectorFill::ImpliedAspectButton() const {
  // Only a common value of 0, AUTO, implies anything; an explicit aspect is shown by its own
  // selected button.
  if (!Panel_AspectRatio->Enabled() || !Common(u"AspectRatio") || Value(u"AspectRatio").ToInt64() != 0) return nullptr;
  if (!Button_MediaUsageBackground->Selected() && !Button_MediaUsageForeground->Selected()) return nullptr;
  // Under AUTO, foreground media keeps its proportions and background media is stretched. With
  // neither usage selected, the line above has already returned null.
  return Button_MediaUsageForeground->Selected() ? Button_AspectMaintain : Button_AspectStretch;
}

ThxSpeedButton* TFrame_InspectorFill::ImpliedRepeatingButton() const {
  if (!Panel_Repeating->Enabled() || !Common(u"RepeatingType") || Value(u"RepeatingType").ToInt64() != 0)
    return nullptr;
  if (!Button_MediaUsageBackground->Selected() && !Button_MediaUsageForeground->Selected()) return nullptr;
  // Under AUTO, background media repeats and foreground media does not.
  return Button_MediaUsageForeground->Selected() ? Button_RepeatingOff : Button_RepeatingOn;
}

void TFrame_InspectorFill::PaintImpliedChoice() {
  // A change of usage moves the implied choice without touching these buttons themselves, so they
  // have to be told to repaint.
  for (ThxSpeedButton* b : {Button_AspectMaintain, Button_AspectStretch, Button_AspectZoom, Button_RepeatingOn,
                            Button_RepeatingOff})
    b->Invalidate();
}

}  // namespace zv
