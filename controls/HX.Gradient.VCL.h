// A gradient for window painting: a list of gradient items, each a
// direction and a list of colour bands, rendered once into a cached bitmap
// that painting stretches over the area to fill.
//
// Any change of a band, a band list or an item reaches the gradient list,
// which drops the cached bitmap and fires OnChange; BeginUpdate/EndUpdate of
// either list hold the notification back to the end of the outermost
// update (and send nothing when nothing changed). Gradients of horizontal
// bands only (or vertical only) vary along one axis, so their cache is one
// pixel wide (or high).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "HX.Bitmap.VCL.h"
#include "HX.BitmapGradient.h"
#include "HX.Colors.h"

namespace zv {

class ThxGradientItem;
class ThxGradientItems;
class ThxGradientColorItems;

// Update counting shared by the two lists.
class ThxGradientUpdates {
 public:
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();

 protected:
  virtual ~ThxGradientUpdates() = default;
  // Reports now, or at the end of the outermost update.
  void Changed();
  virtual void Update() = 0;

 private:
  int FUpdateCount = 0;
  bool FPending = false;
};

class ThxGradientColorItem {
 public:
  explicit ThxGradientColorItem(ThxGradientColorItems* Collection) : FCollection(Collection) {}
  void Assign(const ThxGradientColorItem& Source);
  // A band of a colour list: alpha colours become TColor, 0 becomes clNone.
  void Assign(const ThxGradientColor& Source);

  TColor ColorFrom() const { return FColorFrom; }
  TColor ColorTo() const { return FColorTo; }
  float PercentFrom() const { return FPercentFrom; }
  float PercentTo() const { return FPercentTo; }
  ThxGradientRamp Ramp() const { return FRamp; }
  void SetColorFrom(TColor Value) { Set(FColorFrom, Value); }
  void SetColorTo(TColor Value) { Set(FColorTo, Value); }
  void SetPercentFrom(float Value) { Set(FPercentFrom, Value); }
  void SetPercentTo(float Value) { Set(FPercentTo, Value); }
  void SetRamp(ThxGradientRamp Value) { Set(FRamp, Value); }

 private:
  template <typename T>
  void Set(T& Field, T Value) {
    if (Field == Value) return;
    Field = Value;
    Changed();
  }
  void Changed();

  ThxGradientColorItems* FCollection;
  TColor FColorFrom = 0, FColorTo = 0;
  float FPercentFrom = 0, FPercentTo = 1;
  ThxGradientRamp FRamp = ThxGradientRamp::grLinear;
};

class ThxGradientColorItems : public ThxGradientUpdates {
 public:
  explicit ThxGradientColorItems(ThxGradientItem* AOwner) : FOwner(AOwner) {}
  ThxGradientColorItem* Add();
  ThxGradientColorItem* Items(int Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  void Clear();
  void Assign(const ThxGradientColorItems& Source);

 private:
  friend class ThxGradientColorItem;
  void Update() override;
  ThxGradientItem* FOwner;
  std::vector<std::unique_ptr<ThxGradientColorItem>> FItems;
};

class ThxGradientItem {
 public:
  explicit ThxGradientItem(ThxGradientItems* Collection);
  void Assign(const ThxGradientItem& Source);
  ThxGradientType GradientType() const { return FGradientType; }
  void SetGradientType(ThxGradientType Value);
  ThxGradientColorItems& ColorItems() { return FColorItems; }
  const ThxGradientColorItems& ColorItems() const { return FColorItems; }
  // Copies the bands.
  void SetColorItems(const ThxGradientColorItems& Value) { FColorItems.Assign(Value); }
  ThxGradientItems* Collection() const { return FCollection; }

 private:
  ThxGradientItems* FCollection;
  ThxGradientType FGradientType = ThxGradientType::gtHorizontal;
  ThxGradientColorItems FColorItems;
};

class ThxGradientItems : public ThxGradientUpdates {
 public:
  ThxGradientItems() = default;
  ~ThxGradientItems() override;
  ThxGradientItems(const ThxGradientItems&) = delete;
  ThxGradientItems& operator=(const ThxGradientItems&) = delete;

  ThxGradientItem* Add();
  ThxGradientItem* Items(int Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  void Clear();
  // Item by item.
  void Assign(const ThxGradientItems& Source);
  // One item of the type with one band per entry of the colour list.
  void Assign(const ThxGradientColors& Source, ThxGradientType GradientType);
  // An item of the type with one band from ColorFrom at 0 to ColorTo at 1.
  void AddGradientBar(ThxGradientType GradientType, TColor ColorFrom, TColor ColorTo,
                      ThxGradientRamp Ramp = ThxGradientRamp::grLinear);

  void ClearCache() { FBitmapCacheVCL.reset(); }
  // The gradient rendered at that size (see the unit's note on one-pixel
  // caches); owned here, valid until the next change, a request of another
  // size or the end of the list.
  TVCLBitmap* GetCachedBitmapVCL(int Width, int Height);
  // What to paint of the cached bitmap stretched over GradientRect when Rect
  // needs painting.
  TRect AdjustPaintRect(const TRect& Rect, const TRect& GradientRect) const;
  // Every band's two colours half and half, each folded half and half into
  // the running result; clNone without bands.
  TColor GetAverageColor() const;
  ThxGradientTypes GradientTypes() const;

  std::function<void(ThxGradientItems* Sender)> OnChange;

 private:
  friend class ThxGradientItem;
  friend class ThxGradientColorItems;
  void NotifyChanged() { Changed(); }
  void Update() override;
  std::vector<std::unique_ptr<ThxGradientItem>> FItems;
  std::unique_ptr<TVCLBitmap> FBitmapCacheVCL;
};

}  // namespace zv
