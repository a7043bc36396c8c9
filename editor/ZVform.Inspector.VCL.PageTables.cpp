/*
 * Keeps one constant row for each edited value and the functions that find a row, hold a number to
 * its range and store the result. A change starts from a control name: the find functions turn it
 * into a row, HoldToRow brings the number into Min..Max, and WriteStyleValue stores it under the
 * row's section and field. Hold before writing, since WriteStyleValue makes no range check.
 * Attribute rows carry a text attribute instead of a section, so they have their own tables and
 * lookup. The tables are immutable and nothing here keeps state between calls; the property set or
 * attributes passed in are all that changes.
 */
#include "ZVform.Inspector.VCL.PageTables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "HX.PropertySet.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {

using K = ThxInspectorRowKind;
using S = ThxInspectorAttrScale;
using A = TaeAttributeVar;
using B = TaeIndeterminateTextAttribute;

// Serves both as the Max of the slide delay row and as the cap in SlideDelayToStore, so the
// control and the stored value agree on the limit.
constexpr int kMaxInt32 = std::numeric_limits<int32_t>::max();

// A combo's value is an item index, so Max must stay one below the number of entries in Items:
// three advance actions give 0..2. An entry added to the text without raising Max would be held
// back to the one before it.
constexpr ThxInspectorSectionRow kSlideRows[] = {
    {u"ComboBox_SlideAdvanceAction", nullptr, u"SlideAdvance", u"Action", dtByte, K::irkCombo, 0, 2, 0,
     u"Slide Advance", u"Slide Advance", u"On Click|Automatically|Delayed "},
    {u"TimeEdit_SlideAdvanceDelay", nullptr, u"SlideAdvance", u"Delay", dtInt, K::irkTime, 0, kMaxInt32, 0,
     u"Slide Advance Delay", u"Slide Advance Delay", nullptr},
    {u"CheckBox_LoopSlide", nullptr, u"SlideAdvance", u"Looping", dtBoolean, K::irkCheck, 0, 1, 0, u"Loop Slide",
     u"Loop Slide", nullptr},
    {u"CheckBox_SlideAlwaysReset", nullptr, u"TransitionIn", u"AlwaysReset", dtBoolean, K::irkCheck, 0, 1, 0,
     u"Always start slide from beginning", u"Always start slide from beginning", nullptr},
};

// The duration's track bar (tenths of a second) and the selector are
// handled by the page itself; these rows are the plain ones.
constexpr ThxInspectorSectionRow kTransitionRows[] = {
    {u"TimeEdit_TransitionDuration", nullptr, u"TransitionIn", u"Duration", dtInt, K::irkTime, 0, 59990, 0,
     u"Transition Duration", u"Transition Duration", nullptr},
    {u"TrackBar_Ramp", nullptr, u"TransitionIn", u"Ramp", dtByte, K::irkPair, 0, 4, 2, u"Transition Ramp",
     u"Transition Ramp", nullptr},
    {u"CheckBox_TransitionBKLock", nullptr, u"TransitionIn", u"LockBackground", dtBoolean, K::irkCheck, 0, 1, 0,
     u"Transition Lock Background", u"Transition Lock Background", nullptr},
};

// The rotation is an angle row, so 360 wraps to 0 where the opacity beside it would stop at its
// Max. The opacity's Neutral is 100, so a mixed selection shows as fully opaque rather than as 0.
constexpr ThxInspectorSectionRow kElementRows[] = {
    {u"CheckBox_ConstrainDims", nullptr, u"Element", u"ConstrainDims", dtBoolean, K::irkCheck, 0, 1, 0,
     u"Element Constrain Proportions", u"Element Constrain Proportions", nullptr},
    {u"CheckBox_ElementStatic", nullptr, u"Element", u"Static", dtBoolean, K::irkCheck, 0, 1, 0, u"Static Element",
     u"Static Element", nullptr},
    {u"SpinEdit_ElementRotate", u"SpinDial_ElementRotate", u"Element", u"Rotation", dtInt, K::irkAngle, 0, 359, 0,
     u"Element Rotation", u"Element Rotation", nullptr},
    {u"TrackBar_ElementOpacity", u"SpinEdit_ElementOpacity", u"Element", u"Opacity", dtByte, K::irkPair, 0, 100, 100,
     u"Element Opacity", u"Element Opacity", nullptr},
};

// Style is a plain item index stored as a byte, unlike the selectors of the shadow and reflection
// tables, whose field is a boolean. The colour range ends at 0x00FFFFFF, which keeps the top byte
// of the stored integer zero.
constexpr ThxInspectorSectionRow kBorderRows[] = {
    {u"ComboBox_ElementBorderSelector", nullptr, u"Border", u"Style", dtByte, K::irkCombo, 0, 1, 0,
     u"Border Selection", u"Border Selection", u"None|Enabled"},
    {u"ColorCombo_ElementBorderColor", nullptr, u"Border", u"Color", dtInt, K::irkColor, 0, 0x00FFFFFF, 0,
     u"Border Property Color", u"Border Property Color", nullptr},
    {u"ComboBox_ElementStrokeJoin", nullptr, u"Border", u"Join", dtByte, K::irkCombo, 0, 2, 0,
     u"Border Property Join", u"Border Property Join", u"Round|Square|Bevel"},
    {u"TrackBar_ElementStrokeSize", u"SpinEdit_ElementStrokeSize", u"Border", u"Size", dtInt, K::irkPair, 0, 50, 0,
     u"Border Property Size", u"Border Property Size", nullptr},
    {u"TrackBar_ElementStrokeOpacity", u"SpinEdit_ElementStrokeOpacity", u"Border", u"Opacity", dtByte, K::irkPair, 0,
     100, 100, u"Border Property Opacity", u"Border Property Opacity", nullptr},
};

// The selector's range 0..9 counts the entries of kShadowPresets while its field is a boolean, so
// the held number is a preset index and not the value of Enabled. ShadowPreset turns that index
// into the flag, angle and offset.
constexpr ThxInspectorSectionRow kShadowRows[] = {
    {u"ComboBox_ElementShadowSelector", nullptr, u"Shadow", u"Enabled", dtBoolean, K::irkCombo, 0, 9, 0,
     u"Shadow Selection", u"Shadow Selection", nullptr},
    {u"ColorCombo_ElementShadowColor", nullptr, u"Shadow", u"Color", dtInt, K::irkColor, 0, 0x00FFFFFF, 0,
     u"Shadow Property Color", u"Shadow Property Color", nullptr},
    {u"SpinEdit_ElementShadowAngle", u"SpinDial_ElementShadowAngle", u"Shadow", u"Angle", dtInt, K::irkAngle, 0, 359,
     0, u"Shadow Property Angle", u"Shadow Property Angle", nullptr},
    {u"TrackBar_ElementShadowOffset", u"SpinEdit_ElementShadowOffset", u"Shadow", u"Offset", dtInt, K::irkPair, 0, 100,
     0, u"Shadow Property Offset", u"Shadow Property Offset", nullptr},
    {u"TrackBar_ElementShadowBlur", u"SpinEdit_ElementShadowBlur", u"Shadow", u"Radius", dtInt, K::irkPair, 0, 100, 0,
     u"Shadow Property Radius", u"Shadow Property Radius", nullptr},
    {u"TrackBar_ElementShadowOpacity", u"SpinEdit_ElementShadowOpacity", u"Shadow", u"Opacity", dtByte, K::irkPair, 0,
     100, 100, u"Shadow Property Opacity", u"Shadow Property Opacity", nullptr},
};

// Distance is the one range here that goes below zero: -80 is held to -50, and the Neutral 0 lies
// inside the range rather than at its left end.
constexpr ThxInspectorSectionRow kReflectionRows[] = {
    {u"ComboBox_ElementReflectionSelector", nullptr, u"Reflection", u"Enabled", dtBoolean, K::irkCombo, 0, 9, 0,
     u"Reflection Selection", u"Reflection Selection", nullptr},
    {u"TrackBar_ElementReflectionSize", u"SpinEdit_ElementReflectionSize", u"Reflection", u"Size", dtInt, K::irkPair, 0,
     100, 0, u"Reflection Property Size", u"Reflection Property Size", nullptr},
    {u"TrackBar_ElementReflectionDistance", u"SpinEdit_ElementReflectionDistance", u"Reflection", u"Distance", dtInt,
     K::irkPair, -50, 250, 0, u"Reflection Property Distance", u"Reflection Property Distance", nullptr},
    {u"TrackBar_ElementReflectionBlur", u"SpinEdit_ElementReflectionBlur", u"Reflection", u"Blur", dtInt, K::irkPair, 0,
     100, 0, u"Reflection Property Blur", u"Reflection Property Blur", nullptr},
    {u"TrackBar_ElementReflectionOpacity", u"SpinEdit_ElementReflectionOpacity", u"Reflection", u"Opacity", dtByte,
     K::irkPair, 0, 100, 100, u"Reflection Property Opacity", u"Reflection Property Opacity", nullptr},
};

// Button rows hold tags. Media Usage runs over 1..2, so HoldToRow gives 1 for 0 even though the
// field is a boolean. The aspect and repeating rows name a single button of their group, so the
// lookup finds them by that name alone.
constexpr ThxInspectorSectionRow kMediaRows[] = {
    {u"Button_MediaUsageBackground", u"Button_MediaUsageForeground", u"Foreground", u"Interactive", dtBoolean,
     K::irkButtons, 1, 2, 0, u"Media Usage", u"M_Media Usage", nullptr},
    {u"Button_AspectAuto", nullptr, u"Foreground", u"AspectRatio", dtByte, K::irkButtons, 0, 3, 0, u"Aspect Ratio",
     u"M_Aspect Ratio", nullptr},
    {u"Button_RepeatingAuto", nullptr, u"Foreground", u"RepeatingType", dtByte, K::irkButtons, 0, 2, 0, u"Repeating",
     u"M_Repeating", nullptr},
    {u"TrackBar_ForegroundOpacity", u"SpinEdit_ForegroundOpacity", u"Foreground", u"Opacity", dtByte, K::irkPair, 0,
     100, 100, u"Media Opacity", u"M_Media Opacity", nullptr},
    {u"CheckBox_ForegroundMute", nullptr, u"Foreground", u"Mute", dtBoolean, K::irkCheck, 0, 1, 0, u"Mute", u"M_Mute",
     nullptr},
    {u"TrackBar_ForegroundVolume", u"SpinEdit_ForegroundVolume", u"Foreground", u"Volume", dtInt, K::irkPair, 0, 100,
     100, u"Volume", u"M_Volume", nullptr},
};

// The two Auto_Size radio rows share a section and field and differ in their control and fixed
// number. Min equals Max in each, so HoldToRow returns 0 for the first and 1 for the second
// whatever it is given. Section and field therefore don't identify a row; the control name does.
// The text rotation is stored in the Foreground section, not in one of the Text sections.
constexpr ThxInspectorSectionRow kTextRows[] = {
    {u"SpinEdit_TextMarginLeft", nullptr, u"Text_Margins", u"Left", dtInt, K::irkSpin, 0, 10000, 0,
     u"Text Margin: Left", u"Text Margin: Left", nullptr},
    {u"SpinEdit_TextMarginTop", nullptr, u"Text_Margins", u"Top", dtInt, K::irkSpin, 0, 10000, 0, u"Text Margin: Top",
     u"Text Margin: Top", nullptr},
    {u"SpinEdit_TextMarginRight", nullptr, u"Text_Margins", u"Right", dtInt, K::irkSpin, 0, 10000, 0,
     u"Text Margin: Right", u"Text Margin: Right", nullptr},
    {u"SpinEdit_TextMarginBottom", nullptr, u"Text_Margins", u"Bottom", dtInt, K::irkSpin, 0, 10000, 0,
     u"Text Margin: Bottom", u"Text Margin: Bottom", nullptr},
    {u"CheckBox_TextWordWrapping", nullptr, u"Text_Format", u"Word_Wrapping", dtBoolean, K::irkCheck, 0, 1, 0,
     u"Word Wrapping", u"Word Wrapping", nullptr},
    {u"CheckBoxTextCapitalizeWords", nullptr, u"Text_Format", u"Capitalize_All", dtBoolean, K::irkCheck, 0, 1, 0,
     u"Capitalize All", u"Capitalize All", nullptr},
    {u"CheckBoxTextCapitalizeFirstWord", nullptr, u"Text_Format", u"Capitalize_First", dtBoolean, K::irkCheck, 0, 1, 0,
     u"Capitalize First Word", u"Capitalize First Word", nullptr},
    {u"RadioButton_TextAutoSizeNone", nullptr, u"Text_Format", u"Auto_Size", dtByte, K::irkRadio, 0, 0, 0,
     u"Auto Sizing", u"Auto Sizing", nullptr},
    {u"RadioButton_TextAutoSizeText", nullptr, u"Text_Format", u"Auto_Size", dtByte, K::irkRadio, 1, 1, 0,
     u"Auto Sizing", u"Auto Sizing", nullptr},
    {u"CheckBox_NormalizeText", nullptr, u"Text_Format", u"Normalize_Text", dtBoolean, K::irkCheck, 0, 1, 0,
     u"Auto Sizing", u"Auto Sizing", nullptr},
    {u"ComboBox_TextVerticalAlignment", nullptr, u"Text_Layout", u"Vertical_Alignment", dtByte, K::irkCombo, 0, 2, 0,
     u"Vertical Alignment", u"Vertical Alignment", u"Top|Center|Bottom"},
    {u"SpinEdit_TextRotate", u"SpinDial_TextRotate", u"Foreground", u"Rotation", dtInt, K::irkAngle, 0, 359, 0,
     u"Text Rotate", u"Text Rotate", nullptr},
};

// Attrib and Bit must name the same property in each row, or a change would send one attribute and
// clear the mixed mark of another. The opacity's range is in percent, so hold the number to the
// row first and convert it to an alpha byte afterwards.
constexpr ThxInspectorAttributeRow kFontRows[] = {
    {u"ColorCombo_TextFontColor", nullptr, A::avColor, B::iaColor, K::irkColor, S::iasNone, 0, 0x00FFFFFF, 0,
     u"Text Color", nullptr},
    {u"CheckBox_TextUnderline", nullptr, A::avUnderline, B::iaUnderline, K::irkCheck, S::iasNone, 0, 1, 0,
     u"Underline", nullptr},
    {u"CheckBox_TextSuperscript", nullptr, A::avSuperscript, B::iaSuperscript, K::irkCheck, S::iasNone, 0, 1, 0,
     u"Superscript", nullptr},
    {u"CheckBox_TextSubscript", nullptr, A::avSubscript, B::iaSubscript, K::irkCheck, S::iasNone, 0, 1, 0,
     u"Subscript", nullptr},
    {u"TrackBar_TextFontOpacity", u"SpinEdit_TextFontOpacity", A::avAlpha, B::iaAlpha, K::irkPair, S::iasPercent, 0,
     100, 100, u"Text Opacity", nullptr},
};

// For the size row the range 0..50 limits the number shown in the control, which is the DPI-scaled
// one, not the unscaled size the attribute holds. The join items follow the same order as those of
// the element border.
constexpr ThxInspectorAttributeRow kOutlineRows[] = {
    {u"ColorCombo_TextOutlineColor", nullptr, A::avStrokeColor, B::iaStrokeColor, K::irkColor, S::iasNone, 0,
     0x00FFFFFF, 0, u"Text Outline Color", nullptr},
    {u"ComboBox_TextOutlineJoin", nullptr, A::avStrokeJoin, B::iaStrokeJoin, K::irkCombo, S::iasNone, 0, 2, 0,
     u"Text Outline Join", u"Round|Square|Bevel"},
    {u"TrackBar_TextOutlineSize", u"SpinEdit_TextOutlineSize", A::avStrokeWidth, B::iaStrokeWidth, K::irkPair,
     S::iasDPI, 0, 50, 0, u"Text Outline Size", nullptr},
    {u"TrackBar_TextOutlineOpacity", u"SpinEdit_TextOutlineOpacity", A::avStrokeAlpha, B::iaStrokeAlpha, K::irkPair,
     S::iasPercent, 0, 100, 100, u"Text Outline Opacity", nullptr},
};

// The offset and blur are DPI-scaled sizes, but the angle is sent as it is and wraps. Blur ends at
// 50 here, while the element shadow's blur goes to 100.
constexpr ThxInspectorAttributeRow kTextShadowRows[] = {
    {u"ColorCombo_TextShadowColor", nullptr, A::avShadowColor, B::iaShadowColor, K::irkColor, S::iasNone, 0,
     0x00FFFFFF, 0, u"Text Shadow Color", nullptr},
    {u"SpinEdit_TextShadowAngle", u"SpinDial_TextShadowAngle", A::avShadowAngle, B::iaShadowAngle, K::irkAngle,
     S::iasNone, 0, 359, 0, u"Text Shadow Angle", nullptr},
    {u"TrackBar_TextShadowOffset", u"SpinEdit_TextShadowOffset", A::avShadowOffset, B::iaShadowOffset, K::irkPair,
     S::iasDPI, 0, 100, 0, u"Text Shadow Offset", nullptr},
    {u"TrackBar_TextShadowBlur", u"SpinEdit_TextShadowBlur", A::avShadowRadius, B::iaShadowRadius, K::irkPair,
     S::iasDPI, 0, 50, 0, u"Text Shadow Blur", nullptr},
    {u"TrackBar_TextShadowOpacity", u"SpinEdit_TextShadowOpacity", A::avShadowAlpha, B::iaShadowAlpha, K::irkPair,
     S::iasPercent, 0, 100, 100, u"Text Shadow Opacity", nullptr},
};

// The lookup by control name walks this list, so a row table missing from it could still be read
// through its own accessor but its controls would not be found. PageTag is an identifier and not a
// position: the values have gaps, and 12 to 14 belong to the attribute tables.
constexpr ThxInspectorSectionTable kSectionTables[] = {
    {2, u"Slide", kSlideRows},           {5, u"Transition", kTransitionRows}, {6, u"Element", kElementRows},
    {8, u"Border", kBorderRows},         {9, u"Shadow", kShadowRows},         {10, u"Reflection", kReflectionRows},
    {11, u"Text", kTextRows},            {16, u"Media", kMediaRows},
};

constexpr ThxInspectorAttributeTable kAttributeTables[] = {
    {12, u"Font", kFontRows},
    {13, u"Outline", kOutlineRows},
    {14, u"TextShadow", kTextShadowRows},
};

// Each entry is enabled, angle, offset. Index 0 switches the shadow off yet still carries an angle
// and offset, equal to those of index 1. The fixed array size rejects an extra entry, but a
// missing one would compile and leave a disabled 0, 0 preset at the end.
constexpr ThxShadowPreset kShadowPresets[kStylePresetCount] = {
    {false, 315, 10}, {true, 315, 10}, {true, 270, 10}, {true, 225, 10}, {true, 0, 10},
    {true, 0, 0},     {true, 180, 10}, {true, 45, 10},  {true, 90, 10},  {true, 135, 10},
};

// Entries 1 to 9 form a grid: the size steps through 40, 60, 80 while the distance goes up by 5
// after every third entry. Index 6 is thus size 80 at distance 5. Blur and opacity are the same
// for all presets and live in their own constants.
constexpr ThxReflectionPreset kReflectionPresets[kStylePresetCount] = {
    {false, 40, 0}, {true, 40, 0}, {true, 60, 0},  {true, 80, 0},  {true, 40, 5},
    {true, 60, 5},  {true, 80, 5}, {true, 40, 10}, {true, 60, 10}, {true, 80, 10},
};

// Positions matter: kAspectItemAuto and kAspectItemCustom are fixed indexes into this array, so a
// row inserted before "Custom" must also move kAspectItemCustom. A double wide entry doubles the
// width alone, 2 * 16 = 32 against 9.
constexpr ThxAspectItem kAspectItems[] = {
    {u"Auto", u"0", 0, 0},
    {u"16 x 9", u"16:9", 16, 9},
    {u"4 x 3", u"4:3", 4, 3},
    {u"16 x 9 (Double Wide)", u"32:9", 32, 9},
    {u"16 x 9 (Triple Wide)", u"48:9", 48, 9},
    {u"4 x 3 (Double Wide)", u"8:3", 8, 3},
    {u"4 x 3 (Triple Wide)", u"12:3", 12, 3},
    {u"Custom", u"", 0, 0},
};

// By list bullet type from lbtNumberPeriod on; the third keeps its single
// blanks, as the sample has always read.
constexpr const char16_t* kNumberingSamples[] = {
    u"1.  2.  3.  4.  5.",          u"1)  2)  3)  4)  5)",          u"(1) (2) (3) (4) (5)",
    u"I.  II.  III.  IV.  V.",      u"I)  II)  III)  IV)  V)",      u"(I)  (II)  (III)  (IV)  (V)",
    u"i.  ii.  iii.  iv.  v.",      u"i)  ii)  iii)  iv)  v)",      u"(i)  (ii)  (iii)  (iv)  (v)",
    u"A.  B.  C.  D.  E.",          u"A)  B)  C)  D)  E)",          u"(A)  (B)  (C)  (D)  (E)",
    u"a.  b.  c.  d.  e.",          u"a)  b)  c)  d)  e)",          u"(a)  (b)  (c)  (d)  (e)",
};
// The 2 stands for lbtNone and lbtBullet, which have no sample. A list bullet type added without
// its sample stops the build here instead of showing an empty entry.
static_assert(std::size(kNumberingSamples) == kListBulletTypeCount - 2);

// A template because the two row types are unrelated and merely share the member names Control and
// Partner. The comparison is exact, including case.
template <class Row>
bool RowNamed(const Row& row, std::u16string_view control) {
  // The null test has to come before the comparison, since building a string view from a null
  // pointer is undefined. Control has no such test, so every row must name one.
  return control == row.Control || (row.Partner != nullptr && control == row.Partner);
}

int HoldTo(ThxInspectorRowKind kind, int min, int max, int64_t value) {
  // Asking for max > min keeps the span at 2 or more, so the remainder below can't divide by zero.
  if (kind == K::irkAngle && max > min) {
    // Both ends belong to the range, hence the + 1: 0..359 spans 360 values. The sum is made in 64
    // bits so that a wide range can't overflow an int.
    const int64_t span = int64_t{max} - min + 1;
    // C++ gives a remainder the sign of its left operand, so the span is added and the remainder
    // taken again. With 0..359, -10 gives -10, then 350, and stays 350; 725 gives 5, then 365,
    // then 5.
    return static_cast<int>(min + ((value - min) % span + span) % span);
  }
  // Clamping happens in 64 bits before the cast, so 3000000000 ends at max instead of turning
  // negative. It needs min <= max.
  return static_cast<int>(std::clamp<int64_t>(value, min, max));
}

}  // namespace

// True for a mixed key as well if the key itself is present, so it doesn't tell whether the value
// may be shown; StyleCommon does.
bool StyleHas(const ThxPropertySet& Set, const std::u16string& Section, const std::u16string& Key) {
  return Set.Contains(Section, Key);
}

// The presence of the mark is what counts: its value isn't read, and the plain key needn't exist.
bool StyleMixed(const ThxPropertySet& Set, const std::u16string& Section, const std::u16string& Key) {
  return Set.Contains(Section, u"$" + Key);
}

bool StyleCommon(const ThxPropertySet& Set, const std::u16string& Section, const std::u16string& Key) {
  return StyleHas(Set, Section, Key) && !StyleMixed(Set, Section, Key);
}

ThxVariant StyleValue(const ThxPropertySet& Set, const std::u16string& Section, const std::u16string& Key,
                      const ThxVariant& Default) {
  // This test also guards the next line, which uses the field pointer without a null check. A
  // mixed key yields Default even when a value is stored under it.
  if (!StyleCommon(Set, Section, Key)) return Default;
  return Set.Field(Section, Key)->AsVariant();
}

void WriteStyleValue(ThxPropertySet& Set, const std::u16string& Section, const std::u16string& Key,
                     ThxFieldType Type, const ThxVariant& Value) {
  // The pointer is used again after the mark is removed, so removing one key must leave the
  // section's other fields where they are.
  ThxPropertyValue* field = Set.Field(Section, Key, Type, true);
  // Without this the key would still count as mixed, and StyleValue would go on returning its
  // Default after the write.
  Set.Remove(Section, u"$" + Key);
  field->SetAsVariant(Value);
}

// The spans returned here and below view static arrays, so they stay valid for the whole run and
// nobody has to free them.
std::span<const ThxInspectorSectionRow> InspectorSlideRows() { return kSlideRows; }
std::span<const ThxInspectorSectionRow> InspectorTransitionRows() { return kTransitionRows; }
std::span<const ThxInspectorSectionRow> InspectorElementRows() { return kElementRows; }
std::span<const ThxInspectorSectionRow> InspectorBorderRows() { return kBorderRows; }
std::span<const ThxInspectorSectionRow> InspectorShadowRows() { return kShadowRows; }
std::span<const ThxInspectorSectionRow> InspectorReflectionRows() { return kReflectionRows; }
std::span<const ThxInspectorSectionRow> InspectorMediaRows() { return kMediaRows; }
std::span<const ThxInspectorSectionRow> InspectorTextRows() { return kTextRows; }
std::span<const ThxInspectorAttributeRow> InspectorFontRows() { return kFontRows; }
std::span<const ThxInspectorAttributeRow> InspectorOutlineRows() { return kOutlineRows; }
std::span<const ThxInspectorAttributeRow> InspectorTextShadowRows() { return kTextShadowRows; }
std::span<const ThxInspectorSectionTable> InspectorSectionTables() { return kSectionTables; }
std::span<const ThxInspectorAttributeTable> InspectorAttributeTables() { return kAttributeTables; }

// The first match in table order wins, so a control name used twice would hide the later row.
// Either name of a pair leads to the same row: SpinEdit_TextRotate and SpinDial_TextRotate return
// one pointer, which refers into the static table.
const ThxInspectorSectionRow* FindInspectorSectionRow(std::u16string_view Control) {
  for (const ThxInspectorSectionTable& table : kSectionTables)
    for (const ThxInspectorSectionRow& row : table.Rows)
      if (RowNamed(row, Control)) return &row;
  return nullptr;
}

// Searches the attribute tables alone. For a control of unknown kind both lookups are needed,
// since a name such as CheckBox_TextUnderline gives null from the section lookup.
const ThxInspectorAttributeRow* FindInspectorAttributeRow(std::u16string_view Control) {
  for (const ThxInspectorAttributeTable& table : kAttributeTables)
    for (const ThxInspectorAttributeRow& row : table.Rows)
      if (RowNamed(row, Control)) return &row;
  return nullptr;
}

int HoldToRow(const ThxInspectorSectionRow& Row, int64_t Value) { return HoldTo(Row.Kind, Row.Min, Row.Max, Value); }
int HoldToRow(const ThxInspectorAttributeRow& Row, int64_t Value) {
  return HoldTo(Row.Kind, Row.Min, Row.Max, Value);
}

std::optional<ThxShadowPreset> ShadowPreset(int Index) {
  // Nothing is returned for a bad index, which differs from index 0: that one is a real preset
  // whose Enabled is false.
  if (Index < 0 || Index >= kStylePresetCount) return std::nullopt;
  return kShadowPresets[Index];
}

std::optional<ThxReflectionPreset> ReflectionPreset(int Index) {
  if (Index < 0 || Index >= kStylePresetCount) return std::nullopt;
  return kReflectionPresets[Index];
}

std::span<const ThxAspectItem> InspectorAspectItems() { return kAspectItems; }

int AspectItemOf(double Ratio, int Width, int Height) {
  // A zero ratio decides first, whatever the width and height say.
  if (Ratio == 0) return kAspectItemAuto;
  // The first and last rows are left out because both hold 0 by 0 and would match an empty size.
  // Sizes are compared as given and not reduced: 16 by 9 is item 1, but 32 by 18 ends as "Custom".
  for (int i = 1; i < kAspectItemCustom; ++i)
    if (kAspectItems[i].Width == Width && kAspectItems[i].Height == Height) return i;
  return kAspectItemCustom;
}

std::u16string AspectTextOf(int Item, int CustomWidth, int CustomHeight) {
  // A negative item, or one from kAspectItemCustom up, falls through to the custom sizes, so the
  // empty text of the "Custom" row isn't used here. Those sizes are written unchecked: 21 and 9
  // give "21:9".
  if (Item >= 0 && Item < kAspectItemCustom) return kAspectItems[Item].Text;
  return Format(u"%d:%d", CustomWidth, CustomHeight);
}

std::u16string NumberingComboSample(TaeListBulletType Type) {
  // The samples start at lbtNumberPeriod, so the types before it give a negative index and an
  // empty result.
  const int index = static_cast<int>(Type) - static_cast<int>(TaeListBulletType::lbtNumberPeriod);
  if (index < 0 || index >= static_cast<int>(std::size(kNumberingSamples))) return {};
  return kNumberingSamples[index];
}

std::u16string BulletComboText(const std::u16string& BulletText) { return BulletText + u" \u2014\u2014"; }

// Dividing by 255.0 keeps the fraction that an integer division would drop. A percent survives the
// trip to alpha and back, but an alpha byte may not: 127 shows as 50 %, which converts to 128.
int AlphaToPercent(uint8_t Alpha) { return static_cast<int>(Round(Alpha / 255.0 * 100)); }

// The percent is held to 0..100 first, so 150 gives 255 and -5 gives 0. For 50 the product is
// 127.5, which rounds to the even 128.
uint8_t PercentToAlpha(int Percent) {
  return static_cast<uint8_t>(std::clamp<int64_t>(Round(std::clamp(Percent, 0, 100) / 100.0 * 255), 0, 255));
}

void ClearIndeterminate(TaeTextAttributes& Attributes, TaeIndeterminateTextAttribute Bit) {
  // This is a local copy of the set, so the change takes effect through the setter call at the
  // end; the other mixed marks are written back as they were.
  TaeIndeterminateTextAttributes bits = Attributes.IndeterminateAttributes();
  bits.Exclude(Bit);
  Attributes.SetIndeterminateAttributes(bits);
}

int32_t SlideDelayToStore(uint32_t Milliseconds) {
  // The comparison is unsigned and comes before the cast: 3000000000 is stored as 2147483647,
  // where a bare cast would give a negative delay.
  return static_cast<int32_t>(std::min<uint32_t>(Milliseconds, static_cast<uint32_t>(kMaxInt32)));
}

}  // namespace zv
