// The tree's icons: SVGs of the program's image collections fitted into the
// icon square. Apart from the rest of the unit, whose window headers clash
// with the shape headers the SVG needs.
#include <algorithm>
#include <string>

#include "HX.Bitmap.h"
#include "HX.ImageList.h"
#include "HX.SVGImage.h"

namespace zv {

void LoadLibraryIcon(const std::u16string& CollectionName, const std::u16string& ImageName, int IconSize,
                     ThxBitmap& Image) {
  Image.SetSize(0, 0);
  ThxImageCollectionList* list = ImageCollectionList();
  ThxImageCollection* collection = list ? list->FindImageCollection(CollectionName) : nullptr;
  ThxSVGImage* svg = collection ? collection->GetSVG(ImageName) : nullptr;
  if (!svg || IconSize <= 0) return;
  const float w = svg->Width(), h = svg->Height();
  if (w <= 0 || h <= 0) return;
  const float scale = std::min(IconSize / w, IconSize / h);
  svg->RenderToBitmap(Image, std::max(1, int(w * scale)), std::max(1, int(h * scale)), true);
}

}  // namespace zv
