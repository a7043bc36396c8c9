/*
 * Holds the formatting state of rich text: character attributes, paragraph attributes, and an
 * ordered list of runs that give stretches of text their character attributes. Most attributes
 * have a stored value, a default value and a flag or style bits choosing between them, so defaults
 * can change beneath text that was not formatted explicitly. Changes to text attributes drop
 * cached hashes, which are rebuilt on demand and serve comparison, run merging and the sharing
 * pool. Font sizes are stored without the auto-size and scale factors, which setters divide out.
 * Run starts count characters from 1 and must stay ascending.
 */
#include "HX.AdvEditAttributes.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

#include "HX.Hash.h"
#include "HX.SysUtils.h"

namespace zv {
namespace {

// Running FNV-1a over the little-endian bytes of the values added.
class Hasher {
 public:
  // Passing an earlier hash as the start continues it, so Hasher(a).Byte(b) covers all that went
  // into a and then b. The render hashes below are chained this way.
  explicit Hasher(uint32_t start = FNV1aInit()) : h_(start) {}
  Hasher& Byte(uint8_t v) { return Raw(&v, 1); }
  Hasher& Bool(bool v) { return Byte(v ? 1 : 0); }
  Hasher& U16(uint16_t v) {
    // Bytes are taken by shifting, not from memory, so the hash does not depend on the machine's
    // byte order.
    uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    return Raw(b, 2);
  }
  Hasher& U32(uint32_t v) {
    uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    return Raw(b, 4);
  }
  Hasher& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
  Hasher& F32(float v) {
    // Hashes the bit pattern, so floats that differ in the last bit hash differently, even where
    // SameAttributeValue calls them the same.
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return U32(bits);
  }
  Hasher& Text(const std::u16string& t) {
    // An empty text still adds four marker bytes; otherwise it would leave no trace in the hash.
    if (t.empty()) return Raw(FNV1aNullMarker, 4);
    for (char16_t c : t) U16(static_cast<uint16_t>(c));
    return *this;
  }
  Hasher& Raw(const void* p, size_t n) {
    FNV1aUpdate(p, n, h_);
    return *this;
  }
  uint32_t Value() const { return h_; }

 private:
  uint32_t h_;
};

// Rounds to a whole number but never below 1, so a tiny size such as 0.3 still gives 1.
int32_t RoundAtLeastOne(double v) { return static_cast<int32_t>(std::max<int64_t>(1, Round(v))); }

// Widens byte by byte, which is right for ASCII alone; other text must go through Utf8ToUtf16.
std::u16string Ascii(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Black, white and clNone get their names, other colours eight hex digits: 0x0000FF becomes
// "$000000FF".
std::string ColorText(TColor c) {
  switch (c) {
    case 0x000000: return "clBlack";
    case 0xFFFFFF: return "clWhite";
    case clNone: return "clNone";
    default: {
      char buf[16];
      std::snprintf(buf, sizeof buf, "$%.8X", c);
      return buf;
    }
  }
}

// Describe's pieces: CR LF before a line piece, a space before others, nothing first.
class Describer {
 public:
  void Line(const std::string& piece) { Add(piece, "\r\n"); }
  void Piece(const std::string& piece) { Add(piece, " "); }
  std::u16string Text() const { return Utf8ToUtf16(text_); }

 private:
  // The separator belongs to the piece being added, so the text neither starts nor ends with one
  // of them.
  void Add(const std::string& piece, const char* sep) {
    if (!text_.empty()) text_ += sep;
    text_ += piece;
  }
  std::string text_;
};

// The format must hold exactly one conversion for a double. Results of 64 characters or more are
// cut off by snprintf.
std::string Fmt(const char* format, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}
// The format must take a long long (%lld); narrower integers are widened by the parameter.
std::string FmtI(const char* format, long long v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

// The On member of a toggle's pair and its Off partner.
TaeTextStyle OffOf(TaeTextStyle on) { return static_cast<TaeTextStyle>(static_cast<uint8_t>(on) + 1); }

}  // namespace

bool SameAttributeValue(double a, double b) {
  // The tolerance is a ten-thousandth of the smaller magnitude, but at least 0.0001. For 20 and
  // 20.001 it is 0.002, so they are the same; for 0.1 and 0.1002 the floor of 0.0001 applies and
  // they differ.
  double tolerance = std::max(std::min(std::fabs(a), std::fabs(b)) * 0.0001, 0.0001);
  return std::fabs(a - b) <= tolerance;
}

const char* AttributeVarName(TaeAttributeVar v) {
  // The position in this table is the enum's numeric value, so a member added or moved in
  // TaeAttributeVar needs the same change here.
  static const char* const names[] = {
      "avTemplateStyle", "avFont", "avSize", "avColor", "avBGColor", "avAlpha", "avBold", "avItalic",
      "avStrikeThrough", "avUnderline", "avSuperscript", "avSubscript", "avFontSizeAdjust",
      "avFontSizeDefault", "avFontSizeReset", "avParaAlignment", "avParaMarginLeft", "avParaMarginTop",
      "avParaMarginRight", "avParaMarginBottom", "avParaListLevel", "avParaBulletType",
      "avParaBulletTextIndent", "avParaBulletText", "avParaListIndexStart", "avParaListLevelAdjust",
      "avRTFNotBold", "avRTFNotItalic", "avRTFNotStrikethrough", "avRTFNotUnderline", "avRTFNotStroke",
      "avRTFNotShadow", "avRTFNotSuperscript", "avRTFNotSubscript", "avRTFNoSuperSub", "avRTFTextTag",
      "avRTFTagGUID", "avRTFParaTemplateStyle", "avRTFIgnoreSpelling", "avStroke", "avStrokeColor",
      "avStrokeAlpha", "avStrokeWidth", "avStrokeJoin", "avStrokePosition", "avShadow", "avShadowColor",
      "avShadowAlpha", "avShadowRadius", "avShadowAngle", "avShadowOffset", "avEverything",
      "avEverythingExceptListStyles"};
  return names[static_cast<size_t>(v)];
}

// ---------------------------------------------------------------------------
// TaeTextAttributes

TaeTextAttributes::TaeTextAttributes(const TaeTextAttributes* DefaultAttributes) {
  if (DefaultAttributes) {
    // The effective values of the given object become the defaults of this one; its explicit
    // formatting is not taken over as explicit.
    AssignAsDefaults(*DefaultAttributes);
  } else {
    // Without a source, text is bold, stroked and shadowed by default. Default toggles are given
    // by their On members alone; one that is missing counts as off.
    FDefaultStyle = {TaeTextStyle::tsBoldOn, TaeTextStyle::tsStrokeOn, TaeTextStyle::tsShadowOn};
    FDefaultFont = u"Tahoma";
    FDefaultSize = 20;
    FDefaultColor = 0xFFFFFF;
    FDefaultBGColor = clNone;
    FDefaultAlpha = 255;
    FDefaultStrokeColor = 0;
    FDefaultStrokeAlpha = 255;
    FDefaultStrokeWidthFactor = 0.1f;
    FDefaultStrokeJoin = TaeStrokeJoin::sjRound;
    FDefaultStrokePosition = TaeStrokePosition::spOutside;
    FDefaultShadowColor = 0;
    FDefaultShadowAlpha = 175;
    FDefaultShadowRadiusFactor = 0.1f;
    FDefaultShadowAngle = 315;
    FDefaultShadowOffsetFactor = 0.1f;
    FSize = 20;
  }
  SetAllDefault();
}

// Drops the five cached hashes. A method that changes a field read by the hash functions has to
// end up here, or comparison and pooling would work with the hash of the earlier state.
void TaeTextAttributes::Invalidate() {
  FCaches.FormatCacheComputed = false;
  FCaches.StrokeCacheComputed = false;
  FCaches.ShadowCacheComputed = false;
  FCaches.FinalRenderHashComputed = false;
  FCaches.AttributesCompleteHashComputed = false;
}

// Makes the setters for explicit values. Clearing the flag is what makes the value count, and it
// is cleared even when the value equals the default, so a later change of the default no longer
// reaches this attribute. Size is missing here because it has auto-size handling of its own.
#define ZV_EXPLICIT_SETTER(Name, Type, Field, Flag) \
  void TaeTextAttributes::Set##Name(Type Value) {   \
    Field = Value;                                  \
    Flag = false;                                   \
    Invalidate();                                   \
  }
ZV_EXPLICIT_SETTER(Font, const std::u16string&, FFont, FUseDefaultFont)
ZV_EXPLICIT_SETTER(Color, TColor, FColor, FUseDefaultColor)
ZV_EXPLICIT_SETTER(BGColor, TColor, FBGColor, FUseDefaultBGColor)
ZV_EXPLICIT_SETTER(Alpha, uint8_t, FAlpha, FUseDefaultAlpha)
ZV_EXPLICIT_SETTER(StrokeColor, TColor, FStrokeColor, FUseDefaultStrokeColor)
ZV_EXPLICIT_SETTER(StrokeAlpha, uint8_t, FStrokeAlpha, FUseDefaultStrokeAlpha)
ZV_EXPLICIT_SETTER(StrokeWidthFactor, float, FStrokeWidthFactor, FUseDefaultStrokeWidth)
ZV_EXPLICIT_SETTER(StrokeJoin, TaeStrokeJoin, FStrokeJoin, FUseDefaultStrokeJoin)
ZV_EXPLICIT_SETTER(StrokePosition, TaeStrokePosition, FStrokePosition, FUseDefaultStrokePosition)
ZV_EXPLICIT_SETTER(ShadowColor, TColor, FShadowColor, FUseDefaultShadowColor)
ZV_EXPLICIT_SETTER(ShadowAlpha, uint8_t, FShadowAlpha, FUseDefaultShadowAlpha)
ZV_EXPLICIT_SETTER(ShadowRadiusFactor, float, FShadowRadiusFactor, FUseDefaultShadowRadius)
ZV_EXPLICIT_SETTER(ShadowAngle, int32_t, FShadowAngle, FUseDefaultShadowAngle)
ZV_EXPLICIT_SETTER(ShadowOffsetFactor, float, FShadowOffsetFactor, FUseDefaultShadowOffset)
#undef ZV_EXPLICIT_SETTER

#define ZV_DEFAULT_SETTER(Name, Type, Field)            \
  void TaeTextAttributes::SetDefault##Name(Type Value) { \
    Field = Value;                                       \
    Invalidate();                                        \
  }
ZV_DEFAULT_SETTER(Style, TaeTextStyles, FDefaultStyle)
ZV_DEFAULT_SETTER(Font, const std::u16string&, FDefaultFont)
ZV_DEFAULT_SETTER(Color, TColor, FDefaultColor)
ZV_DEFAULT_SETTER(BGColor, TColor, FDefaultBGColor)
ZV_DEFAULT_SETTER(Alpha, uint8_t, FDefaultAlpha)
ZV_DEFAULT_SETTER(StrokeColor, TColor, FDefaultStrokeColor)
ZV_DEFAULT_SETTER(StrokeAlpha, uint8_t, FDefaultStrokeAlpha)
ZV_DEFAULT_SETTER(StrokeWidthFactor, float, FDefaultStrokeWidthFactor)
ZV_DEFAULT_SETTER(StrokeJoin, TaeStrokeJoin, FDefaultStrokeJoin)
ZV_DEFAULT_SETTER(StrokePosition, TaeStrokePosition, FDefaultStrokePosition)
ZV_DEFAULT_SETTER(ShadowColor, TColor, FDefaultShadowColor)
ZV_DEFAULT_SETTER(ShadowAlpha, uint8_t, FDefaultShadowAlpha)
ZV_DEFAULT_SETTER(ShadowRadiusFactor, float, FDefaultShadowRadiusFactor)
ZV_DEFAULT_SETTER(ShadowAngle, int32_t, FDefaultShadowAngle)
ZV_DEFAULT_SETTER(ShadowOffsetFactor, float, FDefaultShadowOffsetFactor)
#undef ZV_DEFAULT_SETTER

#define ZV_TO_DEFAULT(Name, Flag)                 \
  void TaeTextAttributes::Set##Name##Default() { \
    Flag = true;                                 \
    Invalidate();                                \
  }
ZV_TO_DEFAULT(Font, FUseDefaultFont)
ZV_TO_DEFAULT(Color, FUseDefaultColor)
ZV_TO_DEFAULT(BGColor, FUseDefaultBGColor)
ZV_TO_DEFAULT(Alpha, FUseDefaultAlpha)
ZV_TO_DEFAULT(StrokeColor, FUseDefaultStrokeColor)
ZV_TO_DEFAULT(StrokeAlpha, FUseDefaultStrokeAlpha)
ZV_TO_DEFAULT(StrokeWidth, FUseDefaultStrokeWidth)
ZV_TO_DEFAULT(StrokeJoin, FUseDefaultStrokeJoin)
ZV_TO_DEFAULT(StrokePosition, FUseDefaultStrokePosition)
ZV_TO_DEFAULT(ShadowColor, FUseDefaultShadowColor)
ZV_TO_DEFAULT(ShadowAlpha, FUseDefaultShadowAlpha)
ZV_TO_DEFAULT(ShadowRadius, FUseDefaultShadowRadius)
ZV_TO_DEFAULT(ShadowAngle, FUseDefaultShadowAngle)
ZV_TO_DEFAULT(ShadowOffset, FUseDefaultShadowOffset)
#undef ZV_TO_DEFAULT

void TaeTextAttributes::SetSizeDefault() {
  FUseDefaultSize = true;
  // Unlike the other setters that return to a default, this one also copies the value, because
  // SizeOffset and AttributesHash read FSize whatever the flag says.
  FSize = FDefaultSize;
  Invalidate();
}

// A toggle has three states: its On bit, its Off bit, or neither, which means the default style
// decides. With bold on by default, tsBoldOff in FStyle gives false and an empty FStyle gives
// true. Should both bits be present, On wins.
bool TaeTextAttributes::IsToggle(TaeTextStyle on) const {
  if (FStyle.Contains(on)) return true;
  if (FStyle.Contains(OffOf(on))) return false;
  return FDefaultStyle.Contains(on);
}

// True when neither bit of the pair is present, which is the toggle's form of a use-default flag.
bool TaeTextAttributes::UsingDefToggle(TaeTextStyle on) const {
  return !FStyle.Contains(on) && !FStyle.Contains(OffOf(on));
}

void TaeTextAttributes::SetToggleOn(TaeTextStyle on) {
  // The partner bit goes first, so the pair holds one bit at most.
  FStyle.Exclude(OffOf(on));
  FStyle.Include(on);
  Invalidate();
}

void TaeTextAttributes::SetToggleOff(TaeTextStyle on) {
  FStyle.Exclude(on);
  FStyle.Include(OffOf(on));
  Invalidate();
}

void TaeTextAttributes::SetToggleDefault(TaeTextStyle on) {
  // Both bits have to go: a remaining Off bit would hide a default that is on.
  FStyle.Exclude(on);
  FStyle.Exclude(OffOf(on));
  Invalidate();
}

void TaeTextAttributes::SetSuperscriptOn() {
  // Superscript and subscript exclude each other. Only the other one's On bit is removed, so an
  // explicit tsSubscriptOff stays. The cached hashes are dropped by SetToggleOn.
  FStyle.Exclude(TaeTextStyle::tsSubscriptOn);
  SetToggleOn(TaeTextStyle::tsSuperscriptOn);
}

void TaeTextAttributes::SetSubscriptOn() {
  FStyle.Exclude(TaeTextStyle::tsSuperscriptOn);
  SetToggleOn(TaeTextStyle::tsSubscriptOn);
}

void TaeTextAttributes::SetStyle(TaeTextStyles Value) {
  // Takes the set as it is, without sorting out pairs: the caller must not pass both the On and
  // the Off member of a toggle.
  FStyle = Value;
  Invalidate();
}

void TaeTextAttributes::SetTemplateStyle(int32_t Value) {
  // Setting the same value again keeps the cached hashes.
  if (Value == FTemplateStyle) return;
  FTemplateStyle = Value;
  Invalidate();
}

void TaeTextAttributes::SetTag(int32_t Value) {
  if (Value == FTag) return;
  FTag = Value;
  Invalidate();
}

void TaeTextAttributes::SetMisspelled(int32_t Value) {
  if (Value == FMisspelled) return;
  FMisspelled = Value;
  Invalidate();
}

// Starts a new pass over a selection. Without it, UpdateSelectionAttributes would compare the
// first run with the last one of the earlier pass and keep its indeterminate marks.
void TaeTextAttributes::ResetUpdatedFromSelection() {
  FUpdatedFromSelection = false;
  FIndeterminateAttributes = {};
}

// --- sizes

void TaeTextAttributes::SetSizeRaw(float Value) {
  // Written as a negated comparison so that NaN is refused along with zero and negative sizes; the
  // object then stays unchanged.
  if (!(Value > 0)) return;
  FSize = Value;
  FUseDefaultSize = false;
  Invalidate();
}

// Divides the auto-size factor out before storing, so that multiplying by it gives the value back:
// 30 at a factor of 0.5 is stored as 60.
void TaeTextAttributes::SetSize(float Value) { SetSizeRaw(Value / AutoSizeFactor()); }
// Removes the scale factor first and leaves the auto-size factor to SetSize: 60 at scale 2 becomes
// 30, which at an auto-size factor of 0.5 is stored as 60.
void TaeTextAttributes::SetSizeScaled(float Value) { SetSize(Value / FScaleFactor); }
int32_t TaeTextAttributes::SizeInt() const { return RoundAtLeastOne(Size()); }
int32_t TaeTextAttributes::SizeIntRaw() const { return RoundAtLeastOne(SizeRaw()); }
int32_t TaeTextAttributes::SizeIntScaled() const { return RoundAtLeastOne(SizeScaled()); }

float TaeTextAttributes::SizeOffset() const {
  // An explicit size without auto-sizing is not tied to the default, so it has no offset.
  if (!FUseDefaultSize && !FAutoSizeInited) return 0;
  // A stored size of 30 at a factor of 0.8 is 24 in effect, which over a default of 20 is an
  // offset of 4.
  return AutoSizeFactor() * FSize - FDefaultSize;
}

void TaeTextAttributes::SetSizeOffset(float Value) {
  // From the default size: the target is default plus offset, and SetSizeRaw makes it explicit.
  // With a default of 20, a factor of 1 and an offset of 4, the size becomes an explicit 24. A
  // negative or NaN target changes nothing in any of the three cases.
  if (FUseDefaultSize) {
    float target = FDefaultSize + Value;
    if (!(target >= 0)) return;
    SetSizeRaw(target / AutoSizeFactor());
  } else if (FAutoSizeInited) {
    float target = FDefaultSize + Value;
    if (!(target >= 0)) return;
    // The size is explicit already, so the field can be written directly; the Invalidate at the
    // end covers it.
    FSize = target / AutoSizeFactor();
  } else {
    // Without auto-sizing the value is a step from the current size, not from the default: 30 with
    // 4 gives 34, and a second call gives 38.
    float target = FSize + Value;
    if (!(target >= 0)) return;
    SetSizeRaw(target);
  }
  Invalidate();
}

int32_t TaeTextAttributes::AutoSizeOffset() const { return static_cast<int32_t>(Round(SizeOffset())); }

void TaeTextAttributes::SetDefaultSize(float Value) {
  if (FUseDefaultSize || FAutoSizeInited) {
    // Read before FDefaultSize changes, because the offset is measured from the old default. The
    // distance to the default is kept: at a factor of 1, a size of 24 over a default of 20 becomes
    // 34 when the default becomes 30. The floor of 0.01 keeps the stored size positive.
    float offset = SizeOffset();
    FSize = std::max((offset + Value) / AutoSizeFactor(), 0.01f);
  }
  FDefaultSize = Value;
  Invalidate();
}

// Changes the default alone. FSize is not moved along with it as in SetDefaultSize.
void TaeTextAttributes::SetDefaultSizeRaw(float Value) {
  FDefaultSize = Value;
  Invalidate();
}

float TaeTextAttributes::SizeAtPostScale(float ScaleAdjustment) const {
  // The size as it would be after ReScale with the same adjustment, without changing the object:
  // 20 at scale 1.5 and an adjustment of 2 gives 60.
  return Size() * (FScaleFactor * ScaleAdjustment);
}

int32_t TaeTextAttributes::SizeIntAtPostScale(float ScaleAdjustment) const {
  return static_cast<int32_t>(Round(SizeAtPostScale(ScaleAdjustment)));
}

void TaeTextAttributes::SetAutoSizeFactor(float Value) {
  // The second condition matters after ClearAutoSizeFactor, which leaves the factor at 1: setting
  // 1 explicitly must still mark the factor as present.
  if (Value == FAutoSizeFactor && FAutoSizeInited) return;
  FAutoSizeFactor = Value;
  FAutoSizeInited = true;
  Invalidate();
}

void TaeTextAttributes::ClearAutoSizeFactor() {
  FAutoSizeFactor = 1;
  FAutoSizeInited = false;
  Invalidate();
}

void TaeTextAttributes::FontSizeReset() {
  // The factor goes back to 1 first, then the size returns to the default, so nothing of an
  // earlier fitting remains.
  ClearAutoSizeFactor();
  SetSizeDefault();
}

void TaeTextAttributes::SetScaleFactor(float Value) {
  if (Value == FScaleFactor) return;
  FScaleFactor = Value;
  Invalidate();
}

void TaeTextAttributes::ReScale(float ScaleAdjustment) {
  // Adjustments multiply up: 2 and then 1.5 give a factor of 3. SetScaleFactor, in contrast,
  // replaces the factor.
  FScaleFactor = FScaleFactor * ScaleAdjustment;
  Invalidate();
}

// --- pixel values

float TaeTextAttributes::GetHeight(const IhxDPIHelper& Helper) const {
  // The helper turns a font size into a height, so the result belongs to that helper's DPI and is
  // not stored here.
  return static_cast<float>(Helper.FontValueToHeight(Size(), 0));
}
float TaeTextAttributes::GetHeightRaw(const IhxDPIHelper& Helper) const {
  return static_cast<float>(Helper.FontValueToHeight(SizeRaw(), 0));
}
float TaeTextAttributes::GetHeightScaled(const IhxDPIHelper& Helper) const {
  return static_cast<float>(Helper.FontValueToHeight(SizeScaled(), 0));
}
int32_t TaeTextAttributes::GetHeightInt(const IhxDPIHelper& Helper) const {
  return Helper.FontValueToHeightInt(Size(), 0);
}
int32_t TaeTextAttributes::GetHeightIntScaled(const IhxDPIHelper& Helper) const {
  return Helper.FontValueToHeightInt(SizeScaled(), 0);
}
float TaeTextAttributes::GetDefaultHeight(const IhxDPIHelper& Helper) const {
  return static_cast<float>(Helper.FontValueToHeight(FDefaultSize, 0));
}
float TaeTextAttributes::GetDefaultHeightScaled(const IhxDPIHelper& Helper) const {
  return static_cast<float>(Helper.FontValueToHeight(DefaultSizeScaled(), 0));
}
int32_t TaeTextAttributes::GetDefaultHeightInt(const IhxDPIHelper& Helper) const {
  return Helper.FontValueToHeightInt(FDefaultSize, 0);
}
int32_t TaeTextAttributes::GetDefaultHeightIntScaled(const IhxDPIHelper& Helper) const {
  return Helper.FontValueToHeightInt(DefaultSizeScaled(), 0);
}

// Turns a pixel measure into a fraction of the font height: 3 pixels at a height of 30 give 0.1. A
// height of zero would make the division meaningless, so the current factor is returned instead.
float TaeTextAttributes::FactorFor(float pixels, float height, float current) {
  return height != 0 ? pixels / height : current;
}

void TaeTextAttributes::SetStrokeWidth(const IhxDPIHelper& Helper, float Pixels) {
  // Stored as a fraction of the height, the stroke grows and shrinks with the text. The attribute
  // becomes explicit even when the height is zero and the factor stays the same.
  SetStrokeWidthFactor(FactorFor(Pixels, GetHeight(Helper), StrokeWidthFactor()));
}
void TaeTextAttributes::SetShadowRadius(const IhxDPIHelper& Helper, float Pixels) {
  SetShadowRadiusFactor(FactorFor(Pixels, GetHeight(Helper), ShadowRadiusFactor()));
}
void TaeTextAttributes::SetShadowOffset(const IhxDPIHelper& Helper, float Pixels) {
  SetShadowOffsetFactor(FactorFor(Pixels, GetHeight(Helper), ShadowOffsetFactor()));
}
void TaeTextAttributes::SetStrokeWidthRaw(const IhxDPIHelper& Helper, float Pixels) {
  // The Raw variants measure against the height of the stored size, before auto-sizing.
  SetStrokeWidthFactor(FactorFor(Pixels, GetHeightRaw(Helper), StrokeWidthFactor()));
}
void TaeTextAttributes::SetShadowRadiusRaw(const IhxDPIHelper& Helper, float Pixels) {
  SetShadowRadiusFactor(FactorFor(Pixels, GetHeightRaw(Helper), ShadowRadiusFactor()));
}
void TaeTextAttributes::SetShadowOffsetRaw(const IhxDPIHelper& Helper, float Pixels) {
  SetShadowOffsetFactor(FactorFor(Pixels, GetHeightRaw(Helper), ShadowOffsetFactor()));
}
void TaeTextAttributes::SetDefaultStrokeWidth(const IhxDPIHelper& Helper, float Pixels) {
  SetDefaultStrokeWidthFactor(FactorFor(Pixels, GetHeight(Helper), FDefaultStrokeWidthFactor));
}
void TaeTextAttributes::SetDefaultShadowRadius(const IhxDPIHelper& Helper, float Pixels) {
  SetDefaultShadowRadiusFactor(FactorFor(Pixels, GetHeight(Helper), FDefaultShadowRadiusFactor));
}
void TaeTextAttributes::SetDefaultShadowOffset(const IhxDPIHelper& Helper, float Pixels) {
  SetDefaultShadowOffsetFactor(FactorFor(Pixels, GetHeight(Helper), FDefaultShadowOffsetFactor));
}

TaeFontStyles TaeTextAttributes::GetFontStyles() const {
  // Built from the effective toggles, defaults included. Stroke, shadow, superscript and subscript
  // have no font style and enter the render hashes separately.
  TaeFontStyles s;
  if (IsBold()) s.Include(TaeFontStyle::fsBold);
  if (IsItalic()) s.Include(TaeFontStyle::fsItalic);
  if (IsUnderline()) s.Include(TaeFontStyle::fsUnderline);
  if (IsStrikethrough()) s.Include(TaeFontStyle::fsStrikeOut);
  return s;
}

// --- whole-object operations

void TaeTextAttributes::SetAllDefaultLow(bool soft) {
  // An empty style sends all toggles back to the default style at once. Template style, tag and
  // misspelling index are not touched by this method.
  FStyle = {};
  FUseDefaultFont = true;
  FUseDefaultColor = FUseDefaultBGColor = FUseDefaultAlpha = true;
  FUseDefaultStrokeColor = FUseDefaultStrokeAlpha = FUseDefaultStrokeWidth = true;
  FUseDefaultStrokeJoin = FUseDefaultStrokePosition = true;
  FUseDefaultShadowColor = FUseDefaultShadowAlpha = FUseDefaultShadowRadius = true;
  FUseDefaultShadowAngle = FUseDefaultShadowOffset = true;
  // A soft reset keeps the auto-size factor and stores a size that balances it: with a default of
  // 20 and a factor of 0.5, FSize becomes 40 and the effective size is 20. The size is then
  // explicit; the other branch returns it to the default flag.
  if (soft && FAutoSizeInited && AutoSizeFactor() != 1.0f) {
    SetSize(FDefaultSize);
    SetSizeOffset(0);
  } else {
    FUseDefaultSize = true;
    FSize = FDefaultSize;
  }
  Invalidate();
}

void TaeTextAttributes::AssignTo(TaeTextAttributes& Value) const {
  // Copies field by field, so a new field has to be added here too. The selection marks
  // (FUpdatedFromSelection and FIndeterminateAttributes) are left alone on purpose of the
  // algorithm in UpdateSelectionAttributes, which needs them to survive this call.
  if (&Value == this) return;
  Value.FAutoSizeInited = FAutoSizeInited;
  Value.FAutoSizeFactor = FAutoSizeFactor;
  Value.FScaleFactor = FScaleFactor;
  Value.FUseDefaultFont = FUseDefaultFont;
  Value.FUseDefaultSize = FUseDefaultSize;
  Value.FUseDefaultColor = FUseDefaultColor;
  Value.FUseDefaultBGColor = FUseDefaultBGColor;
  Value.FUseDefaultAlpha = FUseDefaultAlpha;
  Value.FUseDefaultStrokeColor = FUseDefaultStrokeColor;
  Value.FUseDefaultStrokeAlpha = FUseDefaultStrokeAlpha;
  Value.FUseDefaultStrokeWidth = FUseDefaultStrokeWidth;
  Value.FUseDefaultStrokeJoin = FUseDefaultStrokeJoin;
  Value.FUseDefaultStrokePosition = FUseDefaultStrokePosition;
  Value.FUseDefaultShadowColor = FUseDefaultShadowColor;
  Value.FUseDefaultShadowAlpha = FUseDefaultShadowAlpha;
  Value.FUseDefaultShadowRadius = FUseDefaultShadowRadius;
  Value.FUseDefaultShadowAngle = FUseDefaultShadowAngle;
  Value.FUseDefaultShadowOffset = FUseDefaultShadowOffset;
  Value.CopyDefaultValues(*this);
  Value.FTemplateStyle = FTemplateStyle;
  Value.FTag = FTag;
  Value.FFont = FFont;
  Value.FSize = FSize;
  Value.FColor = FColor;
  Value.FBGColor = FBGColor;
  Value.FAlpha = FAlpha;
  Value.FStyle = FStyle;
  Value.FMisspelled = FMisspelled;
  Value.FStrokeColor = FStrokeColor;
  Value.FStrokeAlpha = FStrokeAlpha;
  Value.FStrokeWidthFactor = FStrokeWidthFactor;
  Value.FStrokeJoin = FStrokeJoin;
  Value.FStrokePosition = FStrokePosition;
  Value.FShadowColor = FShadowColor;
  Value.FShadowAlpha = FShadowAlpha;
  Value.FShadowRadiusFactor = FShadowRadiusFactor;
  Value.FShadowAngle = FShadowAngle;
  Value.FShadowOffsetFactor = FShadowOffsetFactor;
  // The caches come last because CopyDefaultValues above clears the target's flags. The hashes may
  // be carried over since the fields they were computed from have been copied as well.
  Value.FCaches.FormatCacheComputed = FCaches.FormatCacheComputed;
  Value.FCaches.FFormatCacheHash = FCaches.FFormatCacheHash;
  Value.FCaches.StrokeCacheComputed = FCaches.StrokeCacheComputed;
  Value.FCaches.FStrokeCacheHash = FCaches.FStrokeCacheHash;
  Value.FCaches.ShadowCacheComputed = FCaches.ShadowCacheComputed;
  Value.FCaches.FShadowCacheHash = FCaches.FShadowCacheHash;
  Value.FCaches.FinalRenderHashComputed = FCaches.FinalRenderHashComputed;
  Value.FCaches.FFinalRenderHash = FCaches.FFinalRenderHash;
  Value.FCaches.AttributesCompleteHashComputed = FCaches.AttributesCompleteHashComputed;
  Value.FCaches.FAttributesCompleteHash = FCaches.FAttributesCompleteHash;
}

std::unique_ptr<TaeTextAttributes> TaeTextAttributes::Clone() const {
  // Goes through AssignTo, so the copy starts without the selection marks of the source.
  auto copy = std::make_unique<TaeTextAttributes>();
  AssignTo(*copy);
  return copy;
}

std::unique_ptr<TaeTextAttributes> TaeTextAttributes::ExactCopy() const {
  // Uses the copy constructor and not the field list of AssignTo.
  return std::unique_ptr<TaeTextAttributes>(new TaeTextAttributes(*this));
}

void TaeTextAttributes::CopyDefaultValues(const TaeTextAttributes& s) {
  // Replaces defaults and leaves flags and explicit values alone, so the look of attributes that
  // follow their default can change.
  FDefaultStyle = s.FDefaultStyle;
  FDefaultFont = s.FDefaultFont;
  FDefaultSize = s.FDefaultSize;
  FDefaultColor = s.FDefaultColor;
  FDefaultBGColor = s.FDefaultBGColor;
  FDefaultAlpha = s.FDefaultAlpha;
  FDefaultStrokeColor = s.FDefaultStrokeColor;
  FDefaultStrokeAlpha = s.FDefaultStrokeAlpha;
  FDefaultStrokeWidthFactor = s.FDefaultStrokeWidthFactor;
  FDefaultStrokeJoin = s.FDefaultStrokeJoin;
  FDefaultStrokePosition = s.FDefaultStrokePosition;
  FDefaultShadowColor = s.FDefaultShadowColor;
  FDefaultShadowAlpha = s.FDefaultShadowAlpha;
  FDefaultShadowRadiusFactor = s.FDefaultShadowRadiusFactor;
  FDefaultShadowAngle = s.FDefaultShadowAngle;
  FDefaultShadowOffsetFactor = s.FDefaultShadowOffsetFactor;
  Invalidate();
}

void TaeTextAttributes::AssignAsDefaults(const TaeTextAttributes& s) {
  // The effective toggles of the source become plain On members. An explicit Off and a default
  // that is off both end up as a missing member, which IsToggle reads as off.
  TaeTextStyles d;
  if (s.IsBold()) d.Include(TaeTextStyle::tsBoldOn);
  if (s.IsItalic()) d.Include(TaeTextStyle::tsItalicOn);
  if (s.IsStrikethrough()) d.Include(TaeTextStyle::tsStrikeThroughOn);
  if (s.IsUnderline()) d.Include(TaeTextStyle::tsUnderlineOn);
  if (s.IsSuperscript()) d.Include(TaeTextStyle::tsSuperscriptOn);
  if (s.IsSubscript()) d.Include(TaeTextStyle::tsSubscriptOn);
  if (s.IsStroked()) d.Include(TaeTextStyle::tsStrokeOn);
  if (s.IsShadowed()) d.Include(TaeTextStyle::tsShadowOn);
  FDefaultStyle = d;
  FDefaultFont = s.Font();
  // Goes through SetDefaultSize and not straight to the field, so a size of this object that
  // depends on the default moves with it.
  SetDefaultSize(s.Size());
  FDefaultColor = s.Color();
  FDefaultBGColor = s.BGColor();
  FDefaultAlpha = s.Alpha();
  FDefaultStrokeColor = s.StrokeColor();
  FDefaultStrokeAlpha = s.StrokeAlpha();
  FDefaultStrokeWidthFactor = s.StrokeWidthFactor();
  FDefaultStrokeJoin = s.StrokeJoin();
  FDefaultStrokePosition = s.StrokePosition();
  FDefaultShadowColor = s.ShadowColor();
  FDefaultShadowAlpha = s.ShadowAlpha();
  FDefaultShadowRadiusFactor = s.ShadowRadiusFactor();
  FDefaultShadowAngle = s.ShadowAngle();
  FDefaultShadowOffsetFactor = s.ShadowOffsetFactor();
  Invalidate();
}

namespace {

// Ties a toggle's On bit to its getter and setter, so one loop can carry over several toggles
// through member pointers.
struct ToggleAccess {
  TaeTextStyle on;
  bool (TaeTextAttributes::*is)() const;
  void (TaeTextAttributes::*set)(bool);
};

// The six toggles that pasting and non-default assignment carry over
// (superscript and subscript stay with the target).
const ToggleAccess kCopiedToggles[] = {
    {TaeTextStyle::tsBoldOn, &TaeTextAttributes::IsBold, &TaeTextAttributes::SetBold},
    {TaeTextStyle::tsItalicOn, &TaeTextAttributes::IsItalic, &TaeTextAttributes::SetItalic},
    {TaeTextStyle::tsStrikeThroughOn, &TaeTextAttributes::IsStrikethrough, &TaeTextAttributes::SetStrikeThrough},
    {TaeTextStyle::tsUnderlineOn, &TaeTextAttributes::IsUnderline, &TaeTextAttributes::SetUnderline},
    {TaeTextStyle::tsStrokeOn, &TaeTextAttributes::IsStroked, &TaeTextAttributes::SetStroke},
    {TaeTextStyle::tsShadowOn, &TaeTextAttributes::IsShadowed, &TaeTextAttributes::SetShadow},
};

// Whether the toggle is set explicitly, on or off, in contrast to following the default.
bool PairInStyle(const TaeTextAttributes& a, TaeTextStyle on) {
  return a.Style().Contains(on) || a.Style().Contains(OffOf(on));
}

// Copies the source's effective value of each value attribute (colours to
// offset) for which `wanted` answers true.
template <typename Wanted>
void CopyValueAttributes(TaeTextAttributes& t, const TaeTextAttributes& s, Wanted wanted) {
  // The target's flag is passed first and the source's second, and the callers' lambdas rely on
  // that order. Values go through the setters, so what is copied becomes explicit in the target.
  // Font and size are left to the callers.
  if (wanted(t.UsingDefColor(), s.UsingDefColor())) t.SetColor(s.Color());
  if (wanted(t.UsingDefBGColor(), s.UsingDefBGColor())) t.SetBGColor(s.BGColor());
  if (wanted(t.UsingDefAlpha(), s.UsingDefAlpha())) t.SetAlpha(s.Alpha());
  if (wanted(t.UsingDefStrokeColor(), s.UsingDefStrokeColor())) t.SetStrokeColor(s.StrokeColor());
  if (wanted(t.UsingDefStrokeAlpha(), s.UsingDefStrokeAlpha())) t.SetStrokeAlpha(s.StrokeAlpha());
  if (wanted(t.UsingDefStrokeWidth(), s.UsingDefStrokeWidth())) t.SetStrokeWidthFactor(s.StrokeWidthFactor());
  if (wanted(t.UsingDefStrokeJoin(), s.UsingDefStrokeJoin())) t.SetStrokeJoin(s.StrokeJoin());
  if (wanted(t.UsingDefStrokePosition(), s.UsingDefStrokePosition())) t.SetStrokePosition(s.StrokePosition());
  if (wanted(t.UsingDefShadowColor(), s.UsingDefShadowColor())) t.SetShadowColor(s.ShadowColor());
  if (wanted(t.UsingDefShadowAlpha(), s.UsingDefShadowAlpha())) t.SetShadowAlpha(s.ShadowAlpha());
  if (wanted(t.UsingDefShadowRadius(), s.UsingDefShadowRadius())) t.SetShadowRadiusFactor(s.ShadowRadiusFactor());
  if (wanted(t.UsingDefShadowAngle(), s.UsingDefShadowAngle())) t.SetShadowAngle(s.ShadowAngle());
  if (wanted(t.UsingDefShadowOffset(), s.UsingDefShadowOffset())) t.SetShadowOffsetFactor(s.ShadowOffsetFactor());
}

}  // namespace

void TaeTextAttributes::AssignNonDefaults(const TaeTextAttributes& s) {
  // The misspelling index has no default flag and is taken over in every case.
  SetMisspelled(s.FMisspelled);
  for (const auto& t : kCopiedToggles) {
    // The pair is explicit in the source, so its effective value is the explicit one; set then
    // writes the matching bit here.
    if (PairInStyle(s, t.on)) (this->*t.set)((s.*t.is)());
  }
  if (!s.UsingDefFont()) SetFont(s.Font());
  if (!s.UsingDefSize()) {
    // s.Size() already includes the source's auto-size factor. Clearing the factor here makes
    // SetSize store that size as it is: 60 at 0.5 arrives as 30.
    ClearAutoSizeFactor();
    SetSize(s.Size());
  }
  CopyValueAttributes(*this, s, [](bool, bool sourceDefault) { return !sourceDefault; });
}

void TaeTextAttributes::AssignForOutlineMode(const TaeTextAttributes& s) {
  // Takes the source's defaults and then its explicit values. Attributes that are explicit here
  // but default in the source keep their own values.
  CopyDefaultValues(s);
  AssignNonDefaults(s);
}

void TaeTextAttributes::AssignForPaste(const TaeTextAttributes& s) {
  CopyDefaultValues(s);
  // The source's auto-size state is taken over before SetSize below, which divides by the factor
  // in force at that moment.
  FAutoSizeInited = s.FAutoSizeInited;
  if (AutoSizeFactor() != s.AutoSizeFactor()) {
    FAutoSizeFactor = s.FAutoSizeFactor;
    Invalidate();
  }
  if (FScaleFactor != s.FScaleFactor) {
    FScaleFactor = s.FScaleFactor;
    Invalidate();
  }
  for (const auto& t : kCopiedToggles) {
    // Explicit formatting of the target wins: if bold is explicitly off here, a source with bold
    // on does not change it. The source fills in what the target leaves to its defaults.
    if (!PairInStyle(*this, t.on) && PairInStyle(s, t.on)) (this->*t.set)((s.*t.is)());
  }
  if (UsingDefFont() && !s.UsingDefFont()) SetFont(s.Font());
  if (UsingDefSize() && !s.UsingDefSize()) SetSize(s.Size());
  CopyValueAttributes(*this, s, [](bool targetDefault, bool sourceDefault) { return targetDefault && !sourceDefault; });
}

TaeTextAttributeVars TaeTextAttributes::UnequalAttributes(const TaeTextAttributes& c) const {
  TaeTextAttributeVars r;
  // Equal hashes count as equal attributes, which spares the comparison of the single attributes
  // in the common case.
  if (&c == this || AttributesHash() == c.AttributesHash()) return r;
  using V = TaeAttributeVar;
  if (SpellingIgnored() != c.SpellingIgnored()) r.Include(V::avRTFIgnoreSpelling);
  struct ToggleVar {
    TaeTextStyle on;
    bool (TaeTextAttributes::*is)() const;
    V var;
  };
  static const ToggleVar toggles[] = {
      {TaeTextStyle::tsBoldOn, &TaeTextAttributes::IsBold, V::avBold},
      {TaeTextStyle::tsItalicOn, &TaeTextAttributes::IsItalic, V::avItalic},
      {TaeTextStyle::tsStrikeThroughOn, &TaeTextAttributes::IsStrikethrough, V::avStrikeThrough},
      {TaeTextStyle::tsUnderlineOn, &TaeTextAttributes::IsUnderline, V::avUnderline},
      {TaeTextStyle::tsSuperscriptOn, &TaeTextAttributes::IsSuperscript, V::avSuperscript},
      {TaeTextStyle::tsSubscriptOn, &TaeTextAttributes::IsSubscript, V::avSubscript},
      {TaeTextStyle::tsStrokeOn, &TaeTextAttributes::IsStroked, V::avStroke},
      {TaeTextStyle::tsShadowOn, &TaeTextAttributes::IsShadowed, V::avShadow},
  };
  for (const auto& t : toggles) {
    // Both the stored bits and the effective value are compared. Bold by default and bold set
    // explicitly look the same but are reported as unequal; so are two undecided toggles whose
    // defaults differ.
    if (FStyle.Contains(t.on) != c.FStyle.Contains(t.on) ||
        FStyle.Contains(OffOf(t.on)) != c.FStyle.Contains(OffOf(t.on)) || (this->*t.is)() != (c.*t.is)())
      r.Include(t.var);
  }
  if (FTemplateStyle != c.FTemplateStyle) r.Include(V::avTemplateStyle);
  // An attribute differs if one side follows its default and the other does not, or if the values
  // differ, so an explicit value that equals the default is still reported.
  auto check = [&](V var, bool flagA, bool flagB, bool differ) {
    if (flagA != flagB || differ) r.Include(var);
  };
  check(V::avFont, FUseDefaultFont, c.FUseDefaultFont, Font() != c.Font());
  // For size the stored values are compared, not the effective ones, so a different auto-size
  // factor alone does not show up as avSize.
  check(V::avSize, FUseDefaultSize, c.FUseDefaultSize,
        !SameAttributeValue(FDefaultSize, c.FDefaultSize) || !SameAttributeValue(FSize, c.FSize));
  check(V::avColor, FUseDefaultColor, c.FUseDefaultColor, Color() != c.Color());
  check(V::avBGColor, FUseDefaultBGColor, c.FUseDefaultBGColor, BGColor() != c.BGColor());
  check(V::avAlpha, FUseDefaultAlpha, c.FUseDefaultAlpha, Alpha() != c.Alpha());
  check(V::avStrokeColor, FUseDefaultStrokeColor, c.FUseDefaultStrokeColor, StrokeColor() != c.StrokeColor());
  check(V::avStrokeAlpha, FUseDefaultStrokeAlpha, c.FUseDefaultStrokeAlpha, StrokeAlpha() != c.StrokeAlpha());
  check(V::avStrokeWidth, FUseDefaultStrokeWidth, c.FUseDefaultStrokeWidth,
        !SameAttributeValue(StrokeWidthFactor(), c.StrokeWidthFactor()));
  check(V::avStrokeJoin, FUseDefaultStrokeJoin, c.FUseDefaultStrokeJoin, StrokeJoin() != c.StrokeJoin());
  check(V::avStrokePosition, FUseDefaultStrokePosition, c.FUseDefaultStrokePosition,
        StrokePosition() != c.StrokePosition());
  check(V::avShadowColor, FUseDefaultShadowColor, c.FUseDefaultShadowColor, ShadowColor() != c.ShadowColor());
  check(V::avShadowAlpha, FUseDefaultShadowAlpha, c.FUseDefaultShadowAlpha, ShadowAlpha() != c.ShadowAlpha());
  check(V::avShadowRadius, FUseDefaultShadowRadius, c.FUseDefaultShadowRadius,
        !SameAttributeValue(ShadowRadiusFactor(), c.ShadowRadiusFactor()));
  check(V::avShadowAngle, FUseDefaultShadowAngle, c.FUseDefaultShadowAngle, ShadowAngle() != c.ShadowAngle());
  check(V::avShadowOffset, FUseDefaultShadowOffset, c.FUseDefaultShadowOffset,
        !SameAttributeValue(ShadowOffsetFactor(), c.ShadowOffsetFactor()));
  return r;
}

// Goes by flags and style bits and not by values: an attribute set explicitly to its default value
// is included. A template style counts as non-default when it is not 0.
TaeTextAttributeVars TaeTextAttributes::NonDefaultAttributes() const {
  using V = TaeAttributeVar;
  TaeTextAttributeVars r;
  if (SpellingIgnored()) r.Include(V::avRTFIgnoreSpelling);
  if (FTemplateStyle != 0) r.Include(V::avTemplateStyle);
  if (!UsingDefBold()) r.Include(V::avBold);
  if (!UsingDefItalic()) r.Include(V::avItalic);
  if (!UsingDefStrikethrough()) r.Include(V::avStrikeThrough);
  if (!UsingDefUnderline()) r.Include(V::avUnderline);
  if (!UsingDefSuperscript()) r.Include(V::avSuperscript);
  if (!UsingDefSubscript()) r.Include(V::avSubscript);
  if (!UsingDefStrokeOn()) r.Include(V::avStroke);
  if (!UsingDefShadowOn()) r.Include(V::avShadow);
  if (!FUseDefaultFont) r.Include(V::avFont);
  if (!FUseDefaultSize) r.Include(V::avSize);
  if (!FUseDefaultColor) r.Include(V::avColor);
  if (!FUseDefaultBGColor) r.Include(V::avBGColor);
  if (!FUseDefaultAlpha) r.Include(V::avAlpha);
  if (!FUseDefaultStrokeColor) r.Include(V::avStrokeColor);
  if (!FUseDefaultStrokeAlpha) r.Include(V::avStrokeAlpha);
  if (!FUseDefaultStrokeWidth) r.Include(V::avStrokeWidth);
  if (!FUseDefaultStrokeJoin) r.Include(V::avStrokeJoin);
  if (!FUseDefaultStrokePosition) r.Include(V::avStrokePosition);
  if (!FUseDefaultShadowColor) r.Include(V::avShadowColor);
  if (!FUseDefaultShadowAlpha) r.Include(V::avShadowAlpha);
  if (!FUseDefaultShadowRadius) r.Include(V::avShadowRadius);
  if (!FUseDefaultShadowAngle) r.Include(V::avShadowAngle);
  if (!FUseDefaultShadowOffset) r.Include(V::avShadowOffset);
  return r;
}

void TaeTextAttributes::UpdateSelectionAttributes(TaeTextAttributes& sel) const {
  // Called once per run of a selection with the same sel. The first call finds the flag clear and
  // merely copies; later calls mark what differs from the run before. The hash test skips runs
  // that are equal throughout.
  if (sel.FUpdatedFromSelection && sel.AttributesHash() != AttributesHash()) {
    using I = TaeIndeterminateTextAttribute;
    auto mark = [&](I a, bool differ) {
      if (differ) sel.FIndeterminateAttributes.Include(a);
    };
    mark(I::iaTemplateStyle, FTemplateStyle != sel.FTemplateStyle);
    mark(I::iaFont, Font() != sel.Font());
    mark(I::iaSize, !SameAttributeValue(Size(), sel.Size()));
    mark(I::iaAutoSizeOffset, AutoSizeOffset() != sel.AutoSizeOffset());
    mark(I::iaColor, Color() != sel.Color());
    mark(I::iaBGColor, BGColor() != sel.BGColor());
    mark(I::iaAlpha, Alpha() != sel.Alpha());
    mark(I::iaBold, IsBold() != sel.IsBold());
    mark(I::iaItalic, IsItalic() != sel.IsItalic());
    mark(I::iaStrikeThrough, IsStrikethrough() != sel.IsStrikethrough());
    mark(I::iaUnderline, IsUnderline() != sel.IsUnderline());
    mark(I::iaSuperscript, IsSuperscript() != sel.IsSuperscript());
    mark(I::iaSubscript, IsSubscript() != sel.IsSubscript());
    mark(I::iaStroke, IsStroked() != sel.IsStroked());
    mark(I::iaShadow, IsShadowed() != sel.IsShadowed());
    mark(I::iaStrokeColor, StrokeColor() != sel.StrokeColor());
    mark(I::iaStrokeAlpha, StrokeAlpha() != sel.StrokeAlpha());
    mark(I::iaStrokeWidth, !SameAttributeValue(StrokeWidthFactor(), sel.StrokeWidthFactor()));
    mark(I::iaStrokeJoin, StrokeJoin() != sel.StrokeJoin());
    mark(I::iaStrokePosition, StrokePosition() != sel.StrokePosition());
    mark(I::iaShadowColor, ShadowColor() != sel.ShadowColor());
    mark(I::iaShadowAlpha, ShadowAlpha() != sel.ShadowAlpha());
    mark(I::iaShadowRadius, !SameAttributeValue(ShadowRadiusFactor(), sel.ShadowRadiusFactor()));
    mark(I::iaShadowAngle, ShadowAngle() != sel.ShadowAngle());
    mark(I::iaShadowOffset, !SameAttributeValue(ShadowOffsetFactor(), sel.ShadowOffsetFactor()));
  }
  // sel takes over this run for the next comparison, while its marks pile up, as AssignTo leaves
  // them alone. With sizes 20, 24 and 24 the second call marks iaSize; the third finds no
  // difference, but the mark stays.
  AssignTo(sel);
  sel.FUpdatedFromSelection = true;
}

std::u16string TaeTextAttributes::Describe() const {
  // Prints stored fields and not effective values, so for an attribute that follows its default
  // the text can differ from what is displayed.
  Describer d;
  d.Line(FmtI("Template Style: %lld", FTemplateStyle));
  d.Line("Font: " + Utf16ToUtf8(FFont) + ";");
  d.Piece(Fmt("Size: %g;", FSize));
  d.Piece("Color: " + ColorText(FColor) + ";");
  d.Piece("BGColor: " + ColorText(FBGColor) + ";");
  d.Piece(FmtI("Alpha: %lld;", FAlpha));
  d.Line("Style:");
  static const std::pair<TaeTextStyle, const char*> words[] = {
      {TaeTextStyle::tsBoldOn, "BOLD"}, {TaeTextStyle::tsItalicOn, "ITALIC"},
      {TaeTextStyle::tsStrikeThroughOn, "STRIKETHROUGH"}, {TaeTextStyle::tsUnderlineOn, "UNDERLINE"},
      {TaeTextStyle::tsSuperscriptOn, "SUPERSCRIPT"}, {TaeTextStyle::tsSubscriptOn, "SUBSCRIPT"},
      {TaeTextStyle::tsBoldOff, "BOLD_OFF"}, {TaeTextStyle::tsItalicOff, "ITALIC_OFF"},
      {TaeTextStyle::tsStrikeThroughOff, "STRIKETHROUGH_OFF"}, {TaeTextStyle::tsUnderlineOff, "UNDERLINE_OFF"},
      {TaeTextStyle::tsSuperscriptOff, "SUPERSCRIPT_OFF"}, {TaeTextStyle::tsSubscriptOff, "SUBSCRIPT_OFF"}};
  // Toggles that follow the default print no word, since neither of their bits is set.
  for (const auto& [bit, word] : words)
    if (FStyle.Contains(bit)) d.Piece(word);
  // The stroke details appear only when stroke is switched on explicitly, not when it comes from
  // the default style. The shadow block below follows the same rule.
  if (FStyle.Contains(TaeTextStyle::tsStrokeOn)) {
    static const char* joins[] = {"Round;", "Miter;", "Bevel;"};
    static const char* positions[] = {"Outside;", "Center;", "Inside;"};
    d.Line("STROKE:");
    d.Piece("Color: " + ColorText(FStrokeColor) + ";");
    d.Piece(FmtI("Alpha: %lld;", FStrokeAlpha));
    d.Piece(Fmt("Width: %f;", FStrokeWidthFactor));
    d.Piece("Join:");
    // The remainder keeps the index inside the table of three whatever number the enum holds.
    d.Piece(joins[static_cast<int>(FStrokeJoin) % 3]);
    d.Piece("Position:");
    d.Piece(positions[static_cast<int>(FStrokePosition) % 3]);
  }
  if (FStyle.Contains(TaeTextStyle::tsShadowOn)) {
    d.Line("SHADOW:");
    d.Piece("Color: " + ColorText(FShadowColor) + ";");
    d.Piece(FmtI("Alpha: %lld;", FShadowAlpha));
    d.Piece(Fmt("Radius: %f;", FShadowRadiusFactor));
    d.Piece(FmtI("Angle: %lld;", FShadowAngle));
    d.Piece(Fmt("Offset: %f;", FShadowOffsetFactor));
  }
  d.Line(FmtI("Misspelled index: %lld", FMisspelled));
  return d.Text();
}

// --- hashes

uint32_t TaeTextAttributes::FormatPartHash() const {
  // The font part of the chain of render hashes: format, stroke, shadow and final hash each start
  // from the one before. It uses effective values, so explicit and default formatting that look
  // the same hash the same.
  if (!FCaches.FormatCacheComputed) {
    TaeTextAttributeVars scripts;
    if (IsSuperscript()) scripts.Include(TaeAttributeVar::avSuperscript);
    if (IsSubscript()) scripts.Include(TaeAttributeVar::avSubscript);
    uint64_t bits = scripts.Bits();
    uint8_t bytes[7];
    // The set of attribute variables enters as seven bytes, lowest first, again independent of the
    // machine's byte order.
    for (int i = 0; i < 7; ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
    FCaches.FFormatCacheHash =
        Hasher().Text(Font()).I32(SizeIntScaled()).Byte(GetFontStyles().Bits()).Raw(bytes, 7).Value();
    FCaches.FormatCacheComputed = true;
  }
  return FCaches.FFormatCacheHash;
}

uint32_t TaeTextAttributes::GetFormatCacheHash(const IhxDPIHelper& Helper) const {
  // The DPI is added outside the cached part, so that part holds for any helper.
  return Hasher(FormatPartHash()).I32(Helper.GetDPI()).Value();
}

uint32_t TaeTextAttributes::GetStrokeCacheHash(const IhxDPIHelper& Helper) const {
  if (!FCaches.StrokeCacheComputed) {
    // Starts from the format hash, so a change of font or size also changes this one. Alpha enters
    // here and colours do not: they follow in the final hash.
    FCaches.FStrokeCacheHash = Hasher(GetFormatCacheHash(Helper))
                           .Byte(Alpha())
                           .Bool(IsStroked())
                           .F32(StrokeWidthFactor())
                           .Byte(static_cast<uint8_t>(StrokeJoin()))
                           .Byte(static_cast<uint8_t>(StrokePosition()))
                           .Value();
    FCaches.StrokeCacheComputed = true;
  }
  return FCaches.FStrokeCacheHash;
}

uint32_t TaeTextAttributes::GetShadowCacheHash(const IhxDPIHelper& Helper) const {
  if (!FCaches.ShadowCacheComputed) {
    // Continues the stroke hash. The shadow's colour joins in the final hash; its angle, offset
    // and alpha are not part of the chain.
    FCaches.FShadowCacheHash = Hasher(GetStrokeCacheHash(Helper))
                           .Byte(StrokeAlpha())
                           .Bool(IsShadowed())
                           .F32(ShadowRadiusFactor())
                           .Value();
    FCaches.ShadowCacheComputed = true;
  }
  return FCaches.FShadowCacheHash;
}

uint32_t TaeTextAttributes::GetFinalRenderHash(const IhxDPIHelper& Helper) const {
  if (!FCaches.FinalRenderHashComputed) {
    // Adds the colours last, so two runs that differ in colour alone still share their format,
    // stroke and shadow hashes.
    FCaches.FFinalRenderHash = Hasher(GetShadowCacheHash(Helper))
                           .U32(Color())
                           .U32(BGColor())
                           .U32(StrokeColor())
                           .U32(ShadowColor())
                           .Value();
    FCaches.FinalRenderHashComputed = true;
  }
  return FCaches.FFinalRenderHash;
}

uint32_t TaeTextAttributes::AttributesHash() const {
  if (!FCaches.AttributesCompleteHashComputed) {
    // Covers defaults, flags and stored values, in contrast to the render hashes, which use
    // effective values. Two objects that look the same can therefore differ here. The order of the
    // fields is part of the result.
    Hasher h;
    h.U16(FDefaultStyle.Bits()).Text(FDefaultFont).F32(FDefaultSize).U32(FDefaultColor).U32(FDefaultBGColor);
    h.Byte(FDefaultAlpha).U32(FDefaultStrokeColor).Byte(FDefaultStrokeAlpha).F32(FDefaultStrokeWidthFactor);
    h.Byte(static_cast<uint8_t>(FDefaultStrokeJoin)).Byte(static_cast<uint8_t>(FDefaultStrokePosition));
    h.U32(FDefaultShadowColor).Byte(FDefaultShadowAlpha).F32(FDefaultShadowRadiusFactor);
    h.I32(FDefaultShadowAngle).F32(FDefaultShadowOffsetFactor);
    for (bool flag : {FUseDefaultFont, FUseDefaultSize, FUseDefaultColor, FUseDefaultBGColor, FUseDefaultAlpha,
                      FUseDefaultStrokeColor, FUseDefaultStrokeAlpha, FUseDefaultStrokeWidth, FUseDefaultStrokeJoin,
                      FUseDefaultStrokePosition, FUseDefaultShadowColor, FUseDefaultShadowAlpha,
                      FUseDefaultShadowRadius, FUseDefaultShadowAngle, FUseDefaultShadowOffset})
      h.Bool(flag);
    h.Text(FFont).F32(FSize).U32(FColor).U32(FBGColor).Byte(FAlpha).U16(FStyle.Bits());
    h.U32(FStrokeColor).Byte(FStrokeAlpha).F32(FStrokeWidthFactor);
    h.Byte(static_cast<uint8_t>(FStrokeJoin)).Byte(static_cast<uint8_t>(FStrokePosition));
    h.U32(FShadowColor).Byte(FShadowAlpha).F32(FShadowRadiusFactor).I32(FShadowAngle).F32(FShadowOffsetFactor);
    h.I32(FTemplateStyle).I32(FTag).F32(FAutoSizeFactor).F32(FScaleFactor).I32(FMisspelled);
    FCaches.FAttributesCompleteHash = h.Value();
    FCaches.AttributesCompleteHashComputed = true;
  }
  return FCaches.FAttributesCompleteHash;
}

// ---------------------------------------------------------------------------
// TaeParagraphAttributes

uint64_t NewAttributesStamp() {
  static std::atomic<uint64_t> last{0};
  // fetch_add returns the old number, so the first stamp is 1 and 0 is left free. Relaxed order is
  // enough: stamps must be unique across threads but do not guard other data.
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

TaeParagraphAttributes::TaeParagraphAttributes() {
  // The default list style has no bullet type, an indent of 20 and a filled circle as its text, so
  // choosing a bullet type alone is enough to get a visible character.
  FDefaultListItemStyle = {TaeListBulletType::lbtNone, 20, u"\u25CF"};
  SetAllDefaults(false, false);
}

void TaeParagraphAttributes::SetAlignment(TaeParagraphAlignment Value) {
  // The setters of this class call Changed() and clear the flag that makes the default count, as
  // the text attributes' setters do with Invalidate().
  Changed();
  FAlignment = Value;
  FUseDefaultAlignment = false;
}
void TaeParagraphAttributes::SetHiddenWYSIWYG(bool Value) {
  Changed();
  FHiddenWYSIWYG = Value;
  FUseDefaultHiddenWYSIWYG = false;
}
void TaeParagraphAttributes::SetListLevel(int32_t Value) {
  Changed();
  FListLevel = Value;
  FUseDefaultListLevel = false;
}
void TaeParagraphAttributes::SetListBulletType(TaeListBulletType Value) {
  Changed();
  FListItemStyle.ListBulletType = Value;
  FUseDefaultListBulletType = false;
}
void TaeParagraphAttributes::SetBulletText(const std::u16string& Value) {
  Changed();
  FListItemStyle.BulletText = Value;
  FUseDefaultBulletText = false;
}

int32_t TaeParagraphAttributes::BulletTextIndent() const {
  // The default indent is returned as stored; an explicit one is multiplied by the auto-size
  // factor, so 40 at a factor of 0.5 gives 20.
  if (FUseDefaultBulletTextIndent) return FDefaultListItemStyle.TextIndent;
  return static_cast<int32_t>(Round(static_cast<double>(AutoSizeFactor()) * FListItemStyle.TextIndent));
}

void TaeParagraphAttributes::SetBulletTextIndent(int32_t Value) {
  Changed();
  // The reverse of the getter: 20 at a factor of 0.5 is stored as 40. The result is rounded to a
  // whole number, so the value read back can differ slightly from the one set.
  FListItemStyle.TextIndent = static_cast<int32_t>(Round(Value / static_cast<double>(AutoSizeFactor())));
  FUseDefaultBulletTextIndent = false;
}

void TaeParagraphAttributes::SetMarginLeftRaw(float Value) {
  Changed();
  // The Raw setters store the margin as given; SetMargins divides the auto-size factor out first.
  FMargins.Left = Value;
  FUseDefaultMarginLeft = false;
}
void TaeParagraphAttributes::SetMarginTopRaw(float Value) {
  Changed();
  FMargins.Top = Value;
  FUseDefaultMarginTop = false;
}
void TaeParagraphAttributes::SetMarginRightRaw(float Value) {
  Changed();
  FMargins.Right = Value;
  FUseDefaultMarginRight = false;
}
void TaeParagraphAttributes::SetMarginBottomRaw(float Value) {
  Changed();
  FMargins.Bottom = Value;
  FUseDefaultMarginBottom = false;
}

void TaeParagraphAttributes::SetMargins(const TaeRectF& v) {
  Changed();
  // Effective margins are turned into stored ones: 10 at a factor of 0.5 is stored as 20. All four
  // sides become explicit together.
  float k = 1.0f / AutoSizeFactor();
  FMargins = {v.Left * k, v.Top * k, v.Right * k, v.Bottom * k};
  FUseDefaultMarginLeft = FUseDefaultMarginTop = FUseDefaultMarginRight = FUseDefaultMarginBottom = false;
}

void TaeParagraphAttributes::SetMarginsScaled(const TaeRectF& v) {
  Changed();
  float k = 1.0f / FScaleFactor;
  // Removes the scale and leaves the auto-size factor to SetMargins: 40 at scale 2 is passed on as
  // 20, which at a factor of 0.5 is stored as 40.
  SetMargins({v.Left * k, v.Top * k, v.Right * k, v.Bottom * k});
}

int32_t TaeParagraphAttributes::BulletTextIndentScaled() const {
  return static_cast<int32_t>(Round(static_cast<double>(BulletTextIndent()) * FScaleFactor));
}

void TaeParagraphAttributes::SetBulletTextIndentScaled(int32_t Value) {
  Changed();
  FUseDefaultBulletTextIndent = false;
  // Divides by both factors before rounding once. With 45, scale 2 and factor 0.5 this stores 45;
  // going through SetBulletTextIndent would round 22.5 first and end at 44 or 46.
  FListItemStyle.TextIndent = static_cast<int32_t>(Round(Value / static_cast<double>(FScaleFactor) / AutoSizeFactor()));
}

TaeListItemStyle TaeParagraphAttributes::ListItemStyle() const { return {ListBulletType(), 0, BulletText()}; }

void TaeParagraphAttributes::SetListItemStyle(const TaeListItemStyle& Value) {
  Changed();
  FListItemStyle = Value;
  FUseDefaultListBulletType = false;
  FUseDefaultBulletText = false;
}

bool TaeParagraphAttributes::ZeroWidthBullet() const {
  // A bullet takes up room if the paragraph has a list level of 0 or more, a bullet type, a
  // non-empty text and is not hidden. Missing one of these makes its width zero.
  return !(ListLevel() >= 0 && ListBulletType() != TaeListBulletType::lbtNone && !BulletText().empty() &&
           !HiddenWYSIWYG());
}

int32_t TaeParagraphAttributes::DefaultBulletTextIndentScaled() const {
  return static_cast<int32_t>(
      Round(static_cast<double>(AutoSizeFactor()) * FDefaultListItemStyle.TextIndent * FScaleFactor));
}

void TaeParagraphAttributes::SetDefaultBulletTextIndentScaled(int32_t Value) {
  Changed();
  FDefaultListItemStyle.TextIndent = static_cast<int32_t>(Round(Value / static_cast<double>(FScaleFactor)));
}

void TaeParagraphAttributes::SetAutoSizeFactorValue(float Value) {
  // Sets the factor alone and keeps the stored base line and text style; SetAutoSizeFactor
  // replaces the three together.
  Changed();
  FAutoSizeFactor = Value;
  FAutoSizeInited = true;
}

void TaeParagraphAttributes::SetAutoSizeFactor(float AutoSizeFactor, float BaseLine, int32_t TextStyle) {
  Changed();
  FAutoSizeFactor = AutoSizeFactor;
  FAutoSizeBaseLine = BaseLine;
  FAutoSizeTextStyle = TextStyle;
  FAutoSizeInited = true;
}

bool TaeParagraphAttributes::AutoSizeFactorExists(float& AutoSizeFactor, float& BaseLine, int32_t& TextStyle) const {
  // When no factor is set, the output parameters keep what the caller put there.
  if (!FAutoSizeInited) return false;
  AutoSizeFactor = FAutoSizeFactor;
  BaseLine = FAutoSizeBaseLine;
  TextStyle = FAutoSizeTextStyle;
  return true;
}

void TaeParagraphAttributes::ClearAutoSizeFactor() {
  Changed();
  FAutoSizeFactor = 1;
  // The flag is what makes AutoSizeFactorExists answer false; base line and text style stay
  // stored.
  FAutoSizeInited = false;
}

void TaeParagraphAttributes::SetMarginsDefault() {
  Changed();
  FUseDefaultMarginLeft = FUseDefaultMarginTop = FUseDefaultMarginRight = FUseDefaultMarginBottom = true;
}

void TaeParagraphAttributes::SetListStyleDefaults() {
  Changed();
  FUseDefaultListBulletType = FUseDefaultBulletText = FUseDefaultBulletTextIndent = true;
}

// Returns attributes to their defaults by flags alone; the explicit values stay stored but no
// longer count. The first argument spares the hidden state, the second the list settings.
void TaeParagraphAttributes::SetAllDefaults(bool RetainOutlineModeAttributes, bool RetainListStyles) {
  Changed();
  if (!RetainOutlineModeAttributes) FUseDefaultHiddenWYSIWYG = true;
  FUseDefaultAlignment = true;
  SetMarginsDefault();
  if (RetainListStyles) return;
  SetListStyleDefaults();
  // A paragraph at level -1 keeps that level when outline attributes are retained; otherwise a
  // default level of 0 or more would turn it into a list item.
  if (!(RetainOutlineModeAttributes && ListLevel() == -1)) FUseDefaultListLevel = true;
}

void TaeParagraphAttributes::AssignTo(TaeParagraphAttributes& v) const {
  if (&v == this) return;
  // Comes after the self-assignment test, so assigning an object to itself does not count as a
  // change. As with text attributes, the selection marks are not copied, and a new field must be
  // added to this list.
  v.Changed();
  v.FAutoSizeInited = FAutoSizeInited;
  v.FAutoSizeFactor = FAutoSizeFactor;
  v.FAutoSizeBaseLine = FAutoSizeBaseLine;
  v.FAutoSizeTextStyle = FAutoSizeTextStyle;
  v.FScaleFactor = FScaleFactor;
  v.FTemplateStyle = FTemplateStyle;
  v.FDefaultListLevel = FDefaultListLevel;
  v.FDefaultListItemStyle = FDefaultListItemStyle;
  v.FDefaultMargins = FDefaultMargins;
  v.FDefaultAlignment = FDefaultAlignment;
  v.FDefaultHiddenWYSIWYG = FDefaultHiddenWYSIWYG;
  v.FUseDefaultListLevel = FUseDefaultListLevel;
  v.FUseDefaultAlignment = FUseDefaultAlignment;
  v.FUseDefaultHiddenWYSIWYG = FUseDefaultHiddenWYSIWYG;
  v.FUseDefaultMarginLeft = FUseDefaultMarginLeft;
  v.FUseDefaultMarginTop = FUseDefaultMarginTop;
  v.FUseDefaultMarginRight = FUseDefaultMarginRight;
  v.FUseDefaultMarginBottom = FUseDefaultMarginBottom;
  v.FUseDefaultListBulletType = FUseDefaultListBulletType;
  v.FUseDefaultBulletTextIndent = FUseDefaultBulletTextIndent;
  v.FUseDefaultBulletText = FUseDefaultBulletText;
  v.FSlideMarker = FSlideMarker;
  v.FListLevel = FListLevel;
  v.FListIndexOverride = FListIndexOverride;
  v.FListItemStyle = FListItemStyle;
  v.FMargins = FMargins;
  v.FAlignment = FAlignment;
  v.FHiddenWYSIWYG = FHiddenWYSIWYG;
  v.Fuid = Fuid;
  v.Fuid2 = Fuid2;
  v.FTitleFlag = FTitleFlag;
  v.FTag = FTag;
  v.FRev = FRev;
}

std::unique_ptr<TaeParagraphAttributes> TaeParagraphAttributes::Clone() const {
  // Built through AssignTo, so the selection marks stay behind.
  auto copy = std::make_unique<TaeParagraphAttributes>();
  AssignTo(*copy);
  return copy;
}

std::unique_ptr<TaeParagraphAttributes> TaeParagraphAttributes::ExactCopy() const {
  return std::unique_ptr<TaeParagraphAttributes>(new TaeParagraphAttributes(*this));
}

// ===========================================================================
// Attributes pool

void TaeAttributesPool::Share(TaeSharedOnWrite<TaeTextAttributes>& Holder) {
  // An empty holder, or one that already refers to the last shared object, needs nothing.
  if (!Holder.FObject || Holder.FObject == FLastText) return;
  // Most runs repeat the run shared last; that costs no hash.
  if (FLastText && FLastText->SameState(*Holder.FObject)) {
    Holder.FObject = FLastText;
    return;
  }
  const uint32_t hash = Holder.FObject->AttributesHash();
  // Different states can have the same hash, so the hash merely narrows the search and SameState
  // decides. The pointer test in front saves that comparison for an object that is in the pool
  // already.
  auto [first, last] = FText.equal_range(hash);
  for (auto it = first; it != last; ++it) {
    if (it->second == Holder.FObject || it->second->SameState(*Holder.FObject)) {
      // The holder now refers to the pooled object, which also becomes the first candidate for the
      // next call.
      Holder.FObject = FLastText = it->second;
      return;
    }
  }
  // No equal state is known yet: this object goes into the pool and later equal ones will be
  // replaced by it.
  FText.emplace(hash, Holder.FObject);
  FLastText = Holder.FObject;
}

void TaeAttributesPool::Share(TaeSharedOnWrite<TaeParagraphAttributes>& Holder) {
  // Paragraphs of one text mostly repeat the one before: that one is kept.
  if (!Holder.FObject || Holder.FObject == FLastParagraph) return;
  // Only neighbours are shared: in a sequence A, B, A the third is compared with B and so keeps an
  // object of its own.
  if (FLastParagraph && FLastParagraph->SameState(*Holder.FObject))
    Holder.FObject = FLastParagraph;
  else
    FLastParagraph = Holder.FObject;
}

void TaeParagraphAttributes::CopyDefaultValues(const TaeParagraphAttributes& s) {
  // Defaults change, flags and explicit values stay, so attributes that follow their default take
  // on the new ones.
  Changed();
  FDefaultMargins = s.FDefaultMargins;
  FDefaultListLevel = s.FDefaultListLevel;
  FDefaultListItemStyle = s.FDefaultListItemStyle;
  FDefaultAlignment = s.FDefaultAlignment;
  FDefaultHiddenWYSIWYG = s.FDefaultHiddenWYSIWYG;
}

void TaeParagraphAttributes::AssignAsDefaults(const TaeParagraphAttributes& s) {
  Changed();
  // Reads through the getters, so the source's effective values become the defaults here, whether
  // they were explicit or defaults there.
  FDefaultAlignment = s.Alignment();
  FDefaultHiddenWYSIWYG = s.HiddenWYSIWYG();
  FDefaultMargins = s.Margins();
  FDefaultListLevel = s.ListLevel();
  FDefaultListItemStyle = s.ListItemStyle();
}

void TaeParagraphAttributes::AssignNonDefaults(const TaeParagraphAttributes& s) {
  Changed();
  // Effective values go through this object's setters. For the bullet indent, a stored 40 at the
  // source's factor of 0.5 is read as 20 and then divided by the factor of this object.
  if (!s.FUseDefaultMarginLeft) SetMarginLeft(s.MarginLeft());
  if (!s.FUseDefaultMarginTop) SetMarginTop(s.MarginTop());
  if (!s.FUseDefaultMarginRight) SetMarginRight(s.MarginRight());
  if (!s.FUseDefaultMarginBottom) SetMarginBottom(s.MarginBottom());
  if (!s.FUseDefaultAlignment) SetAlignment(s.Alignment());
  if (!s.FUseDefaultHiddenWYSIWYG) SetHiddenWYSIWYG(s.HiddenWYSIWYG());
  if (!s.FUseDefaultListLevel) SetListLevel(s.ListLevel());
  if (!s.FUseDefaultListBulletType) SetListBulletType(s.ListBulletType());
  if (!s.FUseDefaultBulletText) SetBulletText(s.BulletText());
  if (!s.FUseDefaultBulletTextIndent) SetBulletTextIndent(s.BulletTextIndent());
  // Taken over without a test, as the list index override has no default flag.
  FListIndexOverride = s.FListIndexOverride;
}

void TaeParagraphAttributes::AssignForOutlineMode(const TaeParagraphAttributes& s) {
  Changed();
  // The defaults come from the source, then its explicit values on top; explicit values here that
  // the source leaves at default remain.
  CopyDefaultValues(s);
  AssignNonDefaults(s);
}

bool TaeParagraphAttributes::EqualTo(const TaeParagraphAttributes& v) const {
  if (&v == this) return true;
  // Compares stored state, flags and factors exactly, without the tolerance used for text
  // attributes. Paragraphs that look alike but differ in a flag are unequal. The selection marks
  // do not take part.
  return FAutoSizeInited == v.FAutoSizeInited && FAutoSizeFactor == v.FAutoSizeFactor &&
         FAutoSizeBaseLine == v.FAutoSizeBaseLine && FAutoSizeTextStyle == v.FAutoSizeTextStyle &&
         FScaleFactor == v.FScaleFactor && FTemplateStyle == v.FTemplateStyle &&
         FDefaultListItemStyle == v.FDefaultListItemStyle && FDefaultAlignment == v.FDefaultAlignment &&
         FUseDefaultAlignment == v.FUseDefaultAlignment && FAlignment == v.FAlignment &&
         FDefaultListLevel == v.FDefaultListLevel && FDefaultHiddenWYSIWYG == v.FDefaultHiddenWYSIWYG &&
         FUseDefaultHiddenWYSIWYG == v.FUseDefaultHiddenWYSIWYG && FHiddenWYSIWYG == v.FHiddenWYSIWYG &&
         FUseDefaultMarginLeft == v.FUseDefaultMarginLeft && FUseDefaultMarginTop == v.FUseDefaultMarginTop &&
         FUseDefaultMarginRight == v.FUseDefaultMarginRight && FUseDefaultMarginBottom == v.FUseDefaultMarginBottom &&
         FSlideMarker == v.FSlideMarker && FListLevel == v.FListLevel && FListIndexOverride == v.FListIndexOverride &&
         FUseDefaultListLevel == v.FUseDefaultListLevel && FListItemStyle == v.FListItemStyle &&
         FUseDefaultListBulletType == v.FUseDefaultListBulletType &&
         FUseDefaultBulletText == v.FUseDefaultBulletText &&
         FUseDefaultBulletTextIndent == v.FUseDefaultBulletTextIndent && FTag == v.FTag && Fuid == v.Fuid &&
         Fuid2 == v.Fuid2 && FTitleFlag == v.FTitleFlag && FRev == v.FRev && FDefaultMargins == v.FDefaultMargins &&
         FMargins == v.FMargins;
}

void TaeParagraphAttributes::UpdateSelectionAttributes(TaeParagraphAttributes& sel) const {
  sel.Changed();
  // Works like its counterpart for text attributes: the first paragraph is just copied, later ones
  // are compared with the one before and differences add up in the marks.
  if (sel.FUpdatedFromSelection) {
    using I = TaeIndeterminateParaAttribute;
    auto mark = [&](I a, bool differ) {
      if (differ) sel.FIndeterminateAttributes.Include(a);
    };
    mark(I::iaAlignment, Alignment() != sel.Alignment());
    mark(I::iaParagraphTemplateStyle, FTemplateStyle != sel.FTemplateStyle);
    mark(I::iaParagraphHiddenWYSIWYG, HiddenWYSIWYG() != sel.HiddenWYSIWYG());
    mark(I::iaParagraphMarginLeft, MarginLeft() != sel.MarginLeft());
    mark(I::iaParagraphMarginTop, MarginTop() != sel.MarginTop());
    mark(I::iaParagraphMarginRight, MarginRight() != sel.MarginRight());
    mark(I::iaParagraphMarginBottom, MarginBottom() != sel.MarginBottom());
    mark(I::iaParagraphListLevel, ListLevel() != sel.ListLevel());
    mark(I::iaParagraphListBulletType, ListBulletType() != sel.ListBulletType());
    mark(I::iaParagraphBulletText, BulletText() != sel.BulletText());
    mark(I::iaParagraphBulletTextIndent, BulletTextIndent() != sel.BulletTextIndent());
    mark(I::iaParagraphListIndexOverride, FListIndexOverride != sel.FListIndexOverride);
  }
  AssignTo(sel);
  sel.FUpdatedFromSelection = true;
  // Called once more because FUpdatedFromSelection was set after AssignTo had reported its change.
  sel.Changed();
}

void TaeParagraphAttributes::ResetUpdatedFromSelection() {
  Changed();
  FUpdatedFromSelection = false;
  FIndeterminateAttributes = {};
}

std::u16string TaeParagraphAttributes::Describe() const {
  // Alignment and hidden state are printed as effective values, each followed by whether it comes
  // from the default.
  static const char* alignments[] = {"Left", "Center", "Right"};
  Describer d;
  d.Piece(FmtI("Template style: %lld", FTemplateStyle));
  d.Line("Alignment:");
  d.Piece(alignments[static_cast<int>(Alignment()) % 3]);
  d.Piece(FUseDefaultAlignment ? "(Default)" : "(Not Default)");
  d.Line("Hidden Live: ");
  d.Piece(HiddenWYSIWYG() ? "True" : "False");
  d.Piece(FUseDefaultHiddenWYSIWYG ? " (Default)" : " (Not Default)");
  return d.Text();
}

// ---------------------------------------------------------------------------
// GUID texts

std::u16string GUIDText(bool Fresh) {
  if (!Fresh) return EmptyGUIDText();
  // One generator per thread, seeded on first use there, so no lock is needed.
  static thread_local std::mt19937_64 engine{std::random_device{}()};
  uint64_t hi = engine(), lo = engine();
  hi = (hi & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;  // version 4
  lo = (lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;  // variant 1
  char buf[40];
  // The five groups take 32, 16 and 16 bits from hi, then 16 and 48 bits from lo. With braces and
  // hyphens that is 38 characters, which fits the buffer with its NUL.
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%04X-%012llX}", static_cast<unsigned>(hi >> 32),
                static_cast<unsigned>((hi >> 16) & 0xFFFF), static_cast<unsigned>(hi & 0xFFFF),
                static_cast<unsigned>(lo >> 48), static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFull));
  return Ascii(buf);
}

const std::u16string& EmptyGUIDText() {
  // Created on first use and kept until the program ends, so the reference stays valid for
  // callers.
  static const std::u16string empty = u"{00000000-0000-0000-0000-000000000000}";
  return empty;
}

// ---------------------------------------------------------------------------
// TaeTextRunAttributeList

namespace {

std::unique_ptr<TaeTextRunAttributes> CopyRun(const TaeTextRunAttributes& r) {
  auto copy = std::make_unique<TaeTextRunAttributes>();
  // The attributes are cloned, so changing the copy's formatting does not reach the original run.
  copy->Attributes = r.Attributes.Read().Clone();
  copy->StartOffset = r.StartOffset;
  copy->ImmutableType = r.ImmutableType;
  copy->ImmutableGUID = r.ImmutableGUID;
  copy->TagGUID = r.TagGUID;
  copy->WYSIWYGHidden = r.WYSIWYGHidden;
  return copy;
}

}  // namespace

TaeTextRunAttributeList::TaeTextRunAttributeList(const TaeTextRunAttributeList* CopySource) {
  // A null source gives an empty list; otherwise the runs are copied one by one and the lists
  // share no run.
  if (!CopySource) return;
  for (const auto& r : CopySource->FRuns) FRuns.push_back(CopyRun(*r));
}

// Guards methods that read the first or last run, which an empty list does not have.
void TaeTextRunAttributeList::RequireRuns() const {
  if (FRuns.empty()) throw EArgumentOutOfRangeException();
}

PaeTextRunAttributes TaeTextRunAttributeList::GetRunPtr(int32_t Index) const {
  // Besides fetching a run this serves as the range check of ExtractRight and RemoveRun, which
  // ignore the result. The list keeps ownership, and the pointer ends with the run.
  if (Index < 0 || Index >= RunCount()) throw EArgumentOutOfRangeException();
  return FRuns[Index].get();
}

int32_t TaeTextRunAttributeList::GetRunIndexAtOffset(int32_t Offset) const {
  if (FRuns.empty()) return -1;
  // Offset 0 lies before the first character and is given the first run. A single run covers
  // everything, whatever its start.
  if (Offset == 0 || FRuns.size() == 1) return 0;
  int32_t lo = 0, hi = RunCount() - 1, mid = 0;
  while (lo <= hi) {
    mid = (lo + hi) / 2;
    int32_t start = FRuns[mid]->StartOffset;
    if (start == Offset) break;
    if (start < Offset)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  // The search can stop on the run after the one wanted. With starts 1, 5 and 9 and offset 7 it
  // ends at index 2, whose start 9 lies behind 7, so the answer is index 1. An offset before the
  // first start gives -1.
  if (FRuns[mid]->StartOffset > Offset) --mid;
  return mid;
}

PaeTextRunAttributes TaeTextRunAttributeList::GetRunAtOffset(int32_t Offset) const {
  int32_t i = GetRunIndexAtOffset(Offset);
  // Null means that no run covers the offset, as in an empty list; callers have to test for it.
  return i < 0 ? nullptr : FRuns[i].get();
}

TaeTextAttributes* TaeTextRunAttributeList::GetAttributesAtOffset(int32_t Offset) const {
  auto run = GetRunAtOffset(Offset);
  return run ? run->Attributes.get() : nullptr;
}

PaeTextRunAttributes TaeTextRunAttributeList::AddRunToEnd(int32_t StartOffset,
                                                          const TaeTextAttributes* SourceAttributes) {
  // Two runs must not start at the same place, so a second one there replaces the attributes of
  // the last run and leaves its GUIDs as they are. Starts have to be added in ascending order, as
  // nothing is sorted here.
  if (!FRuns.empty() && FRuns.back()->StartOffset == StartOffset) {
    if (SourceAttributes) SourceAttributes->AssignTo(*FRuns.back()->Attributes);
    return FRuns.back().get();
  }
  auto run = std::make_unique<TaeTextRunAttributes>();
  run->StartOffset = StartOffset;
  run->Attributes = std::make_unique<TaeTextAttributes>();
  // Without source attributes the run keeps those of a newly made object.
  if (SourceAttributes) SourceAttributes->AssignTo(*run->Attributes);
  run->ImmutableGUID = EmptyGUIDText();
  FRuns.push_back(std::move(run));
  return FRuns.back().get();
}

PaeTextRunAttributes TaeTextRunAttributeList::AddRunToEnd(int32_t StartOffset,
                                                          const TaeTextAttributes* SourceAttributes,
                                                          TaeTextRunImmutableType ImmutableType,
                                                          const std::u16string& ImmutableGUID,
                                                          const std::u16string& TagGUID) {
  // The basic form may return the existing last run, so the fields are written in both cases and
  // replace what that run held.
  auto run = AddRunToEnd(StartOffset, SourceAttributes);
  run->ImmutableType = ImmutableType;
  run->ImmutableGUID = ImmutableGUID;
  run->TagGUID = TagGUID;
  return run;
}

void TaeTextRunAttributeList::AppendRunList(int32_t Offset, const TaeTextRunAttributeList& Source) {
  RequireRuns();
  // A last run that starts right after the Offset characters before the join covers no text. With
  // Offset 10 it starts at 11, exactly where the source's first run, start 1, will land, so it
  // gives way to that run.
  if (FRuns.back()->StartOffset == Offset + 1) FRuns.pop_back();
  for (const auto& r : Source.FRuns) {
    auto run = AddRunToEnd(Offset + r->StartOffset, &r->Attributes.Read());
    run->ImmutableType = r->ImmutableType;
    run->ImmutableGUID = r->ImmutableGUID;
    run->TagGUID = r->TagGUID;
  }
}

std::unique_ptr<TaeTextRunAttributeList> TaeTextRunAttributeList::ExtractRight(int32_t RunIndexStart) {
  GetRunPtr(RunIndexStart);
  auto result = std::make_unique<TaeTextRunAttributeList>();
  // Chosen so that the first run taken starts at 1 in the new list: starts 8 and 12 have a base of
  // 7 and become 1 and 5.
  int32_t base = FRuns[RunIndexStart]->StartOffset - 1;
  for (size_t i = RunIndexStart; i < FRuns.size(); ++i) {
    FRuns[i]->StartOffset -= base;
    result->FRuns.push_back(std::move(FRuns[i]));
  }
  // The moved-from entries are null by now and must leave the list before it is used again.
  FRuns.resize(RunIndexStart);
  return result;
}

void TaeTextRunAttributeList::RemoveRun(int32_t Index) {
  GetRunPtr(Index);
  FRuns.erase(FRuns.begin() + Index);
}

void TaeTextRunAttributeList::Split(int32_t Index) {
  // No character lies before position 1: a run starting there would break the run order.
  if (Index < 1) return;
  int32_t i = GetRunIndexAtOffset(Index);
  // A run that already begins at Index needs no split. Otherwise its formatting continues
  // unchanged in a copy that starts there.
  if (i < 0 || FRuns[i]->StartOffset == Index) return;
  auto copy = CopyRun(*FRuns[i]);
  copy->StartOffset = Index;
  FRuns.insert(FRuns.begin() + i + 1, std::move(copy));
}

void TaeTextRunAttributeList::Insert(int32_t Index, int32_t Count) {
  // With one run or none there is no later start to move.
  if (FRuns.size() <= 1) return;
  int32_t i = GetRunIndexAtOffset(Index);
  if (i < 0) i = 0;
  // Runs that begin before Index stay, while one that begins exactly there moves. With starts 1
  // and 5, inserting 3 characters at 5 moves the second run to 8, so the new text belongs to the
  // first.
  if (FRuns[i]->StartOffset < Index) ++i;
  for (size_t k = i; k < FRuns.size(); ++k) FRuns[k]->StartOffset += Count;
}

void TaeTextRunAttributeList::Delete(int32_t Index, int32_t Count, int32_t NewTextLength) {
  // If the deletion begins behind the last run's start, no run begins in or after the deleted
  // text.
  if (FRuns.size() <= 1 || Index > FRuns.back()->StartOffset) return;
  int32_t a = std::max(0, GetRunIndexAtOffset(Index));
  int32_t b = std::max(0, GetRunIndexAtOffset(Index + Count));
  // Run a holds the first deleted character and run b the first one kept behind them. Run b now
  // begins at that character and the runs between vanish. With starts 1, 5 and 9, deleting 4
  // characters at 3 moves the second start to 7, and the shift below gives 1, 3 and 5.
  if (b > a) FRuns[b]->StartOffset = Index + Count;
  if (b - a > 1) FRuns.erase(FRuns.begin() + a + 1, FRuns.begin() + b);
  for (size_t k = a + 1; k < FRuns.size(); ++k) FRuns[k]->StartOffset -= Count;
  // With starts 1 and 5, deleting 4 characters at 1 brings the second run to 1 as well, so the
  // first has no text left.
  if (static_cast<size_t>(a) + 1 < FRuns.size() && FRuns[a + 1]->StartOffset <= FRuns[a]->StartOffset) {
    // Run a became empty: its successor takes over its start.
    FRuns.erase(FRuns.begin() + a);
  }
  while (FRuns.size() > 1 && FRuns.back()->StartOffset > NewTextLength) FRuns.pop_back();
}

void TaeTextRunAttributeList::CombineIdenticalAttribRuns() {
  // Goes backwards, so erasing a run does not shift those still to be checked. The earlier run of
  // a pair stays and its stretch grows over the later one. Runs with different immutable GUIDs
  // remain apart even when they look the same.
  for (int32_t k = RunCount() - 1; k >= 1; --k) {
    const auto& cur = *FRuns[k];
    const auto& prev = *FRuns[k - 1];
    if (cur.ImmutableGUID == prev.ImmutableGUID &&
        cur.Attributes.Read().AttributesHash() == prev.Attributes.Read().AttributesHash())
      FRuns.erase(FRuns.begin() + k);
  }
}

void TaeTextRunAttributeList::SetFontSize(float FontSize) {
  // The value passes through the setter of each run, which divides by that run's own auto-size
  // factor.
  for (auto& r : FRuns) r->Attributes->SetSize(FontSize);
}
void TaeTextRunAttributeList::SetAutoSizeFactor(float AutoSizeFactor) {
  for (auto& r : FRuns) r->Attributes->SetAutoSizeFactor(AutoSizeFactor);
}
void TaeTextRunAttributeList::ClearAutoSizeFactor() {
  for (auto& r : FRuns) r->Attributes->ClearAutoSizeFactor();
}
void TaeTextRunAttributeList::ClearFontAttributes() {
  for (auto& r : FRuns) {
    r->Attributes->ClearAutoSizeFactor();
    r->Attributes->SetFontDefault();
    r->Attributes->SetSizeDefault();
    r->Attributes->FontSizeReset();
  }
}
void TaeTextRunAttributeList::SetScaleFactor(float ScaleFactor) {
  for (auto& r : FRuns) r->Attributes->SetScaleFactor(ScaleFactor);
}
void TaeTextRunAttributeList::ReScale(float ScaleAdjustment) {
  for (auto& r : FRuns) r->Attributes->ReScale(ScaleAdjustment);
}
void TaeTextRunAttributeList::UnScale() {
  for (auto& r : FRuns) r->Attributes->UnScale();
}
void TaeTextRunAttributeList::AssignTextAttributesForPaste(const TaeTextAttributes& SourceAttributes) {
  // The rule that explicit formatting of the target wins is applied run by run.
  for (auto& r : FRuns) r->Attributes->AssignForPaste(SourceAttributes);
}
void TaeTextRunAttributeList::CopyDefaultTextAttributesFromDefaults(const TaeTextAttributes& SourceAttributes) {
  // Explicit formatting in the runs stays; what follows the defaults takes on the new ones.
  for (auto& r : FRuns) r->Attributes->CopyDefaultValues(SourceAttributes);
}
void TaeTextRunAttributeList::SetTemplateStyleNo(int32_t TemplateStyleNo) {
  for (auto& r : FRuns) r->Attributes->SetTemplateStyle(TemplateStyleNo);
}

bool TaeTextRunAttributeList::ClearMisspellings() {
  bool changed = false;
  for (auto& r : FRuns) {
    // Tests through Read() and writes only to runs that carry an index, so runs without a
    // misspelling stay untouched.
    if (r->Attributes.Read().Misspelled() >= 0) {
      r->Attributes->SetMisspelled(-1);
      changed = true;
    }
  }
  return changed;
}

bool TaeTextRunAttributeList::Matches(const TaeTextRunAttributes& run, int32_t templateStyle) {
  // Template style 0 stands for no restriction and matches every run.
  return templateStyle == 0 || run.Attributes.Read().TemplateStyle() == templateStyle;
}

bool TaeTextRunAttributeList::CanReAutoSize(float& Size, int32_t TemplateStyle) const {
  bool result = true;
  for (const auto& r : FRuns) {
    if (!result) break;
    if (!Matches(*r, TemplateStyle)) continue;
    const auto& a = r->Attributes.Read();
    if (Size == 0)
      Size = a.SizeBaseLine();
    else
      result = SameAttributeValue(Size, a.SizeBaseLine());
    // A run whose effective size equals its default also ends the search with false.
    if (result) result = (a.Size() - a.DefaultSize()) != 0;
  }
  return result;
}

bool TaeTextRunAttributeList::FontSizeBaseLineExists(float BaseLine, int32_t TemplateStyle) const {
  // One matching run is enough, and sizes are compared with the usual tolerance.
  for (const auto& r : FRuns)
    if (Matches(*r, TemplateStyle) && SameAttributeValue(r->Attributes.Read().SizeBaseLine(), BaseLine)) return true;
  return false;
}

bool TaeTextRunAttributeList::GetFontSizeBaseLine(int32_t TextStyle, float& BaseLine, float& AutoAdjustFactor) const {
  for (const auto& r : FRuns) {
    if (!Matches(*r, TextStyle)) continue;
    const auto& a = r->Attributes.Read();
    // A run that follows the default size settles the matter: its base line and factor are
    // returned together with false, whatever larger base line was found before.
    if (a.UsingDefSize()) {
      BaseLine = a.SizeBaseLine();
      AutoAdjustFactor = a.DefaultSize() / BaseLine;
      return false;
    }
    // BaseLine is input as well: only a larger base line replaces it, so the caller must set it
    // first. For a default size of 20 and a base line of 40 the factor is 0.5.
    if (a.SizeBaseLine() > BaseLine) {
      BaseLine = a.SizeBaseLine();
      AutoAdjustFactor = a.DefaultSize() / BaseLine;
    }
  }
  return true;
}

namespace {

// Finds the smallest and largest value of get over the runs. The first run supplies the starting
// values, so the list must not be empty; the callers make sure of that with RequireRuns.
template <typename T, typename Get>
void RunsMinMax(const std::vector<std::unique_ptr<TaeTextRunAttributes>>& runs, T& Min, T& Max, Get get) {
  Min = Max = get(runs[0]->Attributes.Read());
  for (const auto& r : runs) {
    Min = std::min(Min, get(r->Attributes.Read()));
    Max = std::max(Max, get(r->Attributes.Read()));
  }
}

}  // namespace

void TaeTextRunAttributeList::GetFontSizeIntMinMax(int32_t& Min, int32_t& Max) const {
  RequireRuns();
  // Whole sizes after scaling, so neither result is below 1.
  RunsMinMax(FRuns, Min, Max, [](const TaeTextAttributes& a) { return a.SizeIntScaled(); });
}

void TaeTextRunAttributeList::GetFontSizeDoubleMinMax(float& Min, float& Max) const {
  RequireRuns();
  RunsMinMax(FRuns, Min, Max, [](const TaeTextAttributes& a) { return a.SizeScaled(); });
}

void TaeTextRunAttributeList::GetScaleMinMax(float& Min, float& Max) const {
  RequireRuns();
  RunsMinMax(FRuns, Min, Max, [](const TaeTextAttributes& a) { return a.ScaleFactor(); });
}

float TaeTextRunAttributeList::GetMaxRealFontSize() const {
  RequireRuns();
  // Uses the size without the scale factor, unlike the two size ranges above.
  float m = FRuns[0]->Attributes.Read().Size();
  for (const auto& r : FRuns) m = std::max(m, r->Attributes.Read().Size());
  return m;
}

void TaeTextRunAttributeList::UpdateFNVHash(uint32_t& Hash) const {
  // Continues the hash passed in, so the caller can chain several lists or other data. An empty
  // list leaves it unchanged. Start, immutable type, both GUIDs, hidden state and attributes of
  // each run take part, so moving a run boundary changes the result too.
  Hasher h(Hash);
  for (const auto& r : FRuns) {
    h.I32(r->StartOffset).Byte(static_cast<uint8_t>(r->ImmutableType)).Text(r->ImmutableGUID).Text(r->TagGUID);
    h.Bool(r->WYSIWYGHidden).U32(r->Attributes.Read().AttributesHash());
  }
  Hash = h.Value();
}

}  // namespace zv
