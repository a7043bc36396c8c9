// The one place where a control's picture property becomes pixels. A
// picture is an image named by (collection name, image name), resolved
// through the global image-collection list every time it is drawn, or an
// image embedded in the form, plus a picture map for nine-slice scaling.
//
// The helper negotiates the output size from the picture's natural size and
// the requested one, renders SVG pictures, shapes and bitmaps at that size,
// and keeps the last result until the picture, its collection or the size
// changes. A picture whose natural size has a side of 0 (an SVG view box
// under half a pixel) counts as nothing to draw. Nine-slice margins larger
// than the source or the destination are reduced proportionally, so no
// part has a negative size or reads outside the source.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "HX.Bitmap.VCL.h"
#include "HX.Borders.h"
#include "HX.ImageList.h"
#include "HX.ThemeColors.VCL.h"

namespace zv {

enum ThxSvgCutFlag : uint8_t { scfNone, scfHorz, scfVert };

// Nine-slice margins: pixels of a bitmap picture, or own units of a vector
// picture (scaled with it). All zero = no slicing.
class ThxPictureMap : public ThxCustomBorders {
 public:
  const char* ClassName() const override { return "ThxPictureMap"; }
  bool Empty() const { return Left() == 0 && Top() == 0 && Right() == 0 && Bottom() == 0; }
};

class ThxPictureHelper : public ThxPersistent {
 public:
  ThxPictureHelper();
  ~ThxPictureHelper() override;
  ThxPictureHelper(const ThxPictureHelper&) = delete;
  ThxPictureHelper& operator=(const ThxPictureHelper&) = delete;
  const char* ClassName() const override { return "ThxPictureHelper"; }
  void AssignTo(ThxPersistent& Dest) const override;

  // Clears the caches, then reports.
  void Changed() override;
  using ThxPersistent::Changed;
  void ClearCache();

  const std::u16string& ImageCollectionName() const { return FImageCollectionName; }
  // Re-registers the change link under V and reports (also when unchanged).
  void SetImageCollectionName(const std::u16string& V);
  const std::u16string& ImageName() const { return FImageName; }
  void SetImageName(const std::u16string& V);
  ThxImageCollectionImage& Image() { return *FImage; }
  const ThxImageCollectionImage& Image() const { return *FImage; }
  void SetImage(const ThxImageCollectionImage& V) { FImage->Assign(V); }
  ThxPictureMap& PictureMap() { return *FPictureMap; }
  const ThxPictureMap& PictureMap() const { return *FPictureMap; }
  void SetPictureMap(const ThxPictureMap& V) { FPictureMap->Assign(V); }
  ThxSvgCutFlag SVGCutFlag() const { return FSVGCutFlag; }
  void SetSVGCutFlag(ThxSvgCutFlag V);

  // The embedded image's content when present, else the named one.
  ThxSVGImage* GetSVGImage() const;
  ThxBitmap* GetBitmap() const;
  IhxShapePtr GetShape() const;
  int GetWidth() const;
  int GetHeight() const;
  int Width() const { return GetWidth(); }
  int Height() const { return GetHeight(); }
  bool Transparent() const { return true; }
  bool GetValid() const;
  bool Valid() const { return GetValid(); }

  // The output size for a request (0 = derive that side); false when there
  // is nothing to draw.
  bool ResolveSize(int aWidth, int aHeight, int& OutWidth, int& OutHeight) const;

  // The helper keeps ownership of what these return; none without picture.
  TVCLBitmap* GetCachedBitmapVCL(int aWidth, int aHeight);
  ThxBitmap* GetCachedBitmap(int aWidth, int aHeight);
  ThxBitmap* GetCachedBitmap(std::unique_ptr<ThxBitmap>& BitmapCache, int aWidth, int aHeight) const;

  // Nine-slice copy of SrcBitmap onto DstBitmap; aCutMap is (left, top,
  // right, bottom) margins.
  static void CutBitmap(ThxBitmap& DstBitmap, ThxBitmap& SrcBitmap, const TRect& aCutMap);

 protected:
  void RenderToCache(std::unique_ptr<ThxBitmap>& Cache, int W, int H) const;

 private:
  void ChildChanged() { Changed(); }

  std::unique_ptr<TVCLBitmap> FBitmapCacheVCL;
  std::unique_ptr<ThxBitmap> FBitmapCache;
  std::unique_ptr<ThxImageCollectionImage> FImage;
  std::u16string FImageCollectionName;
  std::u16string FImageName;
  std::unique_ptr<ThxImageCollectionChangeLink> FImageCollectionChangeLink;
  std::unique_ptr<ThxPictureMap> FPictureMap;
  ThxSvgCutFlag FSVGCutFlag = scfNone;
};

// A picture with the text colour to use over it.
class ThxPictureHelperTC : public ThxPictureHelper {
 public:
  const char* ClassName() const override { return "ThxPictureHelperTC"; }
  TColor TextColor() const { return FTextColor; }
  void SetTextColor(TColor V) { SetAndChange(FTextColor, V); }

 private:
  TColor FTextColor = SystemColor(COLOR_WINDOWTEXT);
};

// An icon with the margins around it and its fixed height (0 = fill).
class ThxPictureHelperBD : public ThxPictureHelper {
 public:
  ThxPictureHelperBD();
  const char* ClassName() const override { return "ThxPictureHelperBD"; }
  ThxBorders& Borders() { return *FBorders; }
  const ThxBorders& Borders() const { return *FBorders; }
  void SetBorders(const ThxBorders& V) { FBorders->Assign(V); }
  int DefaultHeight() const { return FDefaultHeight; }
  void SetDefaultHeight(int V) { SetAndChange(FDefaultHeight, V); }
  // Borders and default height by M / D, reported as one change.
  void ChangeScale(int M, int D);

 private:
  std::unique_ptr<ThxBorders> FBorders;
  int FDefaultHeight = 0;
};

// A fixed set of state pictures that reports as one: a change of any of them
// reaches the set's OnChange, and Assign copies all of them inside one update
// (one report). Only a set of the same kind can be assigned.
template <typename Helper, int Count>
class ThxPictureSet : public ThxPersistent {
 public:
  ThxPictureSet() {
    for (auto& p : FPictures) {
      p = std::make_unique<Helper>();
      p->OnChange = [this](ThxPersistent*) { Changed(); };
    }
  }
  void AssignTo(ThxPersistent& Dest) const override {
    auto* dest = dynamic_cast<ThxPictureSet*>(&Dest);
    if (!dest) {
      ThxPersistent::AssignTo(Dest);
      return;
    }
    dest->BeginUpdate();
    try {
      for (int i = 0; i < Count; ++i) dest->FPictures[i]->Assign(*FPictures[i]);
    } catch (...) {
      dest->EndUpdate();
      throw;
    }
    dest->EndUpdate();
  }
  void ClearCache() {
    for (auto& p : FPictures) p->ClearCache();
  }

 protected:
  std::unique_ptr<Helper> FPictures[Count];
};

}  // namespace zv
