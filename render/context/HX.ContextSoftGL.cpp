/*
 * Runs single effect passes for software surfaces by copying them into GL textures, drawing there
 * and copying the result back. An effect is built from a parsed document inside the shared bridge
 * and holds a reference to that bridge, which keeps the context alive for later draws. A draw
 * enters through the effect, takes the bridge's lock, uploads the target, stages and texture
 * variables into pool slots, runs the pass and reads the target back. The global pointer has its
 * own lock, which is released before a bridge's lock is taken.
 */
#include "HX.ContextSoftGL.h"

#include <mutex>

#include "HX.ContextGL.h"
#include "HX.ContextGLEffect.h"
#include "HX.ContextSoft.h"

namespace zv {

// The off-screen GL context and the textures the draws go through, reused
// while their sizes stay.
class ThxSoftGLBridge {
 public:
  // Held while an effect is built, drawn or freed; Draw and Upload expect the caller to have it
  // already.
  std::mutex Lock;
  std::shared_ptr<ThxContextGL> Context;
  // Indexed by slot: 0 is the target, 1 and 2 are the stages, and texture variables start at 3.
  std::vector<std::shared_ptr<ThxTextureGL>> Pool;

  // Null when no GL device can be made.
  static std::shared_ptr<ThxSoftGLBridge> Get(std::string& Error);
  // Slot's texture of Width x Height, holding Surface's pixels.
  std::shared_ptr<ThxTextureGL> Upload(size_t Slot, ThxSoftSurface& Surface, bool RenderTarget);
  bool Draw(ThxGLEffect& Effect, const ThxSoftGLDraw& Draw);
};

class ThxSoftGLEffect {
 public:
  ~ThxSoftGLEffect() {
    // An effect that failed to build has no bridge or program, so nothing is locked or freed. The
    // guard ends with this block, before the members release the bridge that owns the mutex.
    if (Bridge && Bridge->Context && Bridge->Context->Device() && Effect) {
      std::lock_guard<std::mutex> guard(Bridge->Lock);
      ThxGLSection section(*Bridge->Context->Device());
      Effect->Free();
    }
  }
  std::shared_ptr<ThxSoftGLBridge> Bridge;
  std::shared_ptr<ThxGLEffect> Effect;
};

namespace {
std::mutex gBridgeLock;
std::shared_ptr<ThxSoftGLBridge> gBridge;
}  // namespace

std::shared_ptr<ThxSoftGLBridge> ThxSoftGLBridge::Get(std::string& Error) {
  std::lock_guard<std::mutex> guard(gBridgeLock);
  // A context that is lost or needs a reset is replaced, not revived. Effects built on the old
  // bridge still hold it, and their draws return false.
  if (gBridge && gBridge->Context && gBridge->Context->GetValid() && !gBridge->Context->GetResetNeeded())
    return gBridge;
  gBridge.reset();
  if (!ThxGLDisplay::Get(&Error)) return nullptr;
  auto bridge = std::make_shared<ThxSoftGLBridge>();
  bridge->Context = ThxContextGL::Create();
  auto params = std::make_shared<ThxContextInitParams>();
  params->SetOutputHandle(ThxDirectXHandle::CreateFromHandle(0));
  bridge->Context->SetInitParams(params);
  if (!bridge->Context->InitContext(nullptr)) {
    Error = "the off-screen GL context did not start";
    return nullptr;
  }
  // Stored only after the context has started, so a failed attempt leaves the global empty and the
  // next call tries again.
  gBridge = bridge;
  return gBridge;
}

std::shared_ptr<ThxTextureGL> ThxSoftGLBridge::Upload(size_t Slot, ThxSoftSurface& Surface, bool RenderTarget) {
  // Growing the vector may move its elements, so the reference to the slot is taken after the
  // resize.
  if (Pool.size() <= Slot) Pool.resize(Slot + 1);
  std::shared_ptr<ThxTextureGL>& t = Pool[Slot];
  if (!t || t->GetWidth() != Surface.Width || t->GetHeight() != Surface.Height || !t->GetValid()) {
    const ThxResourceTypes types = RenderTarget ? ThxResourceTypes{rtTexture, rtRenderTarget} : ThxResourceTypes{rtTexture};
    t = std::dynamic_pointer_cast<ThxTextureGL>(
        Context->CreateTexture2(Surface.Width, Surface.Height, TPixelFormat::BGRA, types, nullptr));
    if (!t) return nullptr;
  }
  Surface.Settle();
  std::lock_guard<std::mutex> pixels(Surface.Lock);
  ThxContextGL::WriteTexture(*t, Surface.Pixels.data(), Surface.Pitch);
  return t;
}

bool ThxSoftGLBridge::Draw(ThxGLEffect& Effect, const ThxSoftGLDraw& D) {
  ThxContextGL& c = *Context;
  // The target's present pixels go up first because the whole surface is read back afterwards:
  // anything the pass leaves untouched must already be in the texture. A stage that is the same
  // surface gets a separate copy in its own slot, so it samples the picture from before the draw.
  std::shared_ptr<ThxTextureGL> target = Upload(0, *D.Target, true);
  if (!target) return false;
  std::shared_ptr<ThxTextureGL> stages[2];
  for (int i = 0; i < 2; ++i)
    if (D.Stage[i]) stages[i] = Upload(size_t(1 + i), *D.Stage[i], false);
  // The pass's texture variables become textures of this device.
  ThxFilterValueRecArray variables;
  size_t slot = 3;
  if (D.Variables)
    for (const ThxFilterValueRec& rec : D.Variables->Items()) {
      ThxFilterValue value = rec.Value;
      if (const IhxTexturePtr* t = std::get_if<IhxTexturePtr>(&rec.Value)) {
        auto soft = std::dynamic_pointer_cast<ThxTextureSoft>(*t);
        ThxSoftSurfacePtr surface = soft ? soft->Surface() : nullptr;
        // Only a variable with a software surface takes a slot: two of them use 3 and 4, while one
        // without a surface becomes a null texture and uses none.
        value = surface ? IhxTexturePtr(Upload(slot++, *surface, false)) : IhxTexturePtr();
      }
      variables.Set(rec.Name, value);
    }
  c.SetRenderTarget(target);
  c.SetViewPortPost(D.Scissor ? ThxVectorRectF::Create(D.ScissorRect) : ThxVectorRectF());
  c.RunEffectPass(Effect, D.Pass, variables, stages[0], stages[1], D.Blend, D.Sampler, D.WorldViewProj,
                  D.Vertices, D.Count);
  {
    std::lock_guard<std::mutex> pixels(D.Target->Lock);
    ThxContextGL::ReadTexture(*target, D.Target->Pixels.data(), D.Target->Pitch);
    D.Target->MarkWritten(TRect(0, 0, int32_t(D.Target->Width), int32_t(D.Target->Height)));
  }
  c.SetRenderTarget(nullptr);
  return true;
}

std::shared_ptr<ThxSoftGLEffect> CreateSoftGLEffect(const std::string& Document, std::string& Error) {
  ThxEffectProgram program;
  // Parsed before the bridge is asked for, so an unreadable document never starts a GL context.
  if (!ReadEffectProgram(Document, program)) {
    Error = "not a compiled effect program";
    return nullptr;
  }
  auto bridge = ThxSoftGLBridge::Get(Error);
  if (!bridge) return nullptr;
  std::lock_guard<std::mutex> guard(bridge->Lock);
  auto result = std::make_shared<ThxSoftGLEffect>();
  {
    ThxGLSection section(*bridge->Context->Device());
    result->Effect = ThxGLEffect::Build(program, Error);
  }
  if (!result->Effect) return nullptr;
  // Set last: a result dropped before this point skips the locking branch of its destructor, while
  // this thread still holds that same non-recursive mutex.
  result->Bridge = bridge;
  return result;
}

int32_t SoftGLEffectPassCount(const ThxSoftGLEffect& Effect) {
  return Effect.Effect ? int32_t(Effect.Effect->Passes.size()) : 0;
}

bool DrawSoftGLEffect(ThxSoftGLEffect& Effect, const ThxSoftGLDraw& Draw) {
  if (!Effect.Bridge || !Effect.Effect || !Draw.Target) return false;
  std::lock_guard<std::mutex> guard(Effect.Bridge->Lock);
  // Checked under the lock, just before drawing. The effect stays tied to this context, so drawing
  // again after a loss takes a newly created effect.
  if (!Effect.Bridge->Context->GetValid() || Effect.Bridge->Context->GetResetNeeded()) return false;
  return Effect.Bridge->Draw(*Effect.Effect, Draw);
}

void FinalizeSoftGLEffects() {
  std::lock_guard<std::mutex> guard(gBridgeLock);
  gBridge.reset();
}

}  // namespace zv
