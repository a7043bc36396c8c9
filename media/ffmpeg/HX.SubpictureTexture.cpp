/*
 * Renders a decoded subpicture into a texture and replaces that texture when a timed palette
 * change comes due. The object keeps a copy of the pixels and the straight palette, so each change
 * is written into that palette and the whole area is drawn again. Premultiplying touches only a
 * temporary copy. Times are kept in microseconds and compared in whole milliseconds.
 */
#include "HX.SubpictureTexture.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

#include "HX.BitmapUtils.h"

namespace zv {

IhxTexturePtr RenderSubpictureToTexture(const IhxContextPtr& Context, const ThxSubpicData& Data) {
  const int width = Data.Area.Width(), height = Data.Area.Height();
  // The scaler reads a full 256-entry palette and width * height pixels, so shorter buffers are
  // refused before it runs.
  if (!Context || !Data.Valid || width <= 0 || height <= 0 || Data.PaletteData.size() < 256 ||
      Data.PixelData.size() < size_t(width) * height)
    return nullptr;
  IhxTexturePtr texture =
      Context->CreateTexture2(uint32_t(width), uint32_t(height), TPixelFormat::BGRA, {rtTexture, rtLockable}, nullptr);
  if (!texture) return nullptr;
  // Format and size are read back from the texture, so the scaler writes what was really created
  // even if it differs from the request.
  const AVPixelFormat format = BitmapPixelFormatToAV(texture->GetPixelFormat());
  if (format == AV_PIX_FMT_NONE) return nullptr;
  IhxTextureLockPtr lock = texture->LockRect(nullptr, {tlfDiscard, tlfNoSysLock});
  if (!lock || !lock->GetData()) return nullptr;
  SwsContext* scaler = sws_getContext(width, height, AV_PIX_FMT_PAL8, int(texture->GetWidth()),
                                      int(texture->GetHeight()), format, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
  if (!scaler) return nullptr;
  // For PAL8, swscale takes the indexes from plane 0 and the 32-bit palette from plane 1.
  const uint8_t* source[4] = {Data.PixelData.data(), reinterpret_cast<const uint8_t*>(Data.PaletteData.data()),
                              nullptr, nullptr};
  const int sourcePitch[4] = {width, 0, 0, 0};
  uint8_t* target[4] = {static_cast<uint8_t*>(lock->GetData()), nullptr, nullptr, nullptr};
  const int targetPitch[4] = {lock->GetPitch(), 0, 0, 0};
  const int rows = sws_scale(scaler, source, sourcePitch, 0, height, target, targetPitch);
  sws_freeContext(scaler);
  return rows > 0 ? texture : nullptr;
}

IhxSubpictureTexturePtr ThxSubpictureTexture::CreateSubpictureTexture(IhxTexturePtr ATexture,
                                                                      int64_t AStartFrameTime,
                                                                      int64_t AEndFrameTime,
                                                                      const ThxSubpicData* ASubpicData,
                                                                      int32_t SubframeIndex) {
  auto texture = std::make_shared<ThxSubpictureTexture>();
  texture->FTexture = std::move(ATexture);
  texture->FStartFrameTime = std::max<int64_t>(AStartFrameTime, 0);
  texture->FEndFrameTime = std::max<int64_t>(AEndFrameTime, 0);
  // Without data the default stays: invalid, with an empty area and no subframes, so
  // SwitchSubframe answers -1.
  if (ASubpicData) texture->FSubpicData = *ASubpicData;
  texture->FActiveSubframe = SubframeIndex;
  return texture;
}

bool ThxSubpictureTexture::GetVisibility(int64_t FrameTime, uint32_t& MSToChange) {
  return SubpicVisibility(FStartFrameTime, FEndFrameTime, FrameTime, MSToChange);
}

int64_t ThxSubpictureTexture::SwitchSubframe(int64_t Clock, const IhxContextPtr& Context,
                                             const ThxDVD_PGC_ColorTableRGB& ColorTable, bool PreMultiplied,
                                             bool& Changed) {
  Changed = false;
  if (FSubpicData.Subframes.size() < 2) return -1;
  int64_t toNext = -1;
  // Both times are cut to milliseconds before subtracting, as SubpicVisibility does, so both
  // change on the same millisecond.
  const size_t chosen =
      ChooseSubpicSubframe(FSubpicData.Subframes, Clock / 1000 - FStartFrameTime / 1000, toNext);
  if (int32_t(chosen) != FActiveSubframe && ApplySubpicSubframe(FSubpicData, chosen, ColorTable)) {
    // The copy keeps FSubpicData's palette straight; premultiplying it in place would carry
    // darkened colours into a change that sets only opacities.
    ThxSubpicData shown = FSubpicData;
    if (PreMultiplied) PremultiplySubpicPalette(shown);
    if (IhxTexturePtr texture = RenderSubpictureToTexture(Context, shown)) {
      FTexture = std::move(texture);
      Changed = true;
    }
    // The index is recorded even when no texture could be made; the old texture then stays until
    // another subframe comes into force.
    FActiveSubframe = int32_t(chosen);
  }
  return toNext;
}

}  // namespace zv
