/*
 * Keeps one colour item per interface colour type, light and dark from the start, and tracks which
 * one is active. Both items fill their fields from the same colour table, and their getters choose
 * among those fields by control state. Gradients are built anew on each call by overridable
 * methods. The collection owns the items and hands out plain pointers; the active index and
 * pointer must change together, which AddThemeColor and SetInterfaceColor see to.
 */
#include "HX.ThemeColorsBase.h"

#include <algorithm>

namespace zv {
namespace {

TAlphaColor Blend(TAlphaColor A, TAlphaColor B, int Weight) { return BlendAlphaColors(A, B, Weight); }
TAlphaColor Shift(TAlphaColor Color, int Amount) { return ShiftAlphaColor(Color, Amount); }
TAlphaColor Contrast(TAlphaColor Color) { return HighlightColor(Color); }

using Ramp = ThxGradientRamp;

// Two bands meeting half-way, the second ramp reversed.
std::unique_ptr<ThxGradientColors> HalfWayBands(TAlphaColor Top, TAlphaColor Middle, TAlphaColor Bottom) {
  // Both bands use Middle at 0.5, so the colour has no step where they meet.
  auto list = std::make_unique<ThxGradientColors>();
  list->AddColor(Top, Middle, 0, 0.5f, Ramp::grSin);
  list->AddColor(Middle, Bottom, 0.5f, 1, Ramp::grSinRev);
  return list;
}

std::unique_ptr<ThxGradientColors> OneBand(TAlphaColor From, TAlphaColor To) {
  auto list = std::make_unique<ThxGradientColors>();
  list->AddColor(From, To, 0, 1, Ramp::grLinear);
  return list;
}

}  // namespace

std::vector<ThxThemeColorItem::ThxNamedColor> ThxThemeColorItem::Colors() const {
  // Expands the colour table into pairs of field name and current value. A colour added to the
  // table therefore appears here and in both theme constructors without further edits.
  return {
#define HX_THEME_ENTRY(N, L, D) {#N, N},
      HX_THEME_COLORS(HX_THEME_ENTRY)
#undef HX_THEME_ENTRY
  };
}

// Mixes the colour with this item's own ButtonFace, so disabled text moves toward the background
// of the theme it belongs to.
TAlphaColor ThxThemeColorItem::DisabledText(TAlphaColor Color) const { return Blend(Color, ButtonFace, 140); }

TAlphaColor ThxThemeColorItem::GetTextColor(const ThxThemeState& State) const {
  return State.Enabled ? WindowText : DisabledText(WindowText);
}
TAlphaColor ThxThemeColorItem::GetEdit(const ThxThemeState& State) const {
  return State.Enabled ? EditNormal : EditDisabled;
}
TAlphaColor ThxThemeColorItem::GetEditText(const ThxThemeState& State) const {
  return State.Enabled ? EditTextNormal : EditTextDisabled;
}
TAlphaColor ThxThemeColorItem::GetEditInner1(const ThxThemeState& State) const {
  return State.Enabled ? EditInner1Normal : EditInner1Disabled;
}

namespace {
// The order of the tests is the priority: disabled beats selected, which beats hovering. An
// enabled state both selected and hovered gets the Selected colour. MouseDown is not looked at, so
// a pressed edit shows no colour of its own.
TAlphaColor ByState(const ThxThemeState& State, TAlphaColor Disabled, TAlphaColor Selected, TAlphaColor MouseOver,
                    TAlphaColor Normal) {
  if (!State.Enabled) return Disabled;
  if (State.Selected) return Selected;
  if (State.MouseOver) return MouseOver;
  return Normal;
}
// The counterpart of ByState for parts that are pressed rather than selected: MouseDown takes the
// second place and Selected is ignored.
TAlphaColor ByPress(const ThxThemeState& State, TAlphaColor Disabled, TAlphaColor Down, TAlphaColor MouseOver,
                    TAlphaColor Normal) {
  if (!State.Enabled) return Disabled;
  if (State.MouseDown) return Down;
  if (State.MouseOver) return MouseOver;
  return Normal;
}
}  // namespace

TAlphaColor ThxThemeColorItem::GetEditOuter1(const ThxThemeState& State) const {
  return ByState(State, EditOuter1Disabled, EditOuter1Selected, EditOuter1MouseOver, EditOuter1Normal);
}
TAlphaColor ThxThemeColorItem::GetEditOuter2(const ThxThemeState& State) const {
  return ByState(State, EditOuter2Disabled, EditOuter2Selected, EditOuter2MouseOver, EditOuter2Normal);
}
TAlphaColor ThxThemeColorItem::GetScrollBarButton(const ThxThemeState& State) const {
  return ByPress(State, ScrollBarButtonDisabled, ScrollBarButtonMouseDown, ScrollBarButtonMouseOver,
                 ScrollBarButtonNormal);
}
TAlphaColor ThxThemeColorItem::GetScrollBarSortIcon(const ThxThemeState& State) const {
  return ByPress(State, ScrollBarSortIconDisabled, ScrollBarSortIconMouseDown, ScrollBarSortIconMouseOver,
                 ScrollBarSortIconNormal);
}
TAlphaColor ThxThemeColorItem::GetCombo(const ThxThemeState& State) const {
  // A disabled combo button has the same fill as an idle one; the difference shows in its border.
  if (!State.Enabled) return ButtonCombo;
  if (State.Selected || State.MouseDown) return ButtonComboMouseDown;
  if (State.MouseOver) return ButtonComboMouseOver;
  return ButtonCombo;
}
TAlphaColor ThxThemeColorItem::GetComboBorder(const ThxThemeState& State) const {
  if (State.Enabled && (State.Selected || State.MouseDown)) return ButtonComboBorderMouseDown;
  if (State.Enabled && State.MouseOver) return ButtonComboBorderMouseOver;
  // Reached when disabled or idle, so the border is then that of an edit: EditOuter1Disabled or
  // EditOuter1Normal.
  return GetEditOuter1(State);
}
TAlphaColor ThxThemeColorItem::GetTrackBarThumb(const ThxThemeState& State) const {
  // An enabled thumb looks hovered even at rest, and being selected does not change it. MouseDown
  // is kept, so pressing still gives ButtonComboMouseDown, while a disabled thumb falls back to
  // ButtonCombo.
  ThxThemeState hot = State;
  hot.MouseOver = true;
  hot.Selected = false;
  return GetCombo(hot);
}
TAlphaColor ThxThemeColorItem::GetTrackBarThumbBorder(const ThxThemeState& State) const {
  return State.Enabled ? claNearBlack : GetEditOuter1(State);
}
TAlphaColor ThxThemeColorItem::GetMenu(const ThxThemeState& State) const {
  // Tested before Enabled, so a disabled item at rest looks like any other; only when hovered,
  // pressed or selected does it get MenuMouseOverDisabled.
  if (!State.Selected && !State.MouseDown && !State.MouseOver) return MenuNormal;
  if (!State.Enabled) return MenuMouseOverDisabled;
  if (State.Selected || State.MouseDown) return MenuMouseDown;
  return MenuMouseOver;
}
TAlphaColor ThxThemeColorItem::DisableThemeFontColor(TAlphaColor Color) const { return DisabledText(Color); }
TColor ThxThemeColorItem::DisableThemeFontColorVCL(TColor Color) const {
  // The blend works on alpha colours, so the VCL colour is made opaque for it and converted back
  // afterwards.
  return AlphaColorToColorOrNone(DisabledText(ColorToOpaqueAlphaColor(Color)));
}

// The default is an empty list, not null. Callers dereference the result without a test, so an
// override must return a list too.
std::unique_ptr<ThxGradientColors> ThxThemeColorItem::CreateToolBarGradientColors(int, bool, float) const {
  return std::make_unique<ThxGradientColors>();
}
std::unique_ptr<ThxGradientColors> ThxThemeColorItem::CreateGutterGradientColors() const {
  return std::make_unique<ThxGradientColors>();
}
std::unique_ptr<ThxGradientColors> ThxThemeColorItem::CreateScrollBarGradientColors() const {
  return std::make_unique<ThxGradientColors>();
}

// ---------------------------------------------------------------------------

ThxThemeColorItemLight::ThxThemeColorItemLight() {
  Name = u"Light";
  InterfaceColor = icLight;
#define HX_THEME_LIGHT(N, L, D) N = (L);
  // The assignments run in table order, so an entry whose value reads another colour field has to
  // come after that field.
  HX_THEME_COLORS(HX_THEME_LIGHT)
#undef HX_THEME_LIGHT
}

std::unique_ptr<ThxGradientColors> ThxThemeColorItemLight::CreateToolBarGradientColors(int Style, bool,
                                                                                       float PixelHeight) const {
  // The non-zero styles are two plain bands and need no pixel height. The top border flag is
  // ignored by the light theme in either style.
  if (Style != 0) return HalfWayBands(0xFFCCCCCC, 0xFFECECEC, 0xFFE0E0E0);
  auto list = std::make_unique<ThxGradientColors>();
  // The last two pixel rows are bands of their own, each in a single colour. For a 50-pixel bar
  // PixelHeight is 0.02, so the bands run 0 to 0.96, 0.96 to 0.98 and 0.98 to 1. With PixelHeight
  // 0 the last two shrink to nothing and the first fills the bar.
  list->AddColor(0xFFF7F3F7, 0xFFCECFCE, 0, 1 - 2 * PixelHeight, Ramp::grSin);
  list->AddColor(0xFFD6D7D6, 0xFFD6D7D6, 1 - 2 * PixelHeight, 1 - PixelHeight);
  list->AddColor(0xFFBDBEBD, 0xFFBDBEBD, 1 - PixelHeight, 1);
  return list;
}
std::unique_ptr<ThxGradientColors> ThxThemeColorItemLight::CreateGutterGradientColors() const {
  return HalfWayBands(0xFFDEDEDE, 0xFFF0F0F0, 0xFFF2F2F2);
}
std::unique_ptr<ThxGradientColors> ThxThemeColorItemLight::CreateScrollBarGradientColors() const {
  return OneBand(0xFFF2F2F2, 0xFFD0D0D0);
}

ThxThemeColorItemDark::ThxThemeColorItemDark() {
  Name = u"Dark";
  InterfaceColor = icDark;
#define HX_THEME_DARK(N, L, D) N = (D);
  // Takes the third column of the same table that the light theme reads its second column from, so
  // both themes define the same set of fields.
  HX_THEME_COLORS(HX_THEME_DARK)
#undef HX_THEME_DARK
}

std::unique_ptr<ThxGradientColors> ThxThemeColorItemDark::CreateToolBarGradientColors(int Style, bool WantTopBorder,
                                                                                      float PixelHeight) const {
  if (Style != 0) return HalfWayBands(0xFF2C2C2C, 0xFF4C4C4C, 0xFF404040);
  auto list = std::make_unique<ThxGradientColors>();
  // The main band starts where the optional top band ends, which keeps the bar covered without a
  // gap. At PixelHeight 0.02 with a top border the bands are 0 to 0.04, 0.04 to 0.98 and 0.98 to
  // 1; without it the main band begins at 0.
  float start = 0;
  if (WantTopBorder) {
    start = 2 * PixelHeight;
    list->AddColor(0xFF9B9B9B, 0xFF9B9B9B, 0, start);
  }
  list->AddColor(0xFF6E6E6E, 0xFF4C4C4C, start, 1 - PixelHeight, Ramp::grSin);
  list->AddColor(0xFF4C4C4C, 0xFF424242, 1 - PixelHeight, 1, Ramp::grSin);
  return list;
}
std::unique_ptr<ThxGradientColors> ThxThemeColorItemDark::CreateGutterGradientColors() const {
  return HalfWayBands(0xFF3C3C3C, 0xFF4C4C4C, 0xFF404040);
}
std::unique_ptr<ThxGradientColors> ThxThemeColorItemDark::CreateScrollBarGradientColors() const {
  return OneBand(0xFF8D8D8D, 0xFF5E5E5E);
}

// ---------------------------------------------------------------------------

ThxThemeColorsBase::ThxThemeColorsBase() {
  // The light item goes in first and so becomes the active one; adding the dark item leaves that
  // choice alone. From here on there is an active item, on which the callers that skip a null test
  // depend.
  AddThemeColor(std::make_unique<ThxThemeColorItemLight>());
  AddThemeColor(std::make_unique<ThxThemeColorItemDark>());
}

ThxThemeColorsBase::~ThxThemeColorsBase() = default;

// Takes ownership; null is ignored. An item with an interface colour already in the list replaces
// the old one in place, which keeps the indices valid but destroys the old item, so pointers to it
// obtained earlier must not be used any more.
void ThxThemeColorsBase::AddThemeColor(std::unique_ptr<ThxThemeColorItem> Item) {
  if (!Item) return;
  auto same = std::find_if(FColorList.begin(), FColorList.end(),
                           [&](const auto& i) { return i->InterfaceColor == Item->InterfaceColor; });
  if (same != FColorList.end()) {
    *same = std::move(Item);
  } else {
    FColorList.push_back(std::move(Item));
  }
  if (FActiveIndex < 0) FActiveIndex = 0;
  // Fetched again after every addition, because the item just replaced may have been the active
  // one.
  FActiveColorItem = FColorList[static_cast<size_t>(FActiveIndex)].get();
}

void ThxThemeColorsBase::SetInterfaceColor(ThxInterfaceColorType Value) {
  // Asking for the current value again does nothing.
  if (Value == FInterfaceColor) return;
  for (size_t i = 0; i < FColorList.size(); ++i) {
    // The index, the pointer and the interface colour change together once a match is found. When
    // no item has the requested colour, all three keep their values and the old theme stays
    // active. Controls are not told; they show the new colours after being initialised or painted
    // again.
    if (FColorList[i]->InterfaceColor != Value) continue;
    FActiveIndex = static_cast<int>(i);
    FActiveColorItem = FColorList[i].get();
    FInterfaceColor = Value;
    return;
  }
}

// The list stays the owner. The pointer is good until an item of the same interface colour is
// added, and null when there is none.
ThxThemeColorItem* ThxThemeColorsBase::GetColorItem(ThxInterfaceColorType InterfaceColor) const {
  for (const auto& item : FColorList)
    if (item->InterfaceColor == InterfaceColor) return item.get();
  return nullptr;
}

// This and the getters after it answer for a named theme, whether or not it is the active one, and
// give claNull when that theme has no item.
TAlphaColor ThxThemeColorsBase::GetThemeColor_SelectorSelection(ThxInterfaceColorType InterfaceColor) const {
  auto* item = GetColorItem(InterfaceColor);
  return item ? item->SelectorSelection : claNull;
}
TAlphaColor ThxThemeColorsBase::GetThemeColor_Edit(ThxInterfaceColorType InterfaceColor) const {
  auto* item = GetColorItem(InterfaceColor);
  return item ? item->EditNormal : claNull;
}
TAlphaColor ThxThemeColorsBase::GetThemeColor_ButtonCombo(ThxInterfaceColorType InterfaceColor) const {
  auto* item = GetColorItem(InterfaceColor);
  return item ? item->ButtonCombo : claNull;
}

namespace {
// Operation is a pointer to a getter of the item that takes a state, so the null test is written
// once for all state-dependent colours below.
template <typename Op>
TAlphaColor StateColorOf(const ThxThemeColorItem* Item, const ThxThemeState& State, Op Operation) {
  return Item ? (Item->*Operation)(State) : claNull;
}
}  // namespace

TAlphaColor ThxThemeColorsBase::GetThemeColor_EditOuter1(ThxInterfaceColorType InterfaceColor,
                                                         const ThxThemeState& State) const {
  return StateColorOf(GetColorItem(InterfaceColor), State, &ThxThemeColorItem::GetEditOuter1);
}
TAlphaColor ThxThemeColorsBase::GetThemeColor_Button(ThxInterfaceColorType InterfaceColor,
                                                     const ThxThemeState& State) const {
  return StateColorOf(GetColorItem(InterfaceColor), State, &ThxThemeColorItem::GetButton);
}
TAlphaColor ThxThemeColorsBase::GetThemeColor_ButtonBorder(ThxInterfaceColorType InterfaceColor,
                                                           const ThxThemeState& State) const {
  return StateColorOf(GetColorItem(InterfaceColor), State, &ThxThemeColorItem::GetButtonBorder);
}
TAlphaColor ThxThemeColorsBase::GetThemeColor_Combo(ThxInterfaceColorType InterfaceColor,
                                                    const ThxThemeState& State) const {
  return StateColorOf(GetColorItem(InterfaceColor), State, &ThxThemeColorItem::GetCombo);
}
TAlphaColor ThxThemeColorsBase::GetThemeColor_ComboBorder(ThxInterfaceColorType InterfaceColor,
                                                          const ThxThemeState& State) const {
  return StateColorOf(GetColorItem(InterfaceColor), State, &ThxThemeColorItem::GetComboBorder);
}

}  // namespace zv
