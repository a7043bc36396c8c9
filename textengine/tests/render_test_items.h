// Hand-laid text for the renderer tests: runs of real glyphs (pinned test
// fonts) placed on lines without the formatter, and a formatter view over
// them with a selection.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "HX.AdvEditAttributes.h"
#include "HX.AdvEditFont.h"
#include "HX.AdvEditFormattedItem.h"
#include "HX.AdvEditGlyphPathsAGG.h"
#include "HX.AdvEditRenderAggJob.h"
#include "HX.DPIHelper.h"

namespace zv::test {

// Answers the renderer's queries about formatted items from a list of runs that the test places
// itself. Attributes are created first and handed to AddRun, which measures the text with the real
// font, fills in the item and appends it to Runs. The overrides then read that list and the public
// fields on each call, so a test can move a run or change the selection between two render jobs.
// Runs refer by address to attributes and metrics owned here, so they must not be used once this
// object is gone.
class TTestText : public IaeRenderFormatter {
 public:
  IhxDPIHelperPtr DPI = ThxDPIHelper::Create();
  std::vector<IaeFormattedItemWinPtr> Runs;
  // Positions use the numbering of OffsetInText, where the first character is 1; -1 stands for no
  // selection.
  int32_t SelFirst = -1, SelLast = -1;
  int32_t ActivePara = -1;
  bool IsFormatted = true;

  // Plain attributes: no stroke, shadow or bold, opaque, no background.
  TaeTextAttributes& NewAttributes(const std::u16string& Font = u"Liberation Sans", float Size = 24,
                                   TColor Color = 0x000000) {
    auto a = std::make_unique<TaeTextAttributes>();
    a->SetFont(Font);
    a->SetSize(Size);
    a->SetColor(Color);
    a->SetAlpha(255);
    a->SetBold(false);
    a->SetStroke(false);
    a->SetShadow(false);
    a->SetBGColor(clNone);
    FAttributes.push_back(std::move(a));
    return *FAttributes.back();
  }

  // A run of Text with Attributes, its pen at (Left, Baseline); Left < 0
  // continues after the previous run of the same line.
  TaeFormatterItemData& AddRun(const TaeTextAttributes& Attributes, const std::u16string& Text, float Left,
                               float Baseline, int32_t LineIndex = 0) {
    IaeFormattedItemWinPtr item = CreateFormattedItemWin();
    TaeFormatterItemData& d = *item->Data();
    // The pen resumes at the right edge of the run added last: left 10 and width 30 give 40. As a
    // negative Left is the signal for this, a run left of the origin has to be moved through its
    // data afterwards.
    if (Left < 0) Left = Runs.empty() ? 0 : Runs.back()->GetLeft() + Runs.back()->GetWidth();
    TaeLogicalFont font = TaeLogicalFont::FromPointSize(Attributes.Font(), GlyphPathFontSize(Attributes),
                                                        DPI->GetDPI(), Attributes.IsBold(), Attributes.IsItalic());
    auto metrics = std::make_unique<TaeOutlineTextmetric>();
    font.GetOutlineTextMetrics(metrics->ItemMeasurements);
    const float ascent = float(metrics->ItemMeasurements.otmTextMetrics.tmAscent);
    const float descent = float(metrics->ItemMeasurements.otmTextMetrics.tmDescent);
    d.Text = Text;
    d.Attributes = &Attributes;
    d.RenderAttributes = &Attributes;
    d.OffsetInText = FNextOffset;
    FNextOffset += int32_t(Text.size());
    d.Left = Left;
    // Y grows downwards: ascent 22, descent 5 and baseline 30 give top 8 and height 27, so the
    // bottom is at 35.
    d.Top = Baseline - ascent;
    d.Height = ascent + descent;
    d.PixelDescent = descent;
    d.LineIndex = LineIndex;
    d.VisibleWithoutCaret = true;
    d.StartsDrawLineStyle = true;
    d.EndsDrawLineStyle = true;
    d.DPIHelper = DPI;
    // The address stays valid when the metrics move into FMetrics below, since only the owning
    // pointer moves.
    d.OutlineTextMetricPtr = metrics.get();
    float width = 0;
    for (size_t i = 0; i < Text.size(); ++i) {
      const uint32_t glyph = font.GlyphIndexOf(Text[i]);
      // Rounding each advance keeps Width equal to the sum of AdvanceWidths: two advances of 10.4
      // give 20, not 21.
      const int32_t advance = int32_t(std::lround(font.GlyphAdvance(glyph)));
      d.Glyphs.push_back(uint16_t(glyph));
      d.AdvanceWidths.push_back(advance);
      // One glyph per UTF-16 unit, so the cluster map is the identity; surrogate pairs and
      // ligatures are not formed.
      d.Clust.push_back(uint16_t(i));
      width += float(advance);
    }
    d.GlyphCount = int32_t(d.Glyphs.size());
    d.Width = width;
    FMetrics.push_back(std::move(metrics));
    Runs.push_back(item);
    return d;
  }

  // The decoration of the last two runs continues from one into the other.
  void JoinLastTwoRuns() {
    // Needs at least two runs, because the unsigned index would wrap otherwise.
    Runs[Runs.size() - 2]->Data()->EndsDrawLineStyle = false;
    Runs.back()->Data()->StartsDrawLineStyle = false;
  }

  bool Formatted() const override { return IsFormatted; }
  std::vector<IaeFormattedItemPtr> AllFormattedItems() override {
    return std::vector<IaeFormattedItemPtr>(Runs.begin(), Runs.end());
  }
  void EnumerateFormattedItemsClipped(const ThxRectF& Clip,
                                      const std::function<void(const IaeFormattedItemPtr&)>& Callback) override {
    for (const auto& run : Runs) {
      ThxRectF b = run->GetLayoutBounds();
      const float h = b.Height();
      // Growing by the run's height on every side leaves room for ink outside the layout box. A
      // run from 0 to 40 with height 20 is reported for clips reaching into -20 to 60; merely
      // touching an edge does not count.
      b = ThxRectF{b.Left - h, b.Top - h, b.Right + h, b.Bottom + h};
      if (b.Left < Clip.Right && Clip.Left < b.Right && b.Top < Clip.Bottom && Clip.Top < b.Bottom) Callback(run);
    }
  }
  void GetSelectionCharsForRenderer(int32_t& First, int32_t& Last) const override {
    First = SelFirst;
    Last = SelLast;
  }
  ThxRectF CalcItemsLayoutBounds() override { return Union(false); }
  ThxRectF GetSelectedItemsBoundsForRenderer() override {
    if (SelFirst <= 0 || SelLast <= 0) return {};
    return Union(true);
  }
  TColor GetRunRenderTextColor(IaeFormattedItem& Item) override { return Item.GetRenderAttributes()->Color(); }
  int32_t ActiveParaIndex() const override { return ActivePara; }

 private:
  ThxRectF Union(bool SelectedOnly) {
    ThxRectF r;
    // Keeps the initial rectangle out of the union, which would otherwise stretch the result
    // towards it.
    bool have = false;
    for (const auto& run : Runs) {
      if (SelectedOnly && !run->IsPartOfTextRange1(SelFirst, SelLast)) continue;
      ThxRectF b = run->GetLayoutBoundsPadded();
      r = have ? ThxRectF{std::min(r.Left, b.Left), std::min(r.Top, b.Top), std::max(r.Right, b.Right),
                          std::max(r.Bottom, b.Bottom)}
               : b;
      have = true;
    }
    return r;
  }

  std::vector<std::unique_ptr<TaeTextAttributes>> FAttributes;
  std::vector<std::unique_ptr<TaeOutlineTextmetric>> FMetrics;
  int32_t FNextOffset = 1;
};

}  // namespace zv::test
