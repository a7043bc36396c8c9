// Fold-back target resources and their live data.
#include "ZV.SlideElementFoldBackTarget.h"

#include <mutex>

#include "HX.Context.h"
#include "HX.SysUtils.h"
#include "ZV.Presentations.h"

namespace zv {
namespace {

using ThxDataLock = ThxScopedModelLock<ThxShowResourceData>;

constexpr uint32_t kDefaultRefreshRate = 60;

std::mutex& FactoryLock() {
  static std::mutex lock;
  return lock;
}

ThxFoldBackPaintBufferFactory& Factory() {
  static ThxFoldBackPaintBufferFactory factory;
  return factory;
}

// Copies the factory while the lock is held and calls it after the lock is released. The mutex is
// not recursive, so a factory that registered another one from inside the call would otherwise
// deadlock, and a slow factory would hold up other threads.
std::unique_ptr<IhxFoldBackPaintBuffer> MakePaintBuffer(uint32_t Interval) {
  ThxFoldBackPaintBufferFactory factory;
  {
    std::lock_guard<std::mutex> guard(FactoryLock());
    factory = Factory();
  }
  if (!factory)
    throw Exception(
        "Fold-back target: no paint buffer factory is registered (RegisterFoldBackPaintBufferFactory)");
  return factory(Interval);
}

}  // namespace

void RegisterFoldBackPaintBufferFactory(ThxFoldBackPaintBufferFactory Value) {
  std::lock_guard<std::mutex> guard(FactoryLock());
  // The factory is consulted only while a target data is being made, so replacing or removing it
  // leaves buffers that already exist as they are.
  Factory() = std::move(Value);
}

uint32_t FoldBackPaintInterval(uint32_t VertRetractInterval) {
  // In integer arithmetic 1000 / 60 gives 16, so a reported 0 becomes a 16 ms interval, while a
  // reported 20 stays 20.
  return VertRetractInterval ? VertRetractInterval : 1000 / kDefaultRefreshRate;
}

// ---- Stored resource --------------------------------------------------------------

ThxFoldBackTargetResource::ThxFoldBackTargetResource(const std::u16string& UID) {
  SetResourceType(rtFoldBackTarget);
  SetUID(UID);
}

void ThxFoldBackTargetResource::HashData(uint32_t& Hash) { HashString(UID(), Hash); }

ThxShowResourceData* ThxFoldBackTargetResource::CreateResourceData(uint32_t DataHash) {
  return MakeResourceData<ThxFoldBackTargetResourceData>(DataHash);
}

// ---- Live data ----------------------------------------------------------------------

ThxFoldBackTargetResourceData::ThxFoldBackTargetResourceData(
    const std::shared_ptr<ThxShowResourceDataList>& aOwner)
    : ThxShowResourceData(aOwner) {
  std::shared_ptr<IhxContext> context = Context();
  // The interval is read once, here. A missing context counts as 0 and gets the default pace, and
  // a context that appears later does not change it.
  FPaintBuffer = MakePaintBuffer(FoldBackPaintInterval(context ? context->GetVertRetractInterval() : 0));
  // The callback holds a bare pointer to this data, which is why the destructor has to stop the
  // buffer before anything else.
  FPaintBuffer->SetOnPaint([this](const IhxFoldBackFramePtr& Frame) { PaintBufferPaint(Frame); });
}

ThxFoldBackTargetResourceData::~ThxFoldBackTargetResourceData() {
  // The paint thread may be inside PaintBufferPaint: it ends before any
  // field of this data goes.
  FPaintBuffer->Stop();
  // As the first declared field the buffer would otherwise be destroyed last, after the held frame
  // and the margins. Dropping it here makes it go while they still exist.
  FPaintBuffer.reset();
}

TRectF ThxFoldBackTargetResourceData::Margins() const {
  auto* self = const_cast<ThxFoldBackTargetResourceData*>(this);
  // The lock needs a non-const object, hence the cast. The caller gets a copy that stays
  // consistent after the lock is gone.
  ThxDataLock lock(self);
  return FMargins;
}

void ThxFoldBackTargetResourceData::PaintBufferPaint(const IhxFoldBackFramePtr& Frame) {
  std::shared_ptr<IhxContext> context = Context();
  if (!Frame || !context) return;
  std::shared_ptr<IhxTexture> texture;
  // The upload runs before the data lock is taken, so code waiting for that lock is not held up by
  // it.
  IhxFoldBackFramePtr held = Frame->CreateTexture(context, texture);
  if (!texture) return;
  {
    ThxDataLock lock(this);
    // Frame and texture are swapped under one lock, so no holder of the lock sees one without the
    // other. If the upload gave a texture but no holding frame, the source frame is kept instead.
    FPaintBufferData = held ? held : Frame;
    SetTexture(texture);
    SetWidth(Frame->Width());
    SetHeight(Frame->Height());
  }
  Invalidate();
}

void ThxFoldBackTargetResourceData::AddFrame(ThxBitmap& Bitmap, IhxFoldBackFramePtr& Data) {
  Data = FPaintBuffer->AddFrame(Bitmap);
}

void ThxFoldBackTargetResourceData::AddFrame(const std::shared_ptr<IhxTexture>& Surface,
                                             IhxFoldBackFramePtr& Data) {
  Data = FPaintBuffer->AddFrame(Surface);
}

void ThxFoldBackTargetResourceData::AddFrame(const IhxFoldBackFramePtr& Data) {
  FPaintBuffer->AddFrame(Data);
}

bool ThxFoldBackTargetResourceData::WaitForPaint() { return FPaintBuffer->WaitForPaint(); }

void ThxFoldBackTargetResourceData::FlushBuffers() {
  // The queue is emptied first, because a frame left in it would be painted after the clear and
  // bring a picture back.
  FPaintBuffer->FlushBuffers();
  {
    ThxDataLock lock(this);
    FPaintBufferData.reset();
    SetTexture(nullptr);
  }
  Invalidate();
}

void ThxFoldBackTargetResourceData::FreeResourceData() { StopAnimation(); }

IhxFoldBackFramePtr ThxFoldBackTargetResourceData::PaintBufferData() const {
  auto* self = const_cast<ThxFoldBackTargetResourceData*>(this);
  ThxDataLock lock(self);
  return FPaintBufferData;
}

void ThxFoldBackTargetResourceData::DeviceLost() {
  ThxShowResourceData::DeviceLost();
  ThxDataLock lock(this);
  // Only the held frame goes. The buffer and its thread keep running, so a later frame can supply
  // a new picture.
  FPaintBufferData.reset();
}

void ThxFoldBackTargetResourceData::GetTexture(std::shared_ptr<IhxTexture>& Texture) {
  ThxShowResourceData::GetTexture(Texture);
}

bool ThxFoldBackTargetResourceData::Prepare(bool Force, ThxSlideElement* Element, ThxShowResource* Resource) {
  // The picture comes from the paint buffer: the data counts as prepared
  // at once.
  ThxShowResourceData::Prepare(Force, Element, Resource);
  // Without an element there are no margins to read, and those of the last call stay in force.
  if (!Element) return true;
  const TRectF scaled = Element->MarginScaled();
  const TRectF push = Element->MarginPush();
  ThxDataLock lock(this);
  // The sides come from the scaled margins, but top and bottom come from the push margins.
  FMargins = TRectF(scaled.Left, push.Top, scaled.Right, push.Bottom);
  return true;
}

void ThxFoldBackTargetResourceData::GetScreenRect(ThxSlideElement* Element, ThxVectorRectF& Rect) {
  ThxShowResourceData::GetScreenRect(Element, Rect);
  const TRectF margins = Margins();
  // Both far edges are worked out before Left and Top move, because they are derived from them.
  // With Left 100, width 400 and margins of 10 and 20, right is 480 and the new Left 110, leaving
  // a width of 370. Taken after the move, right would come out as 490.
  const float right = Rect.Right() - margins.Right, bottom = Rect.Bottom() - margins.Bottom;
  Rect.Left += margins.Left;
  Rect.Top += margins.Top;
  Rect.SetRight(right);
  Rect.SetBottom(bottom);
}

void RegisterFoldBackTargetResourceKind() {
  ThxShowResource::RegisterClass(rtFoldBackTarget,
                                 [](const std::u16string& UID) -> std::unique_ptr<ThxShowResource> {
                                   return std::make_unique<ThxFoldBackTargetResource>(UID);
                                 });
}

}  // namespace zv
