// The element's scrolling text and its live overlays: the scroll clock, its
// offsets and phases, the copyright line, the fold-back next item, the
// nursery alert and the message alert with its box and its eased slide in
// and out; and the two steps of the painter that move a message alert and
// scrolling text while a layer paints.
#include <cmath>
#include <mutex>

#include "HX.AdvEditFont.h"
#include "HX.AdvEditTextUtils.h"
#include "HX.Bitmap.h"
#include "HX.Context.h"
#include "HX.Strings.h"
#include "HX.Sync.h"
#include "HX.SysUtils.h"
#include "HX.WordWrapUtils.h"
#include "ZV.LiveOutputIntf.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsShared.h"
#include "ZV.SlideElementText.h"

namespace zv {
namespace {

// Works on two sides: the Update methods put new text into an element and fit its box, and the
// painter's steps move it while a frame is drawn. SetMessageAlertText stores scroll data marked as
// changed; PaintTextScrolling finds such a mark on the texture's data, starts the waiting slide
// and restarts the scroll; RefreshMessageAlerts later reads the completed state to advance the
// queue. Positions are computed from ModelTickCount, so they follow elapsed time and not the
// number of frames. FScrollingLock guards the scroll state and must be recursive, because its
// methods call one another while holding it.
constexpr uint32_t kMessageSlideMs = 1600;
constexpr double kLineSlideMs = 3200;
constexpr int kNextItemStyle = 400;
constexpr int kNurseryStyle = 500;
constexpr int kMessageStyle = 600;

const std::u16string kGroupP = u"P";

std::mutex gTickLock;
ThxModelTickSource gTickSource;

// Returns a copy taken under the lock, so the source is called with the lock free and may be
// replaced meanwhile.
ThxModelTickSource TickSource() {
  std::lock_guard guard(gTickLock);
  return gTickSource;
}

// A global style value of the element's presentation (group "P").
ThxVariant GlobalValue(const ThxSlideElement& Element, const std::u16string& Section, const std::u16string& Field) {
  ThxPresentation* presentation = Element.Presentation();
  return presentation ? presentation->GetGlobalStylePropertyValue(kGroupP, Section, Field) : ThxVariant();
}

// A missing value or presentation reads as 0, which for MessageLocation means the top of the
// screen.
int GlobalInt(const ThxSlideElement& Element, const std::u16string& Section, const std::u16string& Field) {
  const ThxVariant value = GlobalValue(Element, Section, Field);
  return value.IsEmpty() ? 0 : int(value.ToInt64());
}

int MessageLocation(const ThxSlideElement& Element) {
  return GlobalInt(Element, u"Message_Attributes", u"Location");
}

std::u16string ReplaceLineBreaks(std::u16string_view Text) {
  std::u16string result;
  // Only the pair CR LF becomes a space: "A", CR LF, "B" gives "A B", while a lone CR or LF stays.
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == u'\r' && i + 1 < Text.size() && Text[i + 1] == u'\n') {
      result += u' ';
      ++i;
    } else {
      result += Text[i];
    }
  }
  return result;
}

bool IsTrueValue(const ThxVariant& Value) { return !Value.IsEmpty() && Value.ToBoolean(); }

// The canvas font of a template style: its family at Height x "Font_Size"
// pixels, with the style's bold, italic and underline when WithStyle.
TCanvasFont StyleFont(const ThxSlideElement& Element, int TextStyle, double Height, bool WithStyle) {
  const std::u16string section = TextStyleName(TextStyle);
  TCanvasFont font;
  const ThxVariant family = Element.GetTextStylePropertyValue(section, u"Font_Name");
  if (!family.IsEmpty()) font.Family = family.ToString();
  const ThxVariant size = Element.GetTextStylePropertyValue(section, u"Font_Size");
  // "Font_Size" is a fraction of Height: 0.05 at a height of 1080 gives 54 pixels. Without a size
  // the font is 0 pixels high.
  font.Size = float(Height * (size.IsEmpty() ? 0 : size.ToDouble()));
  if (WithStyle) {
    if (IsTrueValue(Element.GetTextStylePropertyValue(section, u"Font_Bold"))) font.Style |= fsBold;
    if (IsTrueValue(Element.GetTextStylePropertyValue(section, u"Font_Italic"))) font.Style |= fsItalic;
    if (IsTrueValue(Element.GetTextStylePropertyValue(section, u"Font_Underline"))) font.Style |= fsUnderline;
  }
  return font;
}

// The height a canvas gives a line of text in the font: the font's ascent
// and descent at its em size.
int CanvasTextHeight(const TCanvasFont& Font) {
  // The metrics are asked for at a whole em and scaled back to the real size. For 54.4 the em is
  // 54; a height of 62 there becomes 62.46 and is rounded up to 63. The minimum of 1 also keeps
  // the division below defined.
  const int32_t em = std::max<int32_t>(1, int32_t(Round(Font.Size)));
  const TaeLogicalFont font(Font.Family, em, (Font.Style & fsBold) != 0, (Font.Style & fsItalic) != 0);
  TOutlineTextMetricW metrics;
  if (!font.GetOutlineTextMetrics(metrics)) return 0;
  return int(std::ceil(double(metrics.otmTextMetrics.tmHeight) * Font.Size / em));
}

TaeTextScrollType ScrollTypeOf(ThxAlertDisplayType DisplayType) {
  switch (DisplayType) {
    case ThxAlertDisplayType::dtStatic:
      return TaeTextScrollType::tstStatic;
    case ThxAlertDisplayType::dtScrollIfNeeded:
      return TaeTextScrollType::tstScrollIfNeeded;
    case ThxAlertDisplayType::dtScrolling:
      break;
  }
  return TaeTextScrollType::tstScrolling;
}

// An update of the element around the work, closed also when it raises.
class ThxElementUpdate {
 public:
  explicit ThxElementUpdate(ThxSlideElement& Element) : FElement(Element) { FElement.BeginUpdate(); }
  ~ThxElementUpdate() { FElement.EndUpdate(); }
  ThxElementUpdate(const ThxElementUpdate&) = delete;
  ThxElementUpdate& operator=(const ThxElementUpdate&) = delete;

 private:
  ThxSlideElement& FElement;
};

}  // namespace

// ---- The model's tick ------------------------------------------------------------------

void RegisterModelTickSource(ThxModelTickSource Source) {
  // Registering an empty source returns the model to GetHighResTickCount.
  std::lock_guard guard(gTickLock);
  gTickSource = std::move(Source);
}

uint32_t ModelTickCount() {
  const ThxModelTickSource source = TickSource();
  return source ? source() : GetHighResTickCount();
}

void ThxModelStopwatch::Start() {
  // A second Start leaves the running measurement alone. FElapsed is kept from earlier runs, so
  // 300 ms, a stop and another 200 ms add up to 500.
  if (FRunning) return;
  FStarted = ModelTickCount();
  FRunning = true;
}

void ThxModelStopwatch::Stop() {
  if (!FRunning) return;
  // Must come before FRunning is cleared, or ElapsedMilliseconds would leave out the current run.
  FElapsed = ElapsedMilliseconds();
  FRunning = false;
}

void ThxModelStopwatch::Reset() {
  FElapsed = 0;
  FRunning = false;
}

uint32_t ThxModelStopwatch::ElapsedMilliseconds() const {
  // The unsigned difference survives a wrap of the counter: a start at 4294967290 read at 10 gives
  // 16 ms.
  return FRunning ? FElapsed + uint32_t(ModelTickCount() - FStarted) : FElapsed;
}

std::u16string FormatTimeLeft(int64_t DurationLeft) {
  // The duration counts 10,000,000 to the second, and parts of a second are dropped.
  // 36,650,000,000 gives 3665 s and so "1:01:05"; 750,000,000 gives "1:15".
  const int64_t t = DurationLeft / 10000000;
  const int64_t s = t % 60;
  const int64_t m = (t / 60) % 60;
  const int64_t h = t / 3600;
  if (h <= 0) return Format(u"%d:%.2d", m, s);
  return Format(u"%d:%.2d:%.2d", h, m, s);
}

// ---- Scroll state ----------------------------------------------------------------------

bool ThxSlideElement::Scrolling() {
  std::lock_guard guard(FScrollingLock);
  return FScrolling;
}

void ThxSlideElement::SetScrolling(bool Value) {
  std::lock_guard guard(FScrollingLock);
  if (FScrolling == Value) return;
  // Stopping keeps the time run so far, so a paused scroll resumes from where it stood.
  FScrolling = Value;
  if (Value)
    FScrollTime.Start();
  else
    FScrollTime.Stop();
}

ThxScrollDir ThxSlideElement::ScrollDir() {
  std::lock_guard guard(FScrollingLock);
  return FScrollDir;
}

void ThxSlideElement::SetScrollDir(ThxScrollDir Value) {
  std::lock_guard guard(FScrollingLock);
  // Setting the present direction again does nothing, so a restart in the same direction has to
  // pass through sdNone. Going to sdNone leaves the completed state standing; another direction
  // clears it.
  if (FScrollDir == Value) return;
  FScrollDir = Value;
  ResetScrolling();
  if (Value != sdNone) SetScrollCompleted(false);
}

void ThxSlideElement::ResetScrolling() {
  std::lock_guard guard(FScrollingLock);
  // The vertical offset and the completed state are not part of this reset; the painter changes
  // the offset itself as it moves from line to line.
  FScrollPosOffset = 0;
  FLastScrollPos = 0;
  FScrolling = false;
  FScrollTime.Reset();
}

bool ThxSlideElement::ScrollCompleted() {
  std::lock_guard guard(FScrollingLock);
  return FScrollCompleted;
}

void ThxSlideElement::SetScrollCompleted(bool Value) {
  std::lock_guard guard(FScrollingLock);
  if (FScrollCompleted == Value) return;
  FScrollCompleted = Value;
  // Completion also stops the clock, taking FScrollingLock a second time in the same thread.
  if (Value) SetScrolling(false);
}

float ThxSlideElement::ScrollVOffset() {
  std::lock_guard guard(FScrollingLock);
  return FScrollVOffset;
}

void ThxSlideElement::SetScrollVOffset(float Value) {
  std::lock_guard guard(FScrollingLock);
  FScrollVOffset = Value;
}

void ThxSlideElement::RebaseScrollPosition() {
  std::lock_guard guard(FScrollingLock);
  // Makes the last position read the new starting offset and sets the clock to zero, so the text
  // goes on from where it stands when the speed changes. Reset also stops the clock, hence the new
  // start.
  FScrollPosOffset = FLastScrollPos;
  FScrollTime.Reset();
  if (FScrolling) FScrollTime.Start();
}

int ThxSlideElement::CurrentScrollSpeed() {
  const int speed = ScrollSpeed();
  std::lock_guard guard(FScrollingLock);
  // The first read has no earlier speed to go on from: the clock started
  // at this speed.
  if (Fuid == u"MESSAGE_ALERT" && FLastScrollSpeed >= 0 && speed != FLastScrollSpeed) RebaseScrollPosition();
  FLastScrollSpeed = speed;
  return speed;
}

float ThxSlideElement::ScrollPos() {
  // A speed past 100 would give a period of zero or less; the text then
  // runs as fast as at 100.
  const int speed = std::clamp(CurrentScrollSpeed(), 0, 100);
  // Milliseconds for one output width: 15000 at speed 0, 8000 at 50, 1000 at 100. At speed 50 and
  // a width of 1920, 2000 ms give 480 pixels. Without a controller the width is 0 and the position
  // stays at the offset.
  const double period = 15000.0 - (speed / 100.0) * 14000.0;
  const ThxShowController* controller = ShowController();
  const double width = controller ? controller->OutputSize().Width() : 0;
  std::lock_guard guard(FScrollingLock);
  const float pos = float(Round(FScrollTime.ElapsedMilliseconds() / period * width)) + FScrollPosOffset;
  FLastScrollPos = pos;
  return pos;
}

float ThxSlideElement::ScrollVPos() {
  // Read before the lock: the scrolling lock is taken last of all.
  const double height = ScreenDims().Height;
  std::lock_guard guard(FScrollingLock);
  if (FScrollDir != sdVert) return FScrollVOffset;
  // The result runs from FScrollVOffset - height to FScrollVOffset. With a height of 100, an
  // offset of 100 and a curve value of 0.5 it is 50.
  const double eased = std::min(1.0, EaseOutCurve(float(FScrollTime.ElapsedMilliseconds() / kLineSlideMs)));
  if (eased == 1) SetScrollCompleted(true);
  return float(height * eased + FScrollVOffset - height);
}

// ---- Overlays -------------------------------------------------------------------------

void ThxSlideElement::UpdateCopyrightInfo() {
  ThxTextResource* text = TextResource();
  if (ElementStyleType() != estCopyright || !text) return;
  ThxPresentation* presentation = Presentation();
  if (!presentation) return;
  ThxElementUpdate update(*this);
  const std::u16string license =
      GetStylePropertyValue(u"Song_Copyright_Attributes", u"License_Info").ToString();
  const bool shown = SetCopyrightText(this, text, presentation->Title(), license, presentation->Copyright(),
                                      presentation->Author());
  if (!shown) {
    // Nothing of this song to show: the master's line stands.
    ThxSlideElement* source = GetStyleSource(1, true);
    if (source && source->TextResource())
      FForegroundPainter->AssignResource(source->TextResource(), patFromMaster);
  }
  // Runs in both cases, so a later text push from a master that is not static passes this element
  // by. AddMasterOverride is not used, hence no theme save and no change marks.
  SetMasterOverrides(MasterOverrides() | mofText);
  UnPrepared();
}

void ThxSlideElement::UpdateFoldBackNextItem(const std::u16string& NextItem, int64_t DurationLeft) {
  ThxTextResource* resource = TextResource();
  ThxSlide* slide = Slide();
  if (Fuid != u"NEXT_SLIDE" || !resource || !slide || Hidden()) return;
  ThxElementUpdate update(*this);
  std::u16string text = NextItem;
  const double width = double(Round(ScreenDims().Width));
  const double outputHeight = double(Round(slide->OutputRect().Height));
  ThxBitmap bitmap;
  TBitmapCanvas& canvas = bitmap.Canvas();
  canvas.Font = StyleFont(*this, kNextItemStyle, outputHeight, false);
  const bool twoLines = GlobalInt(*this, u"NextLine_Attributes", u"Line_Count") > 1;
  std::u16string wrapped;
  if (twoLines) {
    // A first line that does not fit runs on into the second: the item's
    // own line breaks go.
    WrapTextToWidth(text, canvas, wrapped, width);
    // A differing first line tells that wrapping had to break it.
    if (FirstLine(text) != FirstLine(wrapped)) text = ReplaceLineBreaks(text);
  }
  WrapTextToWidth(text, canvas, wrapped, width);
  text = KeepFirstLines(wrapped, twoLines ? 2 : 1);
  // Added after the cut to one or two lines, so the time is not cut off. A DurationLeft of 0 shows
  // no time.
  if (!text.empty() && DurationLeft != 0) text += u" in " + FormatTimeLeft(DurationLeft);
  // The time is part of the comparison: the text is set anew when the displayed second changes,
  // and repeated calls within that second leave the resource alone.
  if (text == FLastSlideNextItem) return;
  SetNextSlideText(this, resource, text);
  SetMasterOverrides(MasterOverrides() | mofText);
  UnPrepared();
  FLastSlideNextItem = text;
}

void ThxSlideElement::ForAlertTargets(const std::function<void(ThxSlideElement&)>& Action) {
  // In a theme the element itself is left out and its direct followers get the action; elsewhere
  // the element is the only target.
  ThxPresentation* presentation = Presentation();
  if (presentation && presentation->IsTheme()) {
    // Copies: an action may change who follows this element.
    const std::vector<ThxSlideElement*> children = FChildElements;
    for (ThxSlideElement* child : children) Action(*child);
  } else {
    Action(*this);
  }
}

void ThxSlideElement::UpdateNurseryAlert(const std::u16string& AlertText) {
  if (Fuid != u"NURSERY_ALERT" || Hidden()) return;
  ThxElementUpdate update(*this);
  // The box is fitted on this element alone, while the text goes to the targets.
  FitAlertText(AlertText, kNurseryStyle, false, GlobalInt(*this, u"Nursery_Attributes", u"Location"));
  ForAlertTargets([&AlertText](ThxSlideElement& Target) { Target.SetNurseryText(AlertText); });
}

void ThxSlideElement::SetNurseryText(const std::u16string& AlertText) {
  ThxTextResource* text = TextResource();
  if (Fuid != u"NURSERY_ALERT" || !text) return;
  SetNurseryAlertText(this, text, AlertText);
  SetMasterOverrides(MasterOverrides() | mofText);
  // A still output paints only when asked: the new number (or its box
  // gone) shows in the next frame, not at the next slide.
  Invalidate1();
}

void ThxSlideElement::FitAlertText(const std::u16string& AText, int TextStyle, bool FullWidth, int Location) {
  // Empty text leaves both sizes at 0, so the box closes up, though Location still places it.
  float w = 0, h = 0;
  if (!AText.empty()) {
    ThxPresentation* presentation = Presentation();
    if (!presentation) return;
    const TRect target = presentation->TargetSize();
    const double tw = target.Width(), th = target.Height();
    // Without a target there is nothing to size the box by.
    if (tw <= 0 || th <= 0) return;
    ThxBitmap bitmap;
    TBitmapCanvas& canvas = bitmap.Canvas();
    canvas.Font = StyleFont(*this, TextStyle, th, true);
    const TRectF margin = Margin();
    if (FullWidth) {
      w = 1;
    } else {
      const double textWidth = std::ceil(canvas.TextWidth(AText));
      // The room is the text width, the side margins and one pixel per word, as a fraction of the
      // target. A text width of 301, margins of 10 and 10 and two words give 301 + 23 = 324
      // pixels, which is 0.16875 of 1920.
      w = float((textWidth + std::ceil(margin.Left + margin.Right + CountWords(AText) + 0.5)) / tw);
    }
    h = float((CanvasTextHeight(canvas.Font) + std::ceil(margin.Top + margin.Bottom + 0.5)) / th);
  }
  const ThxVectorRectF dims = Dims();
  float x = dims.Left, y = dims.Top;
  // Corners of the target: 0 is top left, 1 top right, 2 bottom left, 3 bottom right; other values
  // keep the present place. A width of 0.16875 at location 3 gives a left edge of 0.83125.
  switch (Location) {
    case 0:
      x = 0;
      y = 0;
      break;
    case 1:
      x = 1 - w;
      y = 0;
      break;
    case 2:
      x = 0;
      y = 1 - h;
      break;
    case 3:
      x = 1 - w;
      y = 1 - h;
      break;
    default:
      break;
  }
  // An unchanged box returns here, so repeated updates with the same text add no override.
  if (x == dims.Left && y == dims.Top && w == dims.Width && h == dims.Height) return;
  SetPosition(x, y, w, h);
  AddMasterOverride(mofDims, false);
}

// ---- Message alert ----------------------------------------------------------------------

void ThxSlideElement::UpdateMessageAlerts(const std::shared_ptr<IhxMessageAlerts>& MessageAlerts) {
  if (Fuid != u"MESSAGE_ALERT") return;
  ThxElementUpdate update(*this);
  FMessageAlerts = MessageAlerts;
  // The next message counts as new.
  if (!FMessageShowing && !FMessageTransitioning) FLastMessageAlert = NewGUID();
  // A full-width box takes just its height from the font, so this text is never measured. It only
  // must not be empty, which would give a box of height 0.
  FitAlertText(u"M|", kMessageStyle, true, MessageLocation(*this));
  RefreshMessageAlerts();
}

void ThxSlideElement::RefreshMessageAlerts() {
  if (Fuid != u"MESSAGE_ALERT" || !FForegroundPainter || !FForegroundPainter->Resource()) return;
  ThxPresentation* presentation = Presentation();
  bool showing = false;
  // The local pointer keeps the queue alive for the whole call, even if FMessageAlerts is replaced
  // meanwhile.
  const std::shared_ptr<IhxMessageAlerts> alerts = FMessageAlerts;
  if (alerts && presentation && LiveOutputServices()->GetPresentationMessageAlertsEnabled(*presentation)) {
    IhxMessageAlertItemPtr item = alerts->GetNextMessage();
    bool changed = false;
    // The painter sets the completed state. The item has to be finished before the next one is
    // asked for, and the state is cleared so that the new message does not count as finished at
    // once.
    if (item && ScrollCompleted()) {
      // The message went through once: it keeps the token values it showed
      // and the queue moves on.
      const IhxTokenDataPtr own = TokenDataOf(presentation);
      const IhxTokenDataPtr shown = item->TokenData();
      if (own && shown) shown->Assign(*own);
      item->FinishedScrolling();
      item = alerts->GetNextMessage();
      SetScrollCompleted(false);
      changed = item != nullptr;
    }
    if (item) {
      item->SetScrolling(true);
      if (item->InstanceID() != FLastMessageAlert) {
        FLastMessageAlert = item->InstanceID();
        const std::u16string rtf = item->RTF();
        IhxMessageAlertItem* raw = item.get();
        ForAlertTargets([&rtf, raw](ThxSlideElement& Target) { Target.SetMessageAlertText(rtf, raw); });
        Changed();
      }
    } else if (FLastMessageAlert != FNoMessageAlert) {
      // Remembering FNoMessageAlert as the last message makes the text be cleared once and not
      // again on later refreshes.
      FLastMessageAlert = FNoMessageAlert;
      ForAlertTargets([](ThxSlideElement& Target) { Target.SetMessageAlertText(std::u16string(), nullptr); });
      Changed();
    }
    if (ThxTextResource* text = TextResource()) {
      const IhxTextScrollingDataPtr scroll = text->SharedData().FTextScrollData;
      // The new text is set but its mark still stands. Until the painter takes it up,
      // FWantTextChanged keeps FMessageChanged alone from restarting the scroll.
      if (scroll && scroll->TextChanged()) FWantTextChanged = true;
    }
    if (changed) FMessageChanged = true;
    showing = alerts->Showing();
  } else {
    if (!Hidden()) {
      SetHidden(true);
      Changed();
    }
  }
  if (showing != FMessageShowing) {
    if (FMessageShowing || FMessageTransitioning) {
      // Has to run before the two flags change below: StartMessageTimer reads
      // FMessageTransitioning to tell a fresh movement from a reversal.
      StartMessageTimer();
    } else {
      // The painter starts the timer once the text is ready.
      FWantMessageTimer = true;
      FMessageTranPercent = 0;
    }
    FMessageShowing = showing;
    FMessageTransitioning = true;
    if (showing) SetHidden(false);
    Changed();
  }
  if (FMessageTransitioning) {
    // The painter advances FMessageTranPercent; here the animation is started and, once the value
    // is 1, the transition ended. The queue is reset only after the box has slid out, so the
    // message stays in it during the slide.
    if (FMessageTranPercent != 1) {
      StartMessageAnimation();
    } else {
      FMessageTransitioning = false;
      StopMessageAnimation();
      if (!FMessageShowing) {
        SetScrollDir(sdNone);
        if (alerts) alerts->ResetCurrent();
      }
    }
    Changed();
  }
  if (!FMessageTransitioning && !FMessageShowing && !Hidden()) {
    SetHidden(true);
    Changed();
  }
}

void ThxSlideElement::StartMessageTimer() {
  const uint32_t now = ModelTickCount();
  if (!FMessageTransitioning || FWantMessageTimer) {
    FMessageTranPercent = 0;
    FMessageTranStart = now;
  } else {
    // Reversed in the middle: the new movement goes on from where the old
    // one stands.
    FMessageTranPercent = 1 - FMessageTranPercent;
    // Makes the new elapsed time what the old movement had left. With a start at 1000 and a
    // reversal at 1400, the new start is 2800 - 1000 - 1600 = 200, so 1200 of 1600 ms count as
    // done and 400 remain.
    FMessageTranStart = 2 * now - FMessageTranStart - kMessageSlideMs;
  }
  FWantMessageTimer = false;
}

void ThxSlideElement::StartMessageAnimation() {
  // The flag pairs one StartAnimation of the controller with one StopAnimation, although refreshes
  // come here repeatedly while the box moves. The scroll pauses during the slide, and
  // PaintTextScrolling resumes it afterwards.
  if (FMessageAnimationStarted) return;
  SetScrolling(false);
  FMessageAnimationStarted = true;
  if (ThxShowController* controller = ShowController()) controller->StartAnimation();
}

void ThxSlideElement::StopMessageAnimation() {
  if (!FMessageAnimationStarted) return;
  FMessageAnimationStarted = false;
  if (ThxShowController* controller = ShowController()) controller->StopAnimation();
}

void ThxSlideElement::SetMessageAlertText(const std::u16string& RTF, IhxMessageAlertItem* Item) {
  ThxTextResource* text = TextResource();
  if (Fuid != u"MESSAGE_ALERT" || !text) return;
  TaeParagraphAlignment alignment = TaeParagraphAlignment::aepaLeft;
  ThxAlertDisplayType displayType = ThxAlertDisplayType::dtScrolling;
  if (Item) {
    if (ThxPresentation* presentation = Presentation()) {
      // The message shows its own token values: the presentation gets a
      // store of them, swapped under its lock (readers keep the old one).
      const IhxLiveOutputServicesPtr services = LiveOutputServices();
      IhxTokenDataPtr tokens = services->CreateTokenData(ThxTokenEditMode::temDisplay);
      if (const IhxTokenDataPtr source = Item->TokenData()) tokens->Assign(*source);
      ThxScopedModelLock<ThxPresentation> lock(presentation);
      presentation->SetWantFixTokensFlag(false);
      services->SetPresentationTokenData(*presentation, std::move(tokens));
    }
    displayType = Item->DisplayType();
    // The item's alignment counts for static text only; the other types, and a call without an
    // item, stay left-aligned.
    if (displayType == ThxAlertDisplayType::dtStatic) alignment = Item->TextAlignment();
  }
  const std::u16string rtf = RTF.empty() ? u"{\\rtf1 }" : RTF;
  // The qualifier picks the free function; the bare name would find this member.
  zv::SetMessageAlertText(this, text, rtf, alignment, ScrollTypeOf(displayType));
  SetMasterOverrides(MasterOverrides() | mofText);
  ThxScopedModelLock<ThxTextResource> lock(text);
  // A new object is put in place under the resource's lock, so whoever still holds the earlier
  // scroll data keeps that object.
  auto scroll = std::make_shared<ThxTextScrollingData>();
  scroll->SetTextScrolling(TextScrolling());
  scroll->SetTextChanged(true);
  text->SharedData().FTextScrollData = std::move(scroll);
}

// ---- The painter's steps --------------------------------------------------------------

TPointF ThxElementPainter::GetTextOffset() {
  auto* data = dynamic_cast<ThxTextResourceData*>(FResourceData);
  ThxSlide* slide = Slide();
  // Text laid out in its polygon is placed in the element by its layout.
  if (!data || !slide || FElement->WantTextPolygonWrapping()) return TPointF();
  const float height = slide->TargetValToScreen(TPointF(float(data->Width()), float(data->Height())), true).Y;
  const TRectF margin = FElement->MarginScaled();
  const float elementHeight = FElement->ScreenDims().Height;
  float y = margin.Top;
  switch (FElement->VertTextAlignment()) {
    case evaCenter:
      // Centres the text between the two margins: with an element height of 200, margins of 10 and
      // 10 and text 80 high, y is 10 + (200 - 100) / 2 = 60. Bottom alignment gives 200 - 80 - 10
      // = 110.
      y = margin.Top + (elementHeight - (height + margin.Top + margin.Bottom)) / 2;
      break;
    case evaBottom:
      y = elementHeight - height - margin.Bottom;
      break;
    default:
      break;
  }
  // Text taller than its room starts at the top margin and runs over at the bottom. In the same
  // element, centred text 300 high would give -50, so 10 is used.
  if (y < margin.Top) y = margin.Top;
  return TPointF(float(Round(margin.Left)), float(Round(y)));
}

void ThxElementPainter::PaintMessageSlide(ThxVectorRectF& Rect, ThxVectorRectF& ScreenDims) {
  ThxSlideElement& e = *FElement;
  if (e.UID() != u"MESSAGE_ALERT") return;
  const int location = MessageLocation(e);
  // While the timer is still wanted the percentage stays at the 0 RefreshMessageAlerts gave it, so
  // the box waits a full height outside its place.
  if (e.FMessageTransitioning && !e.FWantMessageTimer) {
    const float x = float(uint32_t(ModelTickCount() - e.FMessageTranStart)) / float(kMessageSlideMs);
    e.FMessageTranPercent = float(e.FMessageShowing ? EaseOutCurve(x) : EaseInCurve(x));
  }
  const float height = e.ScreenDims().Height;
  float offset = height;
  if (e.FMessageTransitioning) {
    offset = float(Round(height * e.FMessageTranPercent));
    // At a height of 100 and a percentage of 0.25, a box coming in has 75 left to go and stands 75
    // below its place, or 75 above it at location 0. A box going out stands 25 away.
    if (e.FMessageShowing) offset = height - offset;
  } else if (e.FMessageShowing) {
    offset = 0;
  }
  if (location == 0) offset = -offset;
  Rect.Top += offset;
  ScreenDims.Top += offset;
}

void ThxElementPainter::PaintTextScrolling(ThxVectorRectF& Rect) {
  auto* data = dynamic_cast<ThxTextResourceData*>(FResourceData);
  if (!data) return;
  ThxSlideElement& e = *FElement;
  ThxTextResource& text = data->TextResource();
  const IhxTextScrollingDataPtr scroll = text.SharedData().FTextureScrollData;
  // The slide waits for this point, where the texture carries the new text, so that its time does
  // not run while the text is still being prepared.
  if (e.FWantMessageTimer && scroll && scroll->TextChanged()) e.StartMessageTimer();
  // The scroll the texture was laid out for (which knows whether text that
  // scrolls if needed does), else the element's own.
  TaeTextScrollType type = scroll ? scroll->TextScrolling() : TaeTextScrollType::tstNone;
  if (type == TaeTextScrollType::tstNone) type = e.TextScrolling();
  if (type == TaeTextScrollType::tstNone) {
    const TPointF offset = GetTextOffset();
    Rect.Left += offset.X;
    Rect.Top += offset.Y;
    return;
  }
  const bool textChanged = (scroll && scroll->TextChanged()) || (e.FMessageChanged && !e.FWantTextChanged);
  // A roll between two lines is left to finish first. The step through sdNone below resets the
  // scroll even when the direction stays the same.
  if (textChanged && e.ScrollDir() != sdVert) {
    e.SetScrollVOffset(0);
    e.SetScrollDir(sdNone);
    e.SetScrollDir(type == TaeTextScrollType::tstScrolling ? sdHorz : sdStatic);
    e.FMessageChanged = false;
    e.FWantTextChanged = false;
    if (scroll) scroll->SetTextChanged(false);
  }
  // A new line comes up from below; a message alert at the top comes down.
  const bool fromAbove = e.UID() == u"MESSAGE_ALERT" && MessageLocation(e) == 0;
  // Must be read before the completed state is tested, because it sets that state when the roll
  // between two lines has ended.
  const float vertical = e.ScrollVPos();
  Rect.Top += fromAbove ? vertical : -vertical;
  const std::shared_ptr<IhxContext> context = Context();
  const float screenWidth = context && context->GetDims() ? context->GetDims()->GetScreenWidth() : 0;
  const ThxScrollDir dir = e.ScrollDir();
  if (dir == sdHorz) {
    // The left edge becomes screenWidth - ScrollPos(), so the text enters at the right. On a
    // screen of 1920, text 500 wide is through once the position passes 2420. A pending
    // FMessageChanged holds completion back, since the picture may still show the earlier message.
    Rect.Left += screenWidth - Rect.Left - e.ScrollPos();
    if (Rect.Left + Rect.Width < 0 && !e.FMessageChanged) e.SetScrollCompleted(true);
  } else if (dir == sdStatic) {
    // Static text does not move, but the position still counts, so it stands for as long as
    // scrolling text takes to cross the screen width.
    if (e.ScrollPos() > screenWidth && !e.FMessageChanged) e.SetScrollCompleted(true);
  }
  if (!e.ScrollCompleted()) {
    if (dir != sdNone && !e.Scrolling() && !e.FMessageTransitioning) e.SetScrolling(true);
    return;
  }
  auto restart = [&e](ThxScrollDir Next) {
    e.SetScrollDir(sdNone);
    e.SetScrollDir(Next);
    e.SetScrolling(true);
  };
  if (dir == sdVert) {
    // The new line has arrived in its place and now goes on in the text's own manner, standing or
    // scrolling.
    restart(type == TaeTextScrollType::tstStatic ? sdStatic : sdHorz);
    return;
  }
  const float lineHeight = e.ScreenDims().Height;
  // The last line ends the text and leaves the completed state set for RefreshMessageAlerts. Three
  // lines at a height of 100 pass through the offsets 0, 100 and 200, and 200 is the limit; a
  // single line has a limit of 0 and ends at once.
  if (e.ScrollVOffset() >= float(text.VisibleLineCount() - 1) * lineHeight) {
    e.SetScrolling(false);
    return;
  }
  e.SetScrollVOffset(e.ScrollVOffset() + lineHeight);
  // A static line rolls to the next one by sdVert, while a scrolling text brings its next line in
  // from the right.
  restart(dir == sdStatic ? sdVert : sdHorz);
}

}  // namespace zv
