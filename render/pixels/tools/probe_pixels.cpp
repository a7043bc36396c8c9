// zvprobe-pixels: codecs, resampling, gradients, blur, rotation and the
// anti-aliased line on real files.
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "HX.Agg2DBase.h"
#include "HX.Bitmap.h"
#include "HX.BitmapBlur.h"
#include "HX.BitmapGradient.h"
#include "HX.BitmapRotate.h"
#include "HX.ImageCodecs.h"
#include "zvprobe.h"

using namespace zv;
using zv::probe::Args;

namespace {

const char* FormatName(TPixelFormat format) {
  switch (format) {
    case TPixelFormat::BGRA: return "BGRA";
    case TPixelFormat::RGBA: return "RGBA";
    case TPixelFormat::BGR: return "BGR";
    case TPixelFormat::RGB: return "RGB";
    default: return "other";
  }
}

// "red", "#RRGGBB", "#AARRGGBB" or "0xAARRGGBB".
TAlphaColor ParseColor(const std::string& text) {
  // Values are 0xAARRGGBB, so every name but "transparent" is fully opaque.
  static const std::map<std::string, TAlphaColor> kNames = {
      {"black", 0xFF000000}, {"white", 0xFFFFFFFF}, {"red", 0xFFFF0000},    {"green", 0xFF008000},
      {"lime", 0xFF00FF00},  {"blue", 0xFF0000FF},  {"yellow", 0xFFFFFF00}, {"transparent", 0x00000000},
  };
  if (auto it = kNames.find(text); it != kNames.end()) return it->second;
  // The prefix decides whether the text is hexadecimal at all; anything else that is not a known
  // name ends in an error. Six digits are accepted after "0x" as well as after "#".
  std::string hex = text;
  if (hex.rfind("#", 0) == 0) hex = hex.substr(1);
  else if (hex.rfind("0x", 0) == 0) hex = hex.substr(2);
  else throw probe::Error("bad colour: " + text);
  if (hex.size() != 6 && hex.size() != 8) throw probe::Error("bad colour: " + text);
  // ToInt is given the digits with "0x" in front again, whichever prefix the user typed.
  const auto value = probe::ToInt<TAlphaColor>("0x" + hex, "colour");
  // Six digits carry no alpha and are made opaque: "#204080" becomes 0xFF204080. Eight digits keep
  // their own alpha, even when it is zero.
  return hex.size() == 6 ? (0xFF000000u | value) : value;
}

// Turns a false result into an exception, so the commands can use the returned bitmap without
// testing it.
std::unique_ptr<ThxBitmap> Load(const std::string& file) {
  auto bitmap = std::make_unique<ThxBitmap>();
  if (!bitmap->LoadFromFile(file)) throw probe::Error("unknown image type: " + file);
  return bitmap;
}

int Detect(const Args& args) {
  probe::NeedArgs(args, 1, "FILE");
  TFileStream in(args[0], fmOpenRead);
  const std::string type = DetectImageType(in);
  // An unrecognised signature prints nothing and still counts as success; the tests compare the
  // output with an empty string.
  if (!type.empty()) std::printf("type: %s\n", type.c_str());
  return 0;
}

// The type printed is the one the bitmap recorded while loading. For a file without a known
// signature this can still name a type where "detect" prints none.
int LoadCmd(const Args& args) {
  probe::NeedArgs(args, 1, "FILE");
  auto loaded = Load(args[0]);
  ThxBitmap& bitmap = *loaded;
  std::printf("width: %d\nheight: %d\nformat: %s\ntype: %s\n", bitmap.Width(), bitmap.Height(),
              FormatName(bitmap.PixelFormat()), bitmap.LoadDataType().c_str());
  return 0;
}

int Convert(const Args& args) {
  probe::NeedArgs(args, 2, "IN OUT");
  auto loaded = Load(args[0]);
  ThxBitmap& bitmap = *loaded;
  // No format argument is passed: the target is described by the output file name alone.
  bitmap.SaveToFile(args[1]);
  return 0;
}

int ResizeCmd(const Args& args) {
  // The count covers the four required arguments. The flag is looked for in fifth place only, and
  // any other word there means a plain resize.
  probe::NeedArgs(args, 4, "IN W H OUT [--maintain]");
  auto loaded = Load(args[0]);
  ThxBitmap& bitmap = *loaded;
  const int w = probe::ToInt<int>(args[1], "width"), h = probe::ToInt<int>(args[2], "height");
  if (args.size() > 4 && args[4] == "--maintain")
    bitmap.ResizeMaintainScale(w, h);
  else
    bitmap.Resize(w, h);
  bitmap.SaveToFile(args[3]);
  // The size is read back from the bitmap, because with --maintain it can differ from the W and H
  // asked for.
  std::printf("width: %d\nheight: %d\n", bitmap.Width(), bitmap.Height());
  return 0;
}

int Gradient(const Args& args) {
  probe::NeedArgs(args, 6, "W H ANGLE COLOR1 COLOR2 OUT");
  ThxBitmap bitmap(probe::ToInt<int>(args[0], "width"), probe::ToInt<int>(args[1], "height"));
  ThxGradientColors colors;
  // One colour pair spans the whole gradient, from position 0 to position 1.
  colors.AddColor(ParseColor(args[3]), ParseColor(args[4]), 0, 1);
  FillBitmapGradientAngle(bitmap, colors, probe::ToInt<int>(args[2], "angle"));
  bitmap.SaveToFile(args[5]);
  return 0;
}

int Blur(const Args& args) {
  probe::NeedArgs(args, 3, "IN RADIUS OUT [COLOR]");
  auto loaded = Load(args[0]);
  ThxBitmap& bitmap = *loaded;
  const TAlphaColor color = args.size() > 3 ? ParseColor(args[3]) : 0xFF000000;
  // TColor has red in the lowest byte, the reverse of TAlphaColor: opaque red 0xFFFF0000 becomes
  // 0x0000FF. The alpha is dropped here.
  const TColor gdi = TColor(RedOf(color) | GreenOf(color) << 8 | BlueOf(color) << 16);
  TBitmapData mapped;
  if (bitmap.Map(TMapAccess::ReadWrite, mapped)) {
    StackBlur(ThxBitmapData(mapped), probe::ToInt<int>(args[1], "radius"), gdi, true);
    // The mapping is ended before saving, so that the blurred pixels are back in the bitmap when
    // the file is written.
    bitmap.Unmap(mapped);
  }
  bitmap.SaveToFile(args[2]);
  return 0;
}

int Rotate(const Args& args) {
  probe::NeedArgs(args, 3, "IN DEGREES OUT");
  auto loaded = Load(args[0]);
  ThxBitmap& source = *loaded;
  const int angle = probe::ToInt<int>(args[1], "degrees");
  // The target must have the size of the rotated bounds before it is mapped: 30 x 20 turned by 90
  // degrees needs 20 x 30.
  const TPixSize size = RotatedBoundsSize(angle, source.Width(), source.Height());
  ThxBitmap target(size.Width, size.Height);
  TBitmapData src, dst;
  if (source.Map(TMapAccess::Read, src) && target.Map(TMapAccess::Write, dst)) {
    RotateBitmapData(ThxBitmapData(dst), ThxBitmapData(src), float(angle));
    // Both mappings end before the target is saved.
    target.Unmap(dst);
    source.Unmap(src);
  }
  target.SaveToFile(args[2]);
  std::printf("width: %d\nheight: %d\n", target.Width(), target.Height());
  return 0;
}

int AALine(const Args& args) {
  probe::NeedArgs(args, 7, "W H X1 Y1 X2 Y2 OUT");
  ThxBitmap bitmap(probe::ToInt<int>(args[0], "width"), probe::ToInt<int>(args[1], "height"));
  TBitmapData mapped;
  if (bitmap.Map(TMapAccess::ReadWrite, mapped)) {
    DrawAALine(ThxBitmapData(mapped), 0x00000000, 255, probe::ToInt<int>(args[2], "x1"),
               probe::ToInt<int>(args[3], "y1"), probe::ToInt<int>(args[4], "x2"),
               probe::ToInt<int>(args[5], "y2"));
    // The drawn pixels are handed back before SaveToFile reads the bitmap.
    bitmap.Unmap(mapped);
  }
  bitmap.SaveToFile(args[6]);
  return 0;
}

int Coverage(const Args& args) {
  probe::NeedArgs(args, 1, "FILE");
  auto loaded = Load(args[0]);
  ThxBitmap& bitmap = *loaded;
  std::printf("coverage: %d\n", bitmap.GetLuminaceCoverage());
  return 0;
}

// Test tool: the premultiplied bytes of one pixel.
int Pixel(const Args& args) {
  probe::NeedArgs(args, 3, "FILE X Y");
  auto loaded = Load(args[0]);
  ThxBitmap& bitmap = *loaded;
  const int x = probe::ToInt<int>(args[1], "x"), y = probe::ToInt<int>(args[2], "y");
  TBitmapData mapped;
  // Map has to come first in this condition: the width and height compared after it are filled in
  // by a successful mapping. Valid positions run from 0 to size - 1.
  if (!bitmap.Map(TMapAccess::Read, mapped) || x < 0 || y < 0 || x >= mapped.Width || y >= mapped.Height)
    throw probe::Error("no such pixel");
  // The offset counts four bytes per pixel, and LineAddress finds the start of the row.
  const uint8_t* p = ThxBitmapData(mapped).LineAddress(y) + 4 * x;
  std::printf("bgra: %d %d %d %d\n", p[0], p[1], p[2], p[3]);
  bitmap.Unmap(mapped);
  return 0;
}

// The first string is the word that selects the command on the command line; the second repeats
// the usage text given to NeedArgs and has to be changed together with it.
ZV_PROBE_COMMAND("detect", "FILE", Detect);
ZV_PROBE_COMMAND("load", "FILE", LoadCmd);
ZV_PROBE_COMMAND("convert", "IN OUT", Convert);
ZV_PROBE_COMMAND("resize", "IN W H OUT [--maintain]", ResizeCmd);
ZV_PROBE_COMMAND("gradient", "W H ANGLE COLOR1 COLOR2 OUT", Gradient);
ZV_PROBE_COMMAND("blur", "IN RADIUS OUT [COLOR]", Blur);
ZV_PROBE_COMMAND("rotate", "IN DEGREES OUT", Rotate);
ZV_PROBE_COMMAND("aaline", "W H X1 Y1 X2 Y2 OUT", AALine);
ZV_PROBE_COMMAND("coverage", "FILE", Coverage);
ZV_PROBE_COMMAND("pixel", "FILE X Y", Pixel);

}  // namespace
