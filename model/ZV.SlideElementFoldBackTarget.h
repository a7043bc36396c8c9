// Elements that show the picture of another output.
//
// The fold-back (stage) output and the alternate output place the picture
// of the main output into an element of type etFoldBackTarget whose uid is
// "FOLDBACK_TARGET" or "ALT_TARGET". Its resource, ThxFoldBackTargetResource
// (rtFoldBackTarget), stores nothing and is never written to the library;
// every target of one uid shares one live data per show controller. The
// live data, ThxFoldBackTargetResourceData, takes the frames the source
// output's renderer paints through a one-frame paint buffer with its own
// thread and shows the newest as its texture, inside the element's text
// margins.
//
// The paint buffer belongs to the render layer, which this folder cannot
// link: the render layer registers a factory of them
// (RegisterFoldBackPaintBufferFactory); making target data with none
// registered raises an exception that says so.
//
// Guarantees:
//  - the texture, the size and the frame behind the texture change only
//    under the data lock, and the frame stays held until the next one
//    replaces it, so the texture's pixels stay valid while it is drawn;
//  - a frame that arrives while the controller has no render context, or
//    that gives no texture, is dropped and the previous picture stays;
//  - the paint buffer's thread is stopped before the data's fields go, so
//    no frame is painted into a half-freed data;
//  - a context that reports no retrace interval paces the buffer at 60 Hz.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "HX.Geometry.h"
#include "ZV.Presentations.Resources.h"

namespace zv {

class IhxTexture;
class ThxBitmap;

// ---- The render layer's paint buffer, as this folder sees it ----------------------

// One frame of the source output.
class IhxFoldBackFrame {
 public:
  virtual ~IhxFoldBackFrame() = default;
  virtual int32_t Width() const = 0;
  virtual int32_t Height() const = 0;
  // Uploads the frame into a texture of Context; answers the frame that
  // keeps the texture's pixels valid (null, and Texture empty, when none
  // could be made).
  virtual std::shared_ptr<IhxFoldBackFrame> CreateTexture(const std::shared_ptr<IhxContext>& Context,
                                                          std::shared_ptr<IhxTexture>& Texture) = 0;
};
using IhxFoldBackFramePtr = std::shared_ptr<IhxFoldBackFrame>;

// A one-frame queue with its own paint thread: the newest frame queued is
// handed to the paint event on that thread; older ones are lost.
class IhxFoldBackPaintBuffer {
 public:
  using ThxPaintEvent = std::function<void(const IhxFoldBackFramePtr& Frame)>;
  virtual ~IhxFoldBackPaintBuffer() = default;
  virtual void SetOnPaint(ThxPaintEvent Value) = 0;
  virtual IhxFoldBackFramePtr AddFrame(ThxBitmap& Bitmap) = 0;
  virtual IhxFoldBackFramePtr AddFrame(const std::shared_ptr<IhxTexture>& Surface) = 0;
  virtual void AddFrame(const IhxFoldBackFramePtr& Frame) = 0;
  // Drops a queued frame.
  virtual void FlushBuffers() = 0;
  // True when the last queued frame was consumed (the wait is bounded).
  virtual bool WaitForPaint() = 0;
  // Ends the paint thread, waiting for a running paint; no paint event
  // is raised afterwards.
  virtual void Stop() = 0;
};
// Makes a paint buffer that paints at most once per interval (ms).
using ThxFoldBackPaintBufferFactory =
    std::function<std::unique_ptr<IhxFoldBackPaintBuffer>(uint32_t VerticalRetraceInterval)>;
// Registers (or, with an empty function, removes) the factory.
void RegisterFoldBackPaintBufferFactory(ThxFoldBackPaintBufferFactory Factory);
// The buffer interval for a context's retrace interval: 60 Hz for 0.
uint32_t FoldBackPaintInterval(uint32_t VertRetractInterval);

// ---- Stored resource --------------------------------------------------------------

class ThxFoldBackTargetResource : public ThxShowResource {
 public:
  explicit ThxFoldBackTargetResource(const std::u16string& UID);

  // Only the uid: targets of one uid share their live data.
  void HashData(uint32_t& Hash) override;
  // Nothing is stored: loading and writing library rows do nothing.
  void Assign(TzvFileMgr* /*FileMgr*/, const std::vector<ThxDataSet*>& /*Src*/, bool /*MediaData*/,
              ThxSQLDB* /*DB*/, const std::u16string& /*MediaPath*/,
              const std::u16string& /*MediaPathAlt*/) override {}
  void AssignTo(const std::vector<ThxDataSet*>& /*Src*/, bool /*MediaData*/, ThxSQLDB* /*DB*/,
                ThxElementPainter* /*Painter*/) override {}
  using ThxShowResource::Assign;
  using ThxShowResource::AssignTo;
  ThxShowResourceData* CreateResourceData(uint32_t DataHash) override;
};

// ---- Live data ----------------------------------------------------------------------

class ThxFoldBackTargetResourceData : public ThxShowResourceData {
 public:
  // Raises when no paint buffer factory is registered.
  explicit ThxFoldBackTargetResourceData(const std::shared_ptr<ThxShowResourceDataList>& aOwner);
  ~ThxFoldBackTargetResourceData() override;

  // Left, top, right and bottom insets in output pixels.
  TRectF Margins() const;

  // Called by the source output's renderer.
  void AddFrame(ThxBitmap& Bitmap, IhxFoldBackFramePtr& Data);
  void AddFrame(const std::shared_ptr<IhxTexture>& Surface, IhxFoldBackFramePtr& Data);
  void AddFrame(const IhxFoldBackFramePtr& Data);
  bool WaitForPaint();
  // Empties the buffer, lets the held frame go and clears the texture.
  void FlushBuffers();
  // Stops the data's animation; the picture stays.
  void FreeResourceData();
  // The frame behind the current texture.
  IhxFoldBackFramePtr PaintBufferData() const;

  void DeviceLost() override;
  void GetTexture(std::shared_ptr<IhxTexture>& Texture) override;
  bool GetSupportsResize() override { return false; }
  bool Prepare(bool Force, ThxSlideElement* Element, ThxShowResource* Resource) override;
  void GetScreenRect(ThxSlideElement* Element, ThxVectorRectF& Rect) override;

 private:
  void PaintBufferPaint(const IhxFoldBackFramePtr& Frame);

  std::unique_ptr<IhxFoldBackPaintBuffer> FPaintBuffer;
  IhxFoldBackFramePtr FPaintBufferData;
  TRectF FMargins;
};

// Registers the fold-back target kind (rtFoldBackTarget) with the resource
// factory.
void RegisterFoldBackTargetResourceKind();

}  // namespace zv
