/*
 * Carries an edit of a band up through its band list and item to the gradient list, which drops
 * its bitmap and calls OnChange. Two update counters lie on that path, one in the band list and
 * one in the gradient list, so a change released by the first can be held again by the second.
 * Rendering runs the other way: the bands of each item become a colour list, and the items are
 * painted in order onto one bitmap.
 */
#include "HX.Gradient.VCL.h"

#include <algorithm>

namespace zv {
namespace {

// One bit per type, so a set equal to TypeBit of one type means that all items share it.
constexpr ThxGradientTypes TypeBit(ThxGradientType T) { return 1u << static_cast<unsigned>(T); }

}  // namespace

void ThxGradientUpdates::EndUpdate() {
  // An unmatched call leaves the count at 0; a negative count would make the next BeginUpdate hold
  // nothing back.
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount == 0 && FPending) Changed();
}

void ThxGradientUpdates::Changed() {
  if (FUpdateCount > 0) {
    FPending = true;
    return;
  }
  // Cleared before Update, so a change that an OnChange handler holds back is not wiped
  // afterwards.
  FPending = false;
  Update();
}

// ---------------------------------------------------------------------------
// Bands

void ThxGradientColorItem::Changed() {
  if (FCollection) FCollection->Changed();
}

void ThxGradientColorItem::Assign(const ThxGradientColorItem& Source) {
  // The fields are written directly and not through the setters, so copying a band reports one
  // change instead of up to five.
  FColorFrom = Source.FColorFrom;
  FColorTo = Source.FColorTo;
  FPercentFrom = Source.FPercentFrom;
  FPercentTo = Source.FPercentTo;
  FRamp = Source.FRamp;
  Changed();
}

void ThxGradientColorItem::Assign(const ThxGradientColor& Source) {
  FColorFrom = AlphaColorToColorOrNone(Source.ColorFrom);
  FColorTo = AlphaColorToColorOrNone(Source.ColorTo);
  FPercentFrom = Source.PercentFrom;
  FPercentTo = Source.PercentTo;
  FRamp = Source.Ramp;
  Changed();
}

ThxGradientColorItem* ThxGradientColorItems::Add() {
  FItems.push_back(std::make_unique<ThxGradientColorItem>(this));
  Changed();
  return FItems.back().get();
}

void ThxGradientColorItems::Clear() {
  if (FItems.empty()) return;
  FItems.clear();
  Changed();
}

void ThxGradientColorItems::Assign(const ThxGradientColorItems& Source) {
  if (&Source == this) return;
  BeginUpdate();
  FItems.clear();
  for (const auto& band : Source.FItems) Add()->Assign(*band);
  // Needed when Source is empty: the loop then marks nothing, though bands may have been removed.
  Changed();
  EndUpdate();
}

void ThxGradientColorItems::Update() {
  if (FOwner && FOwner->Collection()) FOwner->Collection()->NotifyChanged();
}

// ---------------------------------------------------------------------------
// Items

ThxGradientItem::ThxGradientItem(ThxGradientItems* Collection) : FCollection(Collection), FColorItems(this) {}

void ThxGradientItem::Assign(const ThxGradientItem& Source) {
  FGradientType = Source.FGradientType;
  FColorItems.Assign(Source.FColorItems);
  if (FCollection) FCollection->NotifyChanged();
}

void ThxGradientItem::SetGradientType(ThxGradientType Value) {
  if (FGradientType == Value) return;
  FGradientType = Value;
  if (FCollection) FCollection->NotifyChanged();
}

ThxGradientItems::~ThxGradientItems() {
  ClearCache();
  OnChange = nullptr;
}

ThxGradientItem* ThxGradientItems::Add() {
  FItems.push_back(std::make_unique<ThxGradientItem>(this));
  Changed();
  return FItems.back().get();
}

void ThxGradientItems::Clear() {
  if (FItems.empty()) return;
  FItems.clear();
  Changed();
}

void ThxGradientItems::Assign(const ThxGradientItems& Source) {
  if (&Source == this) return;
  BeginUpdate();
  FItems.clear();
  for (const auto& item : Source.FItems) Add()->Assign(*item);
  Changed();
  EndUpdate();
}

void ThxGradientItems::Assign(const ThxGradientColors& Source, ThxGradientType GradientType) {
  BeginUpdate();
  FItems.clear();
  ThxGradientItem* item = Add();
  item->SetGradientType(GradientType);
  // The band list's own update folds the added bands into one report, which this list in turn
  // holds until its EndUpdate.
  item->ColorItems().BeginUpdate();
  for (int i = 0; i < Source.Count(); ++i) item->ColorItems().Add()->Assign(Source.GetItems(i));
  item->ColorItems().EndUpdate();
  Changed();
  EndUpdate();
}

void ThxGradientItems::AddGradientBar(ThxGradientType GradientType, TColor ColorFrom, TColor ColorTo,
                                      ThxGradientRamp Ramp) {
  BeginUpdate();
  ThxGradientItem* item = Add();
  item->SetGradientType(GradientType);
  ThxGradientColorItem* band = item->ColorItems().Add();
  band->SetColorFrom(ColorFrom);
  band->SetColorTo(ColorTo);
  band->SetPercentFrom(0);
  band->SetPercentTo(1);
  band->SetRamp(Ramp);
  EndUpdate();
}

void ThxGradientItems::Update() {
  ClearCache();
  if (OnChange) OnChange(this);
}

ThxGradientTypes ThxGradientItems::GradientTypes() const {
  ThxGradientTypes types = 0;
  for (const auto& item : FItems) types |= TypeBit(item->GradientType());
  return types;
}

TVCLBitmap* ThxGradientItems::GetCachedBitmapVCL(int Width, int Height) {
  ThxGradientTypes types = GradientTypes();
  // Reduced before the cache check, so requests for 200 x 30 and 500 x 30 share one 1 x 30 bitmap
  // when all items are horizontal. Mixed directions keep the full size.
  if (types == TypeBit(ThxGradientType::gtHorizontal)) Width = 1;
  else if (types == TypeBit(ThxGradientType::gtVertical)) Height = 1;
  if (FBitmapCacheVCL && FBitmapCacheVCL->Width() == Width && FBitmapCacheVCL->Height() == Height)
    return FBitmapCacheVCL.get();
  // Pointers handed out earlier end here, before the new bitmap is allocated.
  FBitmapCacheVCL.reset();
  auto bitmap = std::make_unique<TVCLBitmap>(std::max(0, Width), std::max(0, Height), TVCLPixelFormat::pf32bit);
  for (const auto& item : FItems) {
    ThxGradientColors colors;
    const ThxGradientColorItems& bands = item->ColorItems();
    for (int i = 0; i < bands.Count(); ++i) {
      const ThxGradientColorItem* b = bands.Items(i);
      colors.AddTColor(b->ColorFrom(), b->ColorTo(), b->PercentFrom(), b->PercentTo(), b->Ramp());
    }
    FillVCLBitmapGradientType(*bitmap, colors, item->GradientType());
  }
  FBitmapCacheVCL = std::move(bitmap);
  return FBitmapCacheVCL.get();
}

// With horizontal items, GradientRect (0, 0, 100, 50) and Rect (10, 5, 30, 20) give (10, 0, 30,
// 50): the width can be cut because all columns are alike, while the full height keeps the stretch
// of the bitmap unchanged. Mixed directions give the whole GradientRect.
TRect ThxGradientItems::AdjustPaintRect(const TRect& Rect, const TRect& GradientRect) const {
  ThxGradientTypes types = GradientTypes();
  TRect r(std::max(Rect.Left, GradientRect.Left), std::max(Rect.Top, GradientRect.Top),
          std::min(Rect.Right, GradientRect.Right), std::min(Rect.Bottom, GradientRect.Bottom));
  // Without overlap the side that is trimmed gets length zero, so a single-direction gradient
  // paints nothing.
  if (r.Right <= r.Left || r.Bottom <= r.Top) r = TRect(0, 0, 0, 0);
  if (types == TypeBit(ThxGradientType::gtHorizontal)) {
    r.Top = GradientRect.Top;
    r.Bottom = GradientRect.Bottom;
    return r;
  }
  if (types == TypeBit(ThxGradientType::gtVertical)) {
    r.Left = GradientRect.Left;
    r.Right = GradientRect.Right;
    return r;
  }
  return GradientRect;
}

TColor ThxGradientItems::GetAverageColor() const {
  TColor result = clNone;
  bool first = true;
  for (const auto& item : FItems) {
    const ThxGradientColorItems& bands = item->ColorItems();
    for (int i = 0; i < bands.Count(); ++i) {
      TColor band = BlendColors(bands.Items(i)->ColorFrom(), bands.Items(i)->ColorTo(), 128);
      // Later bands weigh more: three bands count for about 1/4, 1/4 and 1/2.
      result = first ? band : BlendColors(result, band, 128);
      first = false;
    }
  }
  return result;
}

}  // namespace zv
