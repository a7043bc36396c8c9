// A polygon wrap for the layout tests, read from a small JSON file:
//   {"fills": [{"outline": [[x, y], ...], "holes": [[[x, y], ...]]}, ...]}
// Spans inside a band are found by sampling the band's top, bottom and the
// vertices between them with the even-odd rule.
#pragma once

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "HX.AdvEditFormatTypes.h"
#include "HX.Hash.h"
#include "zv_test_support.h"

namespace zv::formattest {

// Reads polygons with holes from JSON and finds the places where a text line of a given height
// fits inside them. FromFile fills FFills; GetNextFitRect then walks down from a start point and
// asks InsideSpans which horizontal stretches stay inside a fill over the whole band. Those
// stretches come from intersecting the spans at several sampled heights, each found by pairing the
// sorted edge crossings. Nothing is kept between queries, so changed margins count from the next
// call on.
class TJsonPolygonWrap : public IhxPolygonWrap {
 public:
  using Ring = std::vector<ThxPointF>;
  // Rings close themselves, the last point joining the first. Even-odd counting makes their
  // direction irrelevant.
  struct Fill {
    Ring Outline;
    std::vector<Ring> Holes;
  };

  static std::shared_ptr<TJsonPolygonWrap> FromFile(const std::string& path) {
    auto json = nlohmann::json::parse(test::ReadFile(path));
    auto wrap = std::make_shared<TJsonPolygonWrap>();
    auto ring = [](const nlohmann::json& points) {
      Ring r;
      for (const auto& p : points) r.push_back(ThxPointF{p[0].get<float>(), p[1].get<float>()});
      return r;
    };
    // A missing "fills" or "outline" throws through at(), while "holes" is optional and is tested
    // for before it is read.
    for (const auto& f : json.at("fills")) {
      Fill fill;
      fill.Outline = ring(f.at("outline"));
      if (f.contains("holes"))
        for (const auto& h : f["holes"]) fill.Holes.push_back(ring(h));
      wrap->FFills.push_back(std::move(fill));
    }
    return wrap;
  }

  void SetMargins(float Left, float Top, float Right, float Bottom) override { FMargins = {Left, Top, Right, Bottom}; }
  ThxRectF GetBounds() const override {
    // Starts inside out so that the first point replaces all four sides. Without fills it stays
    // so, and GetNextFitRect ends without a place.
    ThxRectF b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const auto& f : FFills)
      for (const auto& p : f.Outline)
        b = ThxRectF{std::min(b.Left, p.X), std::min(b.Top, p.Y), std::max(b.Right, p.X), std::max(b.Bottom, p.Y)};
    return b;
  }
  ThxRectF GetMargins() const override { return FMargins; }
  // Covers points in file order and the margins, so the same shape listed from another corner
  // hashes differently. IsEqual compares only this hash: a new field that affects the layout must
  // be added here.
  uint32_t GetFNVHash() const override {
    uint32_t hash = FNV1aInit();
    for (const auto& f : FFills) {
      for (const auto& p : f.Outline) FNV1aUpdate(&p, sizeof(p), hash);
      for (const auto& h : f.Holes)
        for (const auto& p : h) FNV1aUpdate(&p, sizeof(p), hash);
    }
    const float m[4] = {FMargins.Left, FMargins.Top, FMargins.Right, FMargins.Bottom};
    FNV1aUpdate(m, sizeof(m), hash);
    return hash;
  }
  bool IsEqual(const IhxPolygonWrap& Other) const override { return GetFNVHash() == Other.GetFNVHash(); }

  // Returns the leftmost fitting stretch at the first height that has one, with its fill index in
  // Z. TopLeft.X limits the first row only; later rows start at the left bound. After a miss y
  // moves by 1, or first by Height if AdvanceYByHeight is set: from 10 with height 20 it tries 10,
  // 30, 31. RecalculatingFromTopLeft tries the first row alone.
  ThxRectF GetNextFitRect(ThxPointF TopLeft, float Height, float MinWidth, int32_t& Z, bool AdvanceYByHeight,
                          bool RecalculatingFromTopLeft) const override {
    const ThxRectF bounds = GetBounds();
    float x = TopLeft.X, y = TopLeft.Y;
    bool firstStep = true;
    while (y <= bounds.Bottom - 1) {
      float bestLeft = 1e9f, bestRight = 0;
      int32_t bestZ = -1;
      // Top and bottom margins count from the overall bounds, while the left and right ones narrow
      // each span.
      if (y >= bounds.Top + FMargins.Top && y + Height <= bounds.Bottom - FMargins.Bottom) {
        for (size_t z = 0; z < FFills.size(); ++z) {
          for (auto [a, b] : InsideSpans(z, y, y + Height)) {
            const float left = std::max(a + FMargins.Left, x);
            const float right = b - FMargins.Right;
            // A span 0 to 100 with side margins of 5 gives 5 to 95, enough for a MinWidth of 90.
            // The test right > left still rejects empty stretches when MinWidth is 0, and the
            // strict comparison lets the lower fill index win a tie.
            if (right - left >= MinWidth && right > left && left < bestLeft) {
              bestLeft = left;
              bestRight = right;
              bestZ = static_cast<int32_t>(z);
            }
          }
        }
      }
      if (bestZ >= 0) {
        Z = bestZ;
        return ThxRectF{bestLeft, y, bestRight, y + Height};
      }
      if (RecalculatingFromTopLeft) break;
      x = bounds.Left;
      y += (AdvanceYByHeight && firstStep) ? Height : 1;
      firstStep = false;
    }
    Z = -1;
    return ThxRectF{};
  }

  bool RectFitsInFill(const ThxRectF& Rect, int32_t Z) const override {
    // Also turns away the -1 that a failed search leaves in Z.
    if (Z < 0 || Z >= static_cast<int32_t>(FFills.size())) return false;
    // One span must hold the whole width; two spans with a hole between them do not add up. The
    // 0.01 absorbs float rounding, and margins play no part here.
    for (auto [a, b] : InsideSpans(static_cast<size_t>(Z), Rect.Top, Rect.Bottom))
      if (a <= Rect.Left + 0.01f && Rect.Right <= b + 0.01f) return true;
    return false;
  }
  bool IsNonRotatedRectangle() const override {
    if (FFills.size() != 1 || !FFills[0].Holes.empty() || FFills[0].Outline.size() != 4) return false;
    const Ring& r = FFills[0].Outline;
    for (size_t i = 0; i < 4; ++i) {
      const ThxPointF& a = r[i];
      const ThxPointF& b = r[(i + 1) % 4];
      // A side that changes both X and Y is slanted, such as (0, 0) to (10, 1).
      if (a.X != b.X && a.Y != b.Y) return false;
    }
    return true;
  }
  // The members are plain values, so the copy has its own rings and margins.
  IhxPolygonWrapPtr Clone() const override { return std::make_shared<TJsonPolygonWrap>(*this); }

 private:
  using Spans = std::vector<std::pair<float, float>>;

  static void Crossings(const Ring& r, float y, std::vector<float>& xs) {
    for (size_t i = 0; i < r.size(); ++i) {
      const ThxPointF& a = r[i];
      const ThxPointF& b = r[(i + 1) % r.size()];
      // An edge counts when just one of its ends is at or above y. A vertex where the outline
      // passes through is thus counted once, and horizontal edges drop out before the division.
      // The edge (0, 0) to (10, 20) crosses y = 5 at 2.5.
      if ((a.Y <= y) != (b.Y <= y)) xs.push_back(a.X + (y - a.Y) * (b.X - a.X) / (b.Y - a.Y));
    }
  }

  Spans SpansAt(size_t z, float y) const {
    std::vector<float> xs;
    Crossings(FFills[z].Outline, y, xs);
    for (const auto& h : FFills[z].Holes) Crossings(h, y, xs);
    std::sort(xs.begin(), xs.end());
    Spans spans;
    // Every second gap is inside: an outline from 0 to 100 with a hole from 40 to 60 gives 0 to 40
    // and 60 to 100.
    for (size_t i = 0; i + 1 < xs.size(); i += 2) spans.emplace_back(xs[i], xs[i + 1]);
    return spans;
  }

  static Spans Intersect(const Spans& a, const Spans& b) {
    Spans out;
    for (auto [a0, a1] : a)
      for (auto [b0, b1] : b) {
        const float lo = std::max(a0, b0), hi = std::min(a1, b1);
        // Spans that merely touch have no width and are dropped.
        if (hi > lo) out.emplace_back(lo, hi);
      }
    return out;
  }

  // Edges are straight, so between two vertex heights a span is tightest at one end of the
  // stretch, and sampling those ends is enough. The 0.001 keeps samples off the vertices and takes
  // both sides of each: a band 0 to 20 with a vertex at 10 is sampled at 0.001, 19.999, 9.999 and
  // 10.001.
  Spans InsideSpans(size_t z, float top, float bottom) const {
    std::vector<float> ys{top + 0.001f, bottom - 0.001f};
    auto addVertices = [&](const Ring& r) {
      for (const auto& p : r)
        if (p.Y > top && p.Y < bottom) {
          ys.push_back(p.Y - 0.001f);
          ys.push_back(p.Y + 0.001f);
        }
    };
    addVertices(FFills[z].Outline);
    for (const auto& h : FFills[z].Holes) addVertices(h);
    Spans spans = SpansAt(z, ys[0]);
    for (size_t i = 1; i < ys.size(); ++i) spans = Intersect(spans, SpansAt(z, ys[i]));
    return spans;
  }

  std::vector<Fill> FFills;
  ThxRectF FMargins;
};

}  // namespace zv::formattest
