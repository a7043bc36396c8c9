// The table-driven part of the inspector's pages: the controls of the page
// tables' rows, their refresh by the mixed-value rules, their changes
// through the section setters, and the by-name access the tests and the
// probe use.
#include <algorithm>
#include <cmath>

#include "HX.AdvEditAttributes.h"
#include "HX.PropertySet.h"
#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.ColorCombo.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "HXctrl.RadioButton.VCL.h"
#include "HXctrl.SpinEdit.VCL.h"
#include "HXctrl.TimeEdit.VCL.h"
#include "HXctrl.TrackBar.VCL.h"
#include "ZV.Presentations.h"
#include "ZVform.Inspector.VCL.h"
#include "ZVframe.ColorPicker.VCL.h"

namespace zv {

namespace {

// BuildRows and BuildAttributeRows advance by this for a row they make. The element pages use
// single-row strips of 30 and literal steps of 30, so a new height has to be changed there too.
constexpr int kRowHeight = 30;
constexpr int kLabelLeft = 8;
// Left edge of the value column. The style combos and button groups of the element pages start at
// a literal 120, so the two have to stay equal for the columns to line up.
constexpr int kControlLeft = 120;

// Derives a label from a field name, so Top_Margin would read Top Margin. Field names are thus
// visible to the user, and renaming one changes its label.
std::u16string LabelOf(const char16_t* Field) {
  std::u16string text = Field;
  std::replace(text.begin(), text.end(), u'_', u' ');
  return text;
}

// Wraps a control's number in the type its field is stored as. The narrowing casts do not check
// the range: 300 as a byte would become 44. SectionRowChange therefore holds the value to the
// row's limits before calling this.
ThxVariant VariantOf(ThxFieldType Type, int64_t Value) {
  switch (Type) {
    case dtBoolean: return ThxVariant::Bool(Value != 0);
    case dtByte: return ThxVariant::Byte(static_cast<uint8_t>(Value));
    case dtInt64: return ThxVariant::Int64(Value);
    default: return ThxVariant::Int(static_cast<int32_t>(Value));
  }
}

// Decides which setter SectionRowChange uses. Rotation is the exception to watch: its section is
// Foreground, yet it goes to the text setter, while the other Foreground fields go to the element
// setter.
bool IsTextSection(const std::u16string& Section, const std::u16string& Field) {
  return Section == u"Text_Margins" || Section == u"Text_Format" || Section == u"Text_Layout" ||
         (Section == u"Foreground" && Field == u"Rotation");
}

bool IsSlideSection(const std::u16string& Section) {
  return Section == u"SlideAdvance" || Section == u"TransitionIn";
}

// Changes in these sections go straight to SetElementSectionValue with no RunChange around them in
// SectionRowChange, so the row's tag and caption are not used for them there.
bool OwnSequence(const std::u16string& Section) {
  return Section == u"Border" || Section == u"Shadow" || Section == u"Reflection";
}

// Splits at the bars, keeping empty pieces: "A|B" gives two items, "A|" gives A and an empty one,
// and an empty text gives a single empty item. Items must not be null; BuildRows skips combo rows
// that have none.
std::vector<std::u16string> SplitItems(const char16_t* Items) {
  std::vector<std::u16string> out(1);
  for (const char16_t* c = Items; *c; ++c) {
    if (*c == u'|')
      out.emplace_back();
    else
      out.back() += *c;
  }
  return out;
}

// Accepts a whole number with blanks around it and nothing else: "12px" and an empty text give no
// value. Base 0 lets strtoll read prefixes, so "0x10" is 16 and "010" is 8. A number too large for
// 64 bits is held at the limit rather than refused.
std::optional<int64_t> ParseNumber(const std::u16string& Text) {
  const std::string s = Utf16ToUtf8(Trim(Text));
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  const long long v = std::strtoll(s.c_str(), &end, 0);
  if (end == s.c_str() || *end != 0) return std::nullopt;
  return v;
}

}  // namespace

// An entry comes from a section row or an attribute row, so one of its two row pointers is null
// and the name is taken from the other. Names are compared by content and the first match wins.
// The result points into FRowControls and should not be kept while rows are still being added.
const TForm_Inspector::ThxRowControls* TForm_Inspector::ControlsOf(const char16_t* Control) const {
  for (const ThxRowControls& c : FRowControls) {
    const char16_t* name = c.Row ? c.Row->Control : c.Attribute->Control;
    if (std::u16string_view(name) == Control) return &c;
  }
  return nullptr;
}

// The controls of one row of either kind; Change gets the control's value.
void TForm_Inspector::MakeRowControls(ThxPanel* Page, const ThxRowDef& Def, int Top, ThxRowControls& Controls) {
  // The handlers below outlive Def, which is a local of the calling Build method, so they capture
  // this copy of the change function and not Def itself.
  const std::function<void(int64_t)> change = Def.Change;
  // Check boxes and radio buttons carry their own caption and start in the label column, so they
  // get no separate label.
  if (Def.Kind != ThxInspectorRowKind::irkCheck && Def.Kind != ThxInspectorRowKind::irkRadio)
    Place<ThxLabel>(this, Page, nullptr, kLabelLeft, Top + 3, kControlLeft - kLabelLeft - 4, 18)
        ->SetCaption(Def.Label);
  auto spinEdit = [&](const char16_t* Name, int Left) {
    auto* spin = Place<ThxSpinEdit>(this, Page, Name, Left, Top + 2, 64);
    spin->SetMinValue(Def.Min);
    spin->SetMaxValue(Def.Max);
    spin->SetWrap(Def.Kind == ThxInspectorRowKind::irkAngle);
    spin->OnChange = [change, spin](ThxComponent*) {
      // An empty edit is how ShowNumber displays a value that is mixed or not available. Clearing
      // the text must therefore not write a number to the selection.
      if (!Trim(spin->Text()).empty()) change(spin->Value());
    };
    return spin;
  };
  switch (Def.Kind) {
    case ThxInspectorRowKind::irkPair: {
      auto* track = Place<ThxTrackBar>(this, Page, Def.Control, kControlLeft, Top, 180, 26);
      track->SetMin(Def.Min);
      track->SetMax(Def.Max);
      // The track and its spin edit report through the same change function and do not set each
      // other here; ShowNumber brings them in line on a refresh.
      track->OnChange = [change, track](ThxControl*) { change(track->Position()); };
      HookSliderDrag(track);
      Controls.Main = track;
      if (Def.Partner) Controls.Partner = spinEdit(Def.Partner, kControlLeft + 186);
      break;
    }
    case ThxInspectorRowKind::irkSpin:
    case ThxInspectorRowKind::irkAngle: {
      Controls.Main = spinEdit(Def.Control, kControlLeft);
      // A plain spin row leaves Partner null, which ShowNumber relies on to tell that there is no
      // dial to set.
      if (Def.Kind != ThxInspectorRowKind::irkAngle) break;
      auto* dial = Place<ThxSpinDial>(this, Page, Def.Partner, kControlLeft + 70, Top - 2, 30, 30);
      dial->Indicator().SetImageName(u"angle_divet_off");
      dial->OnChange = [change, dial](ThxComponent*) { change(dial->Angle()); };
      // The lock taken on press is released by the OnMouseUp handler, so the two have to stay a
      // pair. Changes made while the dial is turned still go through OnChange; the image name
      // marks the pressed state.
      dial->OnMouseDown = [this, dial](ThxControl*, TMouseButton, TShiftState, int, int) {
        dial->Indicator().SetImageName(u"angle_divet_on");
        LockShowUpdate();
      };
      dial->OnMouseUp = [this, dial](ThxControl*, TMouseButton, TShiftState, int, int) {
        dial->Indicator().SetImageName(u"angle_divet_off");
        UnLockShowUpdate();
      };
      Controls.Partner = dial;
      break;
    }
    case ThxInspectorRowKind::irkCheck: {
      auto* box = Place<ThxCheckBox>(this, Page, Def.Control, kLabelLeft, Top + 2, 300, 20);
      box->SetCaption(Def.Caption);
      box->OnClick = [change, box](ThxComponent*) { change(box->Checked() ? 1 : 0); };
      Controls.Main = box;
      break;
    }
    case ThxInspectorRowKind::irkRadio: {
      auto* radio = Place<ThxRadioButton>(this, Page, Def.Control, kLabelLeft, Top + 2, 300, 20);
      radio->SetCaption(Def.Min == 0 ? u"Do not auto size text" : u"Resize text to fit element");
      // In a radio row Min is not a lower limit but the value this button stands for, which also
      // picks its caption: 0 for no auto size, otherwise resize. The handler tests Checked so that
      // a button that is not checked does not write its value.
      const int value = Def.Min;
      radio->OnClick = [change, radio, value](ThxComponent*) {
        if (radio->Checked()) change(value);
      };
      Controls.Main = radio;
      break;
    }
    case ThxInspectorRowKind::irkCombo: {
      auto* combo = Place<ThxComboBox>(this, Page, Def.Control, kControlLeft, Top + 2, 160);
      combo->SetStyle(csDropDownList);
      // The item's index is the value written, so the order of the names in the table must match
      // the stored numbers. An index of -1, shown for a mixed value, is not passed on.
      for (const std::u16string& item : SplitItems(Def.Items)) combo->Items().Add(item);
      combo->OnChange = [change, combo](ThxCustomCombo*) {
        if (combo->ItemIndex() >= 0) change(combo->ItemIndex());
      };
      Controls.Main = combo;
      break;
    }
    case ThxInspectorRowKind::irkColor: {
      auto* combo = Place<ThxColorCombo>(this, Page, Def.Control, kControlLeft, Top + 2, 70);
      // The handler keeps these raw pointers, so the lists, which the form owns, must outlive the
      // combo. The empty preview function means that the change function runs just for the colour
      // finally chosen.
      ThxColorList *theme = Def.ThemeColors, *recent = Def.RecentColors;
      combo->OnDropDown = [this, change, combo, theme, recent](ThxCustomCombo*) {
        PopupColorPicker(this, combo, combo->SelectedColor(), false, theme, recent, [](void*, int, TColor) {},
                         [change](void*, int, TColor Color) { change(static_cast<int32_t>(Color)); });
      };
      Controls.Main = combo;
      break;
    }
    case ThxInspectorRowKind::irkTime: {
      auto* time = Place<ThxTimeEdit>(this, Page, Def.Control, kControlLeft, Top + 2, 120);
      time->OnChange = [change, time](ThxComponent*) { change(time->Milliseconds()); };
      Controls.Main = time;
      break;
    }
    default: break;
  }
}

// Top is moved by 30 for a row whose controls are made here and left alone for the others: from 8,
// three rows of which one is skipped end at 68. The handlers and FRowControls keep pointers to the
// rows, so the table behind the span must outlive the form.
ThxPanel* TForm_Inspector::BuildRows(ThxPanel* Page, std::span<const ThxInspectorSectionRow> Rows, int& Top) {
  for (const ThxInspectorSectionRow& row : Rows) {
    // Rows whose controls another part of the page makes (the style
    // selectors, the media buttons, the transition controls) are skipped.
    if (row.Kind == ThxInspectorRowKind::irkButtons) continue;
    if (row.Kind == ThxInspectorRowKind::irkCombo && !row.Items) continue;
    const ThxInspectorSectionRow* r = &row;
    // A control that already exists under the row's name keeps its place and gets no label, and
    // Top does not move. It is registered without a partner, and so can still be refreshed with
    // the other rows.
    if (auto* existing = dynamic_cast<ThxWinControl*>(FindComponent(row.Control))) {
      // The form made this control; the row gives it its change.
      if (auto* track = dynamic_cast<ThxTrackBar*>(existing))
        track->OnChange = [this, r, track](ThxControl*) { SectionRowChange(*r, track->Position()); };
      else if (auto* box = dynamic_cast<ThxCheckBox*>(existing))
        box->OnClick = [this, r, box](ThxComponent*) { SectionRowChange(*r, box->Checked() ? 1 : 0); };
      else if (auto* time = dynamic_cast<ThxTimeEdit*>(existing))
        time->OnChange = [this, r, time](ThxComponent*) { SectionRowChange(*r, time->Milliseconds()); };
      FRowControls.push_back({r, nullptr, existing, nullptr});
      continue;
    }
    // There are two sets of colour lists for section rows: Border has its own, and rows of the
    // other sections share the shadow's.
    const bool border = std::u16string_view(row.Section) == u"Border";
    ThxRowDef def{row.Control, row.Partner, row.Kind, row.Min, row.Max, row.Caption, LabelOf(row.Field), row.Items,
                    border ? FElementBorderThemeColors.get() : FElementShadowThemeColors.get(),
                    border ? FElementBorderRecentColors.get() : FElementShadowRecentColors.get(),
                    [this, r](int64_t Value) {
                      // The slide advance delay has a change method of its own. ChangeControl
                      // makes the same exception by control name, so a change to this rule has to
                      // be made in both places.
                      if (r->Kind == ThxInspectorRowKind::irkTime && std::u16string_view(r->Field) == u"Delay")
                        SlideAdvanceDelayChange(static_cast<uint32_t>(Value));
                      else
                        SectionRowChange(*r, Value);
                    }};
    ThxRowControls controls{r, nullptr, nullptr, nullptr};
    MakeRowControls(Page, def, Top, controls);
    FRowControls.push_back(controls);
    Top += kRowHeight;
  }
  return Page;
}

ThxPanel* TForm_Inspector::BuildAttributeRows(ThxPanel* Page, std::span<const ThxInspectorAttributeRow> Rows,
                                              int& Top) {
  for (const ThxInspectorAttributeRow& row : Rows) {
    const ThxInspectorAttributeRow* r = &row;
    ThxColorList *theme = FTextThemeColors.get(), *recent = FTextRecentColors.get();
    // Outline and shadow colours keep separate theme and recent lists; the remaining attributes
    // get the text lists, which matter for colour rows alone.
    if (row.Attrib == TaeAttributeVar::avStrokeColor) {
      theme = FTextOutlineThemeColors.get();
      recent = FTextOutlineRecentColors.get();
    } else if (row.Attrib == TaeAttributeVar::avShadowColor) {
      theme = FTextShadowThemeColors.get();
      recent = FTextShadowRecentColors.get();
    }
    ThxRowDef def{row.Control, row.Partner, row.Kind, row.Min, row.Max, row.Caption, row.Caption, row.Items,
                    theme, recent, [this, r](int64_t Value) { AttributeRowChange(*r, Value); }};
    // The attribute slot is filled and the section slot left null, the reverse of BuildRows.
    // ControlsOf depends on that to find the control's name.
    ThxRowControls controls{nullptr, r, nullptr, nullptr};
    MakeRowControls(Page, def, Top, controls);
    FRowControls.push_back(controls);
    Top += kRowHeight;
  }
  return Page;
}

// ---- Refresh ---------------------------------------------------------------------------

// A number row: the value when shown, else the neutral track position, an
// empty spin edit and the dial at 0; the spin edit takes the track's
// clamped position.
void TForm_Inspector::ShowNumber(const ThxRowControls& C, ThxInspectorRowKind Kind, bool Shows, int Value,
                                 int Neutral) {
  if (Kind == ThxInspectorRowKind::irkPair) {
    auto* track = static_cast<ThxTrackBar*>(C.Main);
    // The no-change setters are used so that showing a value is not reported back as an edit of
    // the selection.
    track->SetPositionNoChange(Shows ? Value : Neutral);
    if (auto* spin = static_cast<ThxSpinEdit*>(C.Partner)) {
      if (Shows)
        spin->SetValueNoChange(track->Position());
      else
        spin->SetTextNoChange(u"");
    }
    return;
  }
  auto* spin = static_cast<ThxSpinEdit*>(C.Main);
  if (Shows)
    spin->SetValueNoChange(Value);
  else
    spin->SetTextNoChange(u"");
  // The dial takes the angle from the spin edit and not from Value, so both show the same number
  // if the edit has adjusted it.
  if (auto* dial = static_cast<ThxSpinDial*>(C.Partner)) dial->SetAngle(Shows ? spin->Value() : 0);
}

void TForm_Inspector::RefreshRows(std::span<const ThxInspectorSectionRow> Rows, bool Enabled) {
  for (const ThxInspectorSectionRow& row : Rows) {
    const ThxRowControls* c = ControlsOf(row.Control);
    // Rows without registered controls are passed over, which lets callers hand in a whole table
    // although some rows, such as the style selectors, were not built from it.
    if (!c || !c->Main) continue;
    const bool shows = ShowsValue(row.Section, row.Field, Enabled);
    // ShowsValue has to be asked first: when it says no, FStyleProperties or the field may be
    // missing, and the value stays 0 without either being touched.
    const int64_t value = shows ? FStyleProperties->Field(row.Section, row.Field)->AsInt64() : 0;
    switch (row.Kind) {
      case ThxInspectorRowKind::irkPair:
      case ThxInspectorRowKind::irkSpin:
      case ThxInspectorRowKind::irkAngle:
        ShowNumber(*c, row.Kind, shows, HoldToRow(row, value), row.Neutral);
        break;
      case ThxInspectorRowKind::irkCheck:
        ShowCheckValue(static_cast<ThxCheckBox*>(c->Main), row.Section, row.Field, Enabled);
        break;
      case ThxInspectorRowKind::irkCombo:
        static_cast<ThxComboBox*>(c->Main)->SetItemIndex(shows ? static_cast<int>(value) : -1);
        break;
      case ThxInspectorRowKind::irkColor:
        ShowColorValue(static_cast<ThxColorCombo*>(c->Main), row.Section, row.Field, Enabled);
        break;
      case ThxInspectorRowKind::irkTime:
      {
        auto* time = static_cast<ThxTimeEdit*>(c->Main);
        // The stored value is 64 bits wide and is clamped before it is narrowed: -5 shows as 0 and
        // not as a huge unsigned time, and a value over the edit's maximum shows as that maximum.
        time->SetMillisecondsNoChange(shows ? static_cast<uint32_t>(std::clamp<int64_t>(value, 0, time->MaxMilliseconds())) : 0);
      }
        break;
      default: break;
    }
  }
}

void TForm_Inspector::RefreshAttributeRows(std::span<const ThxInspectorAttributeRow> Rows, bool Enabled) {
  TaeTextAttributes* text = FSelTextAttrib;
  for (const ThxInspectorAttributeRow& row : Rows) {
    const ThxRowControls* c = ControlsOf(row.Control);
    if (!c || !c->Main) continue;
    // A set indeterminate bit means the selected text does not agree on this attribute, so no
    // value is read for it. The null test on text covers the case of no text attributes, and value
    // then stays 0.
    const bool shows = Enabled && text && !text->IndeterminateAttributes().Contains(row.Bit);
    int64_t value = 0;
    if (shows) {
      switch (row.Attrib) {
        case TaeAttributeVar::avColor: value = text->Color(); break;
        case TaeAttributeVar::avStrokeColor: value = text->StrokeColor(); break;
        case TaeAttributeVar::avShadowColor: value = text->ShadowColor(); break;
        case TaeAttributeVar::avUnderline: value = text->IsUnderline(); break;
        case TaeAttributeVar::avSuperscript: value = text->IsSuperscript(); break;
        case TaeAttributeVar::avSubscript: value = text->IsSubscript(); break;
        case TaeAttributeVar::avAlpha: value = AlphaToPercent(text->Alpha()); break;
        case TaeAttributeVar::avStrokeAlpha: value = AlphaToPercent(text->StrokeAlpha()); break;
        case TaeAttributeVar::avShadowAlpha: value = AlphaToPercent(text->ShadowAlpha()); break;
        case TaeAttributeVar::avStrokeJoin: value = static_cast<int>(text->StrokeJoin()); break;
        case TaeAttributeVar::avShadowAngle: value = text->ShadowAngle(); break;
        case TaeAttributeVar::avStrokeWidth:
          // Widths, offsets and radii are shown scaled and rounded to whole numbers, which needs
          // the DPI helper; without it the row shows 0.
          value = FDPIHelper ? Round(text->GetStrokeWidthScaled(*FDPIHelper)) : 0;
          break;
        case TaeAttributeVar::avShadowOffset:
          value = FDPIHelper ? Round(text->GetShadowOffsetScaled(*FDPIHelper)) : 0;
          break;
        case TaeAttributeVar::avShadowRadius:
          value = FDPIHelper ? Round(text->GetShadowRadiusScaled(*FDPIHelper)) : 0;
          break;
        default: break;
      }
    }
    switch (row.Kind) {
      case ThxInspectorRowKind::irkPair:
      case ThxInspectorRowKind::irkAngle:
        ShowNumber(*c, row.Kind, shows, HoldToRow(row, value), row.Neutral);
        break;
      case ThxInspectorRowKind::irkCheck: {
        auto* box = static_cast<ThxCheckBox*>(c->Main);
        // With no text or a disabled page the box is unchecked; grey is kept for a selection whose
        // text differs in this attribute.
        box->SetStateNoChange(!Enabled || !text ? cbUnchecked
                              : !shows          ? cbGrayed
                              : value           ? cbChecked
                                                : cbUnchecked);
        break;
      }
      case ThxInspectorRowKind::irkCombo:
        static_cast<ThxComboBox*>(c->Main)->SetItemIndex(shows ? static_cast<int>(value) : -1);
        break;
      case ThxInspectorRowKind::irkColor: {
        auto* combo = static_cast<ThxColorCombo*>(c->Main);
        combo->SetIsGrayed(!text || text->IndeterminateAttributes().Contains(row.Bit));
        if (text && !text->IndeterminateAttributes().Contains(row.Bit)) combo->SetSelectedColor(static_cast<TColor>(value));
        break;
      }
      default: break;
    }
  }
}

// ---- Changes -------------------------------------------------------------------------

void TForm_Inspector::SectionRowChange(const ThxInspectorSectionRow& Row, int64_t Value) {
  const std::u16string section = Row.Section, field = Row.Field;
  // The border style is diverted because choosing it also writes the position and refreshes the
  // border page, which the general path does not do.
  if (section == u"Border" && field == u"Style") return BorderStyleChange(static_cast<int>(Value));
  // Limits come before the type: the value is held to the row's range first, so the conversion to
  // a byte or int does not cut it off.
  const ThxVariant value = VariantOf(Row.Type, HoldToRow(Row, Value));
  if (OwnSequence(section)) return SetElementSectionValue(section, field, Row.Type, value);
  // The section picks the setter, with slide sections tested first, then text, and element as the
  // rest. A new section that is named in none of the tests above is therefore written as an
  // element value.
  RunChange(true, Row.Tag, Row.Caption, [&] {
    if (IsSlideSection(section))
      SetSlideSectionValue(section, field, Row.Type, value);
    else if (IsTextSection(section, field))
      SetTextSectionValue(section, field, Row.Type, value);
    else
      SetElementSectionValue(section, field, Row.Type, value);
  });
}

void TForm_Inspector::AttributeRowChange(const ThxInspectorAttributeRow& Row, int64_t Value) {
  const int held = HoldToRow(Row, Value);
  RunChange(true, Row.Caption, Row.Caption, [&] {
    const TaeIndeterminateTextAttribute bit = Row.Bit;
    // Builds the function that SetTextAttribute receives. It captures by value, so it does not
    // depend on this call's locals, and it clears the attribute's indeterminate bit after Set has
    // run, since the text now has one value.
    auto apply = [&](const std::function<void(TaeTextAttributes&)>& Set) {
      return [Set, bit](TaeTextAttributes& Text, TaeParagraphAttributes&) {
        Set(Text);
        ClearIndeterminate(Text, bit);
      };
    };
    // Without selected text attributes the change ends here and nothing is sent.
    TaeTextAttributes* text = FSelTextAttrib;
    if (!text) return;
    const std::shared_ptr<IhxDPIHelper> dpi = FDPIHelper;
    // The new value goes into the selected text attributes first, converted from the units of the
    // control: percent becomes an alpha value, and widths, offsets and radii are taken as scaled
    // by the DPI helper.
    switch (Row.Attrib) {
      case TaeAttributeVar::avColor:
        text->SetColor(static_cast<TColor>(held));
        break;
      case TaeAttributeVar::avStrokeColor:
        text->SetStrokeColor(static_cast<TColor>(held));
        break;
      case TaeAttributeVar::avShadowColor:
        text->SetShadowColor(static_cast<TColor>(held));
        break;
      case TaeAttributeVar::avUnderline: text->SetUnderline(held != 0); break;
      case TaeAttributeVar::avSuperscript: text->SetSuperscript(held != 0); break;
      case TaeAttributeVar::avSubscript: text->SetSubscript(held != 0); break;
      case TaeAttributeVar::avAlpha: text->SetAlpha(PercentToAlpha(held)); break;
      case TaeAttributeVar::avStrokeAlpha: text->SetStrokeAlpha(PercentToAlpha(held)); break;
      case TaeAttributeVar::avShadowAlpha: text->SetShadowAlpha(PercentToAlpha(held)); break;
      case TaeAttributeVar::avStrokeJoin: text->SetStrokeJoin(static_cast<TaeStrokeJoin>(held)); break;
      case TaeAttributeVar::avShadowAngle: text->SetShadowAngle(held); break;
      case TaeAttributeVar::avStrokeWidth:
        if (dpi) text->SetStrokeWidthScaled(*dpi, held);
        break;
      case TaeAttributeVar::avShadowOffset:
        if (dpi) text->SetShadowOffsetScaled(*dpi, held);
        break;
      case TaeAttributeVar::avShadowRadius:
        if (dpi) text->SetShadowRadiusScaled(*dpi, held);
        break;
      default: break;
    }
    // What is sent is mostly read back from the attributes just set, so it is in stored units and
    // not those of the control. A stroke width typed as a whole scaled number goes out as the
    // unscaled double, and a percentage as its alpha byte.
    ThxVariant sent;
    switch (Row.Attrib) {
      case TaeAttributeVar::avColor: sent = ThxVariant::Int(static_cast<int32_t>(text->Color())); break;
      case TaeAttributeVar::avStrokeColor: sent = ThxVariant::Int(static_cast<int32_t>(text->StrokeColor())); break;
      case TaeAttributeVar::avShadowColor: sent = ThxVariant::Int(static_cast<int32_t>(text->ShadowColor())); break;
      case TaeAttributeVar::avAlpha: sent = ThxVariant::Byte(text->Alpha()); break;
      case TaeAttributeVar::avStrokeAlpha: sent = ThxVariant::Byte(text->StrokeAlpha()); break;
      case TaeAttributeVar::avShadowAlpha: sent = ThxVariant::Byte(text->ShadowAlpha()); break;
      case TaeAttributeVar::avStrokeWidth:
        sent = ThxVariant::Double(dpi ? text->GetStrokeWidth(*dpi) : 0);
        break;
      case TaeAttributeVar::avShadowOffset:
        sent = ThxVariant::Double(dpi ? text->GetShadowOffset(*dpi) : 0);
        break;
      case TaeAttributeVar::avShadowRadius:
        sent = ThxVariant::Double(dpi ? text->GetShadowRadius(*dpi) : 0);
        break;
      case TaeAttributeVar::avUnderline:
      case TaeAttributeVar::avSuperscript:
      case TaeAttributeVar::avSubscript: sent = ThxVariant::Bool(held != 0); break;
      default: sent = ThxVariant::Int(held); break;
    }
    // The value was already applied above, so the setter passed here is empty and what remains of
    // the function is clearing the indeterminate bit.
    SetTextAttribute(Row.Attrib, sent, apply([](TaeTextAttributes&) {}));
  });
}

// ---- By name -------------------------------------------------------------------------

ThxWinControl* TForm_Inspector::FindPageControl(const std::u16string& Name) const {
  // The cast on this is needed because the lookup is not const. The result is null for an unknown
  // name and also for a component that is not a ThxWinControl.
  return dynamic_cast<ThxWinControl*>(const_cast<TForm_Inspector*>(this)->FindComponent(Name));
}

bool TForm_Inspector::ChangeControl(const std::u16string& Name, const std::u16string& Value) {
  ThxWinControl* control = FindPageControl(Name);
  if (!control) return false;
  // The number is parsed up front, but its absence is no failure yet: the branches for typed
  // combos, edits, buttons and radio buttons work without one. The others return false for a text
  // that is not a number.
  const std::optional<int64_t> number = ParseNumber(Value);
  if (dynamic_cast<ThxTimeEdit*>(control)) {
    // A typed time: the edit's own fields show at most a day, the change
    // takes the milliseconds as the edit reports them.
    const ThxInspectorSectionRow* row = FindInspectorSectionRow(Name);
    // The range is checked before the value is narrowed to 32 bits: 4294967295 is accepted,
    // 4294967296 refused. A time control without a section row is refused as well, since its
    // change is made through the row.
    if (!number || *number < 0 || *number > int64_t{UINT32_MAX} || !row) return false;
    if (Name == u"TimeEdit_SlideAdvanceDelay")
      SlideAdvanceDelayChange(static_cast<uint32_t>(*number));
    else
      SectionRowChange(*row, *number);
    return true;
  }
  if (auto* spin = dynamic_cast<ThxSpinEdit*>(control)) {
    if (!number) return false;
    // Clamping to the int range keeps the cast from wrapping: 5000000000 becomes 2147483647, not
    // some unrelated small number.
    spin->SetValue(static_cast<int>(std::clamp<int64_t>(*number, INT32_MIN, INT32_MAX)));
    return true;
  }
  if (auto* track = dynamic_cast<ThxTrackBar*>(control)) {
    if (!number) return false;
    track->SetPosition(static_cast<int>(std::clamp<int64_t>(*number, INT32_MIN, INT32_MAX)));
    return true;
  }
  if (auto* dial = dynamic_cast<ThxSpinDial*>(control)) {
    if (!number) return false;
    dial->SetAngle(static_cast<int>(*number));
    // The handler is called by hand here and for drop-down lists below, unlike in the spin edit
    // and track bar branches.
    if (dial->OnChange) dial->OnChange(dial);
    return true;
  }
  if (auto* box = dynamic_cast<ThxCheckBox*>(control)) {
    if (!number) return false;
    // Zero unchecks and a nonzero number checks; the grey state cannot be asked for.
    box->SetState(*number ? cbChecked : cbUnchecked);
    return true;
  }
  if (auto* radio = dynamic_cast<ThxRadioButton*>(control)) {
    // The value is ignored: a radio button can just be chosen, and another one of its group has to
    // be named to leave it.
    radio->SetCheckedProp(true);
    return true;
  }
  if (auto* colour = dynamic_cast<ThxColorCombo*>(control)) {
    if (!number) return false;
    // The popup picker is bypassed and the colour goes straight to the row's change method. The
    // name may belong to either table, and a combo found in neither is reported as not changed.
    const ThxInspectorSectionRow* row = FindInspectorSectionRow(Name);
    const ThxInspectorAttributeRow* attribute = FindInspectorAttributeRow(Name);
    if (row) SectionRowChange(*row, *number);
    if (attribute) AttributeRowChange(*attribute, *number);
    return row || attribute;
  }
  if (auto* combo = dynamic_cast<ThxComboBox*>(control)) {
    if (combo->Style() == csDropDown) {
      // Typed, then Enter.
      combo->SetTextNoChange(Value);
      // The size combo is the one typed combo with an apply step here; for another one the text is
      // set and no change is made from it.
      if (combo == ComboBox_TextSize) ApplyFontSize();
      return true;
    }
    // An index outside the list is refused, including -1, so the blank state of a mixed value
    // cannot be set this way.
    if (!number || *number < 0 || *number >= combo->Items().Count()) return false;
    combo->SetItemIndex(static_cast<int>(*number));
    if (combo->OnChange) combo->OnChange(combo);
    return true;
  }
  if (auto* button = dynamic_cast<ThxCustomButton*>(control)) {
    // The button is clicked whatever Value says, and the result is true even if the click has no
    // effect.
    button->Click();
    return true;
  }
  if (auto* edit = dynamic_cast<ThxEdit*>(control)) {
    edit->SetText(Value);
    return true;
  }
  return false;
}

// Gives the state of a control as text, in much the form ChangeControl takes. Mixed values stay
// recognisable: an empty text for a spin edit, -1 for a drop-down list, and grey for a check box
// or colour combo.
std::u16string TForm_Inspector::ShownValue(ThxWinControl* Control) {
  if (auto* time = dynamic_cast<ThxTimeEdit*>(Control)) return Format(u"%d", static_cast<int64_t>(time->Milliseconds()));
  if (auto* spin = dynamic_cast<ThxSpinEdit*>(Control)) return spin->Text();
  if (auto* track = dynamic_cast<ThxTrackBar*>(Control)) return Format(u"%d", track->Position());
  if (auto* dial = dynamic_cast<ThxSpinDial*>(Control)) return Format(u"%d", dial->Angle());
  if (auto* box = dynamic_cast<ThxCheckBox*>(Control))
    return box->State() == cbGrayed ? u"grey" : box->State() == cbChecked ? u"1" : u"0";
  if (auto* radio = dynamic_cast<ThxRadioButton*>(Control)) return radio->Checked() ? u"1" : u"0";
  // The colour is written as at least eight hex digits, so a value of 255 reads 0x000000ff, which
  // ParseNumber can read back.
  if (auto* colour = dynamic_cast<ThxColorCombo*>(Control))
    return colour->IsGrayed() ? u"grey" : Format(u"0x%.8x", static_cast<int>(colour->SelectedColor()));
  if (auto* combo = dynamic_cast<ThxComboBox*>(Control))
    return combo->Style() == csDropDown ? combo->Text() : Format(u"%d", combo->ItemIndex());
  // This more general test has to stay behind the colour and list combos. The shadow and
  // reflection style combos end up here and give Enabled, None or an empty text.
  if (auto* custom = dynamic_cast<ThxCustomCombo*>(Control)) return custom->Text();
  if (auto* button = dynamic_cast<ThxCustomButton*>(Control)) return button->Selected() ? u"1" : u"0";
  if (auto* edit = dynamic_cast<ThxEdit*>(Control)) return edit->Text();
  // A null control gets here too, since the casts above yield null for it, so a failed lookup
  // reads as an empty text.
  return {};
}

}  // namespace zv
