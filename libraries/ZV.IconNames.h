// The names of the images the lists, the schedule, the live strip and the
// view-size buttons draw from the image collections: item kinds, view sizes
// and live-feed device types, and a feed type's icon drawn into a new
// bitmap. Free functions without state; any thread (GetFeedTypeBitmap reads
// the process-wide image collections, which change only on the main thread).
//
// Item kinds share one order in both enumerations (mtVideo..mtAudio and
// ptVideo..ptPowerPoint): "video", "image", "feed", "dvd", "audio", "song",
// "scripture", "presentation", "web", "powerpoint"; every other value has
// no name. A view size's name round-trips through GetViewTypeFromIconName.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ZV.PresentationsTypes.h"

namespace zv {

class ThxBitmap;

std::u16string GetMediaTypeIconName(ThxMediaType MediaType);
std::u16string GetPresentationTypeIconName(ThxPresentationType PresentationType);
// "view_" and the size: 0 (and any unknown size) "large", 1 "medium",
// 2 "small", 3 "list", 4 "details", 5 "tiles".
std::u16string GetViewIconName(int ViewSize);
// Reads only the eighth character (the size word's third letter); names of
// seven characters or fewer are "large" (0).
int GetViewTypeFromIconName(const std::u16string& IconName);
// "mixer" 1, "dvd" 2, "vcr" 3, "camera" for any other type.
std::u16string GetFeedTypeIconName(int FeedType);
// The feed type's SVG from "svg_feeds" (or "svg_feeds_shadowed") drawn at
// AWidth x AHeight keeping its aspect (a side of 0 follows the other, both 0
// the image's own size); a cleared AWidth x AHeight bitmap when the
// collection or the image is missing. The caller owns the bitmap.
std::unique_ptr<ThxBitmap> GetFeedTypeBitmap(int FeedType, int AWidth, int AHeight, bool Shadowed);
// The same for any image of any collection.
std::unique_ptr<ThxBitmap> GetCollectionSVGBitmap(const std::u16string& CollectionName, const std::u16string& ImageName,
                                                  int AWidth, int AHeight);

}  // namespace zv
