// The paint buffer of the fold-back target elements, as the render layer
// hands it to the presentation model.
//
// The model's fold-back target data receives the frames of a source output
// through a paint buffer, but the model cannot link this layer: it asks a
// factory this layer registers (RegisterFoldBackPaintBuffer, once at
// start-up, after the model's start-up). Each buffer made is a
// ThxPaintBuffer; its frames are this layer's paint buffer data, wrapped so
// that the model sees only their size and their upload into a texture.
// Stopping a buffer frees the ThxPaintBuffer, which waits for a running
// paint; frames added after the stop are dropped.
#pragma once

#include "HX.PaintBuffer.h"
#include "ZV.SlideElementFoldBackTarget.h"

namespace zv {

// Registers the factory with the model (an earlier one is replaced).
void RegisterFoldBackPaintBuffer();
// What the factory makes: a paint buffer pacing its thread by Interval ms.
std::unique_ptr<IhxFoldBackPaintBuffer> CreateFoldBackPaintBuffer(uint32_t Interval);
// The model's view of a frame of this layer, and back (null for a frame
// that did not come from this layer).
IhxFoldBackFramePtr FoldBackFrameOf(const IhxPaintBufferDataPtr& Data);
IhxPaintBufferDataPtr PaintBufferDataOf(const IhxFoldBackFramePtr& Frame);

}  // namespace zv
