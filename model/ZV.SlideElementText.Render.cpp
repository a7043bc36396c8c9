// Turning a text resource's text into the texture of its live data: the
// request scale and clip, rendering in place or on the "ThreadTextRenderer"
// thread, the hand-over of a finished background render through the 125 ms
// timer, the hint and the caret rectangles.
#include <algorithm>
#include <cmath>
#include <mutex>

#include "HX.AdvEditRenderAgg.h"
#include "HX.Bitmap.h"
#include "HX.Context.h"
#include "HX.LogList.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "ZV.RendererView.h"
#include "ZV.SlideElementText.h"

namespace zv {

namespace {

// Guards gTargetDims, which RegisterTextTargetDims replaces and TargetDims copies.
std::mutex gTargetDimsLock;
ThxTextTargetDimsMethod gTargetDims;

using ThxTextLock = ThxScopedModelLock<ThxTextResource>;

// Holds the render lock for a scope, so that early returns, continue and exceptions release it
// too. The render lock guards the hand-over between the preparing side, the render thread and the
// timer; the text itself is under the model lock.
class ThxRenderLock {
 public:
  explicit ThxRenderLock(ThxCriticalSection& Lock) : FLock(Lock) { FLock.Acquire(); }
  ~ThxRenderLock() { FLock.Release(); }
  ThxRenderLock(const ThxRenderLock&) = delete;
  ThxRenderLock& operator=(const ThxRenderLock&) = delete;

 private:
  ThxCriticalSection& FLock;
};

// Scrolling text is never clipped: its clip reaches this far beyond the output.
constexpr float kScrollingClipReach = 50000;
constexpr uint32_t kThreadTimerInterval = 125;
constexpr float kHintMinPointSize = 5;

// The element's own box: its size in target pixels less the push of the
// small theme texts, its margins (with the push added), and its polygon
// wrap when it wraps its text.
void ElementTargetDims(ThxSlideElement& Element, bool WithMargins, ThxFormatElementTargetDims& Dims) {
  TRectF margin, scaled, push;
  Element.GetMarginDetails(margin, scaled, push);
  scaled = TRectF(scaled.Left + push.Left, scaled.Top + push.Top, scaled.Right + push.Right,
                  scaled.Bottom + push.Bottom);
  Dims.Margin = margin;
  Dims.MarginScaled = scaled;
  Dims.MarginPush = push;
  const ThxSlide* slide = Element.Slide();
  const TPointF size = slide ? slide->ElementToTargetVal({Element.Width(), Element.Height()}) : TPointF();
  // An element 200 pixels wide with a push of 5 on either side gives 190. With WithMargins the
  // scaled margins come off that as well, at the end.
  Dims.Size = {size.X - push.Left - push.Right, size.Y - push.Top - push.Bottom};
  if (Element.WantTextPolygonWrapping()) {
    ThxElementPainter* painter = Element.ForegroundPainter();
    Dims.PolygonWrap = Element.GetPolygonWrappingBlendedRotation(painter ? painter->Rotation() : 0);
    // The polygon gets its margins whatever WithMargins says; the flag only affects Dims.Size.
    if (Dims.PolygonWrap) Dims.PolygonWrap->SetMargins(scaled.Left, scaled.Top, scaled.Right, scaled.Bottom);
    switch (Element.VertTextAlignment()) {
      case evaCenter: Dims.VAlignPoly = TaeVerticalAlign::fvaCenter; break;
      case evaBottom: Dims.VAlignPoly = TaeVerticalAlign::fvaBottom; break;
      default: Dims.VAlignPoly = TaeVerticalAlign::fvaTop; break;
    }
  }
  if (!WithMargins) return;
  Dims.Size.cx -= Element.MarginXScaled();
  Dims.Size.cy -= Element.MarginYScaled();
}

void TargetDims(ThxSlideElement* Element, bool WithMargins, ThxFormatElementTargetDims& Dims) {
  ThxTextTargetDimsMethod method;
  {
    // The method is copied under the lock and called after it is released. A method that registers
    // another one would otherwise lock this mutex twice.
    std::lock_guard guard(gTargetDimsLock);
    method = gTargetDims;
  }
  // Starts from defaults, so a struct used again keeps no polygon or margins of an earlier
  // element. A null element leaves it at these defaults.
  Dims = ThxFormatElementTargetDims();
  if (!Element) return;
  if (method)
    method(*Element, WithMargins, Dims);
  else
    ElementTargetDims(*Element, WithMargins, Dims);
  // Margins larger than the element leave an empty box, never a negative one.
  Dims.Size.cx = std::max(0.0f, Dims.Size.cx);
  Dims.Size.cy = std::max(0.0f, Dims.Size.cy);
}

bool IsEmptyRect(const ThxVectorRectF& Rect) { return Rect.Width == 0 || Rect.Height == 0; }

// The bounding box of Rect turned by Degrees about Centre.
TRectF RotatedBounds(const TRectF& Rect, float Degrees, const TPointF& Centre) {
  const double a = Degrees * M_PI / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  const TPointF corners[4] = {{Rect.Left, Rect.Top}, {Rect.Right, Rect.Top}, {Rect.Right, Rect.Bottom},
                              {Rect.Left, Rect.Bottom}};
  // The bounds start inside out, so the first corner sets all four sides.
  TRectF result(1e30f, 1e30f, -1e30f, -1e30f);
  for (const TPointF& p : corners) {
    const double dx = p.X - Centre.X, dy = p.Y - Centre.Y;
    // With y pointing down, positive degrees turn clockwise on screen. A box of 100 x 40 at the
    // origin, turned 90 degrees about (50, 20), ends up with x from 30 to 70 and y from -30 to 70.
    const float x = float(Centre.X + dx * c - dy * s), y = float(Centre.Y + dx * s + dy * c);
    result.Left = std::min(result.Left, x);
    result.Top = std::min(result.Top, y);
    result.Right = std::max(result.Right, x);
    result.Bottom = std::max(result.Bottom, y);
  }
  return result;
}

void LogThreadFailure(const std::u16string& What) {
  if (ThxLogList* log = GlobalLogList()) log->AddList({u"ThreadTextRenderer: the render failed: " + What});
}

}  // namespace

// An empty Method brings back the built-in calculation of ElementTargetDims, because TargetDims
// tests it before the call.
void RegisterTextTargetDims(ThxTextTargetDimsMethod Method) {
  std::lock_guard guard(gTargetDimsLock);
  gTargetDims = std::move(Method);
}

void ThxTextResource::GetFormatTargetDims(ThxSlideElement* Element, ThxFormatElementTargetDims& Dims) {
  TargetDims(Element, true, Dims);
}

void ThxTextResource::GetFormatTargetDimsNoMargins(ThxSlideElement* Element, ThxFormatElementTargetDims& Dims) {
  TargetDims(Element, false, Dims);
}

// ---- Scales and rectangles ---------------------------------------------------------

float ThxTextResource::GetRequestScale() { return OutputRequestScale(ShowController()); }

// The ratio between the scale of the last render and the scale now requested. It differs from 1
// while an older texture stays on show: rendered at 1 and requested at 2 gives 0.5, and
// TextRectToScreen then stretches a width of 100 to 200. Without a valid scale on both sides it is
// 1, so callers can divide by it.
float ThxTextResource::GetPostScale() {
  ThxTextLock lock(this);
  const float rendered = FSharedData->FRenderedScale, requested = FSharedData->FLastPrepareRequestScale;
  if (rendered == requested || rendered <= 0 || requested <= 0) return 1;
  return rendered / requested;
}

void ThxTextResource::TextRectToScreen(const ThxVectorRectF& ScreenDims, const TRectF& Rect,
                                       ThxVectorRectF& Result) {
  // Without an element the result is ScreenDims unchanged. Otherwise Rect is an offset and size in
  // render pixels relative to the top left of ScreenDims.
  Result = ScreenDims;
  if (!Element()) return;
  const float post = GetPostScale();
  Result.Left += Rect.Left / post;
  Result.Top += Rect.Top / post;
  Result.Width = Rect.Width() / post;
  Result.Height = Rect.Height() / post;
}

// What the view shows of its slide: the context's screen, where the
// elements' screen rectangles lie; for thumbnails the output, or the
// display area of a view that is no simple output.
TPointF ThxTextResource::VisibleArea() {
  IhxRendererView* renderer = Renderer();
  const std::shared_ptr<IhxContext> context = Context();
  const IhxContextDims* dims = context ? context->GetDims() : nullptr;
  ThxShowController* controller = ShowController();
  // Thumbnails, and views without context dims, are measured by the output. Without a renderer
  // that is an empty area, so the clip has no extent before the shadow is added.
  if (!dims || (controller && controller->DisplayMode() == dmThumbs)) {
    if (dims && !dims->GetSimpleOutput()) {
      const ThxVectorRectF area = dims->GetDisplayArea();
      return {area.Width, area.Height};
    }
    const TRect output = renderer ? renderer->OutputSize() : TRect();
    return {float(output.Width()), float(output.Height())};
  }
  return {dims->GetScreenWidth(), dims->GetScreenHeight()};
}

void ThxTextResource::GetOutputClipRect(const ThxVectorRectF& ScreenDims, TRectF& Rect) {
  // The clip is relative to the element's own top left corner. An element at (100, 50) on a
  // visible area of 1920 x 1080 gets (-100, -50, 1820, 1030).
  Rect = TRectF(-ScreenDims.Left, -ScreenDims.Top, -ScreenDims.Left, -ScreenDims.Top);
  const TPointF visible = VisibleArea();
  Rect.Right += visible.X;
  Rect.Bottom += visible.Y;
  ThxSlideElement* element = Element();
  if (!element) return;
  // The shadow reaches beyond the text by its offset and its blur.
  const float scale = std::max(GetRequestScale(), 0.0f);
  const double angle = element->ShadowAngle() * M_PI / 180.0;
  const float dx = float(element->ShadowOffset() * std::cos(angle)) * scale;
  const float dy = float(-element->ShadowOffset() * std::sin(angle)) * scale;
  const int radius = element->ShadowRadius();
  // A blur that exists counts for at least one pixel: radius 1 at scale 0.2 rounds to 0 and is
  // raised to 1. Radius 0 adds nothing.
  const float blur = radius == 0 ? 0 : float(std::max<int64_t>(1, Round(radius * scale)));
  // Opposite sides grow by the same amount, whichever way the shadow falls. Offset 10 at angle 0,
  // radius 3 and scale 2 add 20 + 6 = 26 on the left and right and 6 at the top and bottom.
  Rect.Left -= std::fabs(dx) + blur;
  Rect.Right += std::fabs(dx) + blur;
  Rect.Top -= std::fabs(dy) + blur;
  Rect.Bottom += std::fabs(dy) + blur;
  // The clip is turned against the element's rotation, about the centre of the element in its own
  // coordinates: an element at 30 degrees turns the clip by 330. The bounding box of the result
  // can be larger than the visible part but does not cut into it.
  Rect = RotatedBounds(Rect, float(360 - element->Rotation()), {ScreenDims.Width / 2, ScreenDims.Height / 2});
}

// Takes no lock itself; PrepareText calls it while holding the model lock. PrepareText empties the
// unclipped rectangle when the clipping mode changes, so the answer is false until a render has
// filled it again.
bool ThxTextResource::LastRenderClippedLow() const {
  const TRectF& unclipped = FSharedData->FLastUnclippedRasterRect;
  return unclipped.Width() > 0 && unclipped.Height() > 0 && FSharedData->FLastRenderWasClipped;
}

// ---- Caret rectangles -----------------------------------------------------------------

void ThxTextResource::GetCaretDims(ThxVectorRectF& Dims) {
  Dims = ThxVectorRectF();
  // Dims stays at its default when there is no valid caret or when a selection exists.
  if (!FInputManager->CaretValid() || FInputManager->SelectionExists()) return;
  Dims = ThxVectorRectF::Create(FInputManager->CaretScreenPos(), 4, FInputManager->CaretScreenHeight());
}

// The drop point is read live from the input manager, while the input caret is the one stored by
// the last prepare. On false, Rect is left as the caller passed it.
bool ThxTextResource::GetCaretRect(bool Drop, ThxVectorRectF& Rect) {
  if (Drop) {
    if (!FInputManager->DropPointValid()) return false;
    Rect = ThxVectorRectF::Create(FInputManager->DropPointScreenPos(), 4, FInputManager->DropPointScreenHeight());
    return true;
  }
  ThxTextLock lock(this);
  if (IsEmptyRect(FSharedData->FInputCaretDims)) return false;
  Rect = FSharedData->FInputCaretDims;
  return true;
}

void ThxTextResource::GetSoftCaretRect(TRectF& Rect) {
  ThxTextLock lock(this);
  const TPointF at = FInputManager->CaretScreenPos();
  const float height = FInputManager->CaretScreenHeight();
  Rect = TRectF(at.X, at.Y, at.X + 4, at.Y + height);
  const float scale = FSharedData->FLastPrepareRequestScale;
  if (scale != 1) {
    // Edges are rounded to whole render pixels, but the width stays 4 at every scale. A caret at x
    // 10.3 and scale 2 gives 20.6, rounded to 21, so the bar runs from 21 to 25 and after centring
    // from 19 to 23.
    Rect.Left = float(Round(at.X * scale));
    Rect.Top = float(Round(at.Y * scale));
    Rect.Bottom = float(Round((at.Y + height) * scale));
    Rect.Right = Rect.Left + 4;
  }
  // Centred on the caret position.
  Rect.Left -= 2;
  Rect.Right -= 2;
}

// Only records the wish and reports the change. PrepareText works out the rectangle, and only
// while the element is focused.
void ThxTextResource::SetPaintSoftCaret(bool Value) {
  if (FSoftCaret == Value) return;
  FSoftCaret = Value;
  NotifyChanged(false);
}

// The count stored by a render, so it can lag behind an edit that has not been rendered yet.
int32_t ThxTextResource::VisibleLineCount() {
  ThxTextLock lock(this);
  return FSharedData->FLastVisibleLineCount;
}

// ---- Rendering --------------------------------------------------------------------------

TaeTextData& ThxTextResource::GetRenderTextData() {
  // The caller must hold the model lock and have set FUsingHint. The hint is rebuilt in
  // FHintTextData at each call, so a reference from an earlier call shows the new content.
  TaeTextData& text = FSharedData->TextData();
  if (!FSharedData->FUsingHint) return text;
  TaeTextData& hint = *FHintTextData;
  hint.Clear();
  // With a single paragraph the hint takes over its paragraph and first run attributes, so that it
  // looks like the text it stands for. Any other count gives no single source, and the hint
  // becomes plain text.
  if (text.ParagraphCount() == 1) {
    while (hint.ParagraphCount() > 0) hint.DeleteParagraph(0);
    const TaeRawParagraph& source = text.Paragraph(0);
    TaeRawParagraph* paragraph = hint.NewParagraph(0, TaeNewParagraphUseAttribute::paNew,
                                                   &source.ReadParagraphAttributes(), source.GetFirstRunAttribute());
    paragraph->AppendText(FHintText, source.GetFirstRunAttribute(), true);
    // The copied attributes can already carry a scale. It is removed first, so that the factor of
    // the real text is applied once and not on top of itself. A factor of 0 or less leaves the
    // hint unscaled.
    hint.UnScale();
    const float factor = text.GetConsistentScaleFactor();
    if (factor > 0) hint.ReScale(factor);
  } else {
    hint.SetTextPlain(FHintText);
  }
  return hint;
}

void ThxTextResource::FitHint(TaeTextData& Hint) {
  if (!FTransHintFormatter)
    FTransHintFormatter = std::make_unique<TaeTextFormatterWin>(FDPIHelper);
  else
    FTransHintFormatter->SetDPIHelper(FDPIHelper);
  int32_t smallest = 0, largest = 0;
  Hint.GetFontSizeIntMinMax(smallest, largest);
  // At or below the minimum size there is no room left to shrink.
  if (largest <= kHintMinPointSize) return;
  const float factor = FTransHintFormatter->CalcOptimalFillFontScale(Hint, float(largest), kHintMinPointSize,
                                                                     FSharedData->FFormatDims, false);
  // The hint only ever shrinks to fit.
  if (factor > 0 && factor < 1) Hint.ReScale(factor);
}

// Has two callers. RenderInPlace passes the shared data under the model lock with a null Thread;
// the render thread passes its private copy and holds no lock. Results go into Data alone, and
// PassTextureToData hands them on later. Only a render with a Thread reacts to the abort flag, and
// an aborted one leaves Data partly filled.
void ThxTextResource::RenderText(ThxThreadMsg* Thread, ThxTextSharedData& Data, TaeTextData& TextData) {
  const auto aborted = [this, Thread] { return Thread && FAbortThreadRender.load(); };
  TaeTextFormatterWin& formatter = Data.TextFormatter();
  // The layout in the formatter belongs to the real text, so a hint is formatted anew each time.
  // If only the box differs, ReformatDims is enough.
  if (!formatter.Formatted() || Data.FUsingHint) {
    formatter.Format(TextData, Data.FFormatDims);
    // Puts back the selection that QueueThreadRender noted, since this formatter belongs to the
    // copy and has just laid out its text.
    if (Data.WasFormatted) formatter.SetSelectionCharsForRenderer(Data.TextPosFirst, Data.TextPosLast);
  } else if (formatter.FormatDiff(Data.FFormatDims)) {
    formatter.ReformatDims(Data.FFormatDims);
  }
  ThxTextResourceData* data = FResourceData.get();
  if (aborted() || !data) return;

  TaeRenderAgg& agg = data->TextRenderAgg();
  agg.SetSkipOverflow(Data.FWantTextClipping);
  agg.SetLayerTagBackground(Data.FInEditMode);
  agg.SetHideSelection(Data.FHideSelection);
  agg.SetHighlightTemplateStyle(Data.FHighlightTemplateStyle);
  agg.SetScale(Data.FLastPrepareRequestScale);
  agg.SetDPIHelper(Data.DPIHelper());
  if (aborted()) return;

  // An output or target without area has nothing to show.
  const float scale = Data.FLastPrepareRequestScale;
  if (scale > 0) {
    const ThxVectorRectF& screen = Data.FScreenDims;
    // Floor keeps the fraction between 0 and 1 for negative positions as well: 10.25 gives 0.25,
    // and -3.25 gives 0.75 from -4.
    const TPointF fractional(screen.Left - std::floor(screen.Left), screen.Top - std::floor(screen.Top));
    ThxBitmap bitmap;
    const TPixPoint origin = agg.RenderFullToBitmap(bitmap, fractional, Data.FPrepReqInternalClip, formatter, 0);
    // Stored together with the outputs, so that GetPostScale can relate this texture to a later
    // request at another scale.
    Data.FRenderedScale = scale;
    Data.FRenderedInternalClip = Data.FPrepReqInternalClip;
    Data.FLastUnclippedRasterRect = agg.LastRenderFullToBitmapUnclipped();
    Data.FLastRenderWasClipped = agg.LastRenderFullToBitmapContentWasClipped();
    // The origin is where the bitmap lies relative to the element. Clipping and overhanging text
    // can move it, so the rectangle is not assumed to start at 0.
    Data.FLastRenderRasterRect = TRect(origin.X, origin.Y, origin.X + bitmap.Width(), origin.Y + bitmap.Height());
    Data.FLastVisibleLineCount = int32_t(formatter.Lines().size());
    const TRectF bounds = agg.LastRenderLayoutBoundsAllItems();
    Data.FLastTextFormatBounds = TRectF(bounds.Left + float(origin.X), bounds.Top + float(origin.Y),
                                        bounds.Right + float(origin.X), bounds.Bottom + float(origin.Y));
    // Back to unscaled units: 300 pixels rendered at scale 1.5 are a width of 200.
    Data.FWidth = bounds.Width() / scale;
    Data.FHeight = bounds.Height() / scale;
    Data.FLastElementDims = Data.FElementDims;
    Data.FLastScreenDims = Data.FScreenDims;
    Data.FFractionalDimOffset = fractional;
    std::shared_ptr<IhxContext> context = Context();
    if (context && Renderer() && !bitmap.IsEmpty()) Data.FTexture = context->CreateTexture(bitmap, {rtTexture}, nullptr);
  }

  if (!Data.FTextureScrollData && Data.FTextScrollData) Data.FTextureScrollData = Data.FTextScrollData->Clone();
  // The changed mark moves over to the scroll data of the texture and is cleared at its source, so
  // one change is passed on once.
  if (Data.FTextScrollData && Data.FTextScrollData->TextChanged()) {
    if (Data.FTextureScrollData) Data.FTextureScrollData->SetTextChanged(true);
    Data.FTextScrollData->SetTextChanged(false);
  }
  if (Data.FTextureScrollData) Data.FTextureScrollData->SetTextScrolling(formatter.ActualTextScrolling());
}

// Hands the texture over together with the size and dims it was rendered for, which can differ
// from those now requested. Data gives up its reference at the end.
void ThxTextResource::PassTextureToData(ThxTextSharedData& Data) {
  ThxTextResourceData* data = FResourceData.get();
  if (!data) return;
  data->SetTextureValue(Data.FTexture);
  data->SetWidth(int(Round(Data.FWidth)));
  data->SetHeight(int(Round(Data.FHeight)));
  data->SetDims(Data.FLastElementDims, Data.FLastScreenDims);
  Data.FTexture = nullptr;
}

void ThxTextResource::RenderInPlace() {
  // The thread draws with the same agg and live data, so it must have ended before this render
  // begins.
  CloseThreadRenderer();
  ThxTextLock lock(this);
  ThxTextSharedData& shared = *FSharedData;
  TaeTextData& text = GetRenderTextData();
  if (shared.FUsingHint) FitHint(text);
  RenderText(nullptr, shared, text);
  PassTextureToData(shared);
  SetPrepared(true);
  if (ThxTextResourceData* data = FResourceData.get()) {
    data->SetTextureValid(true);
    data->IncRevision();
  }
  // Caret positions refer to the real text, not to the hint.
  if (shared.FUsingHint) shared.TextFormatter().Format(shared.TextData(), shared.FFormatDims);
  GetCaretDims(shared.FInputCaretDims);
  // A successful render in place ends the failed state, and PrepareText may use the thread again.
  FThreadFailed = false;
  ++FSyncRenders;
}

// Returns true when the live data shows the current state, and false when there is nothing to
// prepare or a background render was queued. It fetches a finished thread result, measures element
// and output, stores the new inputs under the model lock, and then keeps the texture, renders in
// place or queues. In the queued case the older texture stays on show and a timer tick leads to
// the next call.
bool ThxTextResource::PrepareText(ThxSlideElement* Element) {
  ThxTextResourceData* data = FResourceData.get();
  if (!Element || !data) return false;

  std::unique_ptr<ThxTextSharedData> finished;
  bool waiting = false;
  {
    ThxRenderLock render(*FRenderLock);
    // Result, timer and update flag are dealt with in one hold of the lock. A render that finishes
    // after it sets the flag and starts the timer again, so its result is not lost.
    finished = std::move(FThreadSharedDataOut);
    StopThreadTimerLocked();
    data->SetWantUpdate(false);
    data->RemoveResFlags(cfInvalidate);
    waiting = FWaitingOnThread.load();
  }

  const bool clipping = WantTextClipping() || UsingHint();
  const float scale = GetRequestScale();
  ThxShowController* controller = ShowController();
  const ThxPresentationDisplayMode mode = controller ? controller->DisplayMode() : dmEdit;
  // Only when a new layout is needed and an older texture can stay on show.
  const bool background = !FThreadFailed.load() && data->Texture() != nullptr &&
                          clipping == FSharedData->FWantTextClipping &&
                          !(FSharedData->TextFormatter().Formatted() && FSharedData->FLastPrepareRequestScale == scale) &&
                          (mode == dmLive || mode == dmFoldBack || mode == dmEdit);

  ThxFormatElementTargetDims dims;
  GetFormatTargetDims(Element, dims);
  const ThxVectorRectF elementDims =
      ThxVectorRectF::Create(Element->X(), Element->Y(), Element->X() + Element->Width(), Element->Y() + Element->Height());
  const ThxVectorRectF screenDims = Element->ScreenDims();
  TRectF clip;
  GetOutputClipRect(screenDims, clip);
  const TaeTextScrollType scrolling = FSharedData->TextFormatter().TextScrolling();
  if (scrolling == TaeTextScrollType::tstScrolling || scrolling == TaeTextScrollType::tstScrollIfNeeded)
    clip = TRectF(clip.Left - kScrollingClipReach, clip.Top - kScrollingClipReach, clip.Right + kScrollingClipReach,
                  clip.Bottom + kScrollingClipReach);

  Lock();
  ThxTextSharedData& shared = *FSharedData;
  bool locked = true;
  try {
    const bool usingHint = UsingHint();
    shared.FHideSelection = !(FFocused || FSpellCheckingDialog);
    shared.FInEditMode = Editable();
    ThxPresentation* presentation = Presentation();
    FHighlightCaretTemplateStyle = Element->IsThemeType() && presentation && presentation->IsThemeEdit();
    // -1 stands for no highlighted style: a hint is shown, no theme is being edited, or there is
    // no valid caret.
    const int32_t highlighted = !usingHint && FHighlightCaretTemplateStyle && FInputManager->CaretValid()
                                    ? FInputManager->CaretTextAttributes().TemplateStyle()
                                    : -1;
    if (highlighted != shared.FHighlightTemplateStyle) {
      shared.FHighlightTemplateStyle = highlighted;
      data->SetTextureValid(false);
    }

    const bool clippingChanged = clipping != shared.FWantTextClipping;
    const bool moved = screenDims.Left != shared.FScreenDims.Left || screenDims.Top != shared.FScreenDims.Top;
    // A move alone needs no render when the whole text is in the texture. After a clipped render
    // the move can bring in parts that were cut away, so it has to be redone.
    const bool redo = !Prepared() || FThreadFailed.load() || dims != shared.FFormatDims || scale != shared.FLastPrepareRequestScale ||
                      clippingChanged || (LastRenderClippedLow() && moved);

    shared.FFormatDims = dims;
    shared.FElementDims = elementDims;
    shared.FScreenDims = screenDims;
    shared.FPrepReqInternalClip = clip;
    if (clippingChanged) {
      shared.FWantTextClipping = clipping;
      shared.FLastUnclippedRasterRect = TRectF();
    }
    // Comes after the new inputs are stored, because TakeThreadResult compares the result with the
    // shared data as it now stands. With redo set, the result only serves as a picture for the
    // meantime.
    if (finished) TakeThreadResult(redo, std::move(finished));

    if (!redo && data->TextureValid()) {
      // While a thread render is still out, the live data keeps the dims that belong to the
      // texture on show.
      if (!waiting) {
        shared.FLastElementDims = shared.FElementDims;
        shared.FLastScreenDims = shared.FScreenDims;
        data->SetDims(shared.FLastElementDims, shared.FLastScreenDims);
      }
      UnLock();
      return true;
    }

    // Must be set before GetSoftCaretRect, which reads it, and before QueueThreadRender copies the
    // shared data.
    shared.FLastPrepareRequestScale = scale;
    if (FSoftCaret && FFocused) {
      shared.FPaintSoftCaret = true;
      GetSoftCaretRect(shared.FSoftCaretRect);
    } else {
      shared.FPaintSoftCaret = false;
      shared.FSoftCaretRect = TRectF();
    }
    shared.FUsingHint = usingHint;
    locked = false;
    UnLock();
  } catch (...) {
    if (locked) UnLock();
    throw;
  }

  // A hint is drawn in place even if the thread could be used, since the thread renders the text
  // of its copy and that is the real text.
  if (shared.FUsingHint || !background) {
    RenderInPlace();
    return true;
  }
  QueueThreadRender();
  // Counts as prepared although the texture is old. When the thread delivers, FWantUpdate makes
  // the live data unprepared again, and the next prepare takes the result.
  SetPrepared(true);
  return false;
}

void ThxTextResource::TakeThreadResult(bool ForceOutputsOnly, std::unique_ptr<ThxTextSharedData> Result) {
  ThxTextSharedData& shared = *FSharedData;
  // The hashes show whether the inputs changed while the thread was rendering. If they did, the
  // result's layout no longer fits the text being edited, and only its outputs are used.
  if (ForceOutputsOnly || Result->InputHash() != shared.InputHash()) {
    // Shown while a new render is made.
    shared.CopyOutputs(*Result);
  } else {
    // The input manager is attached to the result's text and formatter before the shared data
    // takes them over.
    FInputManager->Attach(Result->TextData(), Result->TextFormatter(), true);
    shared.Take(*Result);
    SetPrepared(true);
    if (FResourceData) {
      FResourceData->SetTextureValid(true);
      FResourceData->IncRevision();
    }
    ++FResultsTakenWhole;
  }
  PassTextureToData(shared);
}

// ---- The background renderer ---------------------------------------------------------

void ThxTextResource::QueueThreadRender() {
  auto copy = std::make_unique<ThxTextSharedData>(*this);
  {
    ThxTextLock lock(this);
    copy->Assign(*FSharedData, true);
    TaeTextFormatterWin& formatter = FSharedData->TextFormatter();
    // Noted from the original formatter, because RenderText lays the copy out again and needs to
    // know whether there is a selection to restore.
    copy->WasFormatted = formatter.Formatted();
    formatter.GetSelectionCharsForRenderer(copy->TextPosFirst, copy->TextPosLast);
    GetCaretDims(copy->FInputCaretDims);
  }
  ThxRenderLock render(*FRenderLock);
  // Replaces a job that the thread has not picked up yet, so only the newest state is rendered: of
  // three requests made during one render, the third alone follows.
  FThreadSharedDataIn = std::move(copy);
  FWaitingOnThread = true;
  // A running thread looks for a new job after each render, so it finds this one by itself.
  if (FThreadRenderer) return;
  // Reset here, under the lock, so that a close that comes before the new
  // thread ran waits for it.
  if (!FThreadDone) FThreadDone = ThxEventObj::Create(true);
  FThreadDone->ResetEvent();
  FAbortThreadRender = false;
  ThxThreadMsg* worker = NewThread<ThxThreadMsg>().release();
  worker->SetName("ThreadTextRenderer");
  // The thread object frees itself, which is why the unique pointer was released and
  // FThreadRenderer is only a plain pointer to it.
  worker->SetFreeOnTerminate(true);
  FThreadRenderer = worker;
  worker->RunNoWait(ThxProc([this, worker] { ThreadRenderLoop(worker); }));
}

void ThxTextResource::ThreadRenderLoop(ThxThreadMsg* Thread) {
  // Taken while the resource is still ours: once the loop has ended, the
  // resource may be gone.
  std::function<void()> ended;
  try {
    for (;;) {
      std::unique_ptr<ThxTextSharedData> job;
      {
        ThxRenderLock render(*FRenderLock);
        // Only the current thread takes a job, and none is taken after an abort. With no job the
        // loop ends below.
        if (FThreadRenderer == Thread && !FAbortThreadRender.load()) job = std::move(FThreadSharedDataIn);
        if (!job) {
          // Ended in the same hold that found nothing to do: a render
          // queued from now on starts a thread of its own instead of
          // waiting for this one, which no longer looks.
          ended = OnThreadRenderLoopEnded;
          EndThreadRenderLoopLocked(Thread);
          break;
        }
      }
      // Runs without the render lock, so a prepare can queue the next job or ask for an abort in
      // the meantime.
      RenderText(Thread, *job, job->TextData());
      ++FThreadRenders;
      ThxRenderLock render(*FRenderLock);
      FThreadSharedDataOut.reset();
      // The result of an aborted render is dropped. The next round then takes no job and ends the
      // loop in the usual way, which sets the event a closing caller waits for.
      if (FAbortThreadRender.load()) continue;
      FThreadSharedDataOut = std::move(job);
      if (FResourceData) FResourceData->SetWantUpdate(true);
      ThreadTimerLocked().SetEnabled(true);
    }
    // Called after the lock is released and through the local copy, because a waiting close may
    // already have gone on to destroy the resource.
    if (ended) ended();
    return;
  } catch (const std::exception& E) {
    LogThreadFailure(Utf8ToUtf16(E.what()));
    // Set before EndThreadRenderLoop, which reads it to decide whether the timer must ask for a
    // new prepare.
    FThreadFailed = true;
  } catch (...) {
    LogThreadFailure(u"unknown error");
    FThreadFailed = true;
  }
  EndThreadRenderLoop(Thread);
}

void ThxTextResource::EndThreadRenderLoop(ThxThreadMsg* Thread) {
  ThxRenderLock render(*FRenderLock);
  EndThreadRenderLoopLocked(Thread);
}

// The caller holds the render lock. The event is set last, after the pointer, the waiting flag and
// the timer are settled, so whoever waited for it finds them in their final state.
void ThxTextResource::EndThreadRenderLoopLocked(ThxThreadMsg* Thread) {
  if (FThreadRenderer == Thread) FThreadRenderer = nullptr;
  // It frees itself once this pass returns.
  Thread->Terminate();
  FWaitingOnThread = false;
  // The next prepare sees the failure and renders in place (the prepare
  // thread alone sets the prepared state); the tick asks for one.
  if (FThreadFailed.load()) ThreadTimerLocked().SetEnabled(true);
  if (FThreadDone) FThreadDone->SetEvent();
}

void ThxTextResource::ThreadTimerTick() {
  // The data is told outside the render lock (its update takes other
  // locks); a copy of the owner keeps it alive if it is replaced meanwhile.
  std::shared_ptr<ThxTextResourceData> data;
  {
    ThxRenderLock render(*FRenderLock);
    // Each tick stops the timer, so one result asks for one update. PrepareText removes the
    // invalidate flag again.
    StopThreadTimerLocked();
    data = FResourceData;
    if (data) data->AddResFlags(cfInvalidate);
  }
  if (OnThreadTimerTickUnlocked) OnThreadTimerTickUnlocked();
  if (data) {
    data->ResourceChanged();
    ThxRenderLock render(*FRenderLock);
    // If the data was replaced during the update, this can be the last reference. The retired list
    // takes it, so that the data is destroyed by CreateResourceData and not inside the tick.
    if (data != FResourceData) FRetiredData.push_back(std::move(data));
  }
  if (OnThreadTimerTickDone) OnThreadTimerTickDone();
}

// The caller holds the render lock, which also covers the creation on first use.
ThxThreadTimer& ThxTextResource::ThreadTimerLocked() {
  if (!FThreadTimer) {
    FThreadTimer = std::make_unique<ThxThreadTimer>();
    FThreadTimer->SetInterval(125);
    FThreadTimer->SetOnTimer([this](void*) { ThreadTimerTick(); });
  }
  return *FThreadTimer;
}

void ThxTextResource::StopThreadTimerLocked() {
  if (FThreadTimer) FThreadTimer->SetEnabled(false);
}

// Creates the event if no render has been queued yet, so that the caller and a later thread share
// the same one.
IhxEventObjPtr ThxTextResource::ThreadDone() const {
  ThxRenderLock render(*FRenderLock);
  if (!FThreadDone) FThreadDone = ThxEventObj::Create(true);
  return FThreadDone;
}

void ThxTextResource::CloseThreadRenderer() {
  // Without a render lock there is nothing to close.
  if (!FRenderLock) return;
  IhxEventObjPtr done;
  {
    ThxRenderLock render(*FRenderLock);
    // The thread's own flag, not Terminate: a message thread terminated
    // before it ran the loop would never run it, and never say it is done.
    if (FThreadRenderer) FAbortThreadRender = true;
    done = FThreadDone;
  }
  // The render lock must be free during the wait, since the loop needs it to end. A render in
  // progress is not broken off at once; it stops at its next abort check or when it is complete.
  if (done) done->WaitForSet(0xFFFFFFFF);
  // The loop sets the event under the render lock: once the lock is free
  // again the thread no longer touches this resource.
  ThxRenderLock render(*FRenderLock);
}

// ---- The live data ---------------------------------------------------------------

std::shared_ptr<ThxTextResourceData> ThxTextResource::CurrentData() const {
  if (!FRenderLock) return FResourceData;
  ThxRenderLock render(*FRenderLock);
  return FResourceData;
}

// Data that has been replaced goes to the retired list and lives until the next
// CreateResourceData.
void ThxTextResource::LetGoOfData(std::shared_ptr<ThxTextResourceData> Data) {
  if (!Data || !FRenderLock) return;
  ThxRenderLock render(*FRenderLock);
  // Still the current data: the resource owns it on.
  if (Data != FResourceData) FRetiredData.push_back(std::move(Data));
}

ThxShowResourceData* ThxTextResource::CreateResourceData(uint32_t DataHash) {
  if (!ShowController()) return nullptr;
  std::shared_ptr<ThxShowResourceDataList> list = OwnerDataList();
  if (!list) return nullptr;
  auto data = std::make_unique<ThxTextResourceData>(list, *this);
  data->SetDataHash(DataHash);
  data->ThxShowResourceData::Assign(static_cast<ThxShowResource*>(this));
  // The lifetime is governed by the shared pointer in FResourceData, so the data must not destroy
  // itself.
  data->SetAutoDestroy(false);
  // The background renderer hands its results to the live data and the
  // timer's tick tells it to update: the renderer ends and the tick stops
  // before the live data is replaced, and the replacement happens under
  // the render lock that both read it under. The old data goes after.
  CloseThreadRenderer();
  std::shared_ptr<ThxTextResourceData> old;
  std::vector<std::shared_ptr<ThxTextResourceData>> retired;
  {
    ThxRenderLock render(*FRenderLock);
    StopThreadTimerLocked();
    old = std::move(FResourceData);
    FResourceData = std::move(data);
    retired.swap(FRetiredData);
  }
  // Old and retired data are destroyed after the render lock is released, so their destructors do
  // not run under it.
  old.reset();
  retired.clear();
  // The resource keeps ownership; the plain pointer is good until the data is replaced by another
  // call.
  return FResourceData.get();
}

}  // namespace zv
