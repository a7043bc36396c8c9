// Text flowing inside a shape's outline: the fill polygons of a shape (in
// device coordinates, in z-order) answer where the next horizontal strip of a
// given height and minimum width lies inside the fill, keeping margins to the
// outline. Made once from polygons; only the margins change afterwards.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "HX.AdvEditFormatTypes.h"
#include "HX.PolygonUtils.h"

namespace zv {

struct ThxPolygonEdge {
  TPointF Pt1;
  TPointF Pt2;
  TRectF Bounds;
  // Rect contains both end points.
  bool IsContainedBy(const TRectF& Rect) const { return Rect.Contains(Pt1) && Rect.Contains(Pt2); }
};

class ThxPolygonWrap : public IhxPolygonWrap {
 public:
  explicit ThxPolygonWrap(const ThxPolygons& SourcePolygons);
  ThxPolygonWrap(const ThxPolygons& SourcePolygons, const TMatrix& Matrix);
  explicit ThxPolygonWrap(const ThxPolygonWrap& CloneFrom) = default;

  // IhxPolygonWrap
  ThxRectF GetBounds() const override { return FBounds; }
  uint32_t GetFNVHash() const override { return GetPolygonHash(); }
  IhxPolygonWrapPtr Clone() const override { return std::make_shared<ThxPolygonWrap>(*this); }
  ThxRectF GetNextFitRect(ThxPointF TopLeft, float Height, float MinWidth, int32_t& Z, bool AdvanceYByHeight,
                          bool RecalculatingFromTopLeft) const override;
  bool RectFitsInFill(const ThxRectF& Rect, int32_t Z) const override;
  bool IsNonRotatedRectangle() const override { return FNonRotRect; }
  void SetMargins(float Left, float Top, float Right, float Bottom) override {
    FMargin = {Left, Top, Right, Bottom};
  }
  ThxRectF GetMargins() const override { return FMargin; }
  bool IsEqual(const IhxPolygonWrap& Src) const override { return GetFNVHash() == Src.GetFNVHash(); }

  uint32_t GetPolygonHash() const;
  bool Valid() const { return FValid; }
  TRectF GetFirstFitRect(float Height, float MinWidth, int32_t& Z) const;
  std::vector<TRectF> GetAllFitRects(float Height, float MinWidth) const;
  const ThxPolygons& GetPolygons() const { return FPolygons; }
  bool IsPtInPolygons(const TPointF& Pt, int MinZ) const;
  void SetMargins(const TRectF& Value) { FMargin = Value; }

 private:
  void Prepare();
  bool ScanLineCrossing(int K, TPointF& P, bool OddCheck) const;
  bool FindEntry(TPointF& P, int32_t& Z) const;
  bool FindExit(TPointF& P, int Z) const;
  void FindFitRect(const TPointF& P, float W, float H, TRectF& R, float& NextX, int Z) const;

  ThxPolygons FPolygons;
  TRectF FBounds;
  std::vector<TRectF> FPolygonBounds;
  std::vector<std::vector<ThxPolygonEdge>> FEdges;
  TRectF FMargin;
  uint32_t FPolygonHash = 0;
  bool FValid = false;
  bool FNonRotRect = false;
};

// Polygon files in JSON: {"fills": [{"outline": [[x, y], ...], "holes": [[[x, y], ...], ...]}, ...]};
// each fill is one polygon, its holes following the outline as sub-polygons.
ThxPolygons LoadPolygonsFromFile(const std::string& FileName);
// Registers the loader above as the text engine's polygon wraps (done at start-up).
void RegisterPolygonWrapLoader();

}  // namespace zv
