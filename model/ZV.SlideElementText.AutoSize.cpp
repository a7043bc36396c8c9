// Auto-size of text elements: the scale state of a text resource and the
// pass that gives the elements of one layout one largest font size.
#include <algorithm>
#include <atomic>
#include <unordered_map>

#include "HX.SysUtils.h"
#include "ZV.SlideElementText.h"

namespace zv {

namespace {

using ThxTextLock = ThxScopedModelLock<ThxTextResource>;

std::atomic<int> gFillSearches{0};

constexpr float kMinFillPointSize = 1;

ThxTextResource* TextResourceOf(const ThxAutoSizeElementItem* Item) {
  if (!Item || !Item->Element) return nullptr;
  ThxElementPainter* painter = Item->Element->ForegroundPainter();
  return painter ? dynamic_cast<ThxTextResource*>(painter->Resource()) : nullptr;
}

}  // namespace

int ThxTextResource::FillSearchCount() { return gFillSearches.load(); }

// ---- Scale state ---------------------------------------------------------------------

float ThxTextResource::AutoSizeScaleFactor() {
  ThxTextLock lock(this);
  const TaeTextData& text = FSharedData->TextData();
  return text.ParagraphCount() > 0 ? text.Paragraph(0).ReadParagraphAttributes().ScaleFactor() : FLastScaleFactor;
}

void ThxTextResource::ReScale(float ScaleAdjustment) {
  ThxSlideElement* element = Element();
  ThxFormatElementTargetDims dims;
  if (element) GetFormatTargetDims(element, dims);
  ThxTextLock lock(this);
  FSharedData->TextData().ReScale(ScaleAdjustment);
  const float factor = AutoSizeScaleFactor();
  if (factor == FLastScaleFactor) return;
  FLastScaleFactor = factor;
  if (!element) return;
  FSharedData->FFormatDims = dims;
  FSharedData->TextFormatter().ReplaceTargetDimsLow(dims);
}

void ThxTextResource::RestoreScale(float ScaleFactor) {
  ThxTextLock lock(this);
  FSharedData->TextData().ReScale(ScaleFactor);
  FLastScaleFactor = AutoSizeScaleFactor();
}

void ThxTextResource::UnScale() {
  ThxTextLock lock(this);
  FSharedData->TextData().UnScale();
  FLastScaleFactor = 1.0f;
}

TaeTextScrollType ThxTextResource::ActualTextScrolling() {
  ThxTextLock lock(this);
  return FSharedData->TextFormatter().ActualTextScrolling();
}

void ThxTextResource::SetActualTextScrolling(TaeTextScrollType Value) {
  ThxTextLock lock(this);
  FSharedData->TextFormatter().SetActualTextScrolling(Value);
}

bool ThxTextResource::AutoSizeFactorExists(float& AutoSizeFactor, float& BaseLine, int32_t& TextStyle) {
  ThxTextLock lock(this);
  return FSharedData->TextData().AutoSizeFactorExists(AutoSizeFactor, BaseLine, TextStyle);
}

void ThxTextResource::SetAutoSizeFactor(int32_t TextStyle, float BaseLine, float AutoSizeFactor) {
  ThxTextLock lock(this);
  FSharedData->TextData().SetAutoSizeFactor(AutoSizeFactor, BaseLine, TextStyle);
}

void ThxTextResource::ClearAutoSizeFactor() {
  ThxTextLock lock(this);
  FSharedData->TextData().ClearAutoSizeFactor();
}

bool ThxTextResource::CanReAutoSize(int32_t TemplateStyle) {
  ThxTextLock lock(this);
  return FSharedData->TextData().CanReAutoSize(TemplateStyle);
}

bool ThxTextResource::FontSizeBaseLineExists(int32_t TemplateStyle, float BaseLine) {
  ThxTextLock lock(this);
  return FSharedData->TextData().FontSizeBaseLineExists(BaseLine, TemplateStyle);
}

void ThxTextResource::GetFontSizeBaseLine(int32_t TextStyle, float& BaseLine, float& AutoAdjustFactor) {
  ThxTextLock lock(this);
  FSharedData->TextData().GetFontSizeBaseLine(TextStyle, BaseLine, AutoAdjustFactor);
}

// ---- The normalisation pass ---------------------------------------------------------

namespace {

// One element of a pass: its resource, the box it is fitted into, and where
// the pass stands with it.
struct TPassItem {
  ThxAutoSizeElementItem* Item = nullptr;
  ThxTextResource* Resource = nullptr;
  ThxFormatElementTargetDims Fit;
  // The same box with the margins, which the resource keeps for its layout.
  ThxFormatElementTargetDims WithMargins;
  bool Measured = false;
  float Factor = 1;
  // Unscaled by the pass and not yet given a scale again.
  bool Unscaled = false;
};

using TFactorCache = std::unordered_map<uint32_t, float>;

}  // namespace

bool ThxTextResource::NormalizeTextSizes(const std::vector<ThxAutoSizeElementItem*>& ElementList,
                                         TaeTextFormatterWin& TextFormatter, float MaxPointSize) {
  if (ElementList.empty()) return false;
  std::vector<TPassItem> items;
  items.reserve(ElementList.size());
  for (ThxAutoSizeElementItem* item : ElementList)
    if (ThxTextResource* resource = TextResourceOf(item)) items.push_back({item, resource});
  if (items.empty()) return false;

  for (TPassItem& p : items) p.Resource->FNormalizingText = true;
  TFactorCache factors(items.size());
  float cap = MaxPointSize;
  bool changed = false;

  // The box of the element and the formatter's settings for it; the
  // resource keeps the box with margins for its next layout. The box is
  // measured once per pass: rescaling the texts changes no element's box,
  // and measuring (margins, pushes, polygon wrap) is the pass's main cost
  // when a long song normalises all its slides together.
  const auto fitSetup = [&TextFormatter](TPassItem& p) {
    ThxTextResource& r = *p.Resource;
    if (!p.Measured) {
      GetFormatTargetDimsNoMargins(p.Item->Element, p.Fit);
      GetFormatTargetDims(p.Item->Element, p.WithMargins);
      p.Measured = true;
    }
    ThxTextLock lock(&r);
    TextFormatter.AssignSettings(r.FSharedData->TextFormatter());
    TextFormatter.SetTagFormatting(r.Editable());
    r.FSharedData->FFormatDims = p.WithMargins;
  };
  const auto search = [&TextFormatter](TPassItem& p, float MaxPoint) {
    ThxTextLock lock(p.Resource);
    ++gFillSearches;
    return TextFormatter.CalcOptimalFillFontScale(p.Resource->FSharedData->TextData(), MaxPoint, kMinFillPointSize,
                                                  p.Fit, true);
  };

  const auto finish = [&items, &TextFormatter] {
    for (TPassItem& p : items) {
      p.Resource->SetActualTextScrolling(TextFormatter.ActualTextScrolling());
      p.Resource->FNormalizingText = false;
    }
  };

  try {
    for (TPassItem& p : items) {
      ThxTextResource& r = *p.Resource;
      p.Item->SavScaleFactor = r.AutoSizeScaleFactor();
      r.UnScale();
      p.Unscaled = true;
      fitSetup(p);
      ThxTextSharedData& shared = *r.FSharedData;
      uint32_t key;
      {
        ThxTextLock lock(&r);
        key = shared.GetNormalizeHash(int32_t(Round(MaxPointSize)));
      }
      auto found = factors.find(key);
      if (found != factors.end()) {
        p.Factor = found->second;
      } else {
        if (shared.FNormalizeHashValid && shared.FNormalizeHash == key)
          p.Factor = shared.FNormalizeAdjustFactor;
        else if (shared.FNormalizeTHashValid && shared.FNormalizeTHash == key)
          p.Factor = shared.FNormalizeTAdjustFactor;
        else
          p.Factor = search(p, MaxPointSize);
        factors[key] = p.Factor;
      }
      shared.SetNormalizeHash(key, p.Factor);
      float smallest = 0, largest = 0;
      {
        ThxTextLock lock(&r);
        shared.TextData().GetFontSizeDoubleMinMax(smallest, largest);
      }
      // A text without sized runs does not lower the common maximum.
      if (smallest != 0) cap = std::min(cap, largest * p.Factor);
    }

    const int32_t commonMax = int32_t(Round(cap));
    for (TPassItem& p : items) {
      ThxTextResource& r = *p.Resource;
      ThxTextSharedData& shared = *r.FSharedData;
      if (items.size() > 1) {
        fitSetup(p);
        uint32_t key;
        {
          ThxTextLock lock(&r);
          key = shared.GetNormalizeHash(commonMax);
        }
        auto found = factors.find(key);
        if (found != factors.end())
          p.Factor = found->second;
        else if (shared.FNormalizeTHashValid && shared.FNormalizeTHash == key)
          p.Factor = shared.FNormalizeTAdjustFactor;
        else if (shared.FNormalizeHashValid && shared.FNormalizeHash == key)
          p.Factor = shared.FNormalizeAdjustFactor;
        else
          p.Factor = search(p, float(commonMax));
        factors[key] = p.Factor;
        shared.SetNormalizeTHash(key, p.Factor);
      }
      const float saved = float(p.Item->SavScaleFactor);
      if (p.Factor != saved) {
        p.Item->Changed = true;
        r.ReScale(p.Factor);
        p.Unscaled = false;
        r.Reformat();
        changed = true;
      } else {
        if (p.Factor != 1) r.ReScale(saved);
        p.Unscaled = false;
      }
    }
  } catch (...) {
    // Nothing stays unscaled by a pass that did not finish.
    for (TPassItem& p : items)
      if (p.Unscaled) p.Resource->RestoreScale(float(p.Item->SavScaleFactor));
    finish();
    throw;
  }
  finish();
  return changed;
}

}  // namespace zv
