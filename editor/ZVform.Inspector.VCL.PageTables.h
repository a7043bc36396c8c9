// The inspector's pages as data: one table per page, each row naming the
// control (or the track bar and spin edit pair) that edits one value, the
// style-properties section and field it writes, the field type, the range
// the control holds, the undo caption and the undo tag. The inspector
// builds its page controls from these rows and routes every change of a
// row through the same pipeline, so a row here is all a value needs; the
// tests walk the same tables.
//
// Also here, because the pages and the tests share them: the shadow and
// reflection presets of the two style popups, the presentation aspect
// table, the numbering samples, and the small conversions the text pages
// make (opacity percent and alpha byte, the slide delay's cap).
//
// Pure data and arithmetic: no Qt, no model, any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "HX.AdvEditAttributes.h"
#include "HX.Field.h"

namespace zv {

class ThxPropertySet;

// The style-properties convention the pages read and write: a key holds
// the value the selection shares; "$" + key in the same section marks it
// mixed. Common: present and not mixed.
bool StyleHas(const ThxPropertySet& Set, const std::u16string& Section, const std::u16string& Key);
bool StyleMixed(const ThxPropertySet& Set, const std::u16string& Section, const std::u16string& Key);
bool StyleCommon(const ThxPropertySet& Set, const std::u16string& Section, const std::u16string& Key);
// The common value, or Default when the key is mixed or absent.
ThxVariant StyleValue(const ThxPropertySet& Set, const std::u16string& Section, const std::u16string& Key,
                      const ThxVariant& Default);
// Writes Key: made with Type when absent, its mixed mark removed, Value
// stored.
void WriteStyleValue(ThxPropertySet& Set, const std::u16string& Section, const std::u16string& Key,
                     ThxFieldType Type, const ThxVariant& Value);

// How a row's control shows and edits its value.
enum class ThxInspectorRowKind : uint8_t {
  irkPair,      // a track bar and a spin edit on the same value
  irkSpin,      // a spin edit alone
  irkAngle,     // a wrapping spin edit and its dial
  irkCheck,     // a check box (dtBoolean)
  irkCombo,     // a drop-down list, the value is the item index
  irkColor,     // a colour combo with its picker
  irkTime,      // a time edit in milliseconds
  irkButtons,   // a group of buttons, the value is the selected button's tag
  irkRadio      // one radio button writing a fixed value (Min)
};

// One control of a page and the section value it edits. Partner is the
// spin edit of a pair or the dial of an angle; Min..Max is the range the
// control holds (the value sent is held to it); Neutral is what a track bar
// shows while the value is mixed or absent. Items lists a combo's entries
// separated by '|'.
struct ThxInspectorSectionRow {
  const char16_t* Control;
  const char16_t* Partner;
  const char16_t* Section;
  const char16_t* Field;
  ThxFieldType Type;
  ThxInspectorRowKind Kind;
  int Min;
  int Max;
  int Neutral;
  const char16_t* Caption;
  const char16_t* Tag;
  const char16_t* Items;
};

// How an attribute row's number maps to the attribute sent.
enum class ThxInspectorAttrScale : uint8_t {
  iasNone,     // the control's value as it is
  iasPercent,  // 0..100 % shown, alpha 0..255 sent
  iasDPI       // the control shows the DPI-scaled size, the attribute holds the unscaled one
};

// One control of the Font, Outline and Shadow pages and the text attribute
// it sends. Bit is the indeterminate member that marks it mixed.
struct ThxInspectorAttributeRow {
  const char16_t* Control;
  const char16_t* Partner;
  TaeAttributeVar Attrib;
  TaeIndeterminateTextAttribute Bit;
  ThxInspectorRowKind Kind;
  ThxInspectorAttrScale Scale;
  int Min;
  int Max;
  int Neutral;
  const char16_t* Caption;
  const char16_t* Items;
};

// The page tables, by page. The Media page's tags differ from its captions
// ("M_" + caption); the Border, Shadow and Reflection rows carry their
// section's prefix ("Border Property " + field, ...).
std::span<const ThxInspectorSectionRow> InspectorSlideRows();
std::span<const ThxInspectorSectionRow> InspectorTransitionRows();
std::span<const ThxInspectorSectionRow> InspectorElementRows();
std::span<const ThxInspectorSectionRow> InspectorBorderRows();
std::span<const ThxInspectorSectionRow> InspectorShadowRows();
std::span<const ThxInspectorSectionRow> InspectorReflectionRows();
std::span<const ThxInspectorSectionRow> InspectorMediaRows();
std::span<const ThxInspectorSectionRow> InspectorTextRows();
std::span<const ThxInspectorAttributeRow> InspectorFontRows();
std::span<const ThxInspectorAttributeRow> InspectorOutlineRows();
std::span<const ThxInspectorAttributeRow> InspectorTextShadowRows();

// Every section table, each with the page tag it belongs to.
struct ThxInspectorSectionTable {
  int PageTag;
  const char16_t* Name;
  std::span<const ThxInspectorSectionRow> Rows;
};
std::span<const ThxInspectorSectionTable> InspectorSectionTables();
struct ThxInspectorAttributeTable {
  int PageTag;
  const char16_t* Name;
  std::span<const ThxInspectorAttributeRow> Rows;
};
std::span<const ThxInspectorAttributeTable> InspectorAttributeTables();

// The row of a control (its own name or its partner's) across all tables;
// null when none.
const ThxInspectorSectionRow* FindInspectorSectionRow(std::u16string_view Control);
const ThxInspectorAttributeRow* FindInspectorAttributeRow(std::u16string_view Control);

// The value a row's control holds for Value: Min..Max, an angle wrapped
// into its range.
int HoldToRow(const ThxInspectorSectionRow& Row, int64_t Value);
int HoldToRow(const ThxInspectorAttributeRow& Row, int64_t Value);

// A style popup's preset: index 0 is the "No Shadow" / "No Reflection"
// button, 1..9 the style buttons. Out of range: nothing.
struct ThxShadowPreset {
  bool Enabled;
  int Angle;
  int Offset;
};
struct ThxReflectionPreset {
  bool Enabled;
  int Size;
  int Distance;
};
inline constexpr int kReflectionPresetBlur = 0;
inline constexpr int kReflectionPresetOpacity = 60;
inline constexpr int kStylePresetCount = 10;
std::optional<ThxShadowPreset> ShadowPreset(int Index);
std::optional<ThxReflectionPreset> ReflectionPreset(int Index);

// The presentation aspect table: item, stored text, width and height
// (0 and 0 for "Auto" and "Custom").
struct ThxAspectItem {
  const char16_t* Item;
  const char16_t* Text;
  int Width;
  int Height;
};
inline constexpr int kAspectItemAuto = 0;
inline constexpr int kAspectItemCustom = 7;
std::span<const ThxAspectItem> InspectorAspectItems();
// The combo item of a parsed aspect ratio: 0 when Ratio is 0, the first row
// with Width and Height, else "Custom".
int AspectItemOf(double Ratio, int Width, int Height);
// The stored text of an item; "Custom" writes "%d:%d" of the spin values.
std::u16string AspectTextOf(int Item, int CustomWidth, int CustomHeight);
inline constexpr int kAspectSpinMin = 1;
inline constexpr int kAspectSpinMax = 99999;

// The sample the numbering combo shows for a list bullet type; empty for
// lbtNone and lbtBullet.
std::u16string NumberingComboSample(TaeListBulletType Type);
// What the bullet combo shows for a bullet text.
std::u16string BulletComboText(const std::u16string& BulletText);
inline constexpr char16_t kDefaultBullet[] = u"\u25CF";

// Text opacity: shown percent of an alpha byte and the alpha of a percent
// (both rounded half to even).
int AlphaToPercent(uint8_t Alpha);
uint8_t PercentToAlpha(int Percent);

// The slide delay as stored (dtInt): the time edit's unsigned milliseconds
// held to 2^31 - 1.
int32_t SlideDelayToStore(uint32_t Milliseconds);

// Clears the member that marks a text attribute mixed (after a change set it).
void ClearIndeterminate(TaeTextAttributes& Attributes, TaeIndeterminateTextAttribute Bit);

// The shadow and reflection popups' button tags and the pickers' hidden
// "None" id, which the bullet and numbering pages ignore.
inline constexpr int kPickerNoneID = 0;

}  // namespace zv
