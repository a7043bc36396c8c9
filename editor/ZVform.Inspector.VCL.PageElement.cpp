// The inspector's element pages: Element, Fill, Border, Shadow, Reflection
// and Media, with the style presets of the shadow and reflection popups and
// the media page's button groups and implied choice.
#include <algorithm>

#include "HX.Colors.h"
#include "HX.PropertySet.h"
#include "HX.ThemeColors.VCL.h"
#include "HX.ThemeColors.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.CustomCombo.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "HXctrl.SpinEdit.VCL.h"
#include "HXctrl.TrackBar.VCL.h"
#include "ZV.Presentations.h"
#include "ZVform.Inspector.VCL.h"
#include "ZVframe.InspectorFill.VCL.h"
#include "ZVframe.InspectorReflectionSelector.VCL.h"
#include "ZVframe.InspectorShadowSelector.VCL.h"

namespace zv {

namespace {

// Makes a borderless strip that takes its parent's colour. Controls inside are placed relative to
// the strip, so BuildElementPages starts a separate counter at 0 for them. Keeping dependent rows
// in a strip lets the Update methods switch them as a unit through SetPanelUsable.
ThxPanel* SubPanel(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name, int Top, int Height) {
  auto* panel = new ThxPanel(Owner);
  panel->SetName(Name);
  panel->SetParent(Parent);
  panel->SetBevelOuter(bvNone);
  panel->SetParentColor(true);
  panel->SetBounds(0, Top, 360, Height);
  return panel;
}

// Tag is the value the button stands for and also its column: tag 0 starts at x 120, tag 3 at 120
// + 3 * 58 = 294 and ends at 350, inside the 360 wide strip. A tag of 4 would start at 352 and run
// past the edge. The groups share group index 1 and have a panel each.
ThxSpeedButton* GroupButton(ThxComponent* Owner, ThxPanel* Group, const char16_t* Name, const char16_t* Caption,
                            int Tag) {
  auto* button = new ThxSpeedButton(Owner);
  button->SetName(Name);
  button->SetParent(Group);
  button->SetCaption(Caption);

  button->Tag = Tag;
  button->SetGroupIndex(1);
  button->SetBounds(120 + Tag * 58, 2, 56, 22);
  return button;
}

// Returns a combo with no items and no handler yet. The caller gives it an OnDropDown that opens a
// picker frame, and the page's Update method writes its text, so the text displays the style and
// is not an input.
ThxCustomCombo* StyleCombo(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name, int Top) {
  auto* label = new ThxLabel(Owner);
  label->SetParent(Parent);
  label->SetCaption(u"Style");
  label->SetBounds(8, Top + 3, 100, 18);
  auto* combo = new ThxCustomCombo(Owner);
  combo->SetName(Name);
  combo->SetParent(Parent);
  combo->SetBounds(120, Top + 2, 160, 22);
  return combo;
}

}  // namespace

// Must run before the Update methods, which use the panels and combos made here without testing
// them for null. top is the running offset on the page; BuildRows moves it by 30 for a row it
// makes, while strips made with SubPanel need it moved by hand. The subspan indexes rely on the
// order of the rows in the tables.
void TForm_Inspector::BuildElementPages() {
  std::span<const ThxInspectorSectionRow> element = InspectorElementRows();
  int top = 8;
  BuildRows(Panel_Element, element.subspan(0, 1), top);
  // The second element row gets a strip of its own so that it can be hidden without touching its
  // neighbours. The strip starts hidden but its 30 pixels stay reserved, so the rows below keep
  // their place when it is shown.
  Panel_ElementStatic = SubPanel(this, Panel_Element, u"Panel_ElementStatic", top, 30);
  int inner = 0;
  BuildRows(Panel_ElementStatic, element.subspan(1, 1), inner);
  Panel_ElementStatic->SetVisible(false);
  top += 30;
  BuildRows(Panel_Element, element.subspan(2), top);
  // The first argument is the page number, the same one PageEnabled and RefreshPageThemeButtons
  // take: 6 element, 7 fill, 8 border, 9 shadow, 10 reflection, 16 media. The numbers have to
  // agree for the buttons to be refreshed with their page.
  AddThemeButtons(6, Panel_Element, top + 8, {u"Element"}, u"Button_ApplyElement", u"Button_ResetElement");

  Frame_InspectorFillElement = new TFrame_InspectorFill(this);
  Frame_InspectorFillElement->SetName(u"Frame_InspectorFillElement");
  Frame_InspectorFillElement->SetParent(Panel_ElementFill);
  Frame_InspectorFillElement->SetBounds(0, 0, 360, 320);
  AddThemeButtons(7, Panel_ElementFill, 330, {u"Background"}, u"Button_ApplyElementFill", u"Button_ResetElementFill");

  top = 8;
  std::span<const ThxInspectorSectionRow> border = InspectorBorderRows();
  BuildRows(Panel_ElementStroke, border.subspan(0, 1), top);
  Panel_ElementBorderAdvanced = SubPanel(this, Panel_ElementStroke, u"Panel_ElementBorderAdvanced", top, 130);
  inner = 0;
  BuildRows(Panel_ElementBorderAdvanced, border.subspan(1), inner);
  // top still marks the strip's upper edge here and inner is the height its rows really used, so
  // the buttons follow the last row and not the strip's fixed height. With 3 rows inner is 90 and
  // the buttons sit at top + 98.
  AddThemeButtons(8, Panel_ElementStroke, top + inner + 8, {u"Border"}, u"Button_ApplyElementBorder",
                  u"Button_ResetElementBorder");

  top = 8;
  ComboBox_ElementShadowSelector = StyleCombo(this, Panel_ElementShadow, u"ComboBox_ElementShadowSelector", top);
  // The picker lives just for this call: it is deleted as soon as ShowPopup returns, so whatever
  // shows it must have finished with it by then. The choice arrives through OnSelect, and the
  // empty OnPreview leaves the selection unchanged until a style is picked.
  ComboBox_ElementShadowSelector->OnDropDown = [this](ThxCustomCombo*) {
    auto* picker = new TFrame_InspectorShadowSelector(this);
    picker->OnPreview = [](ThxComponent*, int) {};
    picker->OnSelect = [this](ThxComponent*, int ID) { ShadowStyleSelect(ID); };
    ShowPopup(picker, ComboBox_ElementShadowSelector);
    delete picker;
  };
  top += 30;
  Panel_ElementShadowAdvanced = SubPanel(this, Panel_ElementShadow, u"Panel_ElementShadowAdvanced", top, 160);
  inner = 0;
  // Row 0 is left out because the style combo above takes its place. UpdateShadowPage still passes
  // the whole table, and RefreshRows skips a row that has no controls.
  BuildRows(Panel_ElementShadowAdvanced, InspectorShadowRows().subspan(1), inner);
  AddThemeButtons(9, Panel_ElementShadow, top + inner + 8, {u"Shadow"}, u"Button_ApplyElementShadow",
                  u"Button_ResetElementShadow");

  top = 8;
  ComboBox_ElementReflectionSelector =
      StyleCombo(this, Panel_ElementReflection, u"ComboBox_ElementReflectionSelector", top);
  ComboBox_ElementReflectionSelector->OnDropDown = [this](ThxCustomCombo*) {
    auto* picker = new TFrame_InspectorReflectionSelector(this);
    picker->OnPreview = [](ThxComponent*, int) {};
    picker->OnSelect = [this](ThxComponent*, int ID) { ReflectionStyleSelect(ID); };
    ShowPopup(picker, ComboBox_ElementReflectionSelector);
    delete picker;
  };
  top += 30;
  Panel_ElementReflectionAdvanced =
      SubPanel(this, Panel_ElementReflection, u"Panel_ElementReflectionAdvanced", top, 130);
  inner = 0;
  BuildRows(Panel_ElementReflectionAdvanced, InspectorReflectionRows().subspan(1), inner);
  AddThemeButtons(10, Panel_ElementReflection, top + inner + 8, {u"Reflection"}, u"Button_ApplyElementReflection",
                  u"Button_ResetElementReflection");

  // Media page.
  top = 8;
  auto* name = new ThxLabel(this);
  name->SetParent(Panel_Media);
  name->SetCaption(u"Name");
  name->SetBounds(8, top + 3, 100, 18);
  Edit_ElementFileName = new ThxEdit(this);
  Edit_ElementFileName->SetName(u"Edit_ElementFileName");
  Edit_ElementFileName->SetParent(Panel_Media);
  Edit_ElementFileName->SetReadOnly(true);
  Edit_ElementFileName->SetBounds(120, top + 2, 220, 22);
  top += 30;
  Panel_MediaUsage = SubPanel(this, Panel_Media, u"Panel_MediaUsage", top, 28);
  // These tags start at 1, so the first column of the strip stays empty. UpdateMediaPage and
  // MediaButtonSelect both rely on 1 meaning background (Interactive false) and 2 meaning
  // foreground (Interactive true).
  GroupButton(this, Panel_MediaUsage, u"Button_MediaUsageBackground", u"Background", 1);
  GroupButton(this, Panel_MediaUsage, u"Button_MediaUsageForeground", u"Foreground", 2);
  top += 30;
  Panel_AspectRatio = SubPanel(this, Panel_Media, u"Panel_AspectRatio", top, 28);
  // Here and in the repeating group the tag is the byte stored in the field, and 0 is AUTO. The
  // two Implied methods test for that 0, so the tags cannot be renumbered for layout alone.
  GroupButton(this, Panel_AspectRatio, u"Button_AspectAuto", u"AUTO", 0);
  GroupButton(this, Panel_AspectRatio, u"Button_AspectMaintain", u"maintain", 1);
  GroupButton(this, Panel_AspectRatio, u"Button_AspectStretch", u"stretch", 2);
  GroupButton(this, Panel_AspectRatio, u"Button_AspectZoom", u"zoom", 3);
  top += 30;
  Panel_Repeating = SubPanel(this, Panel_Media, u"Panel_Repeating", top, 28);
  GroupButton(this, Panel_Repeating, u"Button_RepeatingAuto", u"AUTO", 0);
  GroupButton(this, Panel_Repeating, u"Button_RepeatingOn", u"Repeat On", 1);
  GroupButton(this, Panel_Repeating, u"Button_RepeatingOff", u"Repeat Off", 2);
  top += 30;
  const std::pair<ThxPanel*, const char16_t*> groups[] = {
      {Panel_MediaUsage, u"Interactive"}, {Panel_AspectRatio, u"AspectRatio"}, {Panel_Repeating, u"RepeatingType"}};
  // Wires the speed buttons that are in the strips at this moment; one added after this loop would
  // have no handler. The field name and the button are captured by value because the handler
  // outlives the loop variables.
  for (const auto& [group, field] : groups)
    for (int i = 0; i < group->ControlCount(); ++i)
      if (auto* button = dynamic_cast<ThxSpeedButton*>(group->Controls(i))) {
        const std::u16string f = field;
        button->OnSelect = [this, f, button](ThxComponent*) { MediaButtonSelect(f, static_cast<int>(button->Tag)); };
      }
  // These four are the buttons an AUTO setting can stand for, so they need the fainter marking.
  // The loop has to follow the GroupButton calls, as the lookup result is used without a null
  // test. The condition is evaluated at paint time and so follows later changes of the selection.
  for (const char16_t* name : {u"Button_AspectMaintain", u"Button_AspectStretch", u"Button_RepeatingOn", u"Button_RepeatingOff"}) {
    auto* button = static_cast<ThxSpeedButton*>(FindPageControl(name));
    PaintImpliedChoice(button, [this, button] {
      return button == ImpliedMediaAspectButton() || button == ImpliedMediaRepeatingButton();
    });
  }
  // UpdateMediaPage refreshes rows 3 and 5 by the same indexes, so a reordered media table needs
  // both places changed. Those two rows sit in strips because their use depends on separate keys,
  // Opacity and VolumeValid.
  std::span<const ThxInspectorSectionRow> media = InspectorMediaRows();
  Panel_MediaOpacity = SubPanel(this, Panel_Media, u"Panel_MediaOpacity", top, 30);
  inner = 0;
  BuildRows(Panel_MediaOpacity, media.subspan(3, 1), inner);
  top += 30;
  BuildRows(Panel_Media, media.subspan(4, 1), top);
  Panel_MediaVolume = SubPanel(this, Panel_Media, u"Panel_MediaVolume", top, 30);
  inner = 0;
  BuildRows(Panel_MediaVolume, media.subspan(5, 1), inner);
  top += 30;
  AddThemeButtons(16, Panel_Media, top + 8, {u"Foreground"}, u"Button_ApplyForeground", u"Button_ResetForeground");
}

// The strip's own Enabled flag is also read back as state: UpdateMediaPage and the Implied methods
// ask the media strips whether their setting applies. Disabling just the controls inside would
// make those answers wrong.
void TForm_Inspector::SetPanelUsable(ThxWinControl* Panel, bool Usable) {
  Panel->SetEnabled(Usable);
  SetControlsEnabled(Panel, Usable);
}

// Replaces the button's selection drawing with a handler that asks Implied at paint time. Implied
// is copied into the handler, so whatever it points to must live as long as the button. An empty
// function is allowed and gives the normal drawing.
void TForm_Inspector::PaintImpliedChoice(ThxSpeedButton* Button, std::function<bool()> Implied) {
  Button->SetStyle(bsCustom);
  Button->OnDrawSelection = [Implied](ThxCustomButtonBase*, ThxCanvas& Canvas, const TRect& Rect,
                                      const ThxThemeState& State, TColor& TextColor) {
    // A real selection wins over an implied one. The implied look is a gradient from 0.90 to 0.85
    // of the button face, and TextColor stays as the caller passed it. Without an active colour
    // item the face falls back to a fixed colour made opaque.
    if (!State.Selected && Implied && Implied()) {
      const ThxThemeColorItem* item = ThemeColors().ActiveColorItem();
      const TAlphaColor face = item ? item->ButtonFace : ColorToOpaqueAlphaColor(ColorToRGB(0x8000000F));
      ThemeColors().hxDrawSelectionGradient(Canvas, Rect, State, ScaleAlphaColor(face, 0.90),
                                            ScaleAlphaColor(face, 0.85));
      return;
    }
    ThemeColors().hxDrawSelection(Canvas, Rect, TextColor, State);
  };
}

// A handler in OnPopupFrame replaces the normal popup completely. Either way the call has to last
// until the popup is done, because the drop-down handlers delete the frame right after it.
void TForm_Inspector::ShowPopup(TFrame_BasePopup* Frame, ThxControl* Under) {
  if (OnPopupFrame)
    OnPopupFrame(Frame, Under);
  else
    PopupFrame(this, Frame, Under);
}

// ---- Refresh -------------------------------------------------------------------------

void TForm_Inspector::UpdateElementPage(ThxPropertySet* StyleProperties) {
  // StyleProperties may be null; enabled is then false and the lookup below is not reached.
  const bool enabled = PageEnabled(6) && StyleProperties;
  RefreshRows(InspectorElementRows(), enabled);
  const ThxRowControls* staticBox = ControlsOf(u"CheckBox_ElementStatic");
  // When IsThemeType is set, the static box is switched off and shown unchecked whatever value is
  // stored. This has to follow RefreshRows, which would otherwise put the stored value back.
  if (staticBox && enabled && StyleProperties &&
      StyleValue(*StyleProperties, u"Element", u"IsThemeType", ThxVariant::Bool(false)).ToBoolean()) {
    staticBox->Main->SetEnabled(false);
    static_cast<ThxCheckBox*>(staticBox->Main)->SetStateNoChange(cbUnchecked);
  }
  RefreshPageThemeButtons(6);
}

void TForm_Inspector::UpdateBorderPage(ThxPropertySet* StyleProperties) {
  const bool enabled = PageEnabled(8) && StyleProperties;
  // The detail rows stay usable for a mixed style, since part of the selection may have a border.
  // The test on enabled comes first because it also guards the dereference of StyleProperties.
  const bool advanced = enabled && (StyleMixed(*StyleProperties, u"Border", u"Style") ||
                                    StyleValue(*StyleProperties, u"Border", u"Style", ThxVariant::Int(0)).ToInt64() != 0);
  SetPanelUsable(Panel_ElementBorderAdvanced, advanced);
  RefreshRows(InspectorBorderRows(), advanced);
  if (const ThxRowControls* c = ControlsOf(u"ComboBox_ElementBorderSelector")) {
    // RefreshRows has just treated this combo as an ordinary row under the narrower advanced flag,
    // so its index is set again here. Style 0 must show entry 0 although advanced is false then, a
    // nonzero style shows as entry 1, and a mixed or disabled one as -1.
    int index = -1;
    if (enabled && !StyleMixed(*StyleProperties, u"Border", u"Style"))
      index = StyleValue(*StyleProperties, u"Border", u"Style", ThxVariant::Int(0)).ToInt64() != 0 ? 1 : 0;
    static_cast<ThxComboBox*>(c->Main)->SetItemIndex(index);
  }
  RefreshPageThemeButtons(8);
}

void TForm_Inspector::UpdateShadowPage(ThxPropertySet* StyleProperties) {
  const bool enabled = PageEnabled(9) && StyleProperties;
  // mixed and on test the pointer themselves because they are worked out even when the page is
  // disabled. For a mixed selection the combo text is empty while the detail rows stay usable, so
  // an empty combo does not by itself mean a disabled page.
  const bool mixed = StyleProperties && StyleMixed(*StyleProperties, u"Shadow", u"Enabled");
  const bool on = StyleProperties && StyleValue(*StyleProperties, u"Shadow", u"Enabled", ThxVariant::Bool(false)).ToBoolean();
  const bool advanced = enabled && (mixed || on);
  SetPanelUsable(Panel_ElementShadowAdvanced, advanced);
  RefreshRows(InspectorShadowRows(), advanced);
  ComboBox_ElementShadowSelector->SetTextNoChange(mixed || !enabled ? u"" : on ? u"Enabled" : u"None");
  RefreshPageThemeButtons(9);
}

void TForm_Inspector::UpdateReflectionPage(ThxPropertySet* StyleProperties) {
  const bool enabled = PageEnabled(10) && StyleProperties;
  const bool mixed = StyleProperties && StyleMixed(*StyleProperties, u"Reflection", u"Enabled");
  const bool on =
      StyleProperties && StyleValue(*StyleProperties, u"Reflection", u"Enabled", ThxVariant::Bool(false)).ToBoolean();
  // Follows the shadow page's rule: if one selected element has a reflection and another has none,
  // Enabled is mixed, the combo goes blank and the detail rows can still be edited.
  const bool advanced = enabled && (mixed || on);
  SetPanelUsable(Panel_ElementReflectionAdvanced, advanced);
  RefreshRows(InspectorReflectionRows(), advanced);
  ComboBox_ElementReflectionSelector->SetTextNoChange(mixed || !enabled ? u"" : on ? u"Enabled" : u"None");
  RefreshPageThemeButtons(10);
}

void TForm_Inspector::UpdateElementFillPage(ThxPropertySet* StyleProperties) {
  RefreshPageThemeButtons(7);
  // The fill frame refreshes its own controls. It is handed the possibly null properties together
  // with a flag that is false whenever they are null.
  Frame_InspectorFillElement->UpdateUI(CurrentPresentation(), StyleProperties, PageEnabled(7) && StyleProperties);
}

void TForm_Inspector::UpdateMediaPage(ThxPropertySet* StyleProperties) {
  const bool enabled = PageEnabled(16) && StyleProperties;
  // has answers false on a disabled page or with null properties. The strips are set first because
  // the calls below read their Enabled flag instead of asking for the keys again.
  auto has = [&](const char16_t* Key) { return enabled && StyleHas(*StyleProperties, u"Foreground", Key); };
  SetPanelUsable(Panel_MediaOpacity, has(u"Opacity"));
  SetPanelUsable(Panel_Repeating, has(u"RepeatingValid"));
  SetPanelUsable(Panel_AspectRatio, has(u"AspectRatio"));
  SetPanelUsable(Panel_MediaVolume, has(u"VolumeValid"));
  Edit_ElementFileName->SetTextNoChange(enabled ? StyleValue(*StyleProperties, u"Foreground", u"Title", ThxVariant::Text(u"")).ToString()
                                                : u"");
  ShowButtonGroup(Panel_MediaUsage, u"Foreground", u"Interactive", enabled);
  // Interactive is a boolean while the tags of this group are 1 and 2, so the value is mapped by
  // hand: true selects 2, false selects 1. A mixed selection does not reach the mapping.
  if (enabled && StyleCommon(*StyleProperties, u"Foreground", u"Interactive"))
    SelectButtonByTag(Panel_MediaUsage,
                      StyleValue(*StyleProperties, u"Foreground", u"Interactive", {}).ToBoolean() ? 2 : 1);
  ShowButtonGroup(Panel_AspectRatio, u"Foreground", u"AspectRatio", Panel_AspectRatio->Enabled());
  ShowButtonGroup(Panel_Repeating, u"Foreground", u"RepeatingType", Panel_Repeating->Enabled());
  RefreshRows(InspectorMediaRows().subspan(3, 1), Panel_MediaOpacity->Enabled());
  RefreshRows(InspectorMediaRows().subspan(5, 1), Panel_MediaVolume->Enabled());
  if (const ThxRowControls* mute = ControlsOf(u"CheckBox_ForegroundMute")) {
    auto* box = static_cast<ThxCheckBox*>(mute->Main);
    box->SetEnabled(Panel_MediaVolume->Enabled());
    // The box sums up two fields: it is checked when Mute or InternalMute is true, and grey when
    // either is mixed or absent. Mute false with InternalMute true shows as checked. An enabled
    // strip implies non-null properties, because has decided its state earlier in this call.
    if (!Panel_MediaVolume->Enabled())
      box->SetStateNoChange(cbUnchecked);
    else if (StyleMixed(*StyleProperties, u"Foreground", u"Mute") ||
             StyleMixed(*StyleProperties, u"Foreground", u"InternalMute") ||
             !StyleHas(*StyleProperties, u"Foreground", u"Mute") ||
             !StyleHas(*StyleProperties, u"Foreground", u"InternalMute"))
      box->SetStateNoChange(cbGrayed);
    else
      box->SetStateNoChange(StyleValue(*StyleProperties, u"Foreground", u"Mute", {}).ToBoolean() ||
                                    StyleValue(*StyleProperties, u"Foreground", u"InternalMute", {}).ToBoolean()
                                ? cbChecked
                                : cbUnchecked);
  }
  // A change of Interactive can move the implied choice without altering a selected button in
  // these groups, so they are repainted by hand.
  for (ThxWinControl* group : {Panel_AspectRatio, Panel_Repeating}) group->Invalidate();
  RefreshPageThemeButtons(16);
}

// Finds the button that AUTO amounts to at present. The result is null when the strip is disabled,
// when AspectRatio or Interactive differs within the selection, or when AspectRatio is not 0. It
// reads FStyleProperties because it is called while painting, where no properties are passed in.
ThxCustomButton* TForm_Inspector::ImpliedMediaAspectButton() const {
  if (!FStyleProperties || !Panel_AspectRatio->Enabled() ||
      !StyleCommon(*FStyleProperties, u"Foreground", u"AspectRatio") ||
      !StyleCommon(*FStyleProperties, u"Foreground", u"Interactive") ||
      StyleValue(*FStyleProperties, u"Foreground", u"AspectRatio", {}).ToInt64() != 0)
    return nullptr;
  // Under AUTO, foreground media maintains its ratio and background media is stretched.
  const bool foreground = StyleValue(*FStyleProperties, u"Foreground", u"Interactive", {}).ToBoolean();
  return dynamic_cast<ThxCustomButton*>(FindPageControl(foreground ? u"Button_AspectMaintain" : u"Button_AspectStretch"));
}

// Same conditions as for the aspect ratio, but on RepeatingType. AUTO here implies Repeat Off for
// foreground and Repeat On for background media.
ThxCustomButton* TForm_Inspector::ImpliedMediaRepeatingButton() const {
  if (!FStyleProperties || !Panel_Repeating->Enabled() ||
      !StyleCommon(*FStyleProperties, u"Foreground", u"RepeatingType") ||
      !StyleCommon(*FStyleProperties, u"Foreground", u"Interactive") ||
      StyleValue(*FStyleProperties, u"Foreground", u"RepeatingType", {}).ToInt64() != 0)
    return nullptr;
  const bool foreground = StyleValue(*FStyleProperties, u"Foreground", u"Interactive", {}).ToBoolean();
  return dynamic_cast<ThxCustomButton*>(FindPageControl(foreground ? u"Button_RepeatingOff" : u"Button_RepeatingOn"));
}

// ---- Changes -------------------------------------------------------------------------

void TForm_Inspector::BorderStyleChange(int Index) {
  // An index of -1 means the combo has no choice, which must not be written as a style.
  if (Index < 0) return;
  // The lambda captures by reference, so RunChange has to run it before it returns. The local
  // properties are written first, the page is then refreshed from them, and the change is sent
  // last inside one scoped update.
  RunChange(true, u"Border Selection", u"Border Selection", [&] {
    // The style is reduced to off or on: an index of 2 would be written as 1. Position is written
    // as 1 along with it, also when the border is switched off.
    const uint8_t style = Index != 0 ? 1 : 0;
    if (FStyleProperties) {
      zv::WriteStyleValue(*FStyleProperties, u"Border", u"Style", dtByte, ThxVariant::Byte(style));
      zv::WriteStyleValue(*FStyleProperties, u"Border", u"Position", dtByte, ThxVariant::Byte(1));
    }
    UpdateBorderPage(FStyleProperties);
    ThxScopedUpdate update(FShowController);
    if (OnSetSelectedSectionValue) {
      OnSetSelectedSectionValue(this, u"Border", u"Style", dtByte, ThxVariant::Byte(style), false);
      OnSetSelectedSectionValue(this, u"Border", u"Position", dtByte, ThxVariant::Byte(1), false);
    }
  });
}

void TForm_Inspector::ShadowStyleSelect(int Index) {
  // An ID without a preset changes nothing. A preset writes Enabled, Angle and Offset and leaves
  // the other shadow fields as they are; one with Enabled false still writes its angle and offset.
  const std::optional<ThxShadowPreset> preset = ShadowPreset(Index);
  if (!preset) return;
  RunChange(true, u"Shadow Selection", u"Shadow Selection", [&] {
    if (FStyleProperties) {
      zv::WriteStyleValue(*FStyleProperties, u"Shadow", u"Enabled", dtBoolean, ThxVariant::Bool(preset->Enabled));
      zv::WriteStyleValue(*FStyleProperties, u"Shadow", u"Angle", dtInt, ThxVariant::Int(preset->Angle));
      zv::WriteStyleValue(*FStyleProperties, u"Shadow", u"Offset", dtInt, ThxVariant::Int(preset->Offset));
    }
    UpdateShadowPage(FStyleProperties);
    ThxScopedUpdate update(FShowController);
    if (OnSetSelectedSectionValue) {
      OnSetSelectedSectionValue(this, u"Shadow", u"Enabled", dtBoolean, ThxVariant::Bool(preset->Enabled), false);
      OnSetSelectedSectionValue(this, u"Shadow", u"Angle", dtInt, ThxVariant::Int(preset->Angle), false);
      OnSetSelectedSectionValue(this, u"Shadow", u"Offset", dtInt, ThxVariant::Int(preset->Offset), false);
    }
  });
}

void TForm_Inspector::ReflectionStyleSelect(int Index) {
  const std::optional<ThxReflectionPreset> preset = ReflectionPreset(Index);
  if (!preset) return;
  RunChange(true, u"Reflection Selection", u"Reflection Selection", [&] {
    // The same table feeds the local properties and the sent values, so the two cannot drift
    // apart. Size and Distance come from the preset, while Blur and Opacity are the same constants
    // whichever preset is chosen.
    const std::pair<const char16_t*, int> values[] = {{u"Size", preset->Size},
                                                      {u"Distance", preset->Distance},
                                                      {u"Blur", kReflectionPresetBlur},
                                                      {u"Opacity", kReflectionPresetOpacity}};
    if (FStyleProperties) {
      zv::WriteStyleValue(*FStyleProperties, u"Reflection", u"Enabled", dtBoolean, ThxVariant::Bool(preset->Enabled));
      for (const auto& [field, value] : values)
        zv::WriteStyleValue(*FStyleProperties, u"Reflection", field, dtInt, ThxVariant::Int(value));
    }
    UpdateReflectionPage(FStyleProperties);
    ThxScopedUpdate update(FShowController);
    if (OnSetSelectedSectionValue) {
      OnSetSelectedSectionValue(this, u"Reflection", u"Enabled", dtBoolean, ThxVariant::Bool(preset->Enabled), false);
      for (const auto& [field, value] : values)
        OnSetSelectedSectionValue(this, u"Reflection", field, dtInt, ThxVariant::Int(value), false);
    }
  });
}

void TForm_Inspector::MediaButtonSelect(const std::u16string& Field, int Tag) {
  // The media table supplies the value type, and the tag and caption for RunChange. A field with
  // no row does nothing; if two rows had the same field, the last would be used.
  const ThxInspectorSectionRow* row = nullptr;
  for (const ThxInspectorSectionRow& r : InspectorMediaRows())
    if (Field == r.Field) row = &r;
  if (!row) return;
  RunChange(true, row->Tag, row->Caption, [&] {
    // Usage tags map to a boolean, 2 to true and 1 to false. For the other fields the tag is
    // stored as it is, so zoom writes the byte 3.
    const ThxVariant value = Field == u"Interactive" ? ThxVariant::Bool(Tag == 2) : ThxVariant::Byte(static_cast<uint8_t>(Tag));
    SetElementSectionValue(u"Foreground", Field, row->Type, value);
  });
  // Repaints the groups whose implied choice depends on Interactive: choosing Foreground under
  // AUTO moves the mark from stretch to maintain with no click in that group.
  for (ThxWinControl* group : {Panel_AspectRatio, Panel_Repeating}) group->Invalidate();
}

}  // namespace zv
