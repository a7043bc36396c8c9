// A shown DVD subpicture: a texture of the subpicture's area rendered from
// its palette-indexed pixels, its display times, and its own copy of the
// subpicture's data so that a colour or contrast change inside it
// (a subframe) can be rendered again when its time comes.
//
// Guarantees:
// - Rendering goes through FFmpeg's scaler from PAL8 into a lockable
//   texture of the area's size; an area of no pixels gives no texture.
// - Negative times become 0; an end of 0 means no end.
// - SwitchSubframe renders again only when the subframe in force changed.
//
// Threads: made and switched on the subpicture thread; the getters are
// read by the painters under the renderer's lock.
#pragma once

#include <cstdint>
#include <memory>

#include "HX.Context.h"
#include "HX.FFmpeg.Subpicture.h"

namespace zv {

class IhxSubpictureTexture {
 public:
  virtual ~IhxSubpictureTexture() = default;
  virtual IhxTexturePtr GetTexture() = 0;
  virtual ThxSubpicArea GetArea() = 0;
  virtual int64_t GetStartFrameTime() = 0;
  virtual int64_t GetEndFrameTime() = 0;
  // Valid data with at least one subframe.
  virtual bool GetHasSubframes() = 0;
  virtual int32_t GetActiveSubframe() = 0;
  // Visible at FrameTime (microseconds); MSToChange is the wait until that
  // changes (uint32_t(-1): never).
  virtual bool GetVisibility(int64_t FrameTime, uint32_t& MSToChange) = 0;
};
using IhxSubpictureTexturePtr = std::shared_ptr<IhxSubpictureTexture>;

// A lockable texture of the data's area from its pixels and palette; null
// for invalid data, an empty area or a refused texture.
IhxTexturePtr RenderSubpictureToTexture(const IhxContextPtr& Context, const ThxSubpicData& Data);

class ThxSubpictureTexture : public IhxSubpictureTexture {
 public:
  static IhxSubpictureTexturePtr CreateSubpictureTexture(IhxTexturePtr ATexture, int64_t AStartFrameTime,
                                                         int64_t AEndFrameTime, const ThxSubpicData* ASubpicData,
                                                         int32_t SubframeIndex);

  IhxTexturePtr GetTexture() override { return FTexture; }
  ThxSubpicArea GetArea() override { return FSubpicData.Area; }
  int64_t GetStartFrameTime() override { return FStartFrameTime; }
  int64_t GetEndFrameTime() override { return FEndFrameTime; }
  bool GetHasSubframes() override { return FSubpicData.Valid && !FSubpicData.Subframes.empty(); }
  int32_t GetActiveSubframe() override { return FActiveSubframe; }
  bool GetVisibility(int64_t FrameTime, uint32_t& MSToChange) override;

  // At Clock (microseconds): puts the subframe in force into the texture
  // (rendered again with the colour table, premultiplied when asked) and
  // answers the wait in ms until the next subframe (-1: none). Changed says
  // whether the texture was replaced.
  int64_t SwitchSubframe(int64_t Clock, const IhxContextPtr& Context, const ThxDVD_PGC_ColorTableRGB& ColorTable,
                         bool PreMultiplied, bool& Changed);

 private:
  IhxTexturePtr FTexture;
  ThxSubpicData FSubpicData;
  int64_t FStartFrameTime = 0;
  int64_t FEndFrameTime = 0;
  int32_t FActiveSubframe = 0;
};

}  // namespace zv
