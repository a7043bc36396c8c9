// ThxTextResourceData: the live side of a text element on one output.
#include <cmath>

#include "HX.AdvEditRenderAgg.h"
#include "ZV.SlideElementText.h"

namespace zv {

ThxTextResourceData::ThxTextResourceData(const std::shared_ptr<ThxShowResourceDataList>& aOwner,
                                         ThxTextResource& TextResource)
    : ThxShowResourceData(aOwner), FTextResource(TextResource) {}

ThxTextResourceData::~ThxTextResourceData() = default;

void ThxTextResourceData::SetDims(const ThxVectorRectF& ElementDims, const ThxVectorRectF& ScreenDims) {
  FElementDims = ElementDims;
  FScreenDims = ScreenDims;
}

// Created on first use, because UnPrepare destroys the agg. A new one starts with the cache of the
// text resource.
TaeRenderAgg& ThxTextResourceData::TextRenderAgg() {
  if (!FTextRenderAgg) {
    FTextRenderAgg = std::make_unique<TaeRenderAgg>(FTextResource.DPIHelper());
    FTextRenderAgg->SetNonGlobalCache(FTextResource.TextRenderCache());
  }
  return *FTextRenderAgg;
}

// Before an agg exists this answers with the cache that a new one would be given, so callers get
// the same answer either way.
TaeRenderBitmapCache* ThxTextResourceData::TextRenderCache() const {
  return FTextRenderAgg ? FTextRenderAgg->NonGlobalCache() : FTextResource.TextRenderCache();
}

void ThxTextResourceData::SetTextRenderCache(TaeRenderBitmapCache* Value) {
  if (FTextRenderAgg) FTextRenderAgg->SetNonGlobalCache(Value);
}

void ThxTextResourceData::DumpRTFSourceToClipboard() { FTextResource.InputManager().DumpRTFSourceToClipboard(); }

// Animation needs a visible element and one of three reasons: dynamic content, scrolling text or
// token animation. It starts only once the data is prepared, which is why Prepare calls this last.
void ThxTextResourceData::UpdateAnimation() {
  ThxSlideElement* element = FTextResource.Element();
  const IhxTextScrollingDataPtr& scroll = FTextResource.SharedData().FTextScrollData;
  const bool scrolls = scroll && scroll->TextScrolling() != TaeTextScrollType::tstNone;
  if (!element || element->Hidden() || (!FDynamicContent && !scrolls && !FTextResource.WantTokenAnimation())) {
    StopAnimation();
    return;
  }
  if (Prepared()) StartAnimation();
}

// A finished background render sets FWantUpdate. The data then counts as unprepared until the next
// Prepare fetches the result.
bool ThxTextResourceData::GetPrepared() { return ThxShowResourceData::GetPrepared() && !FWantUpdate.load(); }

void ThxTextResourceData::UnPrepare() {
  ThxShowResourceData::UnPrepare();
  FTextureValid = false;
  if (!FTextRenderAgg) return;
  FTextResource.SetTokensInited(false);
  // The thread draws through a reference to this agg, so it must have ended before the agg is
  // destroyed.
  FTextResource.CloseThreadRenderer();
  FTextRenderAgg.reset();
}

bool ThxTextResourceData::Prepare(bool /*Force*/, ThxSlideElement* Element, ThxShowResource* /*Resource*/) {
  // Cleared before GetPrepared is asked, since a set flag would make it answer false.
  FWantUpdate = false;
  FTextResource.SetPrepared(GetPrepared());
  const bool result = FTextResource.PrepareText(Element);
  SetPreparedLow(FTextResource.Prepared());
  UpdateAnimation();
  return result;
}

void ThxTextResourceData::GetScreenRect(ThxSlideElement* Element, ThxVectorRectF& Rect) {
  if (!Element) {
    Rect = FScreenDims;
    return;
  }
  ThxVectorRectF screen = Element->ScreenDims();
  // RenderText draws the fractional part of the position into the bitmap. The rectangle therefore
  // starts at the whole pixel: 10.4 becomes 10, and the 0.4 is already in the texture.
  screen.Left = std::floor(screen.Left);
  screen.Top = std::floor(screen.Top);
  const TRect& raster = FTextResource.SharedData().FLastRenderRasterRect;
  FTextResource.TextRectToScreen(
      screen, TRectF(float(raster.Left), float(raster.Top), float(raster.Right), float(raster.Bottom)), Rect);
}

bool ThxTextResourceData::CanCopy() { return FTextResource.Focused() && FTextResource.InputManager().CanCopy(); }

bool ThxTextResourceData::CanCut() {
  return FTextResource.EditableAndFocused() && FTextResource.InputManager().CanCut();
}

bool ThxTextResourceData::CanPaste() {
  return FTextResource.EditableAndFocused() && FTextResource.InputManager().CanPaste();
}

}  // namespace zv
