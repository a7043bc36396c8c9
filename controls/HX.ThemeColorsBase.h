// The two colour themes of the user interface, light and dark: every
// colour the own controls paint with, the colours of a painted item's
// states, the gradients of tool bars, gutters and scroll bars, and the list
// of theme items with the active one.
//
// An item's colours are set in the table's order, so a colour given by a
// rule (a blend, a shift, the contrast colour, the disabled-text colour)
// sees the colours above it already set.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "HX.Base.h"
#include "HX.BitmapGradient.h"
#include "HX.Colors.h"
#include "HX.Persistent.h"

namespace zv {

// The value is an item's identity, held in its InterfaceColor, and not its position in the list of
// items; a position comes from ActiveIndex and goes to Items.
enum ThxInterfaceColorType : uint8_t { icLight = 0, icDark = 1 };

// Opaque, with each channel one step above pure black. Many dark values of the table below,
// WindowFrame and Border among them, spell out the same number.
constexpr TAlphaColor claNearBlack = 0xFF010101;

// Name, light value, dark value; in the order the constructors set them.
#define HX_THEME_COLORS(X) \
  X(Window, 0xFFF9F9F9, 0xFF2C2C2C) \
  X(WindowText, 0xFF2A2A2A, 0xFFA9A9A9) \
  X(ButtonFace, 0xFFF0F0F0, 0xFF363636) \
  X(ButtonShadow, 0xFFA0A0A0, 0xFF242424) \
  X(ButtonHighlight, 0xFFFFFFFF, 0xFF4C4C4C) \
  X(ButtonCombo, 0xFFE1E1E1, 0xFF2C2C2C) \
  X(Light3D, 0xFFE3E3E3, 0x00000000) \
  X(HighlightText, 0xFFF9F9F9, 0xFFF9F9F9) \
  X(Highlight, 0xFF529AEF, 0xFF3A6DCE) \
  X(DragLine, 0xFF000000, 0xFFF9F9F9) \
  X(PresEditor, 0xFFD0D0D0, 0xFF424242) \
  X(PresPreview, 0xFFE8E8E8, 0xFF2E2E2E) \
  X(ThumbnailHolderFill, 0xFFE9E9E9, 0xFF363636) \
  X(WindowFrame, 0xFF646464, 0xFF010101) \
  X(SplitterColor, 0xFFAAAAAA, 0xFF010101) \
  X(LibraryColor, 0xFFDEDFE7, 0xFF202020) \
  X(LibraryText, 0xFF637184, 0xFF979797) \
  X(LibraryItemsText, 0xFF2A2A2A, 0xFFA9A9A9) \
  X(LibraryShadowText, 0xFFFFFFFF, 0xFF010101) \
  X(LibrarySelectionText, 0xFFFFFFFF, 0xFFFFFFFF) \
  X(LibrarySelectionTextInActive, 0xFF2A2A2A, 0xFFC2C2C2) \
  X(LibrarySelectionStart, 0xFF73AAE7, 0xFF529AEF) \
  X(LibrarySelectionEnd, 0xFF216DC6, 0xFF3A6DCE) \
  X(LibrarySelectionStartInActive, 0xFFC4CBD5, 0xFF818181) \
  X(LibrarySelectionEndInActive, 0xFF9AA5B1, 0xFF626262) \
  X(Selector, 0xFFF9F9F9, 0xFF2C2C2C) \
  X(SelectorSelection, 0xFF529AEF, 0xFF3A6DCE) \
  X(SelectorSelectionInActive, 0xFFCECECE, 0xFF626262) \
  X(SelectorSelectionTextColor, 0xFFF9F9F9, 0xFFF9F9F9) \
  X(SelectorSelectionTextInActive, 0xFF2A2A2A, 0xFFC2C2C2) \
  X(SelectorLineColor, 0xFFD0D0D0, 0xFF4D4D4D) \
  X(BottomBreak, 0xFFD4D4D4, 0xFF101010) \
  X(BottomBreakEditor, 0xFFA0A0A0, 0xFF101010) \
  X(OutlineIconPenColor, 0xFF9EA0A4, 0xFF9EA0A4) \
  X(OutlineIconFillColor, 0xFFEEF3FA, 0xFFEEF3FA) \
  X(OutlineIconExpandedPenColor, 0xFF010101, 0xFF9EA0A4) \
  X(OutlineIconExpandedFillColor, 0xFF010101, 0xFFEEF3FA) \
  X(ThumbnailHolderBorder, 0xFFF9F9F9, 0xFF010101) \
  X(ThumbnailHolderShadow, 0xFF555555, 0xFF181818) \
  X(ThumbnailLabelBorder, 0xFFBEBEBE, 0xFF262626) \
  X(HyperLinkText, 0xFF529AEF, 0xFF699AF9) \
  X(TrackBarGutter, 0xFFF0F0F0, 0xFF2C2C2C) \
  X(ScrollBarBorder1, 0x00000000, 0x00000000) \
  X(ScrollBarBorder2, 0x00000000, 0x00000000) \
  X(ScrollBarButtonDisabled, 0x00000000, 0x00000000) \
  X(ScrollBarButtonMouseDown, 0xFFC0C0C0, 0xFF7D7D7D) \
  X(ScrollBarButtonMouseOver, 0xFFD0D0D0, 0xFF606060) \
  X(ScrollBarButtonNormal, 0x00000000, 0x00000000) \
  X(ScrollBarSortIconNormal, 0xFF2A2A2A, 0xFFA9A9A9) \
  X(ScrollBarSortIconDisabled, Contrast(0xFF2A2A2A), 0xFF656565) \
  X(ScrollBarSortIconMouseDown, 0xFF2A2A2A, 0xFF2A2A2A) \
  X(ScrollBarSortIconMouseOver, ScrollBarSortIconNormal, 0xFFA9A9A9) \
  X(ScrollBarThumbBorderTop, 0xFFC5C5C5, 0xFF868686) \
  X(ScrollBarThumbBorderLeft, 0xFFC9C9C9, 0xFF868686) \
  X(ScrollBarThumbBorderRight, 0xFFAAAAAA, 0xFF3D3D3D) \
  X(ScrollBarThumbBorderBottom, 0xFF8A8A8A, 0xFF1D1D1D) \
  X(MixBar, Blend(LibraryColor, Selector, 128), 0xFF202020) \
  X(MixBarSelection, Blend(MixBar, SelectorSelection, 85), Blend(MixBar, SelectorSelection, 135)) \
  X(MixBarSelectionInActive, Blend(MixBar, SelectorSelectionInActive, 200), Blend(MixBar, SelectorSelectionInActive, 135)) \
  X(MixBarSelectionText, HighlightText, HighlightText) \
  X(MixBarSelectionTextInActive, SelectorSelectionTextInActive, SelectorSelectionTextInActive) \
  X(GroupOuter1, 0xFF908782, 0xFF010101) \
  X(GroupInner1, 0xFFFFFFFF, 0xFF4D4D4D) \
  X(GroupOuter2, 0xFF908782, 0xFF010101) \
  X(GroupInner2, 0xFFFFFFFF, 0xFF4D4D4D) \
  X(Header, Window, Window) \
  X(EditNormal, Window, Window) \
  X(EditDisabled, Window, Window) \
  X(EditTextNormal, WindowText, WindowText) \
  X(EditTextDisabled, DisabledText(WindowText), DisabledText(WindowText)) \
  X(EditOuter1Disabled, 0xFFCCCCCC, 0xFF303030) \
  X(EditOuter1Selected, SelectorSelection, SelectorSelection) \
  X(EditOuter1MouseOver, 0xFF010101, 0xFF626262) \
  X(EditOuter1Normal, 0xFF7A7A7A, 0xFF010101) \
  X(EditInner1Normal, 0xFFFFFFFF, 0xFF3A3A3A) \
  X(EditInner1Disabled, 0xFFFFFFFF, 0xFF303030) \
  X(EditOuter2Disabled, 0xFFCCCCCC, 0xFF303030) \
  X(EditOuter2Selected, SelectorSelection, SelectorSelection) \
  X(EditOuter2MouseOver, 0xFF010101, 0xFF626262) \
  X(EditOuter2Normal, 0xFF7A7A7A, 0xFF010101) \
  X(ButtonComboMouseDown, 0xFFCCE4F7, Blend(ButtonCombo, SelectorSelection, 100)) \
  X(ButtonComboMouseOver, 0xFFE5F1FB, Blend(ButtonCombo, SelectorSelection, 128)) \
  X(ButtonComboBorderMouseDown, 0xFF005499, 0xFF205886) \
  X(ButtonComboBorderMouseOver, SelectorSelection, Blend(ButtonCombo, SelectorSelection, 100)) \
  X(MenuNormal, ButtonFace, ButtonFace) \
  X(MenuMouseDown, 0xFFCCE4F7, Blend(ButtonFace, SelectorSelection, 100)) \
  X(MenuMouseOver, 0xFFE5F1FB, Blend(ButtonFace, SelectorSelection, 128)) \
  X(MenuMouseOverDisabled, 0xFFE6E6E6, Blend(ButtonFace, SelectorSelectionInActive, 128)) \
  X(MenuGutter, Shift(ButtonFace, -4), Shift(ButtonFace, -4)) \
  X(MenuInner1, ButtonHighlight, ButtonHighlight) \
  X(MenuDivider, 0xFFD7D7D7, 0xFF5D5D5D) \
  X(MenuBorder, WindowFrame, 0xFF010101) \
  X(Rebar1, Window, Shift(Window, 41)) \
  X(Rebar2, 0xFFC8C8C8, Window) \
  X(Border, 0xFFAAAAAA, 0xFF010101) \
  X(TitleBarTop, 0xFF9B9B9B, 0xFF3E3E3E) \
  X(TitleBarBottom, 0xFFAAAAAA, 0xFF010101) \
  X(ToolBar0Top, WindowFrame, WindowFrame) \
  X(ToolBar0Bottom, 0xFF8C8A8C, 0xFF010101) \
  X(ToolBar0Left, 0xFFA5A5A5, 0xFF010101) \
  X(ToolBar1Top, 0xFFA0A0A0, 0xFF010101) \
  X(ToolBar1Bottom, 0xFFF7F3F7, 0xFF363636) \
  X(ToolBar1Left, 0xFFF7F3F7, 0xFF363636) \
  X(ToolBarMiniTop, WindowFrame, WindowFrame) \
  X(ToolBarMiniBottom, BottomBreak, BottomBreak) \
  X(ToolBarMiniLeft, 0xFFE2E2E2, 0x00000000) \
  X(ToolBarMiniGradientFrom, 0xFFE5E5E5, 0xFF343434) \
  X(ToolBarMiniGradientTo, 0xFFF4F4F4, 0xFF292929) \
  X(ButtonBarTop, ButtonShadow, WindowFrame) \
  X(GutterBorderTop, 0xFFB0B0B0, 0xFF010101) \
  X(GutterBorderLeft, 0xFFB0B0B0, 0xFF010101) \
  X(GutterBorderRight, 0xFFFCFCFC, 0xFF3A3A3A) \
  X(GutterBorderBottom, 0xFFFCFCFC, 0xFF3A3A3A)

// One theme's complete set of colours. The fields are plain values generated from HX_THEME_COLORS,
// and the Get methods choose or derive a colour from them for a paint state. The base item holds
// null colours only; a derived class gives it real ones in its constructor and overrides the
// gradient lists. Painting code works through this type, so it need not know which theme is
// active.
class ThxThemeColorItem : public ThxObject {
 public:
  // One entry of the list that Colors returns. Color is a copy taken when the list is made, so a
  // later change of the item's field does not show in it. Name is a bare pointer that the entry
  // does not own or free.
  struct ThxNamedColor {
    const char* Name;
    TAlphaColor Color;
  };

  std::u16string Name;
  // The key by which an item is found and replaced. The default is light, so an item that leaves
  // it unchanged counts as the light one and, handed to AddThemeColor, takes the light item's
  // place.
  ThxInterfaceColorType InterfaceColor = icLight;
// Turns a table row into a field: the Window row becomes "TAlphaColor Window = claNull;". The
// light and dark arguments are dropped by this expansion, so none of the rules in them is
// evaluated here.
#define HX_THEME_FIELD(N, L, D) TAlphaColor N = claNull;
  // A new row in the table is enough to add a field. Its place matters, though: a rule that names
  // a field from a lower row would read claNull, because that field has not been set yet.
  // MixBarSelection, for instance, blends from MixBar and so has to stay below it.
  HX_THEME_COLORS(HX_THEME_FIELD)
#undef HX_THEME_FIELD

  // Every colour with its name, in table order.
  std::vector<ThxNamedColor> Colors() const;

  TAlphaColor GetTextColor(const ThxThemeState& State) const;
  // Menu text has no colours of its own; a change to GetTextColor changes menus as well.
  TAlphaColor GetMenuText(const ThxThemeState& State) const { return GetTextColor(State); }
  TAlphaColor GetEdit(const ThxThemeState& State) const;
  TAlphaColor GetEditText(const ThxThemeState& State) const;
  TAlphaColor GetEditInner1(const ThxThemeState& State) const;
  // Both inner edges share one colour, so the inner line of an edit border looks the same on all
  // four sides. The outer edges do have separate rows, EditOuter1 and EditOuter2, and separate
  // methods.
  TAlphaColor GetEditInner2(const ThxThemeState& State) const { return GetEditInner1(State); }
  TAlphaColor GetEditOuter1(const ThxThemeState& State) const;
  TAlphaColor GetEditOuter2(const ThxThemeState& State) const;
  TAlphaColor GetScrollBarButton(const ThxThemeState& State) const;
  TAlphaColor GetScrollBarSortIcon(const ThxThemeState& State) const;
  TAlphaColor GetCombo(const ThxThemeState& State) const;
  // Buttons are filled exactly as combo boxes are, so a change to the combo colours reaches both.
  TAlphaColor GetButton(const ThxThemeState& State) const { return GetCombo(State); }
  TAlphaColor GetComboBorder(const ThxThemeState& State) const;
  // The border follows the combo box too, which keeps a button's fill and border from the same
  // set.
  TAlphaColor GetButtonBorder(const ThxThemeState& State) const { return GetComboBorder(State); }
  TAlphaColor GetTrackBarThumb(const ThxThemeState& State) const;
  TAlphaColor GetTrackBarThumbBorder(const ThxThemeState& State) const;
  TAlphaColor GetMenu(const ThxThemeState& State) const;
  // Tokens know only two looks, so a flag stands in for the paint state. In the light theme the
  // result is 0xFF529AEF when highlighted and 0xFFF0F0F0 otherwise.
  TAlphaColor GetTokenFill(bool Highlighted) const { return Highlighted ? Highlight : ButtonFace; }
  // A highlighted token gets the null colour instead of a border colour, and a caller has to
  // expect that. Otherwise the frame colour is used, 0xFF646464 in the light theme and 0xFF010101
  // in the dark one.
  TAlphaColor GetTokenBorder(bool Highlighted) const { return Highlighted ? claNull : WindowFrame; }
  // The colour blended towards the button face as disabled text is.
  TAlphaColor DisableThemeFontColor(TAlphaColor Color) const;
  // A window colour: made opaque first, the result given back as a window colour.
  TColor DisableThemeFontColorVCL(TColor Color) const;

  // New lists owned by the caller; the base item's are empty.
  // PixelHeight is 1 / the bar's height.
  virtual std::unique_ptr<ThxGradientColors> CreateToolBarGradientColors(int Style, bool WantTopBorder,
                                                                         float PixelHeight) const;
  // The gradients are virtual methods, unlike the flat colours: each theme builds its own list,
  // while a flat colour is a field that only needs another value.
  virtual std::unique_ptr<ThxGradientColors> CreateGutterGradientColors() const;
  virtual std::unique_ptr<ThxGradientColors> CreateScrollBarGradientColors() const;

 protected:
  // The table's EditTextDisabled row calls this while a constructor is still running. It may
  // therefore rely only on fields from rows above that one, such as ButtonFace and WindowText.
  TAlphaColor DisabledText(TAlphaColor Color) const;
};

// Takes the light column of the table. A row that names another field copies its value at that
// moment: Header, EditNormal and EditDisabled all start as Window's 0xFFF9F9F9, but changing
// Window afterwards leaves them as they are.
class ThxThemeColorItemLight : public ThxThemeColorItem {
 public:
  // The base part is built first, with every colour null, and the rows are then applied from top
  // to bottom. ScrollBarSortIconMouseOver thus receives the 0xFF2A2A2A already stored in
  // ScrollBarSortIconNormal.
  ThxThemeColorItemLight();
  std::unique_ptr<ThxGradientColors> CreateToolBarGradientColors(int Style, bool WantTopBorder,
                                                                 float PixelHeight) const override;
  std::unique_ptr<ThxGradientColors> CreateGutterGradientColors() const override;
  std::unique_ptr<ThxGradientColors> CreateScrollBarGradientColors() const override;
};

// Takes the dark column of the table. A value of 0x00000000 there, as for Light3D and
// ToolBarMiniLeft, has zero alpha and is a chosen value, not a row left out.
class ThxThemeColorItemDark : public ThxThemeColorItem {
 public:
  // InterfaceColor has to become icDark here, because the inherited default is icLight and the
  // lookup goes by that field.
  ThxThemeColorItemDark();
  std::unique_ptr<ThxGradientColors> CreateToolBarGradientColors(int Style, bool WantTopBorder,
                                                                 float PixelHeight) const override;
  std::unique_ptr<ThxGradientColors> CreateGutterGradientColors() const override;
  std::unique_ptr<ThxGradientColors> CreateScrollBarGradientColors() const override;
};

// The theme items, one per interface colour, with the active one.
class ThxThemeColorsBase : public ThxObject {
 public:
  // A light and a dark item, the light one active.
  ThxThemeColorsBase();
  // The items are destroyed with the list, so pointers obtained from ActiveColorItem, Items or
  // GetColorItem end their use here.
  ~ThxThemeColorsBase() override;
  // The list owns its items through unique_ptr and cannot be copied; a copied FActiveColorItem
  // would also point into the other object's list.
  ThxThemeColorsBase(const ThxThemeColorsBase&) = delete;
  ThxThemeColorsBase& operator=(const ThxThemeColorsBase&) = delete;

  // Takes the item; one of the same interface colour is replaced in place.
  void AddThemeColor(std::unique_ptr<ThxThemeColorItem> Item);
  ThxInterfaceColorType InterfaceColor() const { return FInterfaceColor; }
  // Nothing when the value is current or no item has that interface colour.
  void SetInterfaceColor(ThxInterfaceColorType Value);
  // Borrowed from the list, never to be deleted by the caller. Fetch it again after AddThemeColor,
  // since replacing an item ends the life of the old one.
  ThxThemeColorItem* ActiveColorItem() const { return FActiveColorItem; }
  int ActiveIndex() const { return FActiveIndex; }
  int Count() const { return static_cast<int>(FColorList.size()); }
  // The index is range-checked: at() throws std::out_of_range. A negative index such as -1 becomes
  // a huge size_t in the cast and throws as well, so an ActiveIndex of -1 must not be passed on.
  ThxThemeColorItem* Items(int Index) const { return FColorList.at(static_cast<size_t>(Index)).get(); }
  // None when no item has that interface colour.
  ThxThemeColorItem* GetColorItem(ThxInterfaceColorType InterfaceColor) const;
  // Another name for GetColorItem, with the same null result to test for.
  ThxThemeColorItem* ColorItem(ThxInterfaceColorType InterfaceColor) const { return GetColorItem(InterfaceColor); }

  // The colour of the item of that interface colour; the null colour without one.
  TAlphaColor GetThemeColor_SelectorSelection(ThxInterfaceColorType InterfaceColor) const;
  // The argument decides which item is read, not the active theme, so a dark colour can be asked
  // for while the light theme is active.
  TAlphaColor GetThemeColor_Edit(ThxInterfaceColorType InterfaceColor) const;
  TAlphaColor GetThemeColor_ButtonCombo(ThxInterfaceColorType InterfaceColor) const;
  // From here on the state is needed too, because the colour differs between normal, hot, selected
  // and disabled.
  TAlphaColor GetThemeColor_EditOuter1(ThxInterfaceColorType InterfaceColor, const ThxThemeState& State) const;
  TAlphaColor GetThemeColor_Button(ThxInterfaceColorType InterfaceColor, const ThxThemeState& State) const;
  TAlphaColor GetThemeColor_ButtonBorder(ThxInterfaceColorType InterfaceColor, const ThxThemeState& State) const;
  TAlphaColor GetThemeColor_Combo(ThxInterfaceColorType InterfaceColor, const ThxThemeState& State) const;
  TAlphaColor GetThemeColor_ComboBorder(ThxInterfaceColorType InterfaceColor, const ThxThemeState& State) const;

 private:
  // FInterfaceColor, FActiveIndex and FActiveColorItem describe one and the same choice and must
  // change together.
  ThxInterfaceColorType FInterfaceColor = icLight;
  // Items are held by pointer, so their addresses stay the same when the vector grows and
  // FActiveColorItem remains valid.
  std::vector<std::unique_ptr<ThxThemeColorItem>> FColorList;
  // -1 stands for no active item, matching the null FActiveColorItem.
  int FActiveIndex = -1;
  // Points at an item owned by FColorList and does not own it; it must be renewed when that item
  // is replaced.
  ThxThemeColorItem* FActiveColorItem = nullptr;
};

}  // namespace zv
