// The formatting model of the text engine: character attributes of a run
// (with defaults pushed in from a theme style, use-default flags and cached
// render hashes), paragraph attributes, and the run list that divides a
// paragraph's characters into runs of equal character attributes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "HX.Colors.h"
#include "HX.DPIHelper.h"

namespace zv {

// A small set over an enumeration, stored in the bits of Storage (member n = bit n).
template <typename E, typename Storage>
class TaeSet {
 public:
  constexpr TaeSet() = default;
  // Members are OR-ed in one at a time, so order and repeats make no difference.
  // TaeTextStyles{tsBoldOn, tsItalicOn} sets bit 0 and then bit 2, which gives FBits = 1 | 4 = 5.
  constexpr TaeSet(std::initializer_list<E> items) {
    for (E e : items) Include(e);
  }
  // Takes the bits as they stand. A bit that belongs to no member is kept too, and then counts in
  // Empty and in comparisons, so pass only bits that came from Bits() of the same set type or were
  // built from its members.
  static constexpr TaeSet FromBits(Storage bits) {
    TaeSet s;
    s.FBits = bits;
    return s;
  }
  constexpr Storage Bits() const { return FBits; }
  // Moves bit e down to bit 0 and masks the rest. With FBits = 5, asking for member 2 gives 5 >> 2
  // = 1, so true, and member 1 gives 2 & 1 = 0, so false. The member's value must be below the bit
  // width of Storage, since a wider shift is undefined.
  constexpr bool Contains(E e) const { return (FBits >> static_cast<unsigned>(e)) & 1u; }
  // The 1 is made a Storage before the shift. For a uint64_t set that matters: avShadowOffset is
  // member 50, and shifting a plain 32-bit int that far would be undefined.
  constexpr void Include(E e) { FBits |= Storage(1) << static_cast<unsigned>(e); }
  // ANDs with everything except the member's bit, so excluding a member that is not in the set
  // changes nothing.
  constexpr void Exclude(E e) { FBits &= ~(Storage(1) << static_cast<unsigned>(e)); }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr TaeSet operator|(TaeSet o) const { return FromBits(FBits | o.FBits); }
  constexpr TaeSet operator&(TaeSet o) const { return FromBits(FBits & o.FBits); }
  // Set difference: members of o that this set lacks are ignored. 0b0111 minus 0b0010 leaves
  // 0b0101, and 0b0101 minus 0b0010 also leaves 0b0101.
  constexpr TaeSet operator-(TaeSet o) const { return FromBits(FBits & ~o.FBits); }
  constexpr bool operator==(const TaeSet&) const = default;

 private:
  Storage FBits = 0;
};

// Every toggle has a pair of members, On at an even value and Off at the next odd one (tsBoldOn 0,
// tsBoldOff 1, tsItalicOn 2). Two bits are needed because a style set has three answers per
// toggle: on, off, or neither, which leaves it to the default. The 16 members fill the uint16_t of
// TaeTextStyles exactly, so another toggle needs a wider storage type.
enum class TaeTextStyle : uint8_t {
  tsBoldOn, tsBoldOff, tsItalicOn, tsItalicOff, tsStrikeThroughOn, tsStrikeThroughOff,
  tsUnderlineOn, tsUnderlineOff, tsSuperscriptOn, tsSuperscriptOff, tsSubscriptOn, tsSubscriptOff,
  tsStrokeOn, tsStrokeOff, tsShadowOn, tsShadowOff
};
using TaeTextStyles = TaeSet<TaeTextStyle, uint16_t>;

// These enumerators are stored in attribute objects and compared by value, and sjRound and
// spOutside are the starting values of the stroke fields.
enum class TaeStrokeJoin : uint8_t { sjRound, sjMiter, sjBevel };
enum class TaeStrokePosition : uint8_t { spOutside, spCenter, spInside };
// Names the three answers of one toggle as a single value, where a TaeTextStyles set expresses
// them with two bits.
enum class TaeToggleStyleState : uint8_t { tssOn, tssOff, tssDefault };

// Member n is bit n of a 32-bit set, and the 25 members use bits 0 to 24. Inserting one in the
// middle renumbers those after it, which changes the meaning of any bits already taken out with
// Bits().
enum class TaeIndeterminateTextAttribute : uint8_t {
  iaTemplateStyle, iaBold, iaItalic, iaStrikeThrough, iaUnderline, iaSuperscript, iaSubscript, iaFont,
  iaSize, iaColor, iaAutoSizeOffset, iaStroke, iaStrokeColor, iaStrokeJoin, iaStrokePosition,
  iaStrokeWidth, iaStrokeAlpha, iaShadow, iaShadowColor, iaShadowAngle, iaShadowOffset, iaShadowRadius,
  iaShadowAlpha, iaBGColor, iaAlpha
};
using TaeIndeterminateTextAttributes = TaeSet<TaeIndeterminateTextAttribute, uint32_t>;

// The position in this list is the bit number, so the order is part of the hashed form described
// below. The 53 members occupy bits 0 to 52, which need seven bytes. For instance avBold is 6, so
// byte 0 bit 6, and avStroke is 39, so byte 4 bit 7. Up to three more members still fit into those
// seven bytes.
enum class TaeAttributeVar : uint8_t {
  avTemplateStyle, avFont, avSize, avColor, avBGColor, avAlpha, avBold, avItalic, avStrikeThrough,
  avUnderline, avSuperscript, avSubscript, avFontSizeAdjust, avFontSizeDefault, avFontSizeReset,
  avParaAlignment, avParaMarginLeft, avParaMarginTop, avParaMarginRight, avParaMarginBottom,
  avParaListLevel, avParaBulletType, avParaBulletTextIndent, avParaBulletText, avParaListIndexStart,
  avParaListLevelAdjust, avRTFNotBold, avRTFNotItalic, avRTFNotStrikethrough, avRTFNotUnderline,
  avRTFNotStroke, avRTFNotShadow, avRTFNotSuperscript, avRTFNotSubscript, avRTFNoSuperSub,
  avRTFTextTag, avRTFTagGUID, avRTFParaTemplateStyle, avRTFIgnoreSpelling, avStroke, avStrokeColor,
  avStrokeAlpha, avStrokeWidth, avStrokeJoin, avStrokePosition, avShadow, avShadowColor, avShadowAlpha,
  avShadowRadius, avShadowAngle, avShadowOffset, avEverything, avEverythingExceptListStyles
};
// Seven bytes when hashed (byte n div 8, bit n mod 8).
using TaeTextAttributeVars = TaeSet<TaeAttributeVar, uint64_t>;
const char* AttributeVarName(TaeAttributeVar v);  // "avBold" ...

// The GDI font-style bits of the effective toggles.
enum class TaeFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TaeFontStyles = TaeSet<TaeFontStyle, uint8_t>;

// Two floats are the same value when they differ by at most
// max(min(|a|, |b|) * 0.0001, 0.0001).
bool SameAttributeValue(double a, double b);

// A stamp never handed out before (from any thread).
uint64_t NewAttributesStamp();

// Declared ahead because the array alias below needs the name before the class is defined. The
// array holds plain pointers and therefore owns none of the objects in it.
class TaeTextAttributes;
using TaeTextAttributesArray = std::vector<TaeTextAttributes*>;

// Font, colours, alphas and the stroke and shadow values are each held as an own value, a default
// value and a use-default flag, and the getters pick between the two by the flag. Toggles use on
// and off bits in FStyle instead of a flag, and the size is read from FSize directly. Theme
// changes write the default fields, user formatting writes the own fields, so either can change
// without losing the other.
class TaeTextAttributes {
 public:
  // Without DefaultAttributes the built-in defaults apply ("Tahoma", 20 pt, white, bold, stroke, shadow).
  explicit TaeTextAttributes(const TaeTextAttributes* DefaultAttributes = nullptr);
  // Plain assignment is closed off so that copying has to name what it means: Assign,
  // AssignAsDefaults, AssignNonDefaults, CopyDefaultValues and the others treat defaults and flags
  // differently.
  TaeTextAttributes& operator=(const TaeTextAttributes&) = delete;

  // Effective values (the default while the use-default flag is set).
  const std::u16string& Font() const { return FUseDefaultFont ? FDefaultFont : FFont; }
  // The own colour stays in FColor while the flag is set; it is just not read. Code that needs to
  // know whether a colour was chosen explicitly must ask UsingDefColor, because an explicit colour
  // may equal the default one.
  TColor Color() const { return FUseDefaultColor ? FDefaultColor : FColor; }
  TColor BGColor() const { return FUseDefaultBGColor ? FDefaultBGColor : FBGColor; }
  uint8_t Alpha() const { return FUseDefaultAlpha ? FDefaultAlpha : FAlpha; }
  TColor StrokeColor() const { return FUseDefaultStrokeColor ? FDefaultStrokeColor : FStrokeColor; }
  uint8_t StrokeAlpha() const { return FUseDefaultStrokeAlpha ? FDefaultStrokeAlpha : FStrokeAlpha; }
  // A fraction of the text height, not a width in pixels, so the stroke grows and shrinks with the
  // text. GetStrokeWidth turns it into pixels.
  float StrokeWidthFactor() const { return FUseDefaultStrokeWidth ? FDefaultStrokeWidthFactor : FStrokeWidthFactor; }
  TaeStrokeJoin StrokeJoin() const { return FUseDefaultStrokeJoin ? FDefaultStrokeJoin : FStrokeJoin; }
  TaeStrokePosition StrokePosition() const {
    return FUseDefaultStrokePosition ? FDefaultStrokePosition : FStrokePosition;
  }
  TColor ShadowColor() const { return FUseDefaultShadowColor ? FDefaultShadowColor : FShadowColor; }
  uint8_t ShadowAlpha() const { return FUseDefaultShadowAlpha ? FDefaultShadowAlpha : FShadowAlpha; }
  // Like the stroke width, the shadow's radius and offset are fractions of the text height; the
  // angle is not, and is read as stored.
  float ShadowRadiusFactor() const {
    return FUseDefaultShadowRadius ? FDefaultShadowRadiusFactor : FShadowRadiusFactor;
  }
  int32_t ShadowAngle() const { return FUseDefaultShadowAngle ? FDefaultShadowAngle : FShadowAngle; }
  float ShadowOffsetFactor() const {
    return FUseDefaultShadowOffset ? FDefaultShadowOffsetFactor : FShadowOffsetFactor;
  }

  // Explicit writes: store, clear the flag, invalidate.
  void SetFont(const std::u16string& Value);
  // Because the flag is cleared even if Value equals the current default, the colour is pinned
  // from here on and later default changes no longer show through. SetColorDefault is the way
  // back.
  void SetColor(TColor Value);
  void SetBGColor(TColor Value);
  void SetAlpha(uint8_t Value);
  void SetStrokeColor(TColor Value);
  void SetStrokeAlpha(uint8_t Value);
  void SetStrokeWidthFactor(float Value);
  void SetStrokeJoin(TaeStrokeJoin Value);
  void SetStrokePosition(TaeStrokePosition Value);
  void SetShadowColor(TColor Value);
  void SetShadowAlpha(uint8_t Value);
  void SetShadowRadiusFactor(float Value);
  void SetShadowAngle(int32_t Value);
  void SetShadowOffsetFactor(float Value);

  // Default fields (flags untouched).
  TaeTextStyles DefaultStyle() const { return FDefaultStyle; }
  void SetDefaultStyle(TaeTextStyles Value);
  const std::u16string& DefaultFont() const { return FDefaultFont; }
  void SetDefaultFont(const std::u16string& Value);
  TColor DefaultColor() const { return FDefaultColor; }
  // While FUseDefaultColor is set, Color() reads this field, so the effective colour changes at
  // once and cached hashes that include it go out of date. With the flag clear the new default
  // waits unseen until SetColorDefault.
  void SetDefaultColor(TColor Value);
  TColor DefaultBGColor() const { return FDefaultBGColor; }
  void SetDefaultBGColor(TColor Value);
  uint8_t DefaultAlpha() const { return FDefaultAlpha; }
  void SetDefaultAlpha(uint8_t Value);
  TColor DefaultStrokeColor() const { return FDefaultStrokeColor; }
  void SetDefaultStrokeColor(TColor Value);
  uint8_t DefaultStrokeAlpha() const { return FDefaultStrokeAlpha; }
  void SetDefaultStrokeAlpha(uint8_t Value);
  float DefaultStrokeWidthFactor() const { return FDefaultStrokeWidthFactor; }
  void SetDefaultStrokeWidthFactor(float Value);
  TaeStrokeJoin DefaultStrokeJoin() const { return FDefaultStrokeJoin; }
  void SetDefaultStrokeJoin(TaeStrokeJoin Value);
  TaeStrokePosition DefaultStrokePosition() const { return FDefaultStrokePosition; }
  void SetDefaultStrokePosition(TaeStrokePosition Value);
  TColor DefaultShadowColor() const { return FDefaultShadowColor; }
  void SetDefaultShadowColor(TColor Value);
  uint8_t DefaultShadowAlpha() const { return FDefaultShadowAlpha; }
  void SetDefaultShadowAlpha(uint8_t Value);
  float DefaultShadowRadiusFactor() const { return FDefaultShadowRadiusFactor; }
  void SetDefaultShadowRadiusFactor(float Value);
  int32_t DefaultShadowAngle() const { return FDefaultShadowAngle; }
  void SetDefaultShadowAngle(int32_t Value);
  float DefaultShadowOffsetFactor() const { return FDefaultShadowOffsetFactor; }
  void SetDefaultShadowOffsetFactor(float Value);

  // Back to the default.
  void SetFontDefault();
  void SetSizeDefault();
  void SetColorDefault();
  void SetBGColorDefault();
  void SetAlphaDefault();
  void SetStrokeColorDefault();
  void SetStrokeAlphaDefault();
  void SetStrokeWidthDefault();
  void SetStrokeJoinDefault();
  void SetStrokePositionDefault();
  void SetShadowColorDefault();
  void SetShadowAlphaDefault();
  void SetShadowRadiusDefault();
  void SetShadowAngleDefault();
  void SetShadowOffsetDefault();

  // These report the flag, not a comparison: an explicit font that happens to equal the default
  // still answers false.
  bool UsingDefFont() const { return FUseDefaultFont; }
  bool UsingDefSize() const { return FUseDefaultSize; }
  bool UsingDefColor() const { return FUseDefaultColor; }
  bool UsingDefBGColor() const { return FUseDefaultBGColor; }
  bool UsingDefAlpha() const { return FUseDefaultAlpha; }
  bool UsingDefStrokeColor() const { return FUseDefaultStrokeColor; }
  bool UsingDefStrokeAlpha() const { return FUseDefaultStrokeAlpha; }
  bool UsingDefStrokeWidth() const { return FUseDefaultStrokeWidth; }
  bool UsingDefStrokeJoin() const { return FUseDefaultStrokeJoin; }
  bool UsingDefStrokePosition() const { return FUseDefaultStrokePosition; }
  bool UsingDefShadowColor() const { return FUseDefaultShadowColor; }
  bool UsingDefShadowAlpha() const { return FUseDefaultShadowAlpha; }
  bool UsingDefShadowRadius() const { return FUseDefaultShadowRadius; }
  bool UsingDefShadowAngle() const { return FUseDefaultShadowAngle; }
  bool UsingDefShadowOffset() const { return FUseDefaultShadowOffset; }

  // Toggles.
  bool IsBold() const { return IsToggle(TaeTextStyle::tsBoldOn); }
  // The private toggle helpers are keyed by the On member, whichever of the on, off or default
  // operations is wanted.
  bool IsItalic() const { return IsToggle(TaeTextStyle::tsItalicOn); }
  bool IsStrikethrough() const { return IsToggle(TaeTextStyle::tsStrikeThroughOn); }
  bool IsUnderline() const { return IsToggle(TaeTextStyle::tsUnderlineOn); }
  bool IsSuperscript() const { return IsToggle(TaeTextStyle::tsSuperscriptOn); }
  bool IsSubscript() const { return IsToggle(TaeTextStyle::tsSubscriptOn); }
  bool IsStroked() const { return IsToggle(TaeTextStyle::tsStrokeOn); }
  bool IsShadowed() const { return IsToggle(TaeTextStyle::tsShadowOn); }
  // Looks at the On bit alone, so a default style with the Off bit and one with neither bit both
  // read as not bold.
  bool DefaultIsBold() const { return FDefaultStyle.Contains(TaeTextStyle::tsBoldOn); }
  bool DefaultIsItalic() const { return FDefaultStyle.Contains(TaeTextStyle::tsItalicOn); }
  bool DefaultIsStrikethrough() const { return FDefaultStyle.Contains(TaeTextStyle::tsStrikeThroughOn); }
  bool DefaultIsUnderline() const { return FDefaultStyle.Contains(TaeTextStyle::tsUnderlineOn); }
  bool DefaultIsSuperscript() const { return FDefaultStyle.Contains(TaeTextStyle::tsSuperscriptOn); }
  bool DefaultIsSubscript() const { return FDefaultStyle.Contains(TaeTextStyle::tsSubscriptOn); }
  bool DefaultIsStroked() const { return FDefaultStyle.Contains(TaeTextStyle::tsStrokeOn); }
  bool DefaultIsShadowed() const { return FDefaultStyle.Contains(TaeTextStyle::tsShadowOn); }
  bool UsingDefBold() const { return UsingDefToggle(TaeTextStyle::tsBoldOn); }
  bool UsingDefItalic() const { return UsingDefToggle(TaeTextStyle::tsItalicOn); }
  bool UsingDefStrikethrough() const { return UsingDefToggle(TaeTextStyle::tsStrikeThroughOn); }
  bool UsingDefUnderline() const { return UsingDefToggle(TaeTextStyle::tsUnderlineOn); }
  bool UsingDefSuperscript() const { return UsingDefToggle(TaeTextStyle::tsSuperscriptOn); }
  bool UsingDefSubscript() const { return UsingDefToggle(TaeTextStyle::tsSubscriptOn); }
  bool UsingDefStrokeOn() const { return UsingDefToggle(TaeTextStyle::tsStrokeOn); }
  bool UsingDefShadowOn() const { return UsingDefToggle(TaeTextStyle::tsShadowOn); }
  void SetBoldOn() { SetToggleOn(TaeTextStyle::tsBoldOn); }
  void SetItalicOn() { SetToggleOn(TaeTextStyle::tsItalicOn); }
  void SetStrikeThroughOn() { SetToggleOn(TaeTextStyle::tsStrikeThroughOn); }
  void SetUnderlineOn() { SetToggleOn(TaeTextStyle::tsUnderlineOn); }
  void SetSuperscriptOn();
  void SetSubscriptOn();
  void SetStrokeOn() { SetToggleOn(TaeTextStyle::tsStrokeOn); }
  void SetShadowOn() { SetToggleOn(TaeTextStyle::tsShadowOn); }
  // The On member passed here is the key of the toggle, not the state being set. Passing tsBoldOff
  // would address the wrong pair.
  void SetBoldOff() { SetToggleOff(TaeTextStyle::tsBoldOn); }
  void SetItalicOff() { SetToggleOff(TaeTextStyle::tsItalicOn); }
  void SetStrikeThroughOff() { SetToggleOff(TaeTextStyle::tsStrikeThroughOn); }
  void SetUnderlineOff() { SetToggleOff(TaeTextStyle::tsUnderlineOn); }
  void SetSuperscriptOff() { SetToggleOff(TaeTextStyle::tsSuperscriptOn); }
  void SetSubscriptOff() { SetToggleOff(TaeTextStyle::tsSubscriptOn); }
  void SetStrokeOff() { SetToggleOff(TaeTextStyle::tsStrokeOn); }
  void SetShadowOff() { SetToggleOff(TaeTextStyle::tsShadowOn); }
  void SetBoldDefault() { SetToggleDefault(TaeTextStyle::tsBoldOn); }
  void SetItalicDefault() { SetToggleDefault(TaeTextStyle::tsItalicOn); }
  void SetStrikeThroughDefault() { SetToggleDefault(TaeTextStyle::tsStrikeThroughOn); }
  void SetUnderlineDefault() { SetToggleDefault(TaeTextStyle::tsUnderlineOn); }
  void SetSuperscriptDefault() { SetToggleDefault(TaeTextStyle::tsSuperscriptOn); }
  void SetSubscriptDefault() { SetToggleDefault(TaeTextStyle::tsSubscriptOn); }
  void SetStrokeOnDefault() { SetToggleDefault(TaeTextStyle::tsStrokeOn); }
  void SetShadowOnDefault() { SetToggleDefault(TaeTextStyle::tsShadowOn); }
  // False means explicitly off, not "as the default". In a theme whose default is bold,
  // SetBold(false) makes the run plain, whereas SetBoldDefault lets the theme's bold show again.
  void SetBold(bool Value) { Value ? SetBoldOn() : SetBoldOff(); }
  void SetItalic(bool Value) { Value ? SetItalicOn() : SetItalicOff(); }
  void SetStrikeThrough(bool Value) { Value ? SetStrikeThroughOn() : SetStrikeThroughOff(); }
  void SetUnderline(bool Value) { Value ? SetUnderlineOn() : SetUnderlineOff(); }
  void SetSuperscript(bool Value) { Value ? SetSuperscriptOn() : SetSuperscriptOff(); }
  void SetSubscript(bool Value) { Value ? SetSubscriptOn() : SetSubscriptOff(); }
  void SetStroke(bool Value) { Value ? SetStrokeOn() : SetStrokeOff(); }
  void SetShadow(bool Value) { Value ? SetShadowOn() : SetShadowOff(); }
  TaeTextStyles Style() const { return FStyle; }
  void SetStyle(TaeTextStyles Value);
  // An empty FStyle has neither an On nor an Off bit for any toggle, so all eight follow
  // FDefaultStyle. One explicit toggle is enough to make this false.
  bool UsingDefStyle() const { return FStyle.Empty(); }

  // Bookkeeping.
  int32_t TemplateStyle() const { return FTemplateStyle; }
  void SetTemplateStyle(int32_t Value);
  int32_t Tag() const { return FTag; }
  void SetTag(int32_t Value);
  int32_t Misspelled() const { return FMisspelled; }
  void SetMisspelled(int32_t Value);
  // -2 is the mark for ignored spelling. A fresh object starts at -1, so code that stores other
  // values in FMisspelled has to keep clear of -2.
  bool SpellingIgnored() const { return FMisspelled == -2; }
  bool AutoSizeInited() const { return FAutoSizeInited; }
  // Switches the stored factor in or out without altering it: with FAutoSizeFactor at 0.5, Size()
  // is half of FSize while this is true and exactly FSize while it is false.
  void SetAutoSizeInited(bool Value) { FAutoSizeInited = Value; }
  TaeIndeterminateTextAttributes IndeterminateAttributes() const { return FIndeterminateAttributes; }
  void SetIndeterminateAttributes(TaeIndeterminateTextAttributes Value) { FIndeterminateAttributes = Value; }
  bool UpdatedFromSelection() const { return FUpdatedFromSelection; }
  void ResetUpdatedFromSelection();

  // Sizes.
  float SizeRaw() const { return FSize; }
  // Returns FSize as it is, with no auto-size factor, no scale and no look at FUseDefaultSize.
  // That is the difference from the font and colour getters: a default size can be seen through
  // the size getters only once it is in FSize as well.
  float SizeBaseLine() const { return FSize; }
  void SetSizeRaw(float Value);
  // Size is built in layers: FSize, times the auto-size factor here, times the scale factor in
  // SizeScaled. With FSize 40, an inited factor of 0.5 and a scale of 3, Size() is 20 and
  // SizeScaled() is 60.
  float Size() const { return AutoSizeFactor() * FSize; }
  void SetSize(float Value);
  float SizeScaled() const { return Size() * FScaleFactor; }
  void SetSizeScaled(float Value);
  int32_t SizeInt() const;
  int32_t SizeIntRaw() const;
  int32_t SizeIntScaled() const;
  // The integer setters only widen to float and pass on, so each one writes the same layer as its
  // float counterpart: raw, auto-sized or scaled.
  void SetSizeInt(int32_t Value) { SetSize(static_cast<float>(Value)); }
  void SetSizeIntRaw(int32_t Value) { SetSizeRaw(static_cast<float>(Value)); }
  void SetSizeIntScaled(int32_t Value) { SetSizeScaled(static_cast<float>(Value)); }
  float SizeOffset() const;
  void SetSizeOffset(float Value);
  int32_t AutoSizeOffset() const;
  float DefaultSize() const { return FDefaultSize; }
  float DefaultSizeRaw() const { return FDefaultSize; }
  void SetDefaultSize(float Value);
  void SetDefaultSizeRaw(float Value);
  // Leaves the auto-size factor out, unlike SizeScaled. With a default and an own size of 40, a
  // factor of 0.5 and a scale of 2, this gives 80 and SizeScaled gives 40, so the two are not
  // directly comparable on auto-sized text.
  float DefaultSizeScaled() const { return FDefaultSize * FScaleFactor; }
  // Divides the scale out before storing, so the scale factor must not be 0. At a scale of 2, a
  // scaled default of 80 is stored as 40.
  void SetDefaultSizeScaled(float Value) { SetDefaultSize(Value / FScaleFactor); }
  float SizeAtPostScale(float ScaleAdjustment) const;
  int32_t SizeIntAtPostScale(float ScaleAdjustment) const;
  // Answers 1 until a factor has been inited, so callers can always multiply or divide by it.
  // StoredAutoSizeFactor gives the field itself, whether or not it is in force.
  float AutoSizeFactor() const { return FAutoSizeInited ? FAutoSizeFactor : 1.0f; }
  float StoredAutoSizeFactor() const { return FAutoSizeFactor; }
  void SetAutoSizeFactor(float Value);
  void ClearAutoSizeFactor();
  void FontSizeReset();
  float ScaleFactor() const { return FScaleFactor; }
  void SetScaleFactor(float Value);
  void ReScale(float ScaleAdjustment);
  // Goes through SetScaleFactor instead of writing the field, so that whatever a scale change has
  // to do is done here too.
  void UnScale() { SetScaleFactor(1.0f); }

  // Pixel values through a DPI helper.
  float GetHeight(const IhxDPIHelper& Helper) const;
  float GetHeightRaw(const IhxDPIHelper& Helper) const;
  float GetHeightScaled(const IhxDPIHelper& Helper) const;
  int32_t GetHeightInt(const IhxDPIHelper& Helper) const;
  int32_t GetHeightIntScaled(const IhxDPIHelper& Helper) const;
  float GetDefaultHeight(const IhxDPIHelper& Helper) const;
  float GetDefaultHeightScaled(const IhxDPIHelper& Helper) const;
  int32_t GetDefaultHeightInt(const IhxDPIHelper& Helper) const;
  int32_t GetDefaultHeightIntScaled(const IhxDPIHelper& Helper) const;
  // Pixels are factor times text height: a factor of 0.05 at a height of 40 gives 2 pixels. The
  // result therefore changes with the font size and the auto-size factor even when the stroke
  // itself is not touched.
  float GetStrokeWidth(const IhxDPIHelper& Helper) const { return StrokeWidthFactor() * GetHeight(Helper); }
  float GetShadowRadius(const IhxDPIHelper& Helper) const { return ShadowRadiusFactor() * GetHeight(Helper); }
  float GetShadowOffset(const IhxDPIHelper& Helper) const { return ShadowOffsetFactor() * GetHeight(Helper); }
  // The Raw forms multiply the same factor by GetHeightRaw in place of GetHeight. A value read
  // with a Raw getter has to be written back with a Raw setter, or the factor is divided by a
  // different height.
  float GetStrokeWidthRaw(const IhxDPIHelper& Helper) const { return StrokeWidthFactor() * GetHeightRaw(Helper); }
  float GetShadowRadiusRaw(const IhxDPIHelper& Helper) const { return ShadowRadiusFactor() * GetHeightRaw(Helper); }
  float GetShadowOffsetRaw(const IhxDPIHelper& Helper) const { return ShadowOffsetFactor() * GetHeightRaw(Helper); }
  // The scale is applied last, on the finished pixel value: 2 pixels at a scale of 3 give 6.
  float GetStrokeWidthScaled(const IhxDPIHelper& Helper) const { return GetStrokeWidth(Helper) * FScaleFactor; }
  float GetShadowRadiusScaled(const IhxDPIHelper& Helper) const { return GetShadowRadius(Helper) * FScaleFactor; }
  float GetShadowOffsetScaled(const IhxDPIHelper& Helper) const { return GetShadowOffset(Helper) * FScaleFactor; }
  // Pairs the default factor with the effective text height, not with the default height, so the
  // answer is the width the default stroke would have on this text at its present size.
  float GetDefaultStrokeWidth(const IhxDPIHelper& Helper) const {
    return FDefaultStrokeWidthFactor * GetHeight(Helper);
  }
  float GetDefaultShadowRadius(const IhxDPIHelper& Helper) const {
    return FDefaultShadowRadiusFactor * GetHeight(Helper);
  }
  float GetDefaultShadowOffset(const IhxDPIHelper& Helper) const {
    return FDefaultShadowOffsetFactor * GetHeight(Helper);
  }
  // Scales the value above, so it too rests on the effective height and differs from
  // GetStrokeWidthScaled in the factor alone.
  float GetDefaultStrokeWidthScaled(const IhxDPIHelper& Helper) const {
    return GetDefaultStrokeWidth(Helper) * FScaleFactor;
  }
  float GetDefaultShadowRadiusScaled(const IhxDPIHelper& Helper) const {
    return GetDefaultShadowRadius(Helper) * FScaleFactor;
  }
  float GetDefaultShadowOffsetScaled(const IhxDPIHelper& Helper) const {
    return GetDefaultShadowOffset(Helper) * FScaleFactor;
  }
  // Pixel setters store a factor of the text height; at a height of 0 the
  // factor is left unchanged, since no factor reproduces the pixels.
  void SetStrokeWidth(const IhxDPIHelper& Helper, float Pixels);
  void SetShadowRadius(const IhxDPIHelper& Helper, float Pixels);
  void SetShadowOffset(const IhxDPIHelper& Helper, float Pixels);
  void SetStrokeWidthRaw(const IhxDPIHelper& Helper, float Pixels);
  void SetShadowRadiusRaw(const IhxDPIHelper& Helper, float Pixels);
  void SetShadowOffsetRaw(const IhxDPIHelper& Helper, float Pixels);
  // The inverse of the scaled getter, undone in the opposite order: first the scale, then the
  // height inside SetStrokeWidth. At a scale of 2 and a height of 40, 4 pixels become 2 and the
  // factor 0.05, which reads back as 0.05 * 40 * 2 = 4. The scale factor must not be 0.
  void SetStrokeWidthScaled(const IhxDPIHelper& Helper, float Pixels) { SetStrokeWidth(Helper, Pixels / FScaleFactor); }
  void SetShadowRadiusScaled(const IhxDPIHelper& Helper, float Pixels) {
    SetShadowRadius(Helper, Pixels / FScaleFactor);
  }
  void SetShadowOffsetScaled(const IhxDPIHelper& Helper, float Pixels) {
    SetShadowOffset(Helper, Pixels / FScaleFactor);
  }
  void SetDefaultStrokeWidth(const IhxDPIHelper& Helper, float Pixels);
  void SetDefaultShadowRadius(const IhxDPIHelper& Helper, float Pixels);
  void SetDefaultShadowOffset(const IhxDPIHelper& Helper, float Pixels);
  // Undoes the scale only; turning the pixels into a default factor is left to the unscaled
  // setter, so the rule for a height of 0 is kept in one place.
  void SetDefaultStrokeWidthScaled(const IhxDPIHelper& Helper, float Pixels) {
    SetDefaultStrokeWidth(Helper, Pixels / FScaleFactor);
  }
  void SetDefaultShadowRadiusScaled(const IhxDPIHelper& Helper, float Pixels) {
    SetDefaultShadowRadius(Helper, Pixels / FScaleFactor);
  }
  void SetDefaultShadowOffsetScaled(const IhxDPIHelper& Helper, float Pixels) {
    SetDefaultShadowOffset(Helper, Pixels / FScaleFactor);
  }

  // Derived tests.
  TaeFontStyles GetFontStyles() const;
  // Hints are refused as soon as the effective stroke toggle is on, even if the stroke has a width
  // or alpha of 0.
  bool AllowTextHints() const { return !IsStroked(); }
  // For stroked text exactly one of this and HasTopStroke is true, and for unstroked text neither
  // is. Centre and inside strokes both count as top strokes.
  bool HasOutsideStroke() const { return IsStroked() && StrokePosition() == TaeStrokePosition::spOutside; }
  bool HasTopStroke() const { return IsStroked() && StrokePosition() != TaeStrokePosition::spOutside; }
  bool HasStrikeOrUnderline() const { return IsUnderline() || IsStrikethrough(); }

  // Whole-object operations.
  void Assign(const TaeTextAttributes& Value) { Value.AssignTo(*this); }
  // Assign forwards here with the roles swapped, so this one routine decides what an assignment
  // carries over.
  void AssignTo(TaeTextAttributes& Value) const;
  std::unique_ptr<TaeTextAttributes> Clone() const;
  // A copy of every field, the selection bookkeeping included (Clone copies
  // the formatting only), and whether two objects hold the same fields.
  std::unique_ptr<TaeTextAttributes> ExactCopy() const;
  // Compares the fields themselves, selection bookkeeping included, and floats exactly, without
  // the tolerance of SameAttributeValue. Use it where one object is to stand in for another.
  bool SameState(const TaeTextAttributes& Value) const { return *this == Value; }
  void CopyDefaultValues(const TaeTextAttributes& SourceAttributes);
  void AssignAsDefaults(const TaeTextAttributes& SourceAttributes);
  void AssignNonDefaults(const TaeTextAttributes& SourceAttributes);
  void AssignForOutlineMode(const TaeTextAttributes& SourceAttributes);
  void AssignForPaste(const TaeTextAttributes& SourceAttributes);
  // Shares one routine with SetAllDefaultSoft; the bool passed is the whole difference between the
  // two calls.
  void SetAllDefault() { SetAllDefaultLow(false); }
  void SetAllDefaultSoft() { SetAllDefaultLow(true); }
  // Compares two 32-bit hashes and not the fields, which is cheap once both are cached. Where
  // equality must be certain field by field, as when sharing objects, SameState is the test to
  // use.
  bool EqualTo(const TaeTextAttributes& Value) const { return AttributesHash() == Value.AttributesHash(); }
  TaeTextAttributeVars UnequalAttributes(const TaeTextAttributes& CompareAttributes) const;
  TaeTextAttributeVars NonDefaultAttributes() const;
  void UpdateSelectionAttributes(TaeTextAttributes& SelectionAttributes) const;
  std::u16string Describe() const;

  // Hashes (32-bit FNV-1a); all but GetFormatCacheHash are cached until the next change.
  uint32_t GetFormatCacheHash(const IhxDPIHelper& Helper) const;
  uint32_t GetStrokeCacheHash(const IhxDPIHelper& Helper) const;
  uint32_t GetShadowCacheHash(const IhxDPIHelper& Helper) const;
  uint32_t GetFinalRenderHash(const IhxDPIHelper& Helper) const;
  uint32_t AttributesHash() const;

 private:
  bool IsToggle(TaeTextStyle on) const;
  bool UsingDefToggle(TaeTextStyle on) const;
  // The three setters and the two queries take the On member of a pair. Keeping both bits of a
  // pair from being set together is their job, which is why callers should prefer them to
  // assembling a TaeTextStyles by hand.
  void SetToggleOn(TaeTextStyle on);
  void SetToggleOff(TaeTextStyle on);
  void SetToggleDefault(TaeTextStyle on);
  void SetAllDefaultLow(bool soft);
  // Has to follow any field change that a hash covers; otherwise a hash getter would go on
  // returning the value computed before the change.
  void Invalidate();
  uint32_t FormatPartHash() const;
  // Turns pixels into a fraction of the height; current is what comes back when the height is 0.
  // For 2 pixels at a height of 40 the factor is 0.05.
  static float FactorFor(float pixels, float height, float current);

  TaeTextAttributes(const TaeTextAttributes&) = default;  // ExactCopy only
  // Memberwise, so a field added to the class joins SameState and ExactCopy without further work.
  // A member that must not count has to bring an operator== of its own, as THashCaches does.
  bool operator==(const TaeTextAttributes&) const = default;

  // The five hash caches; they follow the fields, so comparisons pass them over.
  struct THashCaches {
    bool FormatCacheComputed = false;
    uint32_t FFormatCacheHash = 0;
    bool StrokeCacheComputed = false;
    uint32_t FStrokeCacheHash = 0;
    bool ShadowCacheComputed = false;
    uint32_t FShadowCacheHash = 0;
    bool FinalRenderHashComputed = false;
    uint32_t FFinalRenderHash = 0;
    bool AttributesCompleteHashComputed = false;
    uint32_t FAttributesCompleteHash = 0;
    // Always true on purpose: whether a hash has been computed yet says nothing about the
    // formatting. Without this, two objects of equal fields would stop being the same as soon as
    // one of them was hashed.
    bool operator==(const THashCaches&) const { return true; }
  };
  // Mutable so that the const hash getters can fill it. Copying an object copies the caches along,
  // which is correct because the copied fields give the same hashes.
  mutable THashCaches FCaches;

  // FAutoSizeFactor takes effect only while this is true; reading the factor field directly misses
  // that, so use AutoSizeFactor().
  bool FAutoSizeInited = false;
  float FAutoSizeFactor = 1.0f;
  float FScaleFactor = 1.0f;

  // Start of the default fields. The getters read one of them while the matching flag is set;
  // FDefaultStyle is consulted per toggle, with no flag of its own.
  TaeTextStyles FDefaultStyle;
  std::u16string FDefaultFont;
  float FDefaultSize = 0;
  TColor FDefaultColor = 0;
  TColor FDefaultBGColor = 0;
  uint8_t FDefaultAlpha = 0;
  TColor FDefaultStrokeColor = 0;
  uint8_t FDefaultStrokeAlpha = 0;
  float FDefaultStrokeWidthFactor = 0;
  TaeStrokeJoin FDefaultStrokeJoin = TaeStrokeJoin::sjRound;
  TaeStrokePosition FDefaultStrokePosition = TaeStrokePosition::spOutside;
  TColor FDefaultShadowColor = 0;
  uint8_t FDefaultShadowAlpha = 0;
  float FDefaultShadowRadiusFactor = 0;
  int32_t FDefaultShadowAngle = 0;
  float FDefaultShadowOffsetFactor = 0;

  // One flag per value, so that a run can, for example, keep the theme's font while having its own
  // colour. Setting a flag hides the own value but does not erase it.
  bool FUseDefaultFont = false;
  bool FUseDefaultSize = false;
  bool FUseDefaultColor = false;
  bool FUseDefaultBGColor = false;
  bool FUseDefaultAlpha = false;
  bool FUseDefaultStrokeColor = false;
  bool FUseDefaultStrokeAlpha = false;
  bool FUseDefaultStrokeWidth = false;
  bool FUseDefaultStrokeJoin = false;
  bool FUseDefaultStrokePosition = false;
  bool FUseDefaultShadowColor = false;
  bool FUseDefaultShadowAlpha = false;
  bool FUseDefaultShadowRadius = false;
  bool FUseDefaultShadowAngle = false;
  bool FUseDefaultShadowOffset = false;

  int32_t FTemplateStyle = 0;
  int32_t FMisspelled = -1;
  int32_t FTag = 0;

  std::u16string FFont;
  float FSize = 0;
  TColor FColor = 0;
  TColor FBGColor = 0;
  uint8_t FAlpha = 0;
  // Holds explicit choices only. A toggle with neither of its bits here is a default one, so
  // clearing the set hands all toggles back to FDefaultStyle.
  TaeTextStyles FStyle;
  TColor FStrokeColor = 0;
  uint8_t FStrokeAlpha = 0;
  float FStrokeWidthFactor = 0;
  TaeStrokeJoin FStrokeJoin = TaeStrokeJoin::sjRound;
  TaeStrokePosition FStrokePosition = TaeStrokePosition::spOutside;
  TColor FShadowColor = 0;
  uint8_t FShadowAlpha = 0;
  float FShadowRadiusFactor = 0;
  int32_t FShadowAngle = 0;
  float FShadowOffsetFactor = 0;

  TaeIndeterminateTextAttributes FIndeterminateAttributes;
  bool FUpdatedFromSelection = false;
};

// ---------------------------------------------------------------------------
// Paragraph attributes

enum class TaeParagraphAlignment : uint8_t { aepaLeft, aepaCenter, aepaRight };

// After lbtNone and lbtBullet come five numbering families of three members, in the fixed order
// Period, Paren, DblParen. Hence (value - 2) / 3 is the family and (value - 2) % 3 the
// punctuation: lbtRomanLowerParen is 9, so family 2 and punctuation 1. Additions that break the
// groups of three break this pattern.
enum class TaeListBulletType : uint8_t {
  lbtNone, lbtBullet, lbtNumberPeriod, lbtNumberParen, lbtNumberDblParen, lbtRomanUpperPeriod,
  lbtRomanUpperParen, lbtRomanUpperDblParen, lbtRomanLowerPeriod, lbtRomanLowerParen,
  lbtRomanLowerDblParen, lbtLatinUpperPeriod, lbtLatinUpperParen, lbtLatinUpperDblParen,
  lbtLatinLowerPeriod, lbtLatinLowerParen, lbtLatinLowerDblParen
};
// Kept by hand: it has to change together with the enumeration, whose values run from 0 to 16.
constexpr int kListBulletTypeCount = 17;

// The three parts travel together here, but a paragraph decides for each part separately whether
// its own or the default one applies.
struct TaeListItemStyle {
  TaeListBulletType ListBulletType = TaeListBulletType::lbtNone;
  int32_t TextIndent = 0;
  std::u16string BulletText;
  bool operator==(const TaeListItemStyle&) const = default;
};

// Twelve members on bits 0 to 11 of a uint16_t set, which leaves room for four more before the
// storage type has to grow.
enum class TaeIndeterminateParaAttribute : uint8_t {
  iaAlignment, iaParagraphTemplateStyle, iaParagraphHiddenWYSIWYG, iaParagraphMarginLeft,
  iaParagraphMarginTop, iaParagraphMarginRight, iaParagraphMarginBottom, iaParagraphListLevel,
  iaParagraphListIndexOverride, iaParagraphListBulletType, iaParagraphBulletTextIndent,
  iaParagraphBulletText
};
using TaeIndeterminateParaAttributes = TaeSet<TaeIndeterminateParaAttribute, uint16_t>;

// Paragraph margins: a float rectangle.
using TaeRectF = ThxRectF;

// The paragraph's counterpart of TaeTextAttributes, with own values, defaults and use-default
// flags. In place of cached hashes it carries a change stamp: the setters call Changed(), and a
// new setter must do so as well, or code that compares stamps would take a modified paragraph for
// an unchanged one. Margins pass through the same layers as font sizes: raw, auto-sized, scaled.
class TaeParagraphAttributes {
 public:
  TaeParagraphAttributes();
  // Assignment has to go through Assign or one of its relatives, which say what is copied and give
  // the target a new stamp.
  TaeParagraphAttributes& operator=(const TaeParagraphAttributes&) = delete;

  TaeParagraphAlignment Alignment() const { return FUseDefaultAlignment ? FDefaultAlignment : FAlignment; }
  void SetAlignment(TaeParagraphAlignment Value);
  // Only the flag changes; FAlignment keeps the old explicit value, which is not read while the
  // flag is set.
  void SetAlignmentDefault() { Changed(); FUseDefaultAlignment = true; }
  bool UsingDefaultAlignment() const { return FUseDefaultAlignment; }
  bool HiddenWYSIWYG() const { return FUseDefaultHiddenWYSIWYG ? FDefaultHiddenWYSIWYG : FHiddenWYSIWYG; }
  void SetHiddenWYSIWYG(bool Value);
  void SetHiddenWYSIWYGDefault() { Changed(); FUseDefaultHiddenWYSIWYG = true; }
  bool UsingDefaultHiddenWYSIWYG() const { return FUseDefaultHiddenWYSIWYG; }
  int32_t ListLevel() const { return FUseDefaultListLevel ? FDefaultListLevel : FListLevel; }
  void SetListLevel(int32_t Value);
  void SetListLevelDefault() { Changed(); FUseDefaultListLevel = true; }
  bool UsingDefaultListLevel() const { return FUseDefaultListLevel; }
  // The bullet type, text and indent live in one struct but each has its own flag, so a paragraph
  // may use its own bullet text with the default type.
  TaeListBulletType ListBulletType() const {
    return FUseDefaultListBulletType ? FDefaultListItemStyle.ListBulletType : FListItemStyle.ListBulletType;
  }
  void SetListBulletType(TaeListBulletType Value);
  void SetListBulletTypeDefault() { Changed(); FUseDefaultListBulletType = true; }
  bool UsingDefaultListBulletType() const { return FUseDefaultListBulletType; }
  // Returns a reference into this object, to the own or the default text. It does not follow a
  // later change of the flag, so read it again after changing the paragraph.
  const std::u16string& BulletText() const {
    return FUseDefaultBulletText ? FDefaultListItemStyle.BulletText : FListItemStyle.BulletText;
  }
  void SetBulletText(const std::u16string& Value);
  void SetBulletTextDefault() { Changed(); FUseDefaultBulletText = true; }
  bool UsingDefaultBulletText() const { return FUseDefaultBulletText; }
  int32_t BulletTextIndent() const;
  void SetBulletTextIndent(int32_t Value);
  void SetBulletTextIndentDefault() { Changed(); FUseDefaultBulletTextIndent = true; }
  bool UsingDefaultBulletTextIndent() const { return FUseDefaultBulletTextIndent; }

  // The raw margin is the stored one before auto-size and scale. The flag is kept per side, so the
  // left margin can be explicit while the other three follow the defaults.
  float MarginLeftRaw() const { return FUseDefaultMarginLeft ? FDefaultMargins.Left : FMargins.Left; }
  float MarginTopRaw() const { return FUseDefaultMarginTop ? FDefaultMargins.Top : FMargins.Top; }
  float MarginRightRaw() const { return FUseDefaultMarginRight ? FDefaultMargins.Right : FMargins.Right; }
  float MarginBottomRaw() const { return FUseDefaultMarginBottom ? FDefaultMargins.Bottom : FMargins.Bottom; }
  void SetMarginLeftRaw(float Value);
  void SetMarginTopRaw(float Value);
  void SetMarginRightRaw(float Value);
  void SetMarginBottomRaw(float Value);
  void SetMarginLeftDefault() { Changed(); FUseDefaultMarginLeft = true; }
  void SetMarginTopDefault() { Changed(); FUseDefaultMarginTop = true; }
  void SetMarginRightDefault() { Changed(); FUseDefaultMarginRight = true; }
  void SetMarginBottomDefault() { Changed(); FUseDefaultMarginBottom = true; }
  bool UsingDefaultMarginLeft() const { return FUseDefaultMarginLeft; }
  bool UsingDefaultMarginTop() const { return FUseDefaultMarginTop; }
  bool UsingDefaultMarginRight() const { return FUseDefaultMarginRight; }
  bool UsingDefaultMarginBottom() const { return FUseDefaultMarginBottom; }

  // Multiplies by AutoSizeFactor(), which is 1 while no factor is inited, so margins shrink
  // together with auto-sized text.
  float MarginLeft() const { return MarginLeftRaw() * AutoSizeFactor(); }
  float MarginTop() const { return MarginTopRaw() * AutoSizeFactor(); }
  float MarginRight() const { return MarginRightRaw() * AutoSizeFactor(); }
  float MarginBottom() const { return MarginBottomRaw() * AutoSizeFactor(); }
  // The getter in reverse: dividing by the factor stores a raw value that reads back as Value. The
  // stored factor must not be 0 while it is inited. The raw setter may take a further stamp, which
  // does no harm, as a stamp only has to differ from earlier ones.
  void SetMarginLeft(float Value) { Changed(); SetMarginLeftRaw(Value / AutoSizeFactor()); }
  void SetMarginTop(float Value) { Changed(); SetMarginTopRaw(Value / AutoSizeFactor()); }
  void SetMarginRight(float Value) { Changed(); SetMarginRightRaw(Value / AutoSizeFactor()); }
  void SetMarginBottom(float Value) { Changed(); SetMarginBottomRaw(Value / AutoSizeFactor()); }
  float MarginLeftScaled() const { return MarginLeft() * FScaleFactor; }
  float MarginTopScaled() const { return MarginTop() * FScaleFactor; }
  float MarginRightScaled() const { return MarginRight() * FScaleFactor; }
  float MarginBottomScaled() const { return MarginBottom() * FScaleFactor; }
  // Peels off one layer per call. For 30 at a scale of 1.5 and an auto-size factor of 0.5, this
  // passes on 20, SetMarginLeft stores 40 raw, and MarginLeftScaled reads back 40 * 0.5 * 1.5 =
  // 30. Neither factor may be 0.
  void SetMarginLeftScaled(float Value) { Changed(); SetMarginLeft(Value / FScaleFactor); }
  void SetMarginTopScaled(float Value) { Changed(); SetMarginTop(Value / FScaleFactor); }
  void SetMarginRightScaled(float Value) { Changed(); SetMarginRight(Value / FScaleFactor); }
  void SetMarginBottomScaled(float Value) { Changed(); SetMarginBottom(Value / FScaleFactor); }
  // Filled by position, so the order left, top, right, bottom must match the member order of the
  // rectangle. Each side resolves its own default flag first.
  TaeRectF Margins() const { return {MarginLeft(), MarginTop(), MarginRight(), MarginBottom()}; }
  void SetMargins(const TaeRectF& Value);
  TaeRectF MarginsScaled() const {
    return {MarginLeftScaled(), MarginTopScaled(), MarginRightScaled(), MarginBottomScaled()};
  }
  void SetMarginsScaled(const TaeRectF& Value);
  // The width both side margins take up together at the current scale, for example 30 + 15 = 45.
  float TotalHorzMarginScaled() const { return MarginLeftScaled() + MarginRightScaled(); }
  int32_t BulletTextIndentScaled() const;
  void SetBulletTextIndentScaled(int32_t Value);
  TaeListItemStyle ListItemStyle() const;
  void SetListItemStyle(const TaeListItemStyle& Value);
  bool ZeroWidthBullet() const;
  int32_t ListIndexOverride() const { return FListIndexOverride; }
  void SetListIndexOverride(int32_t Value) { Changed(); FListIndexOverride = Value; }
  // 0 doubles as the "no override" mark, which is why there is no flag for it.
  // SetListIndexOverride(0) therefore means the same as SetListIndexOverrideDefault(), and a list
  // cannot be made to start at 0 through this field.
  bool UsingDefaultListIndexOverride() const { return FListIndexOverride == 0; }
  void SetListIndexOverrideDefault() { Changed(); FListIndexOverride = 0; }
  // Never set by this class: a bullet takes its paragraph's first run's attributes.
  TaeTextAttributes* ListBulletAttributes() const { return FListBulletTextAttributes; }

  // Defaults (flags untouched).
  TaeParagraphAlignment DefaultAlignment() const { return FDefaultAlignment; }
  // Takes a new stamp even if the paragraph has an explicit alignment and so looks the same as
  // before. A changed stamp means "may differ", never "does differ".
  void SetDefaultAlignment(TaeParagraphAlignment Value) { Changed(); FDefaultAlignment = Value; }
  bool DefaultHiddenWYSIWYG() const { return FDefaultHiddenWYSIWYG; }
  void SetDefaultHiddenWYSIWYG(bool Value) { Changed(); FDefaultHiddenWYSIWYG = Value; }
  int32_t DefaultListLevel() const { return FDefaultListLevel; }
  void SetDefaultListLevel(int32_t Value) { Changed(); FDefaultListLevel = Value; }
  const TaeListItemStyle& DefaultListItemStyle() const { return FDefaultListItemStyle; }
  // Replaces all three default parts at once; the setters below change one and keep the others.
  // The explicit parts and the three flags stay as they are.
  void SetDefaultListItemStyle(const TaeListItemStyle& Value) { Changed(); FDefaultListItemStyle = Value; }
  TaeListBulletType DefaultListBulletType() const { return FDefaultListItemStyle.ListBulletType; }
  void SetDefaultListBulletType(TaeListBulletType Value) {
    Changed();
    FDefaultListItemStyle.ListBulletType = Value;
  }
  const std::u16string& DefaultBulletText() const { return FDefaultListItemStyle.BulletText; }
  void SetDefaultBulletText(const std::u16string& Value) {
    Changed();
    FDefaultListItemStyle.BulletText = Value;
  }
  int32_t DefaultBulletTextIndent() const { return FDefaultListItemStyle.TextIndent; }
  void SetDefaultBulletTextIndent(int32_t Value) { Changed(); FDefaultListItemStyle.TextIndent = Value; }
  float DefaultMarginLeft() const { return FDefaultMargins.Left; }
  float DefaultMarginTop() const { return FDefaultMargins.Top; }
  float DefaultMarginRight() const { return FDefaultMargins.Right; }
  float DefaultMarginBottom() const { return FDefaultMargins.Bottom; }
  void SetDefaultMarginLeft(float Value) { Changed(); FDefaultMargins.Left = Value; }
  void SetDefaultMarginTop(float Value) { Changed(); FDefaultMargins.Top = Value; }
  void SetDefaultMarginRight(float Value) { Changed(); FDefaultMargins.Right = Value; }
  void SetDefaultMarginBottom(float Value) { Changed(); FDefaultMargins.Bottom = Value; }
  // The default margin times the scale, without the auto-size factor that MarginLeftScaled
  // includes. The two agree for a defaulted margin only while that factor is 1.
  float DefaultMarginLeftScaled() const { return FDefaultMargins.Left * FScaleFactor; }
  float DefaultMarginTopScaled() const { return FDefaultMargins.Top * FScaleFactor; }
  float DefaultMarginRightScaled() const { return FDefaultMargins.Right * FScaleFactor; }
  float DefaultMarginBottomScaled() const { return FDefaultMargins.Bottom * FScaleFactor; }
  // Divides by the scale alone, matching the getter above, and writes the default field directly.
  // The scale factor must not be 0.
  void SetDefaultMarginLeftScaled(float Value) { Changed(); FDefaultMargins.Left = Value / FScaleFactor; }
  void SetDefaultMarginTopScaled(float Value) { Changed(); FDefaultMargins.Top = Value / FScaleFactor; }
  void SetDefaultMarginRightScaled(float Value) { Changed(); FDefaultMargins.Right = Value / FScaleFactor; }
  void SetDefaultMarginBottomScaled(float Value) { Changed(); FDefaultMargins.Bottom = Value / FScaleFactor; }
  int32_t DefaultBulletTextIndentScaled() const;
  void SetDefaultBulletTextIndentScaled(int32_t Value);

  // Plain fields.
  int32_t TemplateStyle() const { return FTemplateStyle; }
  void SetTemplateStyle(int32_t Value) { Changed(); FTemplateStyle = Value; }
  bool SlideMarker() const { return FSlideMarker; }
  void SetSlideMarker(bool Value) { Changed(); FSlideMarker = Value; }
  const std::u16string& UID() const { return Fuid; }
  void SetUID(const std::u16string& Value) { Changed(); Fuid = Value; }
  const std::u16string& UID2() const { return Fuid2; }
  void SetUID2(const std::u16string& Value) { Changed(); Fuid2 = Value; }
  bool TitleFlag() const { return FTitleFlag; }
  void SetTitleFlag(bool Value) { Changed(); FTitleFlag = Value; }
  int64_t Rev() const { return FRev; }
  void SetRev(int64_t Value) { Changed(); FRev = Value; }
  int32_t Tag() const { return FTag; }
  void SetTag(int32_t Value) { Changed(); FTag = Value; }
  bool AutoSizeInited() const { return FAutoSizeInited; }
  void SetAutoSizeInited(bool Value) { Changed(); FAutoSizeInited = Value; }
  float AutoSizeBaseLine() const { return FAutoSizeBaseLine; }
  void SetAutoSizeBaseLine(float Value) { Changed(); FAutoSizeBaseLine = Value; }
  int32_t AutoSizeTextStyle() const { return FAutoSizeTextStyle; }
  void SetAutoSizeTextStyle(int32_t Value) { Changed(); FAutoSizeTextStyle = Value; }
  TaeIndeterminateParaAttributes IndeterminateAttributes() const { return FIndeterminateAttributes; }
  void SetIndeterminateAttributes(TaeIndeterminateParaAttributes Value) {
    Changed();
    FIndeterminateAttributes = Value;
  }
  bool UpdatedFromSelection() const { return FUpdatedFromSelection; }
  float ScaleFactor() const { return FScaleFactor; }
  void SetScaleFactor(float Value) { Changed(); FScaleFactor = Value; }
  void UnScale() { Changed(); FScaleFactor = 1.0f; }
  // Multiplies onto the scale in force, whereas SetScaleFactor replaces it: from 1.5, ReScale(2)
  // gives 3. UnScale returns to 1 whatever the steps before were.
  void ReScale(float ScaleAdjustment) { Changed(); FScaleFactor *= ScaleAdjustment; }
  // The margin setters divide by this value, so the 1 given while nothing is inited also keeps
  // them exact in that state.
  float AutoSizeFactor() const { return FAutoSizeInited ? FAutoSizeFactor : 1.0f; }
  void SetAutoSizeFactorValue(float Value);  // the property write: factor stored, inited
  // Factor, base line and text style belong together and are handed over in one call;
  // AutoSizeFactorExists gives the same three back through its reference parameters.
  void SetAutoSizeFactor(float AutoSizeFactor, float BaseLine, int32_t TextStyle);
  bool AutoSizeFactorExists(float& AutoSizeFactor, float& BaseLine, int32_t& TextStyle) const;
  void ClearAutoSizeFactor();

  void SetMarginsDefault();
  void SetListStyleDefaults();
  void SetAllDefaults(bool RetainOutlineModeAttributes, bool RetainListStyles);

  // The write itself is done by the source's AssignTo, so the target is stamped here first. The
  // source is const and keeps its stamp.
  void Assign(const TaeParagraphAttributes& Value) { Changed(); Value.AssignTo(*this); }
  void AssignTo(TaeParagraphAttributes& Value) const;
  std::unique_ptr<TaeParagraphAttributes> Clone() const;
  // A copy of every field (Clone copies the formatting and identity only),
  // and whether two objects hold the same fields.
  std::unique_ptr<TaeParagraphAttributes> ExactCopy() const;
  // True for objects with different stamps too, if their fields match. Comparing ChangeStamp is
  // the quick test, this the thorough one.
  bool SameState(const TaeParagraphAttributes& Value) const { return *this == Value; }
  void CopyDefaultValues(const TaeParagraphAttributes& SourceAttributes);
  void AssignAsDefaults(const TaeParagraphAttributes& SourceAttributes);
  void AssignNonDefaults(const TaeParagraphAttributes& SourceAttributes);
  void AssignForOutlineMode(const TaeParagraphAttributes& SourceAttributes);
  bool EqualTo(const TaeParagraphAttributes& Value) const;
  void UpdateSelectionAttributes(TaeParagraphAttributes& SelectionAttributes) const;
  void ResetUpdatedFromSelection();
  std::u16string Describe() const;
  // A stamp that every change replaces with one never handed out before;
  // an exact copy keeps it. Two objects of one stamp hold the same fields,
  // so that a layout can tell an unchanged paragraph without comparing them
  // (objects of different stamps may still hold the same fields).
  uint64_t ChangeStamp() const { return FStamp.Value; }

 private:
  TaeParagraphAttributes(const TaeParagraphAttributes&) = default;  // ExactCopy only
  bool operator==(const TaeParagraphAttributes&) const = default;
  // Every write to a field goes through here.
  void Changed() { FStamp.Value = NewAttributesStamp(); }
  // Wrapped in a struct of its own so that it can take part in the defaulted copy and yet stay out
  // of the defaulted comparison.
  struct TStamp {
    // A newly constructed object draws a new stamp here. The copy constructor copies Value instead
    // of running this initializer, and that is how an exact copy keeps the stamp of its source.
    uint64_t Value = NewAttributesStamp();
    bool operator==(const TStamp&) const { return true; }  // not a field of SameState
  };
  TStamp FStamp;

  bool FAutoSizeInited = false;
  float FAutoSizeFactor = 1.0f;
  // Kept next to the factor as the circumstances it was set for; neither this nor the text style
  // enters AutoSizeFactor() itself.
  float FAutoSizeBaseLine = 0;
  int32_t FAutoSizeTextStyle = 0;
  float FScaleFactor = 1.0f;
  int32_t FTemplateStyle = 0;
  int32_t FDefaultListLevel = 0;
  TaeListItemStyle FDefaultListItemStyle;
  TaeRectF FDefaultMargins;
  TaeParagraphAlignment FDefaultAlignment = TaeParagraphAlignment::aepaCenter;
  bool FDefaultHiddenWYSIWYG = false;
  bool FUseDefaultListLevel = false;
  bool FUseDefaultAlignment = false;
  bool FUseDefaultHiddenWYSIWYG = false;
  bool FUseDefaultMarginLeft = false;
  bool FUseDefaultMarginTop = false;
  bool FUseDefaultMarginRight = false;
  bool FUseDefaultMarginBottom = false;
  bool FUseDefaultListBulletType = false;
  bool FUseDefaultBulletTextIndent = false;
  bool FUseDefaultBulletText = false;
  bool FSlideMarker = false;
  int32_t FListLevel = 0;
  int32_t FListIndexOverride = 0;
  TaeListItemStyle FListItemStyle;
  // A plain pointer that this class does not own: an exact copy takes over the address, and
  // SameState compares addresses, not the attributes behind them.
  TaeTextAttributes* FListBulletTextAttributes = nullptr;
  TaeRectF FMargins;
  // The explicit alignment starts at left while the default one starts at centre, so which one
  // applies depends on FUseDefaultAlignment.
  TaeParagraphAlignment FAlignment = TaeParagraphAlignment::aepaLeft;
  bool FHiddenWYSIWYG = false;
  TaeIndeterminateParaAttributes FIndeterminateAttributes;
  bool FUpdatedFromSelection = false;
  std::u16string Fuid;
  std::u16string Fuid2;
  bool FTitleFlag = false;
  int32_t FTag = 0;
  int64_t FRev = 0;
};

// ---------------------------------------------------------------------------
// Run attribute list

enum class TaeTextRunImmutableType : uint8_t { itNone, itGenericText, itTagPNG, itTagText };

// An attributes object that equal runs or paragraphs may share until one of
// them is changed: every access that could change it (get, ->, *, also on a
// const holder, as with a unique_ptr) first gives the holder its own copy;
// Read gives the object without that. Only a TaeAttributesPool makes objects
// shared (the RTF reader, over the paragraphs it has just built), so a pointer
// taken through get keeps pointing at the holder's own object.
template <typename T>
class TaeSharedOnWrite {
 public:
  TaeSharedOnWrite() = default;
  TaeSharedOnWrite(std::unique_ptr<T> Value) : FObject(std::move(Value)) {}  // NOLINT: as a unique_ptr
  // Gives this holder a new object. Others that shared the old one keep it, as only this holder's
  // reference is dropped.
  TaeSharedOnWrite& operator=(std::unique_ptr<T> Value) {
    FObject = std::move(Value);
    return *this;
  }
  T* get() const {
    // More than one owner means that a change would show in other runs or paragraphs, so the
    // holder first swaps in an exact copy. An empty holder has a count of 0 and returns null. The
    // swap replaces the object, so a reference taken earlier through Read may no longer be this
    // holder's object. The count is a dependable test only while no other thread adds or drops
    // owners.
    if (FObject.use_count() > 1) FObject = std::shared_ptr<T>(FObject->ExactCopy());
    return FObject.get();
  }
  // Counts as a possible write even when a const method is called through it. Loops that only read
  // should use Read, or they give every shared holder a copy of its own.
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  // Tests for an object without separating a shared one.
  explicit operator bool() const { return static_cast<bool>(FObject); }
  // Dereferences without a check, so the holder must not be empty. Take the reference anew after a
  // get on the same holder, which may have replaced the object.
  const T& Read() const { return *FObject; }
  bool Shared() const { return FObject.use_count() > 1; }

 private:
  // The pool needs the shared_ptr itself to let several holders point to one object; the public
  // members offer no way to do that.
  friend class TaeAttributesPool;
  // Mutable because get is const and yet may have to replace the object.
  mutable std::shared_ptr<T> FObject;
};

// While a text is built, hands runs and paragraphs whose attributes hold the
// same fields one shared object, so that a long text of few styles keeps few
// attributes objects. Holders keep their objects when the pool goes.
class TaeAttributesPool {
 public:
  // May put another object into Holder, so pointers and references taken from it before the call
  // must not be used afterwards. The pool's own reference counts as an owner: while the pool
  // lives, writing through a holder makes a copy, and the pooled object still matches the hash it
  // is filed under.
  void Share(TaeSharedOnWrite<TaeTextAttributes>& Holder);
  void Share(TaeSharedOnWrite<TaeParagraphAttributes>& Holder);

 private:
  // By attributes hash; the few objects of one hash are compared field by field.
  std::unordered_multimap<uint32_t, std::shared_ptr<TaeTextAttributes>> FText;
  std::shared_ptr<TaeTextAttributes> FLastText;
  // One object is remembered for paragraphs, not a table: TaeParagraphAttributes has no hash to
  // look it up by, so only this object can be handed out again.
  std::shared_ptr<TaeParagraphAttributes> FLastParagraph;
};

// The braced text form of a new GUID (upper-case digits) when Fresh, else of the all-zero GUID.
std::u16string GUIDText(bool Fresh);
// Returned by reference, and TaeSpanGUID::Text passes that reference on, so the string has to
// outlive every span that may read it.
const std::u16string& EmptyGUIDText();

// The GUID text of a run's immutable span. The empty-GUID text that every
// ordinary run carries takes no text of its own (an empty pointer); the value
// reads as a std::u16string.
class TaeSpanGUID {
 public:
  TaeSpanGUID() = default;  // the empty-GUID text
  TaeSpanGUID(const std::u16string& Text) { *this = Text; }  // NOLINT: reads and writes as a text
  // Copies by text, so each span owns its string and changing one never changes another. The copy
  // operations are written out because the unique_ptr member cannot be copied.
  TaeSpanGUID(const TaeSpanGUID& Other) { *this = Other.Text(); }
  // Assigning a span to itself ends in a string assigned to itself, which std::u16string allows.
  TaeSpanGUID& operator=(const TaeSpanGUID& Other) { return *this = Other.Text(); }
  // Keeps the rule that FText is null exactly when the text is the empty-GUID text. That text
  // drops the string, another text reuses a string already there, and only the change from empty
  // to something else allocates. The comparison comes first so that Text is no longer needed when
  // the string is dropped.
  TaeSpanGUID& operator=(const std::u16string& Text) {
    if (Text == EmptyGUIDText())
      FText.reset();
    else if (FText)
      *FText = Text;
    else
      FText = std::make_unique<std::u16string>(Text);
    return *this;
  }
  // The reference is either to the own string or to the common empty text. It may end with the
  // next assignment to this span, so copy the text if it has to last.
  const std::u16string& Text() const { return FText ? *FText : EmptyGUIDText(); }
  operator const std::u16string&() const { return Text(); }  // NOLINT: as above
  // Two ordinary runs' GUIDs are equal without reading the text.
  friend bool operator==(const TaeSpanGUID& A, const TaeSpanGUID& B) {
    // Two null pointers settle it at once. If just one is null, the texts are compared and differ,
    // since an own string never holds the empty-GUID text.
    return (!A.FText && !B.FText) || A.Text() == B.Text();
  }
  friend bool operator==(const TaeSpanGUID& A, const std::u16string& B) { return A.Text() == B; }

 private:
  std::unique_ptr<std::u16string> FText;
};

// One stretch of characters with the same attributes. It stores where it starts but no length: a
// run ends where the next one starts, and the last one ends with the text, whose length the list
// does not hold.
struct TaeTextRunAttributes {
  // May be shared with other runs after pooling. Going through -> or get separates it first, so
  // changing one run does not spill over into the others.
  TaeSharedOnWrite<TaeTextAttributes> Attributes;
  // Offsets count from 1. With runs starting at 1 and 6, characters 1 to 5 belong to the first and
  // character 6 begins the second.
  int32_t StartOffset = 1;
  TaeTextRunImmutableType ImmutableType = TaeTextRunImmutableType::itNone;
  TaeSpanGUID ImmutableGUID;
  std::u16string TagGUID;
  bool WYSIWYGHidden = false;
};
using PaeTextRunAttributes = TaeTextRunAttributes*;


// Runs are addressed by index or by character offset, and the two must not be mixed up: indexes
// start at 0, offsets at 1. The list sees no text, so whoever inserts or deletes characters must
// tell it through Insert and Delete, or the start offsets no longer match the text.
class TaeTextRunAttributeList {
 public:
  TaeTextRunAttributeList() = default;
  // Takes the source by pointer, so a copy is always spelled out; the copy constructor and copy
  // assignment are deleted.
  explicit TaeTextRunAttributeList(const TaeTextRunAttributeList* CopySource);
  TaeTextRunAttributeList(const TaeTextRunAttributeList&) = delete;
  TaeTextRunAttributeList& operator=(const TaeTextRunAttributeList&) = delete;
  // Moving hands over the owning pointers and not the runs, so run pointers taken before the move
  // stay valid and now belong to the new list.
  TaeTextRunAttributeList(TaeTextRunAttributeList&&) = default;
  TaeTextRunAttributeList& operator=(TaeTextRunAttributeList&&) = default;

  int32_t RunCount() const { return static_cast<int32_t>(FRuns.size()); }
  PaeTextRunAttributes GetRunPtr(int32_t Index) const;
  // Separates a shared attributes object even if the caller only wants to look at it. For reading,
  // use ReadRunAttributes.
  TaeTextAttributes* GetRunAttributes(int32_t Index) const { return GetRunPtr(Index)->Attributes.get(); }
  // The run's attributes for reading only: a shared object stays shared.
  const TaeTextAttributes& ReadRunAttributes(int32_t Index) const { return GetRunPtr(Index)->Attributes.Read(); }
  int32_t GetRunOffset(int32_t Index) const { return GetRunPtr(Index)->StartOffset; }
  int32_t GetRunIndexAtOffset(int32_t Offset) const;
  PaeTextRunAttributes GetRunAtOffset(int32_t Offset) const;
  TaeTextAttributes* GetAttributesAtOffset(int32_t Offset) const;
  TaeTextAttributes* GetFirstRunAttributes() const { return GetRunAttributes(0); }
  // On an empty list this asks for index -1, so a caller must know that there is at least one run.
  PaeTextRunAttributes GetLastRun() const { return GetRunPtr(RunCount() - 1); }
  TaeTextAttributes* GetLastRunAttributes() const { return GetLastRun()->Attributes.get(); }

  PaeTextRunAttributes AddRunToEnd(int32_t StartOffset, const TaeTextAttributes* SourceAttributes);
  PaeTextRunAttributes AddRunToEnd(int32_t StartOffset, const TaeTextAttributes* SourceAttributes,
                                   TaeTextRunImmutableType ImmutableType, const std::u16string& ImmutableGUID,
                                   const std::u16string& TagGUID);
  void AppendRunList(int32_t Offset, const TaeTextRunAttributeList& SourceRunList);
  // The extracted runs come back as a list of their own, which the caller owns.
  std::unique_ptr<TaeTextRunAttributeList> ExtractRight(int32_t RunIndexStart);
  void RemoveRun(int32_t Index);

  void Split(int32_t Index);
  void Insert(int32_t Index, int32_t Count);
  // NewTextLength has to be passed in because the start offsets alone do not tell where the last
  // run ends, and so not which runs lie beyond the shortened text.
  void Delete(int32_t Index, int32_t Count, int32_t NewTextLength);
  void CombineIdenticalAttribRuns();
  // Every run's attributes become the pool's object of the same fields.
  void ShareAttributes(TaeAttributesPool& Pool) {
    // Works on the holders directly, without get, which would separate the very objects that are
    // to be shared. Attribute pointers taken from the runs earlier may be stale afterwards.
    for (auto& r : FRuns) Pool.Share(r->Attributes);
  }

  void SetFontSize(float FontSize);
  void SetAutoSizeFactor(float AutoSizeFactor);
  void ClearAutoSizeFactor();
  void ClearFontAttributes();
  void SetScaleFactor(float ScaleFactor);
  void ReScale(float ScaleAdjustment);
  void UnScale();
  void AssignTextAttributesForPaste(const TaeTextAttributes& SourceAttributes);
  void CopyDefaultTextAttributesFromDefaults(const TaeTextAttributes& SourceAttributes);
  void SetTemplateStyleNo(int32_t TemplateStyleNo);
  bool ClearMisspellings();

  // Size is a reference parameter next to the bool result, so use it only when the call returns
  // true.
  bool CanReAutoSize(float& Size, int32_t TemplateStyle) const;
  bool FontSizeBaseLineExists(float BaseLine, int32_t TemplateStyle) const;
  bool GetFontSizeBaseLine(int32_t TextStyle, float& BaseLine, float& AutoAdjustFactor) const;
  void GetFontSizeIntMinMax(int32_t& Min, int32_t& Max) const;
  void GetFontSizeDoubleMinMax(float& Min, float& Max) const;
  void GetScaleMinMax(float& Min, float& Max) const;
  float GetMaxRealFontSize() const;

  // Continues the hash the caller passes in, so several lists can be chained into one value. The
  // caller provides the starting value, and the order of the calls affects the result, as FNV
  // depends on order.
  void UpdateFNVHash(uint32_t& Hash) const;

 private:
  static bool Matches(const TaeTextRunAttributes& run, int32_t templateStyle);
  void RequireRuns() const;
  // Every run is a separate allocation, so a run pointer survives when the vector grows or other
  // runs are added or removed. It ends when its own run is removed or the list is destroyed.
  std::vector<std::unique_ptr<TaeTextRunAttributes>> FRuns;
};

}  // namespace zv
