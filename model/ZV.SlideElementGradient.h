// Multi-stop gradient fills of slide elements.
//
// ThxGradientResource stores an angle and an ordered list of colour ranges.
// Its live data is made per aspect ratio of the element (the aspect joins
// the painter's data hash): it draws the gradient at most 256 pixels on the
// long side, resamples it to at most 32 and keeps that small texture, which
// the renderer stretches over the element. Moving an element keeps its
// texture; changing its shape makes a new one. Gradients do not exist in
// the media library: loading or saving media rows does nothing. A stored
// ramp outside the ramp kinds reads as linear.
#pragma once

#include "HX.BitmapGradient.h"
#include "ZV.SlideElementImage.h"

namespace zv {

// Width over height of the element's screen rectangle rounded to whole
// pixels; 1 when the height is 0 or there is no element.
float ElementAspect(ThxSlideElement* Element);
float RectAspect(const ThxVectorRectF& Rect);

class ThxGradientResource : public ThxShowResource {
 public:
  explicit ThxGradientResource(const std::u16string& UID);

  int Angle();
  void SetAngle(int Value);
  // Copies taken and given under the resource lock.
  void GetGradientColors(ThxGradientColors& Colors);
  void SetGradientColors(const ThxGradientColors& Colors);

  void HashResource(uint32_t& Hash) override;
  void HashData(uint32_t& Hash) override;
  void Assign(ThxShowResource* Src) override;
  void Assign(TzvFileMgr* FileMgr, const std::vector<ThxDataSet*>& Src, bool MediaData, ThxSQLDB* DB,
              const std::u16string& MediaPath, const std::u16string& MediaPathAlt) override;
  void AssignTo(const std::vector<ThxDataSet*>& Src, bool MediaData, ThxSQLDB* DB,
                ThxElementPainter* Painter) override;
  using ThxShowResource::AssignTo;
  uint32_t PainterDataHash(ThxElementPainter* ElementPainter) override;
  ThxShowResourceData* CreateResourceData(uint32_t DataHash) override;

 private:
  void HashGradient(uint32_t& Hash);

  int FAngle = 0;
  ThxGradientColors FGradientColors;
};

class ThxGradientResourceData : public ThxImageResourceDataBase {
 public:
  using ThxImageResourceDataBase::ThxImageResourceDataBase;

  bool GetSupportsResize() override { return false; }
  // The element's aspect is read through GetScreenRect.
  bool Prepare(bool Force, ThxSlideElement* Element, ThxShowResource* Resource) override;
  void Assign(ThxShowResourceData* Src) override;
  void Assign(ThxShowResource* Src) override;
  void DrawToBitmap(ThxBitmap& Bitmap) override;

  float LastAspect() const { return FLastAspect; }
  // The size of the last drawing before it was resampled to the kept size.
  int LastDrawWidth() const { return FDrawWidth; }
  int LastDrawHeight() const { return FDrawHeight; }

 private:
  int FAngle = 0;
  ThxGradientColors FGradientColors;
  float FLastAspect = 1.0f;
  int FDrawWidth = 0, FDrawHeight = 0;
};

// Registers the gradient kind (rtGradient) with the resource factory.
void RegisterGradientResourceKind();

}  // namespace zv
