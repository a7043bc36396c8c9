/*
 * Draws formatted text into a bitmap with AGG, layer by layer from text backgrounds up to
 * misspelling underlines. Render creates a job and an elements object that live for one call, and
 * RenderStages follows a plan fixed once by PlanStages. Shadows, strokes and text fills share one
 * loop, RenderItems, where a TMaskPass names the style, position and mask steps to call; with
 * several threads, PrepareMasks runs the same steps beforehand. Items whose masks would be too
 * large are set aside and filled as paths. Mask blends queue up in the job until ComposePending,
 * so their order against direct drawing matters.
 */
#include "HX.AdvEditRenderAgg.h"

#include <agg_bounding_rect.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include "HX.SysUtils.h"

namespace zv {

// --- theme colours ------------------------------------------------------------------

namespace {

// Fallback colours for when no provider is registered. Values are alpha first, then red, green,
// blue; the leading FF makes each one opaque.
class TPlainRenderThemeColors final : public IaeRenderThemeColors {
 public:
  TAlphaColor Highlight() override { return 0xFF0078D7; }
  TAlphaColor HighlightText() override { return 0xFFFFFFFF; }
  TAlphaColor Window() override { return 0xFFFFFFFF; }
  TAlphaColor GetTokenFill(int32_t Highlighted) override { return Highlighted ? 0xFF0078D7 : 0xFF4E5A70; }
  TAlphaColor GetTokenBorder(int32_t Highlighted) override { return Highlighted ? 0xFF66B2FF : 0xFF9AA6BC; }
};

// A function-local static is created on first use, so registering colours from another file's
// static initialiser works whatever the initialisation order.
std::mutex& ThemeColorsLock() {
  static std::mutex lock;
  return lock;
}

// Hands out the shared slot itself, so callers must hold ThemeColorsLock for as long as they use
// the reference.
IaeRenderThemeColorsPtr& RegisteredThemeColors() {
  static IaeRenderThemeColorsPtr colors;
  return colors;
}

// All four channels zero stands for "no colour". Opaque black (0, 0, 0, 255) is set, because its
// alpha is not zero.
bool ColorIsSet(TAggRgba8 c) { return c.r != 0 || c.g != 0 || c.b != 0 || c.a != 0; }

// Rounds each edge by itself rather than a position and a size. The edges must fit 32 bits, which
// PlaceItem ensures by calling WithinPixelRange first.
ThxRect RoundRect(const ThxRectF& R) {
  return ThxRect{int32_t(Round(R.Left)), int32_t(Round(R.Top)), int32_t(Round(R.Right)), int32_t(Round(R.Bottom))};
}

bool IntersectsDest(const ThxRect& R, const ThxBitmapData& Dest) { return RectsIntersect(R, Dest.Bounds()); }

// Device positions whose whole pixels, masks added, still fit 32-bit integers.
bool WithinPixelRange(const ThxRectF& R) {
  // 2^30 is exact as a float and leaves half the positive integer range for adding mask offsets
  // and widths.
  constexpr float kLimit = 1 << 30;
  // The test is written as a negated "<=" so that NaN, for which every comparison is false, is
  // rejected too.
  for (float v : {R.Left, R.Top, R.Right, R.Bottom})
    if (!(std::fabs(v) <= kLimit)) return false;
  return true;
}

}  // namespace

// Replaces the provider for all renderers. Passing null brings back the plain colours at the next
// RenderThemeColors call. The old provider may be destroyed while the lock is held, so its
// destructor must not call either of these two functions.
void RegisterRenderThemeColors(IaeRenderThemeColorsPtr Colors) {
  std::lock_guard<std::mutex> lock(ThemeColorsLock());
  RegisteredThemeColors() = std::move(Colors);
}

// Returns a shared pointer, so a caller can go on using the provider after another thread has
// replaced it. The fallback is stored on first need and then stays registered.
IaeRenderThemeColorsPtr RenderThemeColors() {
  std::lock_guard<std::mutex> lock(ThemeColorsLock());
  if (!RegisteredThemeColors()) RegisteredThemeColors() = std::make_shared<TPlainRenderThemeColors>();
  return RegisteredThemeColors();
}

// --- formatter view ---------------------------------------------------------------

void TaeRenderFormatterWin::EnumerateFormattedItemsClipped(
    const ThxRectF& Clip, const std::function<void(const IaeFormattedItemPtr&)>& Callback) {
  // The formatter hands out its items by reference; the job keeps them shared.
  std::unordered_map<const IaeFormattedItem*, IaeFormattedItemPtr> owners;
  // Maps raw addresses back to their shared owners. This walks all items, however small the clip
  // is.
  for (const IaeFormattedItemPtr& item : FFormatter.GetAllFormattedItems()) owners.emplace(item.get(), item);
  FFormatter.EnumerateFormattedItemsClipped(Clip, [&](IaeFormattedItem& item) {
    auto it = owners.find(&item);
    // An item that is missing from the full list has no shared owner to pass on and is left out.
    if (it != owners.end()) Callback(it->second);
  });
}

// --- object ---------------------------------------------------------------------------

TaeRenderAgg::TaeRenderAgg(IhxDPIHelperPtr DPIHelper)
    : FDPIHelper(DPIHelper ? std::move(DPIHelper) : ThxDPIHelper::Create()) {}

TaeRenderAgg::~TaeRenderAgg() = default;

void TaeRenderAgg::SetRenderColors(const TaeRenderColors& Value) {
  FRenderColors = Value;
  FRenderColorsSet = true;
}

// Copies the theme's colours at this moment. Render calls it when no colours were set, and since
// the flag stays set afterwards, later renders with this object do not ask the theme again.
void TaeRenderAgg::SetDefaultRenderColors() {
  IaeRenderThemeColorsPtr theme = RenderThemeColors();
  FRenderColors.SelectionFill = theme->Highlight();
  FRenderColors.SelectionForeground = theme->HighlightText();
  FRenderColors.TagFill = theme->GetTokenFill(0);
  FRenderColors.TagBorder = theme->GetTokenBorder(0);
  FRenderColors.TagFillSelected = theme->GetTokenFill(1);
  FRenderColors.TagBorderSelected = theme->GetTokenBorder(1);
  FRenderColors.BackgroundFill = theme->Window();
  FRenderColors.MisspelledLine = 0xFFFF0000;
  FRenderColorsSet = true;
}

// A layer is visible when its stage is not in the skip set. Indexes outside 0 to 15 read as
// visible, and SetLayer ignores them, so they never reach the cast.
bool TaeRenderAgg::GetLayer(int32_t Index) const {
  if (Index < 0 || Index > 15) return true;
  return !FSkipRenderStages.Contains(static_cast<TaeRenderStage>(Index));
}

void TaeRenderAgg::SetLayer(int32_t Index, bool Value) {
  if (Index < 0 || Index > 15) return;
  if (Value)
    FSkipRenderStages.Exclude(static_cast<TaeRenderStage>(Index));
  else
    FSkipRenderStages.Include(static_cast<TaeRenderStage>(Index));
}

// --- Render -------------------------------------------------------------------------------

void TaeRenderAgg::Render(const ThxBitmapData& DestData, IaeRenderFormatter& Formatter, const ThxPointF& Origin,
                          bool OriginWasScaled, TAlphaColor ClearColor, bool WantClear, bool ForSelectionDragDrop,
                          bool AllowEarlyClipping) {
  // Both checks come before any member is changed, so an unformatted document or an empty bitmap
  // leaves the colours and the last render's results as they were.
  if (!Formatter.Formatted()) throw Exception("Formatter is not valid.");
  if (DestData.Width == 0 || DestData.Height == 0) return;
  TaeRenderBitmapCache& cache = FNonGlobalCache ? *FNonGlobalCache : TaeRenderBitmapCache::GlobalCache();
  // Must be taken before the drag-and-drop branch adds stages to the skip set; otherwise those
  // stages would stay hidden in later renders.
  const TaeRenderStageSet savedStages = FSkipRenderStages;
  if (!FRenderColorsSet) SetDefaultRenderColors();

  struct TRestore {
    TaeRenderAgg& Self;
    TaeRenderStageSet Stages;
    ~TRestore() {
      // The elements object was built on the job, so it goes first. FOversizedItems holds bare
      // item addresses, which must not carry over into another render, where an address may belong
      // to a different item.
      Self.FPreparedMasks.clear();
      Self.FElements.reset();
      Self.FRendering.reset();
      Self.FOversizedItems.clear();
      Self.FSkipRenderStages = Stages;
    }
  };
  TaeRenderBitmapCacheUsing using_(cache);
  // Declared after using_, so it is destroyed before it, on normal return and on exceptions alike:
  // the masks and the job are released while the cache is still marked as in use.
  TRestore restore{*this, savedStages};
  if (ForSelectionDragDrop) {
    for (TaeRenderStage s : {TaeRenderStage::rsDrawShadows, TaeRenderStage::rsDrawStrokesOuter,
                             TaeRenderStage::rsDrawStrokesTop, TaeRenderStage::rsDrawMisspelledUnderline})
      FSkipRenderStages.Include(s);
  }
  FRendering = std::make_unique<TaeRenderJob>(Formatter, FScale, Origin, OriginWasScaled, FDPIHelper, cache, DestData,
                                              AllowEarlyClipping, ForSelectionDragDrop, FRenderColors);
  if (WantClear) {
    // The clear is handed over before any stage runs, so it lies under everything they draw. If
    // the colour cannot be converted to the destination's pixel format, nothing is cleared.
    FRendering->GetAndInitAgg();
    uint8_t bytes[16];
    if (AlphaColorToPixelBytes(ClearColor, DestData.PixelFormat(), bytes)) FRendering->DeferClear(bytes);
  }
  try {
    RenderStages();
  } catch (...) {
    // What was drawn before the error still reaches the destination, as it
    // did when every blend went straight in; the first error is the one told.
    try {
      FRendering->ComposePending();
    } catch (...) {
    }
    throw;
  }
  // Stands outside the try block, so a failure here goes straight to the caller without a second
  // attempt.
  FRendering->ComposePending();
  // Read while the job still exists, as the restore drops it on return. A render that throws does
  // not get here, and the bounds of the previous successful one remain.
  FLastRenderRasterBounds = FRendering->RasterBounds();
  FLastRenderRasterBoundsNoEffects = FRendering->RasterBoundsNoEffects();
  FLastRenderLayoutBoundsAllItems = FRendering->LayoutBoundsAllItems();
}

void TaeRenderAgg::RenderStages() {
  // Needs FRendering, which Render has just created. The stages below run from bottom to top, so
  // changing their order changes what covers what.
  FElements = std::make_unique<TaeRenderAggElements>(*FRendering);
  FSkippedOversizedItems = false;
  FLastRenderPathItems = 0;
  const TStagePlan plan = PlanStages();
  if (FMaskThreads > 1) {
    // Building ahead only saves time: whatever fails here, the passes meet
    // again in their own places, and build what is missing themselves.
    try {
      PrepareMasks(plan);
    } catch (...) {
      FPreparedMasks.clear();
    }
  }
  if (plan.TextBackgrounds) DrawTextBackgrounds();
  if (plan.TagBackgrounds) DrawTagBackgrounds(plan.SelectedTags);
  if (plan.SelectionBackground) DrawSelectionBackground();
  if (plan.Shadows) Compose_Shadows();
  if (plan.StrokesOuter) Compose_Strokes(TaeRenderStrokeSet{TaeStrokePosition::spOutside});
  if (plan.TextFill) Compose_TextFill();
  if (plan.HiddenSelectionText) Compose_SelectionTextFill();
  if (plan.StrokesTop) Compose_Strokes(TaeRenderStrokeSet{TaeStrokePosition::spCenter, TaeStrokePosition::spInside});
  // Comes after the mask passes, because they are what discovers oversized items, and before the
  // selection text, which is drawn over these fills.
  if (FSkippedOversizedItems) RenderOversizedItemsDirect();
  if (plan.SelectionText) Compose_SelectionTextFill();
  if (plan.MisspelledUnderlines) DrawMisspelledUnderlines();
}

TaeRenderAgg::TStagePlan TaeRenderAgg::PlanStages() const {
  const TaeRenderJob& job = *FRendering;
  auto runs = [&](TaeRenderStage Stage) { return !FSkipRenderStages.Contains(Stage); };
  // A highlighted template style counts as a selection even when no characters are selected.
  // FHideSelection turns off both.
  const bool selectionShown =
      runs(TaeRenderStage::rsDrawSelectionBG) && !FHideSelection && (job.SelectionExists() || FHilightTemplateStyle >= 0);
  TStagePlan plan;
  plan.TextBackgrounds = runs(TaeRenderStage::rsDrawTextBG);
  plan.TagBackgrounds =
      runs(TaeRenderStage::rsDrawTagBackground) && (ColorIsSet(job.TagFill()) || ColorIsSet(job.TagStroke()));
  plan.SelectedTags = selectionShown && ColorIsSet(job.HighlightFill());
  plan.SelectionBackground = selectionShown && ColorIsSet(job.HighlightFill());
  plan.Shadows = runs(TaeRenderStage::rsDrawShadows);
  plan.StrokesOuter = runs(TaeRenderStage::rsDrawStrokesOuter);
  // When only selected text is wanted, the normal fill is dropped altogether and the selection
  // text passes draw the characters.
  plan.TextFill = runs(TaeRenderStage::rsDrawText) && !job.SelectedTextOnly();
  // StyleTextFill leaves selected items out even while the selection is hidden, so this pass puts
  // them back in their own colour. It cannot occur together with SelectionText, which requires
  // FHideSelection to be false.
  plan.HiddenSelectionText = FHideSelection && job.SelectionExists();
  plan.StrokesTop = runs(TaeRenderStage::rsDrawStrokesTop);
  plan.SelectionText = selectionShown && !FSelectionStyleBackgroundOnly && ColorIsSet(job.HighlightText());
  plan.MisspelledUnderlines = runs(TaeRenderStage::rsDrawMisspelledUnderline);
  return plan;
}

// The mask passes of a plan in the order RenderStages runs them.
std::vector<TaeRenderAgg::TMaskPass> TaeRenderAgg::MaskPasses(const TStagePlan& Plan) const {
  // Keep this in step with RenderStages. A pass missing here is still drawn, but PreparedMask
  // finds nothing for it and RenderItems builds its masks one at a time.
  std::vector<TMaskPass> passes;
  if (Plan.Shadows) passes.push_back(ShadowPass());
  if (Plan.StrokesOuter) passes.push_back(StrokePass(TaeRenderStrokeSet{TaeStrokePosition::spOutside}));
  if (Plan.TextFill) passes.push_back(TextFillPass());
  if (Plan.HiddenSelectionText) passes.push_back(SelectionTextFillPass());
  if (Plan.StrokesTop)
    passes.push_back(StrokePass(TaeRenderStrokeSet{TaeStrokePosition::spCenter, TaeStrokePosition::spInside}));
  if (Plan.SelectionText) passes.push_back(SelectionTextFillPass());
  return passes;
}

// Asks each pass which masks it will want, as it will ask, and has them
// built on several threads. Items too large for masks are left to the passes.
void TaeRenderAgg::PrepareMasks(const TStagePlan& Plan) {
  const std::vector<IaeFormattedItemVectorAGGPtr>& items = FRendering->Items();
  std::vector<TaeItemMaskRequests> work(items.size());
  FPreparedMasks.clear();
  for (const TMaskPass& pass : MaskPasses(Plan)) {
    TPreparedPass& prepared = FPreparedMasks.emplace_back(TPreparedPass{pass, {}});
    // One slot per item, so RenderItems can look up a request by the item's index.
    prepared.ByItem.resize(items.size());
  }
  const double scale = FRendering->Scale();
  // The loop stores pointers to requests in the work list, so the ByItem vectors have their full
  // size by now and must not be resized until BuildAhead has returned.
  for (TPreparedPass& prepared : FPreparedMasks) {
    // StyleStroke reads this member rather than the pass, so it must be set before PlaceItem, just
    // as RenderItems does.
    FStrokePositions = prepared.Pass.StrokePositions;
    for (size_t i = 0; i < items.size(); ++i) {
      TItem& item = *items[i];
      TItemPlacement placement;
      if (SkipItem(item) || IsOversized(item) || !PlaceItem(item, prepared.Pass, placement)) continue;
      TaeMaskRequest& request = prepared.ByItem[i];
      request.Step = prepared.Pass.MaskStep;
      request.SubPixel = placement.SubPixel;
      request.ValidLinePixelBounds = placement.ValidLinePixelBounds;
      // Masks already cached cost a lookup here, as in the pass, and no thread.
      try {
        request.Mask = FElements->FindMask(item, request);
      } catch (...) {
        // The builders or the pass try again.
      }
      // A cached mask is already in the request, so PreparedMask will accept it without any
      // building.
      if (request.Mask) continue;
      work[i].Item = &item;
      work[i].Requests.push_back(&request);
      const ThxRectF b = item.GetLayoutBounds();
      // Cost is the item's area in destination pixels, added once per missing mask. An item of 100
      // by 20 at scale 2 adds 100 * 20 * 4 = 8000, so one that lacks both its shadow and its fill
      // weighs 16000.
      work[i].Cost += std::fabs(double(b.Width()) * double(b.Height())) * scale * scale;
    }
  }
  // After this, positions in the work list no longer match item indexes. That does no harm, since
  // results come back through the request pointers.
  std::erase_if(work, [](const TaeItemMaskRequests& w) { return w.Requests.empty(); });
  TaeRenderAggElements::BuildAhead(*FRendering, work, FMaskThreads);
}

// The mask built ahead for this pass and item, when it was built for the
// same placement; none when the pass must build it itself.
const TaeMaskRequest* TaeRenderAgg::PreparedMask(const TMaskPass& Pass, size_t ItemIndex,
                                                 const TItemPlacement& Placement) const {
  for (const TPreparedPass& prepared : FPreparedMasks) {
    if (!prepared.Pass.SameAs(Pass)) continue;
    if (ItemIndex >= prepared.ByItem.size()) return nullptr;
    const TaeMaskRequest& r = prepared.ByItem[ItemIndex];
    // Without a step the item was skipped during preparation. With neither a mask nor the
    // oversized mark its build did not succeed, and the pass has to try itself.
    if (!r.Step || !(r.Mask || r.Oversized)) return nullptr;
    // Exact float comparison is enough: PlaceItem computes both sides in the same way, so they
    // agree unless something changed in between, and a mismatch merely costs a rebuild.
    if (r.SubPixel.X != Placement.SubPixel.X || r.SubPixel.Y != Placement.SubPixel.Y ||
        !(r.ValidLinePixelBounds == Placement.ValidLinePixelBounds))
      return nullptr;
    return &r;
  }
  return nullptr;
}

// RenderStages makes fresh TMaskPass values, so passes are matched by content. The two stroke
// passes differ in StrokePositions alone, and the fill and selection passes differ in StyleStep
// and ClipMode.
bool TaeRenderAgg::TMaskPass::SameAs(const TMaskPass& Other) const {
  return MaskStep == Other.MaskStep && StyleStep == Other.StyleStep && ClipMode == Other.ClipMode &&
         PositionStep == Other.PositionStep && EffectPass == Other.EffectPass &&
         StrokePositions == Other.StrokePositions;
}

// --- item tests ------------------------------------------------------------------------------

bool TaeRenderAgg::SkipItem(TItem& Item) const {
  if (Item.GetInvisible() || Item.GetNoRenderEndingWhitespace() || Item.GetEmptyParagraph()) return true;
  if (FSkipOverflow && Item.GetOverflow()) return true;
  // Partly selected items (state 1) stay in; the selection text pass clips them to the selected
  // glyphs.
  return FRendering->SelectedTextOnly() && SelectionState(Item) == 0;
}

// An item whose coverage mask would need more than the mask byte cap. The
// estimate is the item's area in destination pixels (a byte each); builds
// that meet a larger mask (tall glyphs, wide strokes, shadows) add the item.
bool TaeRenderAgg::IsOversized(TItem& Item) const {
  const ThxRectF b = Item.GetLayoutBounds();
  const double w = std::fabs(double(b.Width())) * FRendering->Scale();
  const double h = std::fabs(double(b.Height())) * FRendering->Scale();
  // The product is taken in double so that huge items cannot overflow an integer. The set adds
  // items whose area looked acceptable but whose mask turned out too large in an earlier pass.
  return double(Round(w)) * double(Round(h)) > double(kMaxCachedMaskBytes) || FOversizedItems.count(&Item) != 0;
}

// Multiplies an item's alpha. Items that are visible only around the caret get a quarter strength
// in the active paragraph and zero elsewhere, which makes the style steps that use it decline to
// draw. Alpha 200 becomes 50 in the active paragraph.
float TaeRenderAgg::VisibilityFactor(TItem& Item) const {
  if (Item.GetVisibleWithoutCaret()) return 1.0f;
  if (Item.GetParagraphIndex() == FRendering->Formatter().ActiveParaIndex()) return 0.25f;
  return 0.0f;
}

// Returns 0 for not selected, 1 for partly and 2 for wholly selected. Both selection ends are
// inclusive. An item covering characters 5 to 8 gives 2 for a selection of 3 to 10, 1 for 7 to 12,
// and 0 for 9 to 12.
int32_t TaeRenderAgg::SelectionState(TItem& Item) const {
  const TaeTextAttributes* attrs = Item.GetAttributes();
  if (FHilightTemplateStyle >= 0 && attrs && attrs->TemplateStyle() == FHilightTemplateStyle) return 2;
  const TaeRenderJob& job = *FRendering;
  if (!job.SelectionExists() || Item.GetNonEditItem()) return 0;
  const int32_t first = Item.GetOffsetInText();
  const int32_t last = first + static_cast<int32_t>(Item.GetText().size()) - 1;
  if (first >= job.SelectedCharFirst() && last <= job.SelectedCharLast()) return 2;
  const auto within = [&](int32_t p) { return p >= first && p <= last; };
  // A selection lying strictly inside the item is caught here too, since its first character is
  // within the item.
  if (within(job.SelectedCharFirst()) || within(job.SelectedCharLast())) return 1;
  return 0;
}

// Returns one span, in unscaled item units, from the leftmost to the rightmost selected glyph
// edge. It is 0 to 0 when no glyph belongs to a selected character.
void TaeRenderAgg::SelectedXRange(TItem& Item, float& Start, float& End) const {
  const TaeRenderJob& job = *FRendering;
  bool any = false;
  Start = End = 0;
  for (const TaeGlyphXAdvance& g : Item.GetGlyphXAdvances()) {
    const int32_t ch = Item.GetOffsetInText() + g.CharIndex0;
    if (ch < job.SelectedCharFirst() || ch > job.SelectedCharLast()) continue;
    // A negative advance runs leftwards from X: with X 10 and advance -4 the glyph covers 6 to 10.
    const float a = g.Advance >= 0 ? g.X : g.X + g.Advance;
    const float b = g.Advance >= 0 ? g.X + g.Advance : g.X;
    Start = any ? std::min(Start, a) : a;
    End = any ? std::max(End, b) : b;
    any = true;
  }
}

// Maps just two opposite corners, which is enough for scaling and shifting but would not bound a
// rotated rectangle.
ThxRectF TaeRenderAgg::MapRect(const ThxRectF& R) const {
  const ThxPointF tl = FRendering->MapToPixels({R.Left, R.Top}), br = FRendering->MapToPixels({R.Right, R.Bottom});
  return ThxRectF{tl.X, tl.Y, br.X, br.Y};
}

// Moves the mapped bounds from the item's own origin to Position, which differs for shadows. If
// the origin maps to 100, the left edge to 98 and Position is 103, the left edge becomes 98 - 100
// + 103 = 101.
ThxRectF TaeRenderAgg::DeviceItemBounds(TItem& Item, const ThxPointF& Position) const {
  const ThxRectF r = MapRect(Item.GetLayoutBounds());
  const ThxPointF o = FRendering->MapToPixels(Item.GetLayoutOrigin());
  return ThxRectF{r.Left - o.X + Position.X, r.Top - o.Y + Position.Y, r.Right - o.X + Position.X,
                  r.Bottom - o.Y + Position.Y};
}

ThxRectF TaeRenderAgg::DevicePaddedBounds(TItem& Item, const ThxPointF& Position) const {
  const ThxRectF r = MapRect(Item.GetLayoutBoundsPadded());
  const ThxPointF o = FRendering->MapToPixels(Item.GetLayoutOrigin());
  return ThxRectF{r.Left - o.X + Position.X, r.Top - o.Y + Position.Y, r.Right - o.X + Position.X,
                  r.Bottom - o.Y + Position.Y};
}

// TColor keeps red in its lowest byte, so 0x0000FF gives r = 255. It carries no alpha, hence the
// separate argument.
TAggRgba8 TaeRenderAgg::AggColorOf(TColor Color, uint8_t AlphaByte) {
  const TColor rgb = ColorToRGB(Color);
  return TAggRgba8{uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16), AlphaByte};
}

// --- positions -------------------------------------------------------------------------------

void TaeRenderAgg::ItemPixelPosition(TItem& Item, ThxPointF& Position, ThxPointF& SubPixel, ThxPointF& Pixel) {
  Position = FRendering->MapToPixels(Item.GetLayoutOrigin());
  // SubPixelAdjust takes Pixel before SubPixel, the reverse of this method's own parameters. All
  // are the same type, so the compiler would not notice a swap.
  TaeRenderAggElements::SubPixelAdjust(Position, Pixel, SubPixel);
}

void TaeRenderAgg::ShadowPixelPosition(TItem& Item, ThxPointF& Position, ThxPointF& SubPixel, ThxPointF& Pixel) {
  ItemPixelPosition(Item, Position, SubPixel, Pixel);
  const TaeTextAttributes& attrs = *Item.GetRenderAttributes();
  const float d = attrs.GetShadowOffsetScaled(FRendering->DPIHelper()) * static_cast<float>(FRendering->Scale());
  const float a = static_cast<float>(attrs.ShadowAngle()) * static_cast<float>(M_PI) / 180.0f;
  // Angle 0 points right, 90 up; the offset is in whole pixels so that the
  // shadow keeps the text's phase and shares its masks.
  const float dx = static_cast<float>(Round(std::cos(a) * d)), dy = static_cast<float>(Round(-std::sin(a) * d));
  // Position and Pixel move by the same whole pixels while SubPixel is left alone. With angle 45
  // and distance 4 both offsets round from 2.83, giving dx = 3 and dy = -3, since y grows
  // downwards.
  Position = ThxPointF{Position.X + dx, Position.Y + dy};
  Pixel = ThxPointF{Pixel.X + dx, Pixel.Y + dy};
}

// --- mask passes ---------------------------------------------------------------------------------

bool TaeRenderAgg::PlaceItem(TItem& Item, const TMaskPass& Pass, TItemPlacement& Placement) {
  // Runs the pass's style step, then its position step, and works out where the mask goes.
  // PrepareMasks and RenderItems both call it, so it must give the same placement for the same
  // pass and item.
  TaeRenderJob& job = *FRendering;
  bool draw = false;
  (this->*Pass.StyleStep)(Item, draw, Placement.ClipToSelection, Placement.Alpha, Placement.Color);
  // A style step that declines may leave colour, alpha and clipping unset, so nothing in Placement
  // may be read after a false result.
  if (!draw) return false;
  (this->*Pass.PositionStep)(Item, Placement.Position, Placement.SubPixel, Placement.Pixel);
  const ThxPointF pixel = Placement.Pixel;
  const ThxRectF bounds = DeviceItemBounds(Item, Placement.Position);
  // Mask placement is in 32-bit pixels: an item beyond that range would wrap
  // round onto the destination. It lies wholly outside it (one reaching
  // across it from there is oversized and drawn as paths).
  if (!WithinPixelRange(bounds) || !WithinPixelRange(ThxRectF{pixel.X, pixel.Y, pixel.X, pixel.Y})) return false;
  const ThxRect r = RoundRect(bounds);
  const int32_t px = static_cast<int32_t>(std::trunc(pixel.X)), py = static_cast<int32_t>(std::trunc(pixel.Y));
  // Line bounds relative to the item's whole pixel, so equal items at different places can ask for
  // equal masks. Edges at 100 and 160 with the pixel at 98 become 2 and 62.
  Placement.ValidLinePixelBounds = ThxRect{r.Left - px, r.Top - py, r.Right - px, r.Bottom - py};
  if (FClip) {
    const TaeTextAttributes& attrs = *Item.GetRenderAttributes();
    // Margin for ink outside the layout bounds. Height 20, stroke width 1.5 and shadow radius 4
    // give 20 + 2 + 4 = 26, or 52 pixels at scale 2. The shadow's offset is not added because the
    // bounds already follow the shifted Position.
    double m = std::ceil(Item.GetHeight());
    if (attrs.IsStroked()) m += std::ceil(attrs.GetStrokeWidth(job.DPIHelper()));
    if (attrs.IsShadowed()) m += std::ceil(attrs.GetShadowRadius(job.DPIHelper()));
    const int32_t grow = SaturatedPixel(std::ceil(m * job.Scale()));
    if (!IntersectsDest(ThxRect{r.Left - grow, r.Top - grow, r.Right + grow, r.Bottom + grow}, job.Dest()))
      return false;
  }
  return true;
}

void TaeRenderAgg::RenderItems(const TMaskPass& Pass) {
  TaeRenderJob& job = *FRendering;
  const double scale = job.Scale();
  // Has to precede PlaceItem, because StyleStroke decides by this member which strokes belong to
  // the current pass.
  FStrokePositions = Pass.StrokePositions;
  const std::vector<IaeFormattedItemVectorAGGPtr>& items = job.Items();
  for (size_t i = 0; i < items.size(); ++i) {
    TItem& item = *items[i];
    if (SkipItem(item)) continue;
    if (IsOversized(item)) {
      FSkippedOversizedItems = true;
      continue;
    }
    TItemPlacement placement;
    if (!PlaceItem(item, Pass, placement)) continue;

    IaeCachedBitmapPtr mask;
    bool oversized = false;
    if (const TaeMaskRequest* prepared = PreparedMask(Pass, i, placement)) {
      mask = prepared->Mask;
      oversized = prepared->Oversized;
    } else {
      // The elements object keeps this flag between calls, so it is reset here to make the answer
      // below speak for this item alone.
      FElements->ResetMaskOversized();
      mask = (FElements.get()->*Pass.MaskStep)(item, placement.SubPixel, placement.ValidLinePixelBounds);
      oversized = FElements->MaskOversized();
    }
    // Tested before the mask is touched, because a prepared request may be marked oversized and
    // hold no mask.
    if (oversized) {
      // From now on IsOversized answers true for this item, so later mask passes leave it alone
      // and RenderOversizedItemsDirect picks it up.
      FOversizedItems.insert(&item);
      FSkippedOversizedItems = true;
      continue;
    }
    if (mask->GetIsEmpty()) continue;
    const ThxRect pb = mask->GetPathBounds();
    const ThxBitmapData& bits = mask->GetBitmapData();
    // Path bounds are relative to the item's pixel: pixel 100 with a left bound of -2 and a mask
    // 30 wide covers 98 to 128.
    const int32_t tx = static_cast<int32_t>(Round(placement.Pixel.X)) + pb.Left;
    const int32_t ty = static_cast<int32_t>(Round(placement.Pixel.Y)) + pb.Top;
    const ThxRect target{tx, ty, tx + bits.Width, ty + bits.Height};
    if (IntersectsDest(target, job.Dest())) {
      ThxRect clip;
      int32_t mode = 0;
      if (Pass.ClipMode != 0 && placement.ClipToSelection) {
        float start = 0, end = 0;
        SelectedXRange(item, start, end);
        // Converts the selected span to mask columns, which begin at the left path bound, and
        // keeps it inside the mask. Start 12 at scale 2 with a left bound of 1 gives column 23.
        clip.Left = std::max<int32_t>(0, static_cast<int32_t>(Round(start * scale - pb.Left)));
        clip.Right = std::min<int32_t>(bits.Width, static_cast<int32_t>(Round(end * scale - pb.Left)));
        clip.Bottom = bits.Height;
        mode = Pass.ClipMode;
      }
      job.QueueBlendMaskColor(mask, target.Left, target.Top, placement.Color,
                              static_cast<uint8_t>(std::clamp<int64_t>(Round(placement.Alpha * 255.0), 0, 255)), clip,
                              mode);
    }
    // Counts the mask even when it misses the destination, so the reported bounds can reach beyond
    // the bitmap.
    job.UpdateRasterBounds(target);
    // Shadows and strokes are effect passes and enlarge just the full bounds; fills enlarge both.
    if (!Pass.EffectPass) job.UpdateRasterBoundsNoEffects(target);
  }
}

void TaeRenderAgg::StyleShadow(TItem& Item, bool& Draw, bool& ClipToSelection, float& Alpha, TColor& Color) {
  const TaeTextAttributes& attrs = *Item.GetRenderAttributes();
  Color = attrs.ShadowColor();
  Alpha = attrs.ShadowAlpha() / 255.0f * VisibilityFactor(Item);
  Draw = attrs.IsShadowed() && Alpha > 0;
  ClipToSelection = false;
}

void TaeRenderAgg::StyleStroke(TItem& Item, bool& Draw, bool& ClipToSelection, float& Alpha, TColor& Color) {
  const TaeTextAttributes& attrs = *Item.GetRenderAttributes();
  Color = attrs.StrokeColor();
  Alpha = attrs.StrokeAlpha() / 255.0f * VisibilityFactor(Item);
  // RenderStages runs this step twice with different position sets, so outside strokes land under
  // the text fill and centred or inside strokes above it.
  Draw = FStrokePositions.Contains(attrs.StrokePosition()) && attrs.IsStroked() &&
         attrs.GetStrokeWidth(FRendering->DPIHelper()) > 0 && Alpha > 0;
  ClipToSelection = false;
}

void TaeRenderAgg::StyleTextFill(TItem& Item, bool& Draw, bool& ClipToSelection, float& Alpha, TColor& Color) {
  const TaeTextAttributes& attrs = *Item.GetRenderAttributes();
  Alpha = attrs.Alpha() / 255.0f * VisibilityFactor(Item);
  Draw = Alpha > 0;
  ClipToSelection = false;
  Color = FRendering->Formatter().GetRunRenderTextColor(Item);
  // Selected text is left to the selection pass when that pass has a visible colour. With a fully
  // transparent highlight text colour, the whole item is filled here instead.
  if (!FSelectionStyleBackgroundOnly && FRendering->SelectionExists() && Draw && FRendering->HighlightText().a != 0) {
    switch (SelectionState(Item)) {
      case 1: ClipToSelection = true; break;  // the selected part is the selection pass's
      case 2: Draw = false; break;
      default: break;
    }
  }
}

void TaeRenderAgg::StyleSelectionText(TItem& Item, bool& Draw, bool& ClipToSelection, float& Alpha, TColor& Color) {
  const int32_t state = SelectionState(Item);
  // The unset outputs do no harm, as PlaceItem stops on Draw before reading them.
  if (state == 0) {
    Draw = false;
    return;
  }
  if (FHideSelection) {
    const TaeTextAttributes& attrs = *Item.GetRenderAttributes();
    Color = attrs.Color();
    Alpha = attrs.Alpha() / 255.0f * VisibilityFactor(Item);
    Draw = Alpha > 0;
  } else {
    const TAggRgba8 c = FRendering->HighlightText();
    // Packs the channels with red lowest, as AggColorOf unpacks them. Alpha has no place in a
    // TColor and travels separately.
    Color = TColor(c.r) | (TColor(c.g) << 8) | (TColor(c.b) << 16);
    Alpha = c.a / 255.0f;
    Draw = true;
  }
  ClipToSelection = state == 1;
}

TaeRenderAgg::TMaskPass TaeRenderAgg::ShadowPass() {
  // The fields are filled by position: mask step, style step, clip mode, position step, effect
  // flag, stroke positions.
  return TMaskPass{&TaeRenderAggElements::GetElement_Mask_Shadow, &TaeRenderAgg::StyleShadow, 0,
                   &TaeRenderAgg::ShadowPixelPosition, true, {}};
}

TaeRenderAgg::TMaskPass TaeRenderAgg::StrokePass(TaeRenderStrokeSet Positions) {
  return TMaskPass{&TaeRenderAggElements::GetElement_Mask_RunStroke, &TaeRenderAgg::StyleStroke, 0,
                   &TaeRenderAgg::ItemPixelPosition, true, Positions};
}

TaeRenderAgg::TMaskPass TaeRenderAgg::TextFillPass() {
  // Clip mode 1 goes with the fill and 2 with the selection text, so a partly selected item is
  // drawn by both passes over the same span with different modes.
  return TMaskPass{&TaeRenderAggElements::GetElement_Mask_RunTextFill, &TaeRenderAgg::StyleTextFill, 1,
                   &TaeRenderAgg::ItemPixelPosition, false, {}};
}

TaeRenderAgg::TMaskPass TaeRenderAgg::SelectionTextFillPass() {
  // Uses the same mask step as the text fill, so both passes can share a cached mask and differ
  // just in style and clipping.
  return TMaskPass{&TaeRenderAggElements::GetElement_Mask_RunTextFill, &TaeRenderAgg::StyleSelectionText, 2,
                   &TaeRenderAgg::ItemPixelPosition, false, {}};
}

void TaeRenderAgg::Compose_Shadows() { RenderItems(ShadowPass()); }

void TaeRenderAgg::Compose_Strokes(TaeRenderStrokeSet Positions) { RenderItems(StrokePass(Positions)); }

void TaeRenderAgg::Compose_TextFill() { RenderItems(TextFillPass()); }

void TaeRenderAgg::Compose_SelectionTextFill() { RenderItems(SelectionTextFillPass()); }

// --- items too large for masks ---------------------------------------------------------------------

void TaeRenderAgg::RenderOversizedItemsDirect() {
  TaeRenderJob& job = *FRendering;
  TAgg2D& agg = job.GetAndInitAgg();
  // Turns outlines off, so the shapes below are drawn with their fill colour alone.
  agg.NoLine();
  // Adds a rectangle in current drawing coordinates to both raster bounds. WorldToScreen changes
  // its arguments and uses the transform in force, so call this before the transform is reset.
  // Half a pixel is added per side before rounding outwards: 10.2 to 20.4 becomes 9 to 21.
  auto joinMapped = [&](double x1, double y1, double x2, double y2) {
    agg.WorldToScreen(x1, y1);
    agg.WorldToScreen(x2, y2);
    const ThxRect r{SaturatedPixel(std::floor(std::min(x1, x2) - 0.5)), SaturatedPixel(std::floor(std::min(y1, y2) - 0.5)),
                    SaturatedPixel(std::ceil(std::max(x1, x2) + 0.5)), SaturatedPixel(std::ceil(std::max(y1, y2) + 0.5))};
    job.UpdateRasterBounds(r);
    job.UpdateRasterBoundsNoEffects(r);
  };
  for (const IaeFormattedItemVectorAGGPtr& itemPtr : job.Items()) {
    TItem& item = *itemPtr;
    if (SkipItem(item) || !IsOversized(item)) continue;
    ++FLastRenderPathItems;
    const TaeTextAttributes& attrs = *item.GetRenderAttributes();
    // Here alpha stays on the 0 to 255 scale: 200 at a visibility of 0.25 gives 50. At zero
    // visibility the item is still walked, so its pixels count in the bounds.
    agg.FillColor(AggColorOf(attrs.Color(), static_cast<uint8_t>(std::clamp<int64_t>(
                                                Round(attrs.Alpha() * VisibilityFactor(item)), 0, 255))));
    const TaeAggPathList* paths = nullptr;
    const std::vector<ThxPointF>* translations = nullptr;
    item.GetGlyphPathsAgg(paths, translations);
    const ThxPointF origin = item.GetLayoutOrigin();
    for (size_t i = 0; i < paths->size(); ++i) {
      TaeAggPath& outline = *(*paths)[i];
      if (outline.total_vertices() == 0) continue;
      const ThxPointF t = i < translations->size() ? (*translations)[i] : ThxPointF{};
      // Translations accumulate, so the transform starts afresh for each glyph; otherwise its
      // offset would add to the previous glyph's.
      agg.ResetTransformations();
      agg.Translate(origin.X, origin.Y);
      agg.Translate(t.X, t.Y);
      job.FinalizeTransform(agg);
      SetAggPath(agg, outline);
      // Puts the queued mask blends into the destination first, so that this path is drawn over
      // them and not under them.
      job.ComposePending();
      agg.DrawPath(TAggDrawPathFlag::dpfFillOnly);
      double bx1 = 0, by1 = 0, bx2 = 0, by2 = 0;
      // The box is in the outline's own coordinates, and joinMapped carries it through the glyph's
      // transform, which is still set.
      if (agg::bounding_rect_single(outline, 0, &bx1, &by1, &bx2, &by2)) joinMapped(bx1, by1, bx2, by2);
    }
    // Their decorations are not drawn, but their pixels count.
    agg.ResetTransformations();
    // Decoration rectangles belong to the item and not to a glyph, so the transform is rebuilt
    // without a glyph offset.
    agg.Translate(origin.X, origin.Y);
    job.FinalizeTransform(agg);
    double x1, y1, x2, y2;
    if (attrs.IsUnderline()) {
      TaeRenderAggElements::GetUnderscoreRect(item, x1, y1, x2, y2);
      joinMapped(x1, y1, x2, y2);
    }
    if (attrs.IsStrikethrough()) {
      TaeRenderAggElements::GetStrikethroughRect(item, x1, y1, x2, y2);
      joinMapped(x1, y1, x2, y2);
    }
  }
}

}  // namespace zv
