// Probe command of the picture helper: an image of a collection folder
// resolved by name, negotiated to a size, rendered (nine-sliced on request)
// and written as PNG.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "HX.BitmapFieldImage.h"
#include "HX.ImageList.h"
#include "HX.PictureHelper.h"
#include "HX.Strings.h"
#include "probe_controls.h"
#include "zvprobe.h"

using namespace zv;
using zv::probe::Args;

namespace {

// Splits the text at its commas and hands the margins back in the order left, top, right, bottom:
// "3,4,5,6" gives Left 3, Top 4, Right 5, Bottom 6.
TRect ParseMap(const std::string& Text) {
  std::vector<int> values;
  size_t start = 0;
  // The test is <= so that a trailing comma still yields a last, empty part: for "1,2,3," start
  // ends at 6, the text's length, and that part goes to ToInt instead of being dropped.
  while (start <= Text.size()) {
    const size_t comma = Text.find(',', start);
    const std::string part = Text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    values.push_back(probe::ToInt<int>(part, "map margin"));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (values.size() != 4) throw probe::Error("--map needs L,T,R,B: " + Text);
  return {values[0], values[1], values[2], values[3]};
}

// Has no word for scfNone; that value stays in force only when --cut is left out.
ThxSvgCutFlag ParseCut(const std::string& Text) {
  if (Text == "horz") return scfHorz;
  if (Text == "vert") return scfVert;
  throw probe::Error("--cut must be horz or vert: " + Text);
}

int Picture(const Args& args) {
  const char* usage = "picture DIR NAME W H [--map L,T,R,B] [--cut horz|vert] OUT.png";
  // Options may stand before, between or after the positional arguments, which gather here in
  // order; a repeated option overrides the earlier one.
  Args plain;
  TRect map{0, 0, 0, 0};
  ThxSvgCutFlag cut = scfNone;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--map" || args[i] == "--cut") {
      if (i + 1 >= args.size()) throw probe::Error(args[i] + " needs a value");
      if (args[i] == "--map")
        map = ParseMap(args[++i]);
      else
        cut = ParseCut(args[++i]);
    } else {
      plain.push_back(args[i]);
    }
  }
  probe::NeedArgs(plain, 5, usage);
  const std::string dir = plain[0];
  const std::u16string name = Utf8ToUtf16(plain[1]);
  const int width = probe::ToInt<int>(plain[2], "width");
  const int height = probe::ToInt<int>(plain[3], "height");
  // Zero passes: only negative sizes are refused.
  if (width < 0 || height < 0) throw probe::Error("width and height must not be negative");
  const std::string out = plain[4];
  if (!std::filesystem::is_directory(dir)) throw probe::Error("not a folder: " + dir);

  probe::TProbeApp app;
  RegisterPixelCodecs();
  // Declared before the helper and so destroyed after it; the helper is given just the
  // collection's name, not a pointer.
  std::unique_ptr<ThxImageCollection> collection = LoadImageCollectionFolder(nullptr, dir);
  ThxPictureHelper helper;
  helper.SetImageCollectionName(collection->Name());
  helper.SetImageName(name);
  helper.PictureMap().SetLeft(map.Left);
  helper.PictureMap().SetTop(map.Top);
  helper.PictureMap().SetRight(map.Right);
  helper.PictureMap().SetBottom(map.Bottom);
  helper.SetSVGCutFlag(cut);
  if (!helper.Valid()) throw probe::Error("no image " + plain[1] + " in " + dir);

  std::printf("natural: %d x %d\n", helper.Width(), helper.Height());
  // The bitmap is not freed here, and the natural size is printed before this request.
  ThxBitmap* bitmap = helper.GetCachedBitmap(width, height);
  // No bitmap still counts as success: it reports 0 x 0, returns 0 and writes no file.
  if (!bitmap) {
    std::printf("size: 0 x 0\n");
    return 0;
  }
  std::printf("size: %d x %d\n", bitmap->Width(), bitmap->Height());
  // An empty bitmap has its size printed but leaves OUT.png unwritten, so a zero result does not
  // prove that the file exists.
  if (!bitmap->IsEmpty()) bitmap->SaveToFile(out);
  return 0;
}
ZV_PROBE_COMMAND("picture", "picture DIR NAME W H [--map L,T,R,B] [--cut horz|vert] OUT.png  an image rendered by the picture helper",
                 Picture);

}  // namespace
