/*
 * Draws, measures and edits the leaf cells of a selector's item view: text, pictures, framed
 * panels with a shadow, and buttons. Painting comes in passes, with panel shadows in pass 0 and
 * text, pictures, fills and buttons in pass 1, and each cell reads its value from the data set the
 * view currently holds. For rows of varying height, CalcVarDims first records per row how a text
 * breaks, and UpdateVarHeight later turns that record into pixels for the cell's present width.
 * Editing lays the row out, loads it into a data set of its own, and writes it back through the
 * data source. Row indexes are 1-based, while the per-row lists are 0-based.
 */
#include <algorithm>
#include <cmath>
#include <optional>

#include "HX.Bitmap.VCL.h"
#include "HX.BitmapFieldImage.h"
#include "HX.Colors.h"
#include "HX.DataSet.h"
#include "HX.DateFormat.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HX.ThumbnailCache.h"
#include "HX.WordWrapUtils.VCL.h"
#include "HXctrl.BaseSelector.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.PopupEdit.VCL.h"
#include "HXctrl.SelectorLayout.h"
#include "HXctrl.SelectorViews.h"

namespace zv {

namespace {

// The pixels a word broken over lines costs on each line it continues on.
constexpr int kBrokenWordExtra = 5;

bool ContainsCRLF(const std::u16string& Text) { return Text.find(u"\r\n") != std::u16string::npos; }

// The number with as many decimals as the pattern has after its point, and
// thousands separators when it has a comma.
std::u16string FormatNumber(const std::u16string& Pattern, double Value) {
  // Decimals are the unbroken run of 0 and # after the first point, so "#,##0.00" gives 2. With it
  // -1234.5 scales to -123450; the magnitude splits into 1234 and 50 and comes out as "-1,234.50".
  const size_t dot = Pattern.find(u'.');
  int decimals = 0;
  if (dot != std::u16string::npos)
    for (size_t i = dot + 1; i < Pattern.size() && (Pattern[i] == u'0' || Pattern[i] == u'#'); ++i) ++decimals;
  const double scale = std::pow(10.0, decimals);
  // Rounding happens once, before the split, so a carry reaches the whole part: 1.999 with two
  // decimals becomes 200 and prints as "2.00". The sign is taken from the rounded number, so
  // -0.001 prints as "0.00" without a minus.
  const int64_t scaled = Round(Value * scale);
  const bool negative = scaled < 0;
  const uint64_t mag = uint64_t(negative ? -scaled : scaled);
  std::u16string whole = Utf8ToUtf16(std::to_string(mag / uint64_t(scale)));
  // Commas go in from the right, so an insertion doesn't move the places still to come. Stopping
  // at i > 0 keeps a comma off the front: "123456" gets one at 3 and ends there.
  if (Pattern.find(u',') != std::u16string::npos)
    for (int i = int(whole.size()) - 3; i > 0; i -= 3) whole.insert(size_t(i), u",");
  std::u16string text = (negative ? u"-" : u"") + whole;
  if (decimals > 0) {
    std::string frac = std::to_string(mag % uint64_t(scale));
    // The remainder loses its leading zeros and has to be padded back: 5.07 scales to 507, 507 %
    // 100 is 7, and the text needs "07". The remainder is below the scale, so the pad count can't
    // go negative.
    frac.insert(0, size_t(decimals) - frac.size(), '0');
    text += u"." + Utf8ToUtf16(frac);
  }
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------
// Text cells

ThxSelectorTextCell::ThxSelectorTextCell(ThxSelectorContainer* Parent, const std::u16string& Name)
    : ThxSelectorCell(Parent, Name) {
  // One line of text is the least height a cell reports. The field is set directly, so no
  // realignment is requested from here.
  if (ThxBaseSelector* s = Selector()) FMinHeight = s->DefaultHeight();
}

// Setters for looks: an unchanged value does nothing, a changed one asks for a repaint but not for
// a new layout.
#define HX_INVALIDATE_SETTER(Name, Type)                  \
  void ThxSelectorTextCell::Set##Name(Type Value) {       \
    if (F##Name == Value) return;                         \
    F##Name = Value;                                      \
    Invalidate();                                         \
  }
HX_INVALIDATE_SETTER(TextColor, TColor)
HX_INVALIDATE_SETTER(SelectionTextColor, TColor)
HX_INVALIDATE_SETTER(SelectionTextColorInActive, TColor)
HX_INVALIDATE_SETTER(ShadowColor, TColor)
HX_INVALIDATE_SETTER(EmptyText, const std::u16string&)
HX_INVALIDATE_SETTER(FontStyle, TFontStyles)
#undef HX_INVALIDATE_SETTER

void ThxSelectorTextCell::SetShadowOffset(TPoint Value) {
  if (FShadowOffset.X == Value.X && FShadowOffset.Y == Value.Y) return;
  FShadowOffset = Value;
  Invalidate();
}

// Stores the colour without a repaint and reports whether it changed, which leaves the caller to
// decide on invalidating. SetFontStyleLow works the same way.
bool ThxSelectorTextCell::SetTextColorLow(TColor Value) {
  const bool changed = FTextColor != Value;
  FTextColor = Value;
  return changed;
}

bool ThxSelectorTextCell::SetFontStyleLow(TFontStyles Value) {
  const bool changed = FFontStyle != Value;
  FFontStyle = Value;
  return changed;
}

// Wrapping implies a variable height, and this setter and SetUseVarHeight keep that rule between
// them. Turning wrapping off also ends the variable height and drops the last computed VarHeight,
// so CalcSize falls back to the minimum height.
void ThxSelectorTextCell::SetWordWrap(bool Value) {
  FWordWrap = Value;
  FUseVarHeight = Value;
  if (!Value) VarHeight = 0;
}

// A variable height without wrapping is allowed: the cell then grows with the line breaks in the
// text itself. Switching it off has to switch wrapping off too, since a wrapped cell needs the
// height.
void ThxSelectorTextCell::SetUseVarHeight(bool Value) {
  FUseVarHeight = Value;
  if (!Value) FWordWrap = false;
}

void ThxSelectorTextCell::ChangeScale(int M, int D) {
  ThxSelectorContainer::ChangeScale(M, D);
  // The product is taken in 64 bits and half the divisor is added for rounding: an offset of 3
  // going from 96 to 144 gives (432 + 48) / 96 = 5. A zero divisor leaves the offset alone.
  if (D != 0) TextSizeOffset = int((int64_t(TextSizeOffset) * M + D / 2) / D);
}

// Space kept free left and right of the text, 3 pixels unscaled. Scaled values are truncated, so
// at 1.5 this gives 4 and InsetV gives 3.
int ThxSelectorTextCell::InsetH() const {
  ThxBaseSelector* s = Selector();
  return s && s->ScaledPercent() != 1.0 ? int(std::trunc(s->ScaledPercent() * 3)) : 3;
}

int ThxSelectorTextCell::InsetV() const {
  ThxBaseSelector* s = Selector();
  return s && s->ScaledPercent() != 1.0 ? int(std::trunc(s->ScaledPercent() * 2)) : 2;
}

// Static text wins over the field and is returned without the suffix, as is the empty result for a
// missing field. A field that is found gets the suffix even when its value is empty, and then
// Paint no longer sees an empty text to replace with the placeholder.
std::u16string ThxSelectorTextCell::GetText(ThxDataSet* DataSet) const {
  if (!StaticText.empty()) return StaticText;
  ThxField* field = DataSet ? DataSet->FindField(FieldName()) : nullptr;
  if (!field) return std::u16string();
  std::u16string text;
  // A handler replaces the formatting by type entirely: it starts from the field's plain text, and
  // FormatStr isn't consulted.
  if (OnFormatText) {
    text = field->AsString();
    OnFormatText(const_cast<ThxSelectorTextCell*>(this), field, text);
  } else {
    switch (field->FieldType()) {
      case dtInt:
      case dtInt64:
      case dtNumeric:
        text = FormatStr.empty() ? field->AsString()
                                 : FormatNumber(FormatStr, field->IsNull() ? 0.0 : field->AsDouble());
        break;
      case dtDateTime:
        text = FormatDateTimeText(FormatStr.empty() ? std::u16string_view(u"mm/dd/yy hh:mm am/pm")
                                                    : std::u16string_view(FormatStr),
                                  field->AsDateTime(), InvariantFormatSettings());
        break;
      default:
        text = field->AsString();
        break;
    }
  }
  return text + Sufix;
}

// Draws one block of text, with its shadow underneath when a shadow colour is set. DT_NOPREFIX
// keeps an ampersand in the data from being read as an accelerator mark.
void ThxSelectorTextCell::DrawCellText(ThxCanvas& Canvas, const TRect& Rect, const std::u16string& Text) {
  uint32_t flags = DT_NOPREFIX;
  flags |= Alignment == taRightJustify ? DT_RIGHT : Alignment == taCenter ? DT_CENTER : DT_LEFT;
  flags |= FAlignVert == taAlignTop ? DT_TOP : FAlignVert == taAlignBottom ? DT_BOTTOM : DT_VCENTER;
  if (!ContainsCRLF(Text)) flags |= DT_END_ELLIPSIS;
  // DT_VCENTER and DT_BOTTOM take effect only together with DT_SINGLELINE, so only top-aligned
  // text can break over several lines here.
  flags |= FAlignVert == taAlignTop ? DT_WORDBREAK : DT_SINGLELINE;
  TRect r = Rect;
  if (FShadowColor != clNone) {
    const TColor saved = Canvas.Font.Color;
    Canvas.Font.Color = FShadowColor;
    TRect shadow(r.Left + FShadowOffset.X, r.Top + FShadowOffset.Y, r.Right + FShadowOffset.X,
                 r.Bottom + FShadowOffset.Y);
    Canvas.DrawText(Text, shadow, flags);
    Canvas.Font.Color = saved;
  }
  Canvas.DrawText(Text, r, flags);
}

std::vector<std::u16string> ThxSelectorTextCell::SplitLines(const TFont& Font, const std::u16string& Text,
                                                              int TextWidth) const {
  // Without wrapping only the breaks already in the text count. With it, breaks are added for the
  // given width first, and the result is split in the same way.
  if (!FWordWrap) return zv::SplitLines(Text);
  std::u16string wrapped;
  WrapTextToWidthVCL(Text, Font, TextWidth, wrapped);
  return zv::SplitLines(wrapped);
}

// The base call paints background and children first, so the text lands on top. PaintChildren of
// the parent resets the canvas font before each child, and that font is the base for the changes
// made here.
void ThxSelectorTextCell::Paint(ThxCanvas& Canvas, int Index, const TRect& ParentRect, bool Highlighted,
                                bool Focused, int Pass) {
  ThxSelectorContainer::Paint(Canvas, Index, ParentRect, Highlighted, Focused, Pass);
  if (Pass != 1 || !IsShowing()) return;
  ThxSelectorLayout* l = Layout();
  ThxBaseSelector* s = Selector();
  if (!l || !s) return;
  TColor color;
  // A cell with its own fill covers the row's highlight, so it keeps its normal text colour even
  // when highlighted. clDefault in any of the three colours hands the choice to the layout.
  if (!Highlighted || FillColor != clNone)
    color = FTextColor == clDefault ? l->TextColor() : FTextColor;
  else if (Focused)
    color = FSelectionTextColor == clDefault ? l->SelectionTextColor() : FSelectionTextColor;
  else
    color = FSelectionTextColorInActive == clDefault ? l->SelectionTextColorInActive() : FSelectionTextColorInActive;
  const TFont savedFont = Canvas.Font;
  const TBrushStyle savedBrush = Canvas.Brush.Style;
  Canvas.Font.Color = color;
  Canvas.Font.Style = FFontStyle;
  Canvas.Brush.Style = bsClear;
  // Heights are negative (character height): a smaller font is nearer zero.
  if (TextSizeOffset != 0)
    Canvas.Font.Height += Canvas.Font.Height < 0 ? TextSizeOffset : -TextSizeOffset;
  const int h = InsetH(), v = InsetV();
  const TRect cell = RectIn(ParentRect);
  const TRect p = ClientPadding();
  const TRect textRect(cell.Left + p.Left + h, cell.Top + p.Top + v, cell.Right - p.Right - h,
                       cell.Bottom - p.Bottom - v);
  ThxSelectorView* view = View();
  std::u16string text = GetText(view ? view->DataSet() : nullptr);
  // The placeholder is drawn in italics, its colour blended about halfway with the layout's
  // background. The font is changed before the lines are split, so wrapping sees the italic style.
  if (text.empty() && !FEmptyText.empty()) {
    text = FEmptyText;
    Canvas.Font.Style |= fsItalic;
    Canvas.Font.Color = BlendColors(l->BKDstColor(), Canvas.Font.Color, 128);
  }
  if (!FUseVarHeight) {
    DrawCellText(Canvas, textRect, text);
  } else {
    // Lines are spaced by the default height less both vertical insets, the same step
    // UpdateVarHeight counts with. With a default height of 17 and insets of 2 they stand 13
    // apart, each in a rectangle 15 high.
    const int step = s->DefaultHeight() - 2 * v;
    const auto lines = SplitLines(Canvas.Font, text, FWidth - p.Left - p.Right - 2 * h);
    for (size_t k = 0; k < lines.size(); ++k) {
      const int top = textRect.Top + int(k) * step;
      DrawCellText(Canvas, TRect(textRect.Left, top, textRect.Right, top + s->DefaultHeight() - v), lines[k]);
    }
  }
  Canvas.Font = savedFont;
  Canvas.Brush.Style = savedBrush;
}

TFont ThxSelectorTextCell::MeasureFont() const {
  ThxBaseSelector* s = Selector();
  TFont font = s ? s->Font() : TFont();
  font.Style = FFontStyle;
  return font;
}

// Measures one row into the per-row lists. Index -1 starts over: it clears the lists and the
// collected width, which otherwise only grows from row to row. What is kept for wrapped text is
// its word widths and not a line count, so a new cell width needs no second measuring.
void ThxSelectorTextCell::CalcVarDims(int Index) {
  if (Index == -1) {
    VarWidth = VarHeight = 0;
    WordWrapList.clear();
    LineCountList.clear();
    return;
  }
  ThxBaseSelector* s = Selector();
  ThxDataSourceSelector* source = s ? s->DataSource() : nullptr;
  if (!source || !(FUseVarHeight || FUseVarWidth) || Index < 1) return;
  // An index past the count still gets its entry, so nothing writes past
  // the lists.
  const size_t count = size_t(std::max(source->RecordCount(), Index));
  if (FWordWrap) {
    if (WordWrapList.size() < count) WordWrapList.resize(count);
  } else if (FUseVarHeight) {
    LineCountList.resize(count, 0);
  }
  ThxSelectorView* view = View();
  ThxDataSet* data = view ? view->DataSet() : nullptr;
  ThxDataSet temp;
  // With no current data set in the view, the row is fetched into a temporary one, which must
  // outlive the GetText call below.
  if (!data) {
    if (!source->GetVarRowData(Index, temp) && FWordWrap) {
      // The data source measured the row itself.
      source->GetWordWrapData(Index - 1, WordWrapList[size_t(Index - 1)]);
      return;
    }
    data = &temp;
  }
  const std::u16string text = GetText(data);
  const TFont font = MeasureFont();
  // Stays 0 for wrapped text, so a wrapping cell doesn't widen VarWidth.
  int32_t w = 0;
  if (FWordWrap) {
    GetWordWidthCodesVCL(text, font, WordWrapList[size_t(Index - 1)]);
  } else if (FUseVarHeight) {
    int32_t lines = 0;
    GetTextLineCountAndWidthVCL(text, font, lines, w);
    LineCountList[size_t(Index - 1)] = lines;
  } else {
    // Only the width varies: as wide as the window draws the text.
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    ThxCanvas canvas(image);
    canvas.Font = font;
    w = canvas.TextWidth(text) + int(std::trunc(s->ScaledPercent() * 6));
  }
  if (FUseVarWidth) VarWidth = std::max(VarWidth, int(w));
}

// Turns the recorded breaks of a row into VarHeight and tells PrepareItem whether a new layout is
// due. A row with no record yields 0, and the minimum height then applies.
bool ThxSelectorTextCell::UpdateVarHeight(int Index) {
  int value = 0;
  ThxBaseSelector* s = Selector();
  ThxSelectorLayout* l = Layout();
  ThxDataSourceSelector* source = s ? s->DataSource() : nullptr;
  if (FUseVarHeight && s && l && Index >= 1) {
    const bool scaled = s->ScaledPercent() != 1.0;
    const int m = scaled ? int(std::trunc(s->ScaledPercent() * 6)) : 6;
    const int v = scaled ? int(std::trunc(s->ScaledPercent() * 2)) : 2;
    const TRect p = ClientPadding();
    // Wrapped rows are counted against the width left after padding and insets, so FWidth must
    // already hold the width the cell will be painted with.
    const int lineWidth = FWidth - p.Left - p.Right - m;
    std::optional<int> n;
    if (!FWordWrap) {
      if (size_t(Index) <= LineCountList.size()) n = LineCountList[size_t(Index - 1)];
    } else if (l->AutoVarDims) {
      if (size_t(Index) <= WordWrapList.size())
        n = CountWrappedLinesInt(WordWrapList[size_t(Index - 1)], lineWidth, kBrokenWordExtra);
    } else if (source) {
      ThxWordWidthCodes codes;
      source->GetWordWrapData(Index - 1, codes);
      n = CountWrappedLinesInt(codes, lineWidth, kBrokenWordExtra);
    }
    // With a default height of 17 and insets of 2, one line gives 4 + 13 = 17, the plain row
    // height, and three lines give 4 + 39 = 43.
    if (n) value = 2 * v + *n * (s->DefaultHeight() - 2 * v);
  }
  const bool changed = value != VarHeight;
  VarHeight = value;
  return changed;
}

void ThxSelectorTextCell::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // The comparison has to come before the base call, which overwrites FWidth. A new width can
  // change where lines break, so the view is told that its row heights are out of date.
  if (AWidth != FWidth && FUseVarHeight)
    if (ThxSelectorView* v = View()) v->WantNewVarHeights = true;
  ThxSelectorContainer::SetBounds(ALeft, ATop, AWidth, AHeight);
}

// Edits the field in a popup placed over the cell and returns true only after the data source has
// accepted the row. Cancelling, or leaving a Required cell empty, ends the edit without saving.
bool ThxSelectorTextCell::DoEditData(int Index) {
  ThxBaseSelector* s = Selector();
  ThxSelectorView* view = View();
  ThxSelectorLayout* l = Layout();
  ThxDataSourceSelector* source = s ? s->DataSource() : nullptr;
  if (!s || !view || !l || !source) return false;
  // The view's bounds are shared by all rows and hold those of the row laid out last, so this row
  // has to be laid out before its rectangle is asked for.
  view->PrepareItem(Index);
  TRect r = GetClientRect(Index);
  const int h = InsetH();
  int v = InsetV();
  const TRect p = ClientPadding();
  // Negative top padding moves the whole editor up, since it can't be expressed as a margin;
  // positive padding goes into the text margin instead.
  if (p.Top < 0) {
    r.Top += p.Top;
    r.Bottom += p.Top;
  } else {
    v += p.Top;
  }
  r.Right = std::min(r.Right, s->ClientWidth() - l->VScrollBarSize());
  r.Bottom -= 1;
  const int dx = s->Left(), dy = s->Top();
  // The editor is a child of the selector's parent, so the rectangle moves from the selector's
  // coordinates to the parent's.
  r = TRect(r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy);

  ThxDataSet data;
  if (!source->PrepareRowData(Index, {FieldName()}, data)) {
    // The row could not be loaded. The reload is posted, not run here, so this call can return
    // first.
    s->PostMessage(WM_SELECTOR_RELOAD, 0, 0);
    return false;
  }
  ThxField* field = data.FindField(FieldName());
  ThxField* rowid = data.FindField(u"rowid");
  if (!field) return false;
  const int64_t rowID = rowid ? rowid->AsInt64() : 0;
  std::u16string shown = field->AsString();

  auto edit = std::make_unique<ThxPopupEdit>(s->Owner(), r);
  edit->SetParent(s->Parent());
  edit->SetTextMargins(h + p.Left, v);
  // Clears the popup flag on every way out, exceptions included. Being declared after the editor,
  // it is destroyed first, so the flag is already off when the editor goes.
  struct TClear {
    ThxBaseSelector* S;
    ~TClear() { S->SetInPopupEdit(false); }
  } clear{s};
  bool result = false;
  for (;;) {
    edit->SetText(shown);
    s->SetInPopupEdit(true);
    if (edit->ShowModal() != mrOk) break;
    // Trailing blanks are dropped before the Required test, so an entry of spaces counts as empty.
    std::u16string text = TrimRight(edit->Text());
    if (text.empty() && Required) break;
    field->SetAsString(text);
    if (source->UpdateRowData(data, rowID)) {
      result = true;
      break;
    }
    // A failed save opens the editor again with what the user typed.
    shown = text;
  }
  return result;
}

// ---------------------------------------------------------------------------
// Image cells

bool ThxSelectorImageCell::ThumbnailExistsInCache(int64_t Revision, int64_t RowID) const {
  ThxSelectorLayout* l = Layout();
  if (!CacheImage || !l) return false;
  return l->ThumbnailCache().ThumbnailExistsInCache(RowID, FieldName(), Revision, TPoint{FWidth, FHeight});
}

namespace {

// Decimal digits to which the picture's and the cell's ratios are compared.
constexpr int kImageFitDigits = 2;

bool IsImageField(const ThxField& Field) {
  const ThxFieldType t = Field.FieldType();
  return t == dtJPEG || t == dtBMP || t == dtPNG || t == dtIMG;
}

// The row's own fitting; a value outside the known modes fits as auto.
TAspectRatio RowAspect(const ThxDataSet& Data) {
  const ThxField* f = Data.FindField(u"$aspect_ratio");
  if (!f || f->IsNull()) return arAuto;
  const uint8_t v = f->AsByte();
  return v <= arZoom ? TAspectRatio(v) : arAuto;
}

// The field's picture, null for a null or non-picture field (asking an
// empty field for its picture would make one).
ThxBitmap* FieldPicture(ThxField* Field) {
  if (!Field || !IsImageField(*Field) || Field->IsNull()) return nullptr;
  ThxBitmap* b = BitmapOfFieldImage(Field->GetBitmap());
  return b && !b->IsEmpty() ? b : nullptr;
}

}  // namespace

// Takes the picture from the cache or the field, fits it into the cell, resamples it if the size
// differs, and keeps the result when caching applies. The order matters: the cache is tried first
// because the field may be absent on a hit.
void ThxSelectorImageCell::PaintSelf(ThxCanvas& Canvas, int Index, const TRect& Rect, bool Highlighted,
                                     bool Focused, int Pass) {
  ThxSelectorCell::PaintSelf(Canvas, Index, Rect, Highlighted, Focused, Pass);
  if (Pass != 1 || !IsShowing()) return;
  ThxSelectorView* view = View();
  ThxDataSet* data = view ? view->DataSet() : nullptr;
  if (!data) return;
  ThxBaseSelector* s = Selector();
  ThxDataSourceSelector* source = s ? s->DataSource() : nullptr;
  ThxSelectorLayout* l = Layout();

  // The cache is keyed by the cell's size, not the picture's fitted size.
  const TPoint cellSize{FWidth, FHeight};
  ThxField* revField = CacheImage && l && source ? data->FindField(u"$cache_rev_" + FieldName()) : nullptr;
  ThxThumbnailCache* cache = revField ? &l->ThumbnailCache() : nullptr;
  int64_t rowID = 0, rev = 0;
  ThxBitmap cached;
  bool hit = false, store = false;
  if (cache) {
    rowID = source->GetRowID(Index);
    // A null revision means nothing may be kept for this row: the old thumbnail is dropped, and
    // with store left false the picture is drawn without being cached.
    if (revField->IsNull()) {
      cache->RemoveThumbnailInCache(rowID, FieldName(), cellSize);
    } else {
      rev = revField->AsInt64();
      hit = cache->FindThumbnailInCache(rowID, FieldName(), rev, cellSize, cached) && !cached.IsEmpty();
      store = !hit;
    }
  }

  ThxField* field = data->FindField(FieldName());
  if (!field && !hit) return;
  ThxBitmap* picture = FieldPicture(field);
  ThxBitmap* bitmap = hit ? &cached : picture;
  if (!bitmap) return;
  // The fit is taken from the full picture when there is one, because a thumbnail's proportions
  // are already rounded to whole pixels.
  const ThxBitmap& sized = picture ? *picture : cached;

  const TAspectRatio aspect = RowAspect(*data);
  TRect target;
  FitRectAspect(Rect, sized.Width(), sized.Height(), target, kImageFitDigits, aspect);
  if (target.Width() <= 0 || target.Height() <= 0) return;

  std::unique_ptr<ThxBitmap> thumb;
  if (bitmap->Width() != target.Width() || bitmap->Height() != target.Height()) {
    // A cached picture of another size is remade from the field's, which
    // is then worth keeping; without one the cached picture is scaled and
    // the cache keeps what it had.
    if (bitmap == &cached && picture) {
      bitmap = picture;
      store = true;
    } else if (bitmap == &cached) {
      store = false;
    }
    const ThxResampleQuality quality =
        s && s->InQuickPaint() ? ThxResampleQuality::rqLow : ThxResampleQuality::rqHigh;
    thumb = bitmap->CreateThumbnail(target.Width(), target.Height(), quality);
    if (!thumb || thumb->IsEmpty()) return;
    bitmap = thumb.get();
  }
  // Runs after resampling, so the cache receives the bitmap at the size it is drawn. A picture
  // that already fits is stored as it is.
  if (store && cache) cache->AddOrUpdateThumbnailInCache(rowID, FieldName(), rev, cellSize, *bitmap);

  TVCLBitmap shown;
  SaveToVCLBitmap(*bitmap, shown);
  // A zoomed picture may reach past the cell, so it is clipped; the saved canvas state removes the
  // clip again for the cells painted next.
  if (aspect == arZoom) {
    // Only the part over the cell shows.
    const int saved = Canvas.SaveDC();
    Canvas.IntersectClipRect(Rect);
    Canvas.Draw(target.Left, target.Top, shown);
    Canvas.RestoreDC(saved);
    return;
  }
  // In these two modes the picture may leave part of the cell uncovered, and that part is painted
  // black unless the cell is transparent.
  if (!Transparent && (aspect == arAuto || aspect == arMaintain)) {
    const TBrush brush = Canvas.Brush;
    Canvas.Brush.Style = bsSolid;
    Canvas.Brush.Color = TColor(0x000000);
    Canvas.FillRect(Rect);
    Canvas.Brush = brush;
  }
  Canvas.Draw(target.Left, target.Top, shown);
}

// ---------------------------------------------------------------------------
// Image panels

ThxSelectorImagePanel::~ThxSelectorImagePanel() = default;

// The border counts as padding, so children laid out inside this padding don't cover it: a padding
// of 4 with a border of 2 gives 6 on each side.
TRect ThxSelectorImagePanel::ClientPadding() const {
  TRect r = ThxSelectorContainer::ClientPadding();
  if (BorderColor != clNone) {
    r.Left += BorderSize;
    r.Top += BorderSize;
    r.Right += BorderSize;
    r.Bottom += BorderSize;
  }
  return r;
}

void ThxSelectorImagePanel::PaintSelf(ThxCanvas& Canvas, int Index, const TRect& Rect, bool Highlighted,
                                      bool Focused, int Pass) {
  // PaintWhen hides just the panel's own shadow and background; its children are painted
  // separately by the container's Paint.
  if ((PaintWhen == spwHighlighted && !Highlighted) || (PaintWhen == spwNotHighlighted && Highlighted)) return;
  if (Pass == 0) {
    if (ShadowColor == clNone || Highlighted) return;
    // The solid part begins ShadowRadius inside the bitmap, so drawing it d pixels up and left
    // leaves it shifted by ShadowOffset. With radius 8 and offset 3, d is 5 and the solid part
    // starts 3 pixels right of and below the panel.
    const int d = std::max(0, ShadowRadius - ShadowOffset);
    const int border = BorderColor != clNone ? BorderSize : 0;
    const int w = Rect.Width() + 2 * ShadowRadius + border, h = Rect.Height() + 2 * ShadowRadius + border;
    if (w <= 0 || h <= 0) return;
    // Blurring is costly, so the bitmap is kept and reused by later rows while its size and colour
    // still match.
    if (!FShadow || FShadow->Width() != w || FShadow->Height() != h || FShadowBitmapColor != ShadowColor) {
      FShadow = std::make_unique<TVCLBitmap>(w, h);
      QImage& img = FShadow->Image();
      img.fill(Qt::transparent);
      const QColor c = ToQColor(ShadowColor);
      QPainter p(&img);
      p.fillRect(QRect(ShadowRadius, ShadowRadius, w - 2 * ShadowRadius, h - 2 * ShadowRadius), c);
      // The painter must let go of the image before the blur works on its pixels.
      p.end();
      StackBlurVCLBitmap(*FShadow, ShadowRadius, ShadowColor, true);
      FShadowBitmapColor = ShadowColor;
    }
    Canvas.Draw(Rect.Left - d, Rect.Top - d, *FShadow);
    return;
  }
  ThxSelectorContainer::PaintSelf(Canvas, Index, Rect, Highlighted, Focused, Pass);
}

// ---------------------------------------------------------------------------
// Image buttons

ThxSelectorImageButton::ThxSelectorImageButton(ThxSelectorContainer* Parent, const std::u16string& Name)
    : ThxSelectorCell(Parent, Name) {
  // A single hidden button serves every row: Paint gives it the row's caption and state and has it
  // draw itself onto the canvas.
  if (ThxBaseSelector* s = Selector()) {
    FButton = new ThxSpeedButton(s);
    FButton->SetParent(s);
    FButton->SetVisible(false);
  }
}

ThxSelectorImageButton::~ThxSelectorImageButton() { delete FButton; }

void ThxSelectorImageButton::Notification(ThxComponent* AComponent, TOperation Operation) {
  ThxSelectorCell::Notification(AComponent, Operation);
  // When the button is destroyed before the cell, the pointer is cleared, and the delete in the
  // destructor then does nothing.
  if (Operation == opRemove && AComponent == FButton) FButton = nullptr;
}

void ThxSelectorImageButton::Paint(ThxCanvas& Canvas, int Index, const TRect& ParentRect, bool Highlighted,
                                   bool Focused, int Pass) {
  ThxSelectorCell::Paint(Canvas, Index, ParentRect, Highlighted, Focused, Pass);
  ThxSelectorView* view = View();
  ThxDataSet* data = view ? view->DataSet() : nullptr;
  if (!data) return;
  // A false ":visible" column leaves out the button, but the cell's background has been painted by
  // then. A missing or true column shows it.
  if (ThxField* visible = data->FindField(FieldName() + u":visible"); visible && !visible->AsBoolean()) return;
  ThxField* caption = data->FindField(FieldName());
  if (Pass != 1 || !IsShowing() || !FButton || !caption) return;
  const TRect r = RectIn(ParentRect);
  const int saved = Canvas.SaveDC();
  // Clipping comes before the origin is moved, since r is in the coordinates valid until then.
  // RestoreDC undoes both.
  Canvas.IntersectClipRect(r);
  Canvas.MoveWindowOrg(-r.Left, -r.Top);
  // Negative coordinates keep the real control outside the selector's visible area while it has
  // the size to be painted.
  FButton->SetBounds(-r.Width(), -r.Height(), r.Width(), r.Height());
  FButton->SetCaption(caption->AsString());
  // The selected and enabled columns are optional; without them the shared button keeps the state
  // it last had.
  if (ThxField* f = data->FindField(FieldName() + u":selected")) FButton->SelectedNoChange(f->AsBoolean());
  if (ThxField* f = data->FindField(FieldName() + u":enabled")) FButton->SetEnabled(f->AsBoolean());
  FButton->PaintToCanvas(Canvas);
  Canvas.RestoreDC(saved);
}

}  // namespace zv
