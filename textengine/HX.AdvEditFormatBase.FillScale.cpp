// The optimal fill font scale (the largest whole point size at which a text
// fits its box) and the division of a formatted text into pieces that each
// fit a target height.
#include <algorithm>
#include <cmath>
#include <limits>

#include "HX.AdvEditFormatBase.h"
#include "HX.SysUtils.h"

namespace zv {

float TaeTextFormatterBase::TryFillFontPoint(float P) {
  TaeFillTrial& t = FFill;
  SetFontScale(P / static_cast<float>(t.Min));
  t.E = static_cast<int32_t>(Round(static_cast<double>(t.Min) * FFontScale));
  if (t.ScaleMargins) t.Dims.RecalculateAutosizedFormatFrom(*t.TargetDims, FFontScale);
  float B = 0;
  if (t.HeaderData) {
    Format(*t.HeaderData, t.Dims);
    B = GetFormatHeight();
  }
  Format(*t.TextData, t.Dims);
  if (t.Dims.PolygonWrap) {
    t.O = GetOverflowed();
    t.R = t.O ? 2.0f : 0.5f;
  } else {
    const ThxFormatElementTargetDims& src = *t.TargetDims;
    const float H = src.Size.cy - (src.Margin.Top + src.Margin.Bottom) * FFontScale;
    t.R = (GetFormatHeight() + B) / std::max(H, 1.0f);
    t.O = FActualTextScrolling != TaeTextScrollType::tstScrolling && GetMaxLineWidth() > FFormatWidth;
  }
  return FFontScale;
}

float TaeTextFormatterBase::CalcOptimalFillFontScale(TaeTextData& TextData, float MaxPoint, float MinPoint,
                                                     const ThxFormatElementTargetDims& TargetDims, bool ScaleMargins) {
  return CalcOptimalFillFontScaleWithHeader(TextData, nullptr, MaxPoint, MinPoint, TargetDims, ScaleMargins);
}

float TaeTextFormatterBase::CalcOptimalFillFontScaleWithHeader(TaeTextData& TextData, TaeTextData* HeaderData,
                                                               float MaxPoint, float MinPoint,
                                                               const ThxFormatElementTargetDims& TargetDims,
                                                               bool ScaleMargins) {
  MinPoint = static_cast<float>(Round(MinPoint));
  MaxPoint = static_cast<float>(Round(MaxPoint));
  FFill = TaeFillTrial();
  TaeFillTrial& t = FFill;
  t.TextData = &TextData;
  t.HeaderData = HeaderData;
  t.TargetDims = &TargetDims;
  t.Dims = TargetDims;
  if (t.Dims.PolygonWrap) t.Dims.PolygonWrap = TargetDims.PolygonWrap->Clone();
  t.ScaleMargins = ScaleMargins;
  FActualTextScrolling = FTextScrolling;
  int32_t mn = 0, mx = 0;
  TextData.GetFontSizeIntMinMax(mn, mx);
  if (mn == 0) return 1;
  t.Min = mn;
  auto fits = [&] { return t.R <= 1 && !t.O; };
  TryFillFontPoint(MaxPoint);
  if (FActualTextScrolling == TaeTextScrollType::tstScrollIfNeeded) {
    if (t.O) {
      FActualTextScrolling = TaeTextScrollType::tstScrolling;
      TryFillFontPoint(MaxPoint);
    } else {
      FActualTextScrolling = TaeTextScrollType::tstStatic;
    }
  }
  if (FActualTextScrolling != TaeTextScrollType::tstNone) return FFontScale;
  if (!t.O && (t.R == 1 || (t.R < 1 && FFontScale == 1))) return FFontScale;
  int32_t hi, lo;
  if (!t.O) {
    hi = static_cast<int32_t>(Round(MaxPoint));
    lo = std::min(mn + 1, hi);
  } else {
    hi = std::max(static_cast<int32_t>(Round(MaxPoint)), 1);
    lo = static_cast<int32_t>(Round(MinPoint));
  }
  if (MinPoint != 1) {
    TryFillFontPoint(MinPoint);
    if (!fits()) {
      TryFillFontPoint(MaxPoint);
      return FFontScale;
    }
  }
  float result = 1;
  do {
    const int32_t mid = (hi + lo) / 2;
    TryFillFontPoint(static_cast<float>(mid));
    if (t.E <= MaxPoint && fits()) result = FFontScale;
    if (t.O || (t.E >= MinPoint && t.R >= 1))
      hi = mid - 1;
    else
      lo = mid + 1;
  } while (!(t.R == 1 && !t.O) && hi >= lo);
  if (t.R > 1 && lo == MinPoint) result = MinPoint / static_cast<float>(mn);
  return result;
}

float TaeTextFormatterBase::CalcOptimalFillFontMultiple(float MaxPoint, float MinPoint,
                                                        const ThxFormatElementTargetDims& TargetDims, bool Apply,
                                                        const std::vector<TaeTextData*>& TextDataList) {
  return CalcOptimalFillFontMultipleWithHeader(MaxPoint, MinPoint, TargetDims, Apply, TextDataList, nullptr);
}

float TaeTextFormatterBase::CalcOptimalFillFontMultipleWithHeader(float MaxPoint, float MinPoint,
                                                                  const ThxFormatElementTargetDims& TargetDims,
                                                                  bool Apply,
                                                                  const std::vector<TaeTextData*>& TextDataList,
                                                                  TaeTextData* HeaderTextData) {
  float result = std::numeric_limits<float>::max();
  for (TaeTextData* text : TextDataList) {
    const float s = CalcOptimalFillFontScaleWithHeader(*text, HeaderTextData, MaxPoint, MinPoint, TargetDims, true);
    if (s <= result) result = s;
  }
  if (Apply && !TextDataList.empty() && result != 1 && result > 0) {
    for (TaeTextData* text : TextDataList) text->ReScale(result);
    if (HeaderTextData) HeaderTextData->ReScale(result);
  }
  // Applied, the texts carry the common size themselves: the next format
  // must not scale them again by the last trial's scale (a passage fitted
  // at three times its size was then formatted at nine, a word a line).
  if (Apply && !TextDataList.empty()) SetFontScale(1);
  return result;
}

namespace {

// The lines of the current layout: every laid-out item carries its line. In
// a polygon a wrap row can hold several lines side by side, so this may be
// more than the number of rows.
int32_t LaidOutLineCount(const TaeFormattedItemList& Items) {
  int32_t count = 0;
  for (const IaeFormattedItemWinPtr& item : Items) count = std::max(count, item->GetLineIndex() + 1);
  return count;
}

}  // namespace

// The piece count comes from heights, and so from wrap rows; the pieces are
// cut by lines, so that in a polygon whose rows hold several lines every line
// still lands in a piece and the pieces together hold the whole text.
TaeTextDataArray TaeTextFormatterBase::DivideTextData(const TaeTextData& FormattedTextData, float TargetHeight) {
  TaeTextDataArray pieces;
  const int32_t rows = VisibleLineCount();
  const int32_t n = rows == 0 ? 0 : LaidOutLineCount(GetMeasuredItems());
  const float T = GetFormatHeight();
  auto wholeCopy = [&] {
    auto copy = std::make_unique<TaeTextData>();
    copy->Assign(FormattedTextData, true);
    pieces.push_back(std::move(copy));
  };
  if (TargetHeight > T || n == 0) {
    wholeCopy();
    return pieces;
  }
  // An average line height that rounds to 0, or no height left once the
  // remainder is taken off, has no defined piece count; the pieces are then
  // as small as they can be: one line each.
  const int64_t L = Round(T / rows);
  int64_t k = n;
  if (L > 0) {
    const int64_t r = Round(TargetHeight) % L;
    const double room = TargetHeight - static_cast<double>(r) - 1;
    if (room != 0) k = Round(T / room + 1);
    if (k < 1) k = n;
  }
  const int32_t q = static_cast<int32_t>((n + k - 1) / k);
  int32_t s = 0, e = q - 1;
  for (int64_t i = 0; i < k && s < n; ++i) {
    int32_t first, last, dummy;
    GetLineTextRange(s, first, dummy);
    GetLineTextRange(e, dummy, last);
    auto piece = std::make_unique<TaeTextData>();
    FormattedTextData.CopySection(first, last, *piece, false);
    pieces.push_back(std::move(piece));
    s = e + 1;
    e = std::min(e + q, n - 1);
  }
  return pieces;
}

}  // namespace zv
