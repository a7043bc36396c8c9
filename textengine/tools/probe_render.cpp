// Subcommands for text rendering: an RTF document laid out and rendered
// into a transparent bitmap, and the colour blend through a mask.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "HX.AdvEditFontFallback.h"
#include "HX.AdvEditFormat.h"
#include "HX.AdvEditRenderAgg.h"
#include "HX.AdvEditTextData.h"
#include "HX.Bitmap.h"
#include "HX.DPIHelper.h"
#include "HX.SysUtils.h"
#include "zvprobe.h"

namespace {

using namespace zv;
using zv::probe::Args;

// Looks for the option from index `from` on, so that the positional arguments before it are never
// taken for a name. The first match wins. The loop stops one short of the end because a name needs
// a value after it, so a name standing last gives the fallback.
std::string Option(const Args& args, size_t from, const char* name, const std::string& fallback) {
  for (size_t i = from; i + 1 < args.size(); ++i)
    if (args[i] == name) return args[i + 1];
  return fallback;
}

// "A-B": 1-based text positions.
bool Range(const std::string& text, int32_t& first, int32_t& last) {
  // An empty text means that the option was not given: false is returned and first and last keep
  // their values. A malformed range throws instead, so false never stands for an error.
  if (text.empty()) return false;
  const size_t dash = text.find('-');
  if (dash == std::string::npos) throw probe::Error("range must be A-B: " + text);
  first = probe::ToInt<int32_t>(text.substr(0, dash), "range start");
  last = probe::ToInt<int32_t>(text.substr(dash + 1), "range end");
  // Both ends are included: "3-7" gives 3 and 7, "5-5" a single position, while "0-4" and "7-3"
  // are refused.
  if (first < 1 || last < first) throw probe::Error("bad range: " + text);
  return true;
}

// Bytes "R,G,B,A".
void Bytes4(const std::string& text, uint8_t out[4]) {
  std::stringstream ss(text);
  std::string part;
  for (int i = 0; i < 4; ++i) {
    if (!std::getline(ss, part, ',')) throw probe::Error("pixel must be R,G,B,A: " + text);
    const long long v = probe::ToInt(part, "pixel byte");
    // Checked while still a wide integer, since the cast below would turn 256 into 0 without
    // notice.
    if (v < 0 || v > 255) throw probe::Error("pixel byte out of range: " + part);
    out[i] = uint8_t(v);
  }
}

// Lays the document out once and renders it twice with the same private cache. The second pass
// shows how many masks were found again and how many had to be made anew.
int RenderCommand(const Args& args) {
  probe::NeedArgs(args, 4, "RTFFILE WIDTH HEIGHT OUT.png [--scale S] [--select A-B] [--misspell A-B]");
  std::ifstream in(args[0], std::ios::binary);
  if (!in) throw probe::Error("cannot read " + args[0]);
  std::stringstream rtf;
  rtf << in.rdbuf();
  const long long width = probe::ToInt(args[1], "width"), height = probe::ToInt(args[2], "height");
  if (width < 1 || height < 1 || width > 16384 || height > 16384) throw probe::Error("bad bitmap size");
  const double scale = probe::ToDouble(Option(args, 4, "--scale", "1"), "scale");
  // Written as a negated comparison so that NaN, which compares false with everything, is refused
  // too.
  if (!(scale > 0)) throw probe::Error("scale must be above 0");

  TaeTextData data;
  data.SetRTF(Utf8ToUtf16(rtf.str()));
  int32_t first = 0, last = 0;
  // The function takes a start and a count, hence the + 1: "3-7" becomes start 3 and count 5.
  if (Range(Option(args, 4, "--misspell", ""), first, last))
    for (TaeTextAttributes* attrs : data.AttributeModificationRunArray(first, last - first + 1)) attrs->SetMisspelled(0);

  InitFontFallbacks();
  TaeTextFormatterWin formatter(ThxDPIHelper::Create());
  // The layout width is in unscaled units: a bitmap 800 pixels wide at scale 2 is laid out 400
  // wide, and the renderer's scale brings it back to 800.
  formatter.Format(data, float(double(width) / scale));
  if (Range(Option(args, 4, "--select", ""), first, last)) formatter.SetSelectionCharsForRenderer(first, last);

  TaeRenderBitmapCache cache;
  cache.SetAutoCleanCache(false);
  TaeRenderAgg renderer;
  renderer.SetNonGlobalCache(&cache);
  renderer.SetScale(scale);
  ThxBitmap bitmap{int(width), int(height)};
  renderer.RenderToBitmap(bitmap, formatter, ThxPointF{}, 0);
  // Both counters are read between the two passes, because the figures printed below are
  // differences. If 40 masks exist here and still 40 after the second pass, mask_cache_new is 0.
  const int32_t masks = cache.CacheCount_Total();
  const int64_t hits = cache.CacheHits();
  renderer.RenderToBitmap(bitmap, formatter, ThxPointF{}, 0);
  bitmap.SaveToFile(args[3]);

  const ThxRect r = renderer.LastRasterBounds();
  std::printf("bitmap: %lldx%lld\n", width, height);
  std::printf("items: %d\n", int(formatter.GetAllFormattedItems().size()));
  std::printf("raster: %d,%d,%d,%d\n", r.Left, r.Top, r.Right, r.Bottom);
  std::printf("masks: %d\n", masks);
  std::printf("mask_cache_hits: %lld\n", static_cast<long long>(cache.CacheHits() - hits));
  std::printf("mask_cache_new: %d\n", cache.CacheCount_Total() - masks);
  std::printf("paths: %d\n", renderer.LastRenderPathItems());
  return 0;
}

// Blends into a single pixel and prints the result. All four arguments are required in both forms,
// though "pattern" reads only the last one.
int BlendCommand(const Args& args) {
  probe::NeedArgs(args, 4, "COLOR|pattern ALPHA COVERAGE DEST");
  uint8_t pixel[4];
  Bytes4(args[3], pixel);
  std::vector<uint8_t> dest(pixel, pixel + 4);
  // A view of dest's own bytes, one pixel with a row length of 4. Blending through it changes
  // dest, which is what gets printed.
  ThxBitmapData view(dest.data(), 4, 1, 1, TPixelFormat::RGBA);
  if (args[0] == "pattern") {
    TaeRenderAgg::DrawPatternSelection(view, ThxRectF{0, 0, 1, 1}, 0x7F000000, 0x7FFFFFFF);
  } else {
    std::string hex = args[0];
    if (!hex.empty() && hex[0] == '#') hex.erase(0, 1);
    // With exactly six hex digits ensured here, std::stoul below can neither fail nor overflow.
    if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
      throw probe::Error("colour must be RRGGBB: " + args[0]);
    const unsigned long rgb = std::stoul(hex, nullptr, 16);
    // Swaps the red and blue bytes, as TColor has red in the lowest one: FF8000 becomes 0x0080FF.
    const TColor color = TColor(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
    const long long alpha = probe::ToInt(args[1], "alpha"), coverage = probe::ToInt(args[2], "coverage");
    if (alpha < 0 || alpha > 255 || coverage < 0 || coverage > 255) throw probe::Error("alpha and coverage are 0..255");
    uint8_t m = uint8_t(coverage);
    ThxBitmapData mask(&m, 1, 1, 1, TPixelFormat::L);
    BlendMaskColor(mask, view, 0, 0, color, uint8_t(alpha), ThxRect{}, 0);
  }
  std::printf("pixel: %d,%d,%d,%d\n", dest[0], dest[1], dest[2], dest[3]);
  return 0;
}

ZV_PROBE_COMMAND("render", "RTFFILE WIDTH HEIGHT OUT.png [--scale S] [--select A-B] [--misspell A-B]", RenderCommand);
ZV_PROBE_COMMAND("blend", "COLOR|pattern ALPHA COVERAGE DEST(R,G,B,A)", BlendCommand);

}  // namespace
