/*
 * Paints by clearing rectangles of whatever render target the renderer's context has at that
 * moment. BeginPaint keeps the renderer, and Render, RenderActiveState and RenderLastState reach
 * the context through it, so a call before the first BeginPaint is counted but paints nothing. The
 * thread name and the recorded frames each sit behind a mutex, so a test can read them while
 * another thread paints.
 */
#include "ZV.PatternController.h"

#include <pthread.h>

#include "HX.Bitmap.h"
#include "HX.Context.h"
#include "ZV.Presentations.h"

namespace zv::test {

ThxBridgedPicture::ThxBridgedPicture(const IhxContextPtr& Context, int Width, int Height, TAlphaColor Color)
    : FBridge(ThxContextSurfaceBridge::Create()) {
  FBridge->SetContext(Context);
  FBridge->SetOutputDims(TRect(0, 0, Width, Height));
  // Captures copies, not this, so the handler does not depend on the picture object's lifetime.
  FBridge->SetOnManualUpdate([Width, Height, Color](ThxContextSurfaceBridge* Sender) {
    ThxBitmap picture(Width, Height);
    picture.ClearColor(Color);
    Sender->AddBitmap(picture);
  });
  FBridge->SetReady(true);
}

ThxBridgedPicture::~ThxBridgedPicture() { FBridge->SetOnManualUpdate(nullptr); }

ThxPatternController::~ThxPatternController() {
  // Done here because once the base destructor runs, virtual calls no longer reach this class's
  // overrides.
  if (PresentationCount() > 0) ClearPresentations();
}

namespace {

// Covers the whole target; without a renderer, context or target it does nothing.
void FillTarget(ThxPresentationsRenderer* Renderer, TAlphaColor Color) {
  IhxContextPtr context = Renderer ? Renderer->Context() : nullptr;
  IhxTexturePtr target = context ? context->GetRenderTarget() : nullptr;
  if (target)
    context->Clear(Color, ThxVectorRectF::Create(0, 0, float(target->GetWidth()), float(target->GetHeight())));
}

}  // namespace

void ThxPatternController::RenderActiveState() {
  ++ActiveStateRenders;
  FillTarget(FRenderer, ActiveStateColor);
}

void ThxPatternController::RenderLastState() {
  ++LastStateRenders;
  FillTarget(FRenderer, LastStateColor);
}

IhxBridgedContent* ThxPatternController::BridgedContent(ThxRenderViewPort Kind) {
  // The controller keeps ownership: the pointer is good only until Bridge is replaced or reset.
  return Kind == BridgeKind && Bridge && ActiveSlide() ? Bridge.get() : nullptr;
}

ThxPresentation* ThxPatternController::ShowSlides(ThxPresentationType Type, int Count) {
  Lock();
  ThxPresentation* presentation = PresentationList().CreatePresentation(Type);
  for (int i = 0; i < Count; ++i)
    presentation->SlideList().Add(std::make_unique<ThxSlide>(&presentation->SlideList()));
  GoLiveLow(lsSlide, presentation->Slides(0), false, false, false);
  // GoLiveLow has just counted the call above; zeroing leaves only later go-lives to be counted,
  // and drops earlier ones too.
  GoLives = 0;
  UnLock();
  return presentation;
}

// The three flags are ignored. A null slide is still set as active and current, but no slide
// number is stored.
void ThxPatternController::GoLiveLow(ThxGoLiveState GoLiveState, ThxSlide* Slide, bool, bool, bool) {
  ++GoLives;
  SetRenderStateSlide(rskActive, Slide);
  SetRenderStateSlide(rskCurrent, Slide);
  RenderState(rskActive).State = GoLiveState;
  if (Slide && Slide->Presentation()) Slide->Presentation()->SetCurrentSlideNumLow(Slide->SlideNo());
}

void ThxPatternController::BeginPaint(ThxPresentationsRenderer& Renderer) {
  FRenderer = &Renderer;
  ++BeginPaints;
  Renderer.SetNewViewPort(ViewPortWanted.load());
  char name[32] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  std::lock_guard<std::mutex> guard(FNameLock);
  FThreadName = name;
}

void ThxPatternController::Render() {
  ++Renders;
  // Runs before the context is checked, so it is told even when nothing can be painted.
  if (OnRender) OnRender();
  IhxContextPtr context = FRenderer ? FRenderer->Context() : nullptr;
  if (!context) return;
  IhxTexturePtr target = context->GetRenderTarget();
  if (!target) return;
  const float w = float(target->GetWidth()), h = float(target->GetHeight());
  // Rectangles are left, top, right, bottom.
  context->Clear(0xFFC03030, ThxVectorRectF::Create(0, 0, w / 2, h / 2));
  context->Clear(0xFF30C030, ThxVectorRectF::Create(w / 2, 0, w, h / 2));
  context->Clear(0xFF3030C0, ThxVectorRectF::Create(0, h / 2, w / 2, h));
  context->Clear(0xFFC0C030, ThxVectorRectF::Create(w / 2, h / 2, w, h));
  // Drawn last, over the quarters, h / 8 high in total: with h = 160 it runs from 70 to 90.
  context->Clear(0xFFFFFFFF, ThxVectorRectF::Create(0, h / 2 - h / 16, w, h / 2 + h / 16));
}

std::string ThxPatternController::PaintThreadName() {
  std::lock_guard<std::mutex> guard(FNameLock);
  return FThreadName;
}

IhxPaintBufferDataPtr ThxRecordingPaintBuffer::Record(IhxPaintBufferDataPtr Data) {
  std::lock_guard<std::mutex> guard(FLock);
  // Raw addresses serve for comparison only; FLast keeps just the newest frame alive, so don't
  // dereference older ones.
  FFrames.push_back(Data.get());
  FLast = Data;
  return Data;
}

std::vector<const IhxPaintBufferData*> ThxRecordingPaintBuffer::Frames() {
  std::lock_guard<std::mutex> guard(FLock);
  return FFrames;
}

IhxPaintBufferDataPtr ThxRecordingPaintBuffer::Last() {
  std::lock_guard<std::mutex> guard(FLock);
  return FLast;
}

}  // namespace zv::test
