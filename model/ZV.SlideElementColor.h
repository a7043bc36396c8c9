// Solid colour fills of slide elements (typically the slide background).
//
// ThxColorResource stores one TColor as given (a system colour stays a
// system colour until it is drawn). Its live data draws a 5 by 5 opaque
// bitmap of the colour once and keeps the texture, which the renderer
// stretches over the element. Colours do not exist in the media library:
// loading or saving media rows does nothing.
#pragma once

#include "HX.Colors.h"
#include "ZV.SlideElementImage.h"

namespace zv {

class ThxColorResource : public ThxShowResource {
 public:
  explicit ThxColorResource(const std::u16string& UID);

  TColor Color();
  void SetColor(TColor Value);

  void HashResource(uint32_t& Hash) override;
  void HashData(uint32_t& Hash) override;
  void Assign(ThxShowResource* Src) override;
  void Assign(TzvFileMgr* FileMgr, const std::vector<ThxDataSet*>& Src, bool MediaData, ThxSQLDB* DB,
              const std::u16string& MediaPath, const std::u16string& MediaPathAlt) override;
  void AssignTo(const std::vector<ThxDataSet*>& Src, bool MediaData, ThxSQLDB* DB,
                ThxElementPainter* Painter) override;
  using ThxShowResource::AssignTo;
  ThxShowResourceData* CreateResourceData(uint32_t DataHash) override;

 private:
  TColor FColor = 0;
};

class ThxColorResourceData : public ThxImageResourceDataBase {
 public:
  using ThxImageResourceDataBase::ThxImageResourceDataBase;

  TColor Color();
  // Under the data lock: the texture goes and the data is unprepared, so
  // the next paint prepares the new colour.
  void SetColor(TColor Value);

  bool GetSupportsResize() override { return false; }
  void Assign(ThxShowResourceData* Src) override;
  void Assign(ThxShowResource* Src) override;
  void DrawToBitmap(ThxBitmap& Bitmap) override;

 private:
  TColor FColor = 0;
};

// Registers the colour kind (rtColor) with the resource factory.
void RegisterColorResourceKind();

}  // namespace zv
