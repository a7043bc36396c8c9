/*
 * Maps item kinds, view sizes and feed types to image names with fixed tables and switches, and
 * renders collection images into new bitmaps. Both item-kind functions turn their enumeration into
 * an ordinal and share one table. A feed bitmap goes from feed type to name, then through the
 * general collection renderer, which returns a bitmap whether or not the image is found.
 */
#include "ZV.IconNames.h"

#include "HX.Bitmap.h"
#include "HX.Colors.h"
#include "HX.ImageList.h"
#include "HX.SVGImage.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {

// Position matters: entry i belongs to ordinal i + 1 of both enumerations, so a name may be
// inserted or moved only together with both of them.
const char16_t* const kItemKindNames[] = {u"video", u"image",     u"feed",         u"dvd", u"audio",
                                          u"song",  u"scripture", u"presentation", u"web", u"powerpoint"};
constexpr int kItemKindCount = int(sizeof(kItemKindNames) / sizeof(kItemKindNames[0]));

std::u16string ItemKindName(int Ordinal) {
  // Ordinals start at 1: 1 gives index 0, "video", and 10 gives index 9, "powerpoint". Ordinal 0
  // gives -1 and falls to the empty name, as does 11.
  const int index = Ordinal - 1;
  return index >= 0 && index < kItemKindCount ? kItemKindNames[index] : u"";
}

}  // namespace

std::u16string GetMediaTypeIconName(ThxMediaType MediaType) { return ItemKindName(int(MediaType)); }

std::u16string GetPresentationTypeIconName(ThxPresentationType PresentationType) {
  return ItemKindName(int(PresentationType));
}

std::u16string GetViewIconName(int ViewSize) {
  switch (ViewSize) {
    case 1: return u"view_medium";
    case 2: return u"view_small";
    case 3: return u"view_list";
    case 4: return u"view_details";
    case 5: return u"view_tiles";
    default: return u"view_large";
  }
}

int GetViewTypeFromIconName(const std::u16string& IconName) {
  if (IconName.size() <= 7) return 0;
  // The third letter is tested because the first is ambiguous: "large" and "list" share an l,
  // while r, d, a, s, t and l all differ. The r of "large" lands in the default.
  switch (IconName[7]) {
    case u'a': return 2;
    case u'd': return 1;
    case u'l': return 5;
    case u's': return 3;
    case u't': return 4;
    default: return 0;
  }
}

std::u16string GetFeedTypeIconName(int FeedType) {
  switch (FeedType) {
    case 1: return u"mixer";
    case 2: return u"dvd";
    case 3: return u"vcr";
    default: return u"camera";
  }
}

std::unique_ptr<ThxBitmap> GetCollectionSVGBitmap(const std::u16string& CollectionName, const std::u16string& ImageName,
                                                  int AWidth, int AHeight) {
  auto bitmap = std::make_unique<ThxBitmap>();
  ThxImageCollectionList* list = ImageCollectionList();
  ThxImageCollection* collection = list ? list->FindImageCollection(CollectionName) : nullptr;
  ThxSVGImage* svg = collection ? collection->GetSVG(ImageName) : nullptr;
  const double w = svg ? svg->Width() : 0, h = svg ? svg->Height() : 0;
  // An image without a positive size is treated as missing, which also keeps the divisions below
  // away from zero.
  if (!svg || w <= 0 || h <= 0) {
    bitmap->Clear(std::max(AWidth, 0), std::max(AHeight, 0));
    return bitmap;
  }
  int width = AWidth, height = AHeight;
  if (AWidth == 0 && AHeight == 0) {
    width = int(Round(w));
    height = int(Round(h));
  } else if (AWidth == 0) {
    // For example, a 200 x 100 image asked for at height 50 gets width 200 / 100 * 50 = 100.
    width = int(Round(w / h * AHeight));
  } else if (AHeight == 0) {
    height = int(Round(h / w * AWidth));
  } else {
    ThxRect fitted;
    FitSizeAspect(fitted, AWidth, AHeight, w, h, false, 2);
    width = fitted.Width();
    height = fitted.Height();
  }
  svg->RenderToBitmap(*bitmap, width, height, true);
  return bitmap;
}

std::unique_ptr<ThxBitmap> GetFeedTypeBitmap(int FeedType, int AWidth, int AHeight, bool Shadowed) {
  return GetCollectionSVGBitmap(Shadowed ? u"svg_feeds_shadowed" : u"svg_feeds", GetFeedTypeIconName(FeedType), AWidth,
                                AHeight);
}

}  // namespace zv
