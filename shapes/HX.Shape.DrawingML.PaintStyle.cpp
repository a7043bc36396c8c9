/*
 * Derives the fill colours a path's fill mode asks for, converts those modes to and from their
 * DrawingML text, and hands paint styles to shapes. A process-wide default style sits behind one
 * mutex: setting it stores a clone and reading it returns a clone, so callers do not edit the
 * installed object. Until a default is installed, readers get a new style with the built-in
 * values.
 */
#include "HX.Shape.DrawingML.PaintStyle.h"

#include <mutex>

#include "HX.Shape.DrawingML.Utils.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {

struct FillModeName {
  ThxShapePaintFillStyle style;
  const char* name;
};
// Both conversions search this one table, so a new mode needs a row here or FillModeFromText and
// FillModeToText will throw for it.
constexpr FillModeName kFillModeNames[] = {
    {ThxShapePaintFillStyle::spfsClear, "none"},
    {ThxShapePaintFillStyle::spfsDarken, "darken"},
    {ThxShapePaintFillStyle::spfsDarkenLess, "darkenLess"},
    {ThxShapePaintFillStyle::spfsNorm, "norm"},
    {ThxShapePaintFillStyle::spfsLightenLess, "lightenLess"},
    {ThxShapePaintFillStyle::spfsLighten, "lighten"},
};

// Modes without a factor of their own, spfsNorm among them, yield 1.0 and keep the lightness as it
// is.
double LightnessFactor(ThxShapePaintFillStyle mode) {
  switch (mode) {
    case ThxShapePaintFillStyle::spfsDarken: return 0.8;
    case ThxShapePaintFillStyle::spfsDarkenLess: return 0.9;
    case ThxShapePaintFillStyle::spfsLightenLess: return 1.1;
    case ThxShapePaintFillStyle::spfsLighten: return 1.2;
    default: return 1.0;
  }
}

// A function-local static is built on first use, so a static initialiser in another source file
// can already use the lock and the style below.
std::mutex& DefaultStyleLock() {
  static std::mutex lock;
  return lock;
}
IhxShapePaintStylePtr& InstalledDefaultStyle() {
  static IhxShapePaintStylePtr style;
  return style;
}

}  // namespace

ThxShapeDrawingMLPaintStyle::ThxShapeDrawingMLPaintStyle()
    : FStrokeSize(1),
      FStrokeColor(ShapeColorFromRGBA(0, 0, 0, 255)),
      FFillColor(ShapeColorFromRGBA(135, 206, 235, 255)),
      FAllowStroke(true),
      FAllowFill(true),
      FTracePaths(false),
      FAlwaysTracePenPathEnd(false),
      FTraceColor(ShapeColorFromRGBA(255, 0, 0, 255)),
      FLineCap(ThxShapePaintLineCap::slcRound),
      FLineJoin(ThxShapePaintLineJoin::sljRound),
      FStrokeAlign(ThxShapePaintStrokeAlignment::ssaCenter) {}

IhxShapeColorPtr ThxShapeDrawingMLPaintStyle::GetFillColor(ThxShapePaintFillStyle FillMode) {
  // Fully transparent black, whatever the base colour is; this must come before the lightness
  // calculation, which would treat the mode like spfsNorm.
  if (FillMode == ThxShapePaintFillStyle::spfsClear) return ShapeColorFromRGBA(0, 0, 0, 0);
  int32_t h, l, s, a;
  FFillColor->GetHLSA(h, l, s, a);
  int64_t lightness = Round(l * LightnessFactor(FillMode));
  // Lightness is capped at 255: with spfsLighten, 200 becomes 240, while 230 would become 276 and
  // is cut to 255.
  if (lightness >= 255) lightness = 255;
  return ShapeColorFromHLSA(h, static_cast<int32_t>(lightness), s, a);
}

IhxShapePaintStylePtr ThxShapeDrawingMLPaintStyle::Clone() {
  // The copy constructor duplicates the plain values but only shares the colour pointers, so the
  // three colours are cloned afterwards.
  auto copy = std::make_shared<ThxShapeDrawingMLPaintStyle>(*this);
  copy->FStrokeColor = CloneShapeColor(FStrokeColor);
  copy->FFillColor = CloneShapeColor(FFillColor);
  copy->FTraceColor = CloneShapeColor(FTraceColor);
  return copy;
}

IhxShapePaintStylePtr GetDefaultShapePaintStyle() {
  std::lock_guard<std::mutex> guard(DefaultStyleLock());
  if (InstalledDefaultStyle()) return InstalledDefaultStyle()->Clone();
  return std::make_shared<ThxShapeDrawingMLPaintStyle>();
}

void SetDefaultShapePaintStyle(const IhxShapePaintStylePtr& Style) {
  // Cloned before the mutex is taken, so the lock is held only for the swap.
  IhxShapePaintStylePtr copy = Style ? Style->Clone() : nullptr;
  std::lock_guard<std::mutex> guard(DefaultStyleLock());
  InstalledDefaultStyle() = std::move(copy);
}

void ApplyShapePaintStyle(const IhxShapePtr& Shape, const IhxShapePaintStylePtr& Style) {
  if (!Style) return;
  // The cast yields null for a null shape or one without DrawingML support, and the call then does
  // nothing.
  if (auto support = std::dynamic_pointer_cast<IhxShapeDrawingMLSupport>(Shape)) support->SetPaintStyle(Style);
}

IhxShapePaintStylePtr GetShapePaintStyle(const IhxShapePtr& Shape) {
  if (auto support = std::dynamic_pointer_cast<IhxShapeDrawingMLSupport>(Shape)) return support->GetPaintStyle();
  return nullptr;
}

ThxShapePaintFillStyle FillModeFromText(const std::string& Text) {
  // The comparison is exact and case-sensitive: "darkenLess" is found, "DarkenLess" throws.
  for (const FillModeName& entry : kFillModeNames)
    if (Text == entry.name) return entry.style;
  throw EhxDrawingMLException("Invalid fill mode " + Text);
}

std::string FillModeToText(ThxShapePaintFillStyle Style) {
  for (const FillModeName& entry : kFillModeNames)
    if (Style == entry.style) return entry.name;
  throw EhxDrawingMLException("Invalid fill style (" + std::to_string(static_cast<int>(Style)) + ")");
}

}  // namespace zv
