// The outline's own look: its text attributes, the colours of a slide, and
// the background behind the text (the drop target, the selected slides'
// bands, the label bar, the title bands and the hints of empty lines).
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "HX.AdvEditFormat.h"
#include "HX.AdvEditInputManager.h"
#include "HX.Canvas.h"
#include "HX.ThemeColors.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "ZV.EditorStartup.h"
#include "ZV.SongLabels.h"
#include "ZVctrl.OutlineEdit.VCL.h"
#include "ZVctrl.SlideGutter.VCL.h"

namespace zv {

// Gives the outline its look by overriding the text's own formatting at render time and painting
// bands, bars and hints behind it. InitOutlineAttributes prepares one set of text and one of
// paragraph attributes and installs hooks through which the formatter applies them to each
// paragraph. The background pass works out slide colours and positions from the top of the clip
// rectangle down and stops below it. Selection colours depend on FLastSlideIndex, which the pass
// sets before it asks for any colour. Changes to fonts, text height or printing need HardReformat,
// because the formatter otherwise keeps its measurements.
TColor OutlineThemeColor(TAlphaColor ThxThemeColorItem::*Member) {
  ThxThemeColorItem* item = ThemeColors().ActiveColorItem();
  return item ? AlphaColorToColorOrNone(item->*Member) : clNone;
}

void DrawDragArrow(ThxCanvas& Canvas, TColor Color, const std::vector<TPoint>& Points) {
  QPolygon polygon;
  for (const TPoint& p : Points) polygon << QPoint(p.X, p.Y);
  QPainter& painter = Canvas.Painter();
  painter.save();
  // The colour value holds red in its lowest byte, then green, then blue: 0x00FF8000 gives red 0,
  // green 128 and blue 255.
  const QColor c(static_cast<int>(ColorToRGB(Color) & 0xFF), static_cast<int>((ColorToRGB(Color) >> 8) & 0xFF),
                 static_cast<int>((ColorToRGB(Color) >> 16) & 0xFF));
  painter.setPen(QPen(c, 1));
  painter.setBrush(c);
  painter.drawPolygon(polygon);
  painter.restore();
}

// ---- attributes ------------------------------------------------------------------

void ThxOutlineEdit::SetTextHeight(int Value) {
  if (Value == FUseTextHeight) return;
  FUseTextHeight = Value;
  // The attributes carry the point size and must be rebuilt before the text is measured again.
  InitOutlineAttributes();
  HardReformat();
}

int ThxOutlineEdit::OutlinePointSize() const {
  TFont font = Font();
  return FontHeightToPoints(font, TextHeight());
}

// Can run any number of times: each run replaces the attribute sets and the hooks with new ones,
// so a changed font or size takes effect.
void ThxOutlineEdit::InitOutlineAttributes() {
  const int points = OutlinePointSize();
  auto text = std::make_unique<TaeTextAttributes>();
  text->SetStyle(TaeTextStyles{TaeTextStyle::tsStrokeOff, TaeTextStyle::tsShadowOff});
  text->SetFont(Font().Name);
  text->SetSizeInt(points);
  text->SetColor(Font().Color);
  text->SetAlpha(255);
  text->SetBGColor(clNone);
  FTextAttributes = std::move(text);
  auto para = std::make_unique<TaeParagraphAttributes>();
  para->SetAlignment(TaeParagraphAlignment::aepaLeft);
  para->SetMarginLeftRaw(0);
  para->SetMarginTopRaw(0);
  para->SetMarginRightRaw(0);
  para->SetMarginBottomRaw(0);
  para->SetBulletTextIndent(4);
  FParaAttributes = std::move(para);

  TaeTextFormatterWin& f = TextFormatter();
  f.SetFormatMode(TaeFormatMode::fmOutline);
  // The hooks hold a bare pointer to this edit. The weak token expires along with FAlive, and a
  // hook called after that does nothing.
  std::weak_ptr<bool> alive = FAlive;
  f.OnGetRenderRunAttribtues = [this, alive](TaeTextFormatterBase&, TaeRawParagraph& Paragraph,
                                             TaeTextAttributes& Attributes) {
    if (!alive.expired()) RenderRunAttributes(Paragraph, Attributes);
  };
  f.OnGetRenderParagraphAttribtues = [this, alive](TaeTextFormatterBase&, TaeRawParagraph& Paragraph,
                                                   TaeParagraphAttributes& Attributes) {
    if (!alive.expired()) RenderParagraphAttributes(Paragraph, Attributes);
  };
  f.OnGetRunRenderTextColor = [this, alive](TaeTextFormatterBase&, IaeFormattedItem& Item) -> TColor {
    return alive.expired() ? TColor(0) : RunTextColor(Item);
  };
  // The top margin of a paragraph depends on its neighbours, but a kept
  // measurement is compared with the rendered paragraph attributes, and a
  // superfont or printing change drops the measurements (HardReformat).
  f.SetRenderHooksStable(true);
  SetAutoListLevelMargin(20);
  // The vertical margin grows with the text: 12 points at a factor of 1.5 give 18 pixels.
  SetMarginY(static_cast<int>(std::nearbyint(points * ScaledPercent())));
  OnCustomPaintBK = [this, alive](ThxRichEdit*, ThxCanvas& Canvas, const TPoint& RenderOffset) {
    if (!alive.expired()) PaintOutlineBackground(Canvas, RenderOffset);
  };
}

// An ordinary Reformat may reuse measurements, since the hooks are declared stable. Both stores
// are dropped first so that every line is measured afresh.
void ThxOutlineEdit::HardReformat() {
  TextFormatter().InvalidateFormatting();
  TextFormatter().ClearMeasurementCache();
  Reformat(true);
}

void ThxOutlineEdit::CreateWnd() {
  ThxRichEdit::CreateWnd();
  InitOutlineAttributes();
}

void ThxOutlineEdit::DoReformatKeepSelection() {
  // Comes before the base call, which formats with whatever attributes are set at that moment.
  InitOutlineAttributes();
  ThxRichEdit::DoReformatKeepSelection();
}

void ThxOutlineEdit::RenderRunAttributes(TaeRawParagraph& Paragraph, TaeTextAttributes& Attributes) {
  // Remembered before the outline font overwrites it, because text in a superfont must keep its
  // font to stay readable.
  const std::u16string runFont = Attributes.Font();
  // The set is shared by all paragraphs, so bold is switched on or off for each one and not left
  // from the last.
  FTextAttributes->SetBold(IsTitleLevel(Paragraph));
  Attributes.UnScale();
  Attributes.AssignForOutlineMode(*FTextAttributes);
  if (GlobalSuperfontList().Contains(runFont)) Attributes.SetFont(runFont);
  if (Printing() || FPrintingPaint) Attributes.SetColor(0);
}

void ThxOutlineEdit::RenderParagraphAttributes(TaeRawParagraph& Paragraph, TaeParagraphAttributes& Attributes) {
  // Also shared between paragraphs: without this reset the gap above one slide would carry over to
  // the lines that follow.
  FParaAttributes->SetMarginTopRaw(0);
  const TaeTextData& data = TextData();
  const int index = RenderParagraphIndex(Paragraph);
  // Sets a gap above each slide except at the top of the text. Paragraph 1 counts as the top when
  // paragraph 0 is hidden. Size 12 at factor 1 gives 15 pixels.
  if (index > 0 && IsFirstLineofSlide(index) && (index != 1 || !data.Paragraph(0).OutlineHidden()))
    FParaAttributes->SetMarginTopRaw(
        static_cast<float>((FTextAttributes->SizeInt() + 3) * ScaledPercent()));
  Attributes.UnScale();
  Attributes.AssignNonDefaults(*FParaAttributes);
}

int ThxOutlineEdit::RenderParagraphIndex(const TaeRawParagraph& Paragraph) {
  // The formatter asks in paragraph order: look on from the last answer.
  const TaeTextData& data = TextData();
  const int count = data.ParagraphCount();
  for (int n = 0; n < count; ++n) {
    // Wraps around at the end: with the last answer 7 and ten paragraphs it tries 7, 8, 9, then 0.
    // The remainder also brings an old answer back into range after the text has shrunk.
    const int i = (FLastRenderPara + n) % count;
    if (&data.Paragraph(i) == &Paragraph) return FLastRenderPara = i;
  }
  // Reached for an empty text or a paragraph that is not part of it; the caller's test for an
  // index above 0 then leaves out the gap.
  return -1;
}

TColor ThxOutlineEdit::RunTextColor(IaeFormattedItem& Item) {
  const int para = Item.GetParagraphIndex();
  if (para < 0 || para >= TextData().ParagraphCount()) return Font().Color;
  const int index = GetSlideIndex(TextData().Paragraph(para).UID());
  TColor bk = clNone, txt = Font().Color;
  // Title lines use the label's text colour. If the label has no background, or the line is
  // content, the background is still clNone and the slide's ordinary colours apply.
  if (IsTitleLevel(para)) GetColors(bk, txt, index, false, true, false);
  if (bk == clNone) GetColors(bk, txt, index, false, false, false);
  // The printing test comes last so that black wins over label and selection colours.
  return (Printing() || FPrintingPaint) ? TColor(0) : txt;
}

void ThxOutlineEdit::FontFallbacksChanged() { HardReformat(); }
void ThxOutlineEdit::SuperfontsChanged() { HardReformat(); }

void ThxOutlineEdit::PaintPrintedToCanvas(ThxCanvas& Canvas) {
  // Set before the reformat, since the hooks read it to choose black. On leaving, the flag is
  // cleared first and the second reformat brings back the screen colours.
  FPrintingPaint = true;
  ThxOutlineOnExit reset([&] {
    FPrintingPaint = false;
    HardReformat();
  });
  HardReformat();
  PaintToCanvas(Canvas);
}

// ---- colours ---------------------------------------------------------------------

bool ThxOutlineEdit::GetPaintSelected(int Index) const {
  // FLastSlideIndex is the selection as of the current paint pass. Further slides count as
  // selected only in multi-select mode.
  return Index != -1 && FLastSlideIndex != -1 && (Index == FLastSlideIndex || (FMultiSelect && Selected(Index)));
}

void ThxOutlineEdit::LabelColors(TColor& BKColor, TColor& TxtColor, int Index, bool Border) {
  const int p = GetSlideParaIndex(Index);
  // The text colour is left untouched here, so callers should pass in a usable one.
  if (p == -1) {
    BKColor = clNone;
    return;
  }
  const bool allEmpty = IsAllEmpty(p);
  // For the border, a slide with text but no label of its own takes the colours of the slide
  // above. If slide 2 has a label and 3 and 4 have none, 4 asks 3 and 3 asks 2; slide 0 ends the
  // search.
  if (Border && Index > 0 && !allEmpty && (!IsTitleLevel(p) || IsTypeEmpty(p))) {
    GetColors(BKColor, TxtColor, Index - 1, false, true, Border);
    return;
  }
  std::unique_ptr<TzvLabelInfo> label;
  if (!IsTitleLevel(p) || allEmpty) {
    label = GetEmptyLabelInfo();
  } else {
    const TaeRawParagraph& para = TextData().Paragraph(p);
    // A title that is not a known song label falls back to the general slide label.
    label = GetSongLabelInfo(para.Text(), para.ReadParagraphAttributes().TemplateStyle(), true);
    if (!label) label = GetSlideLabelInfo();
  }
  const int ic = ThemeColors().InterfaceColor() == icDark ? kDarkInterface : kLightInterface;
  BKColor = label ? label->BKColor(ic) : clNone;
  TxtColor = label ? label->TXColor(ic) : OutlineThemeColor(&ThxThemeColorItem::WindowText);
}

void ThxOutlineEdit::GetColors(TColor& BKColor, TColor& TxtColor, int Index, bool Hinted, bool Titles,
                               bool Border) {
  if (Titles) {
    // A paint pass asks for every slide's label, and a slide without one
    // looks at the slides above it: the pass keeps the answers.
    TSlideStartScope::TLabelColors* known = nullptr;
    // The scope exists only during a paint pass; outside one, every call works the colours out
    // anew. Border is part of the key because only border colours are inherited from the slide
    // above.
    if (FSlideScope && Index >= 0 && Index < static_cast<int>(FSlideScope->FLabels[Border].size()))
      known = &FSlideScope->FLabels[Border][static_cast<size_t>(Index)];
    if (known && known->Known) {
      BKColor = known->BK;
      TxtColor = known->TX;
      return;
    }
    LabelColors(BKColor, TxtColor, Index, Border);
    if (known) *known = {true, BKColor, TxtColor};
    return;
  }
  const bool selector = SelectorMode();
  const bool dropTarget = Index != -1 && Index == FDragHightlightIndex;
  const bool painted = GetPaintSelected(Index);
  // A drop target looks like a selected slide in a focused editor, whether or not the editor has
  // the focus.
  if (dropTarget || (painted && Focused())) {
    BKColor = OutlineThemeColor(selector ? &ThxThemeColorItem::SelectorSelection : &ThxThemeColorItem::Selector);
    TxtColor = OutlineThemeColor(selector ? &ThxThemeColorItem::SelectorSelectionTextColor
                                          : &ThxThemeColorItem::WindowText);
  } else if (painted) {
    BKColor = OutlineThemeColor(selector ? &ThxThemeColorItem::SelectorSelectionInActive
                                         : &ThxThemeColorItem::Selector);
    TxtColor = OutlineThemeColor(selector ? &ThxThemeColorItem::SelectorSelectionTextInActive
                                          : &ThxThemeColorItem::WindowText);
  } else {
    BKColor = OutlineThemeColor(&ThxThemeColorItem::Selector);
    TxtColor = OutlineThemeColor(&ThxThemeColorItem::WindowText);
  }
  // Hints are mixed with their background to stand back from real text, so this must follow the
  // choice of both colours.
  if (Hinted) TxtColor = BlendColors(BKColor, TxtColor, selector ? 128 : 63);
}

// ---- drawing ---------------------------------------------------------------------

void ThxOutlineEdit::DrawHighlightShading(ThxCanvas& Canvas, int Left, int Right, int FirstLine, int LastLine,
                                          int LastParaLine, TColor HighlightColor, TColor TitleHighlightColor) {
  Canvas.Brush.Style = bsSolid;
  // The line arguments are pixel positions, and equal positions switch a band off. With FirstLine
  // 20, LastParaLine 35 and LastLine 80, the title band runs from 17 to 36, the body from there to
  // 83, and the border lines lie at 16 and 83.
  int top = FirstLine - 3;
  if (LastParaLine != FirstLine && TitleHighlightColor != clNone) {
    Canvas.Brush.Color = TitleHighlightColor;
    Canvas.FillRect(TRect(Left, FirstLine - 3, Right, LastParaLine + 1));
    top = LastParaLine + 1;
  }
  if (LastLine != FirstLine && HighlightColor != clNone) {
    Canvas.Brush.Color = HighlightColor;
    Canvas.FillRect(TRect(Left, top, Right, LastLine + 3));
    const TColor line = OutlineThemeColor(SelectorMode() ? &ThxThemeColorItem::WindowFrame
                                                         : &ThxThemeColorItem::SelectorLineColor);
    DrawBorder(Canvas, Left, Right, FirstLine - 4, line);
    DrawBorder(Canvas, Left, Right, LastLine + 3, line);
  }
}

void ThxOutlineEdit::DrawBorder(ThxCanvas& Canvas, int Left, int Right, int Line, TColor Color) {
  Canvas.Pen.Color = Color;
  Canvas.Pen.Style = psSolid;
  Canvas.Pen.Width = 1;
  Canvas.MoveTo(Left, Line);
  Canvas.LineTo(Right, Line);
}

void ThxOutlineEdit::PaintOutlineBackground(ThxCanvas& Canvas, const TPoint& RenderOffset) {
  if (!FPresentation) return;
  // Lives for the whole pass and lets the colour queries below share their answers.
  TSlideStartScope slides(*this);
  const int w = RealClientWidth();
  const int r = w - FRightLineBorder - 2;
  // Turns the selected number, which starts at 1, into an index; 0 becomes -1, which stands for no
  // slide. It must precede the first GetColors call.
  FLastSlideIndex = FSelectedIndex - 1;
  int first = 0, last = 0, lastPara = 0;
  TColor bk = clNone, txt = clNone;
  // The drop target is drawn by itself, even when the outline and the presentation are out of
  // step, and is skipped in the loop below.
  if (FDragHightlightIndex != -1) {
    GetColors(bk, txt, FDragHightlightIndex, true, false, false);
    GetSlideLineRange(FDragHightlightIndex, first, last, lastPara);
    DrawHighlightShading(Canvas, 0, r, first, last, first, bk, clNone);
  }
  const int count = SlideCount();
  // Only the slides that reach into the painted rectangle.
  const TRect clip = Canvas.ClipRect();
  const int firstSlide = FirstSlideReaching(clip.Top);
  // Bars and selection bands are drawn only while the outline matches the presentation, by
  // revision or at least by number of slides.
  if (FPresentation->ThumbDesiredRev() == FLastPresRevision || count == FPresentation->SlideCount()) {
    int above = -1;
    // The first visible slide may continue the label of the one above, so that slide's lower edge
    // is needed although it is not painted.
    if (firstSlide > 0) {
      GetSlideLineRange(firstSlide - 1, first, last, lastPara);
      above = last + 2;
    }
    for (int p = std::max(0, firstSlide); p < count; ++p) {
      const bool continued = IsLabelContinued(p);
      GetSlideLineRange(p, first, last, lastPara);
      if (first - 4 > clip.Bottom) break;
      if (GetPaintSelected(p) && p != FDragHightlightIndex) {
        GetColors(bk, txt, p, true, false, false);
        DrawHighlightShading(Canvas, 0, r, first, last, first, bk, clNone);
      }
      // A continued slide's bar starts where the last one ended, so the bar runs on without a gap.
      // If the slide above ends at 100, the bar starts at 102 and not three pixels above the
      // slide's own first line.
      first = continued ? above : first - 3;
      above = last + 2;
      last = above;
      TColor bar = clNone;
      GetColors(bar, txt, p, false, true, true);
      if (bar == clNone) bar = SystemColor(COLOR_WINDOWFRAME);
      Canvas.Brush.Style = bsSolid;
      Canvas.Brush.Color = bar;
      Canvas.FillRect(TRect(r, first, r + 1, last));
      if (!continued) DrawBorder(Canvas, 0, r + 1, first, bar);
      // The closing line is left out between slides that share a label, just as the opening line
      // is.
      if (p == count - 1 || !IsLabelContinued(p + 1)) DrawBorder(Canvas, 0, r + 1, last, bar);
    }
  }
  // Bands behind the title lines.
  const TaeTextData& data = TextData();
  const bool selector = SelectorMode();
  const std::u16string* lastUID = nullptr;
  for (int i = std::max(0, GetSlideParaIndex(std::max(0, firstSlide))); i < data.ParagraphCount(); ++i) {
    const TaeRawParagraph& para = data.Paragraph(i);
    // The uid of the last visible paragraph limits the loop to one title band per slide. The
    // pointer stays good because painting does not change the text.
    if (para.OutlineHidden() || (lastUID && para.UID() == *lastUID)) continue;
    lastUID = &para.UID();
    const int index = SlideIndexOfParagraph(i);
    if (GetParaYPos(i) - 4 > clip.Bottom) break;
    // An empty title normally gets no band, which leaves room for its hint. The selector shows no
    // hints, so there it gets one unless its slide or the drop target is painted as selected.
    if (!IsTypeEmpty(i) ||
        (selector && !GetPaintSelected(index) && !GetPaintSelected(FDragHightlightIndex))) {
      GetSlideLineRange(index, first, last, lastPara);
      GetColors(bk, txt, index, false, true, false);
      DrawHighlightShading(Canvas, 0, r, first, first, lastPara, clNone, bk);
    }
  }
  if (!selector) PaintHints(Canvas, RenderOffset, std::max(0, GetSlideParaIndex(std::max(0, firstSlide))), clip.Bottom);
}

int ThxOutlineEdit::FirstSlideReaching(int Y) {
  // Slides lie in order: the first whose band (to three pixels below its
  // last line) reaches down to Y.
  int low = 0, high = SlideCount();
  // A binary search. With last lines at 50, 100 and 150 and Y at 104, slide 1 reaches only to 103,
  // so the answer is 2. If no slide reaches Y, the result is the slide count, and the caller's
  // loop does not run.
  while (low < high) {
    const int mid = (low + high) / 2;
    int first = 0, last = 0, lastPara = 0;
    GetSlideLineRange(mid, first, last, lastPara);
    if (last + 3 < Y)
      low = mid + 1;
    else
      high = mid;
  }
  return low;
}

void ThxOutlineEdit::PaintHints(ThxCanvas& Canvas, const TPoint& RenderOffset, int FromPara, int Bottom) {
  TaeTextFormatterWin& f = TextFormatter();
  // Hints take their position from formatted items, and an unformatted text has none to offer.
  if (!f.Formatted()) return;
  const TaeTextData& data = TextData();
  // Groups the items by paragraph once, which saves a search through all of them for each empty
  // line.
  std::unordered_map<int, std::vector<IaeFormattedItem*>> items;
  for (const IaeFormattedItemPtr& item : f.GetAllFormattedItems())
    if (item && item->GetParagraphIndex() >= FromPara) items[item->GetParagraphIndex()].push_back(item.get());
  TaeInputManager& input = InputManager();
  int selStart = 0, selLength = 0;
  input.GetSelection(selStart, selLength);
  const int caretPara = input.CaretValid() ? input.CaretParagraphIndex() : -1;
  const TFont saved = Canvas.Font;
  for (int i = FromPara; i < data.ParagraphCount(); ++i) {
    const TaeRawParagraph& para = data.Paragraph(i);
    if (para.OutlineHidden() || !para.EmptyParagraph()) continue;
    if (GetParaYPos(i) > Bottom) break;
    const std::u16string hint = GetHintTextForParagraphIndex(i, false);
    auto found = items.find(i);
    if (hint.empty() || found == items.end() || found->second.empty()) continue;
    IaeFormattedItem& first = *found->second.front();
    const int a = first.GetOffsetInText();
    const int b = a + static_cast<int>(first.GetText().size()) - 1;
    // The end of the range is exclusive: a selection from 10 with length 5 covers 10 to 14. A line
    // touched by the selection shows no hint, as it would clash with the highlight.
    auto inside = [&](int Offset) { return selLength > 0 && Offset >= selStart && Offset < selStart + selLength; };
    if (inside(a) || inside(b)) continue;
    TColor bk = clNone, txt = clNone;
    GetColors(bk, txt, SlideIndexOfParagraph(i), true, false, false);
    // A clear brush lets the band behind the hint show through the text.
    Canvas.Brush.Style = bsClear;
    Canvas.Font = saved;
    Canvas.Font.Name = FTextAttributes->Font();
    Canvas.Font.Height = -TextHeight();
    Canvas.Font.Color = txt;
    Canvas.Font.Style = static_cast<TFontStyles>((IsTitleLevel(i) ? fsBold : 0) | fsItalic);
    const int x = static_cast<int>(std::nearbyint(first.GetLeft())) + RenderOffset.X;
    const int y = static_cast<int>(std::nearbyint(first.GetTop())) + RenderOffset.Y;
    Canvas.TextOut(x, y, hint);
    // Off the caret's line, the line's own items are drawn as well, in the hint's colour but
    // without italics.
    if (i != caretPara) {
      Canvas.Font.Style = static_cast<TFontStyles>(IsTitleLevel(i) ? fsBold : 0);
      for (IaeFormattedItem* item : found->second)
        Canvas.TextOut(static_cast<int>(std::nearbyint(item->GetLeft())) + RenderOffset.X,
                       static_cast<int>(std::nearbyint(item->GetTop())) + RenderOffset.Y, item->GetText());
    }
  }
  // Font and brush go back to what the rest of the painting expects.
  Canvas.Font = saved;
  Canvas.Brush.Style = bsSolid;
}

}  // namespace zv
