// zvprobe-pixels-ui: window bitmaps and the canvas helpers on real drawing
// scripts, the two alpha blends, and text shortening.
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "HX.Bitmap.VCL.h"
#include "HX.Bitmap.h"
#include "HX.SysUtils.h"
#include "zvprobe.h"

using namespace zv;
using zv::probe::Args;

namespace {

// Qt's offscreen platform unless the caller chose one, for the length of a
// command (ended before the program's static objects go).
class TGuiApplication {
 public:
  // Does nothing when the process already has an application, since Qt allows only one. The
  // platform variable has to be set before the construction, which reads it.
  TGuiApplication() {
    if (QGuiApplication::instance()) return;
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    FApp = std::make_unique<QGuiApplication>(FArgc, FArgv);
  }

 private:
  // Qt keeps references to these arguments, so they stand before FApp and are destroyed after it.
  // FArgv points into FName of this same object, which therefore must stay where it is.
  int FArgc = 1;
  char FName[18] = "zvprobe-pixels-ui";
  char* FArgv[2] = {FName, nullptr};
  std::unique_ptr<QGuiApplication> FApp;
};

// AARRGGBB in hex (alpha colour).
TAlphaColor ParseAlphaColor(const std::string& text) {
  // All eight digits are required, so a colour given without its alpha is refused instead of read
  // as transparent.
  if (text.size() != 8) throw probe::Error("colour must be AARRGGBB in hex: " + text);
  return probe::ToInt<TAlphaColor>("0x" + text, "colour");
}

int Int(const std::string& text) { return probe::ToInt<int>(text, "number"); }

// Pictures named in a script are found beside it.
std::filesystem::path GScriptFolder;

// Decodes with ThxBitmap, then copies into a new bitmap that the caller owns. A relative name is
// joined to GScriptFolder, which CanvasCmd sets before the first line runs.
std::unique_ptr<TVCLBitmap> LoadBitmap(const std::string& name) {
  const std::filesystem::path path(name);
  const std::string file = path.is_absolute() ? name : (GScriptFolder / path).string();
  ThxBitmap bitmap;
  if (!bitmap.LoadFromFile(file)) throw probe::Error("unknown image type: " + file);
  auto result = std::make_unique<TVCLBitmap>();
  SaveToVCLBitmap(bitmap, *result);
  return result;
}

// The box of the pixels that differ between two images of one size.
std::string ChangedBox(const QImage& before, const QImage& after) {
  int l = after.width(), t = after.height(), r = -1, b = -1;
  const int bpl = after.bytesPerLine() / std::max(after.width(), 1);
  for (int y = 0; y < after.height(); ++y) {
    const uchar* p = before.constScanLine(y);
    const uchar* q = after.constScanLine(y);
    for (int x = 0; x < after.width(); ++x)
      if (std::memcmp(p + x * bpl, q + x * bpl, size_t(bpl)) != 0)
        l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
  }
  if (r < 0) return "none";
  // Right and bottom are exclusive, so a change in the single pixel (2, 2) prints as 2 2 3 3.
  return std::to_string(l) + " " + std::to_string(t) + " " + std::to_string(r + 1) + " " +
         std::to_string(b + 1);
}

TVCLPixelFormat FormatOption(const std::string& text) {
  if (text == "32") return TVCLPixelFormat::pf32bit;
  if (text == "24") return TVCLPixelFormat::pf24bit;
  if (text == "8") return TVCLPixelFormat::pf8bit;
  throw probe::Error("format must be 32, 24 or 8: " + text);
}

// A point is one word with no space round its comma, as the script line was split at white space.
// from is the index of the first point.
std::vector<TPixPoint> ParsePoints(const std::vector<std::string>& words, size_t from) {
  std::vector<TPixPoint> points;
  for (size_t i = from; i < words.size(); ++i) {
    const size_t comma = words[i].find(',');
    if (comma == std::string::npos) throw probe::Error("point must be X,Y: " + words[i]);
    points.push_back({Int(words[i].substr(0, comma)), Int(words[i].substr(comma + 1))});
  }
  return points;
}

// Runs one script line on the bitmap.
void RunLine(std::unique_ptr<TVCLBitmap>& bitmap, const std::vector<std::string>& w, TVCLPixelFormat format) {
  // n counts the drawing's own name too. Each branch asks for its words before it indexes them;
  // circle 1 2 has three of the seven and is refused.
  auto need = [&](size_t n) {
    if (w.size() < n) throw probe::Error("too few words: " + w[0]);
  };
  const std::string& op = w[0];
  // size and dragimage replace the object that bm refers to, so bm must not be used after either
  // of them.
  TVCLBitmap& bm = *bitmap;
  if (op == "size") {
    need(3);
    bitmap = std::make_unique<TVCLBitmap>(Int(w[1]), Int(w[2]), format);
  } else if (op == "clear") {
    need(2);
    bm.Clear(ParseAlphaColor(w[1]));
  } else if (op == "line") {
    need(6);
    bm.DrawLine(ParseAlphaColor(w[5]), float(Int(w[1])), float(Int(w[2])), float(Int(w[3])),
                float(Int(w[4])));
  } else if (op == "aaline") {
    need(6);
    DrawAALineOnCanvas(bm.Canvas(), ParseAlphaColor(w[5]), Int(w[1]), Int(w[2]), Int(w[3]), Int(w[4]));
  } else if (op == "rect" || op == "circle") {
    need(7);
    const ThxRect r{Int(w[1]), Int(w[2]), Int(w[3]), Int(w[4])};
    // Line width and radius are optional but positional: a radius can be given only after a width.
    const float width = w.size() > 7 ? probe::ToFloat(w[7], "line width") : 1.0f;
    if (op == "rect")
      bm.DrawRectangle(ParseAlphaColor(w[5]), ParseAlphaColor(w[6]), r, width,
                       w.size() > 8 ? probe::ToFloat(w[8], "radius") : 0.0f);
    else
      bm.DrawCircle(ParseAlphaColor(w[5]), ParseAlphaColor(w[6]), r, width);
  } else if (op == "polygon") {
    need(5);
    bm.DrawPolygon(ParseAlphaColor(w[1]), ParseAlphaColor(w[2]), ParsePoints(w, 3), 1);
  } else if (op == "arrow") {
    need(8);
    // Words 3 to 6 are left, top, width and height, unlike rect, which takes the four sides.
    const ThxRect r = ThxRect::Create({Int(w[3]), Int(w[4])}, Int(w[5]), Int(w[6]));
    if (w[2] != "filled" && w[2] != "outline") throw probe::Error("arrow must be filled or outline");
    DrawArrowLow(bm.Canvas(), r, Int(w[1]), ParseAlphaColor(w[7]), w[2] == "outline");
  } else if (op == "fillrect-alpha") {
    need(7);
    const TAlphaColor c = ParseAlphaColor(w[5]);
    FillRectAlpha(bm.Canvas(), ThxRect{Int(w[1]), Int(w[2]), Int(w[3]), Int(w[4])},
                  AlphaColorToColorOrNone(c), uint8_t(Int(w[6])));
  } else if (op == "blend") {
    need(4);
    auto src = LoadBitmap(w[1]);
    BlendBitmap(bm, *src, Int(w[2]), Int(w[3]));
  } else if (op == "draw") {
    need(4);
    auto src = LoadBitmap(w[1]);
    DrawVCLBitmap(bm.Canvas(), Int(w[2]), Int(w[3]), *src, !(w.size() > 4 && w[4] == "disabled"));
  } else if (op == "gray") {
    need(2);
    MakeGrayscale(&bm, Int(w[1]));
  } else if (op == "dragimage") {
    need(3);
    auto src = LoadBitmap(w[1]);
    std::unique_ptr<TVCLBitmap> image, mask;
    CreateDragImage(*src, Int(w[2]), image, mask);
    // The sizes are printed while image still owns the picture; it is moved into bitmap
    // afterwards, and the mask is dropped.
    std::printf("dragimage: %dx%d from %dx%d\n", image->Width(), image->Height(), src->Width(),
                src->Height());
    bitmap = std::move(image);
  } else {
    throw probe::Error("unknown drawing: " + op);
  }
}

QImage Snapshot(TVCLBitmap& bitmap) {
  // The lock covers the copy, which is deep, so later drawing cannot change a snapshot.
  std::lock_guard lock(bitmap.Monitor());
  return bitmap.Image().copy();
}

int CanvasCmd(const Args& args) {
  probe::NeedArgs(args, 2, "SCRIPT OUT.png [--format 32|24|8] [--no-system-blend]");
  TGuiApplication gui;
  TVCLPixelFormat format = TVCLPixelFormat::pf32bit;
  // Options follow the two file names. --format without a value ends in the unknown option error.
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--format" && i + 1 < args.size())
      format = FormatOption(args[++i]);
    else if (args[i] == "--no-system-blend")
      SetSystemAlphaBlendEnabled(false);
    else
      throw probe::Error("unknown option: " + args[i]);
  }
  std::ifstream in(args[0]);
  if (!in) throw probe::Error("cannot read " + args[0]);
  GScriptFolder = std::filesystem::path(args[0]).parent_path();
  auto bitmap = std::make_unique<TVCLBitmap>(64, 64, format);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty() || w[0][0] == '#') continue;
    // Taken before the line runs, since the changed box is found by comparing the pictures, not by
    // asking the drawing.
    const QImage before = Snapshot(*bitmap);
    RunLine(bitmap, w, format);
    // bitmap may be a new object by now; its canvas is released before the second snapshot.
    bitmap->ReleaseCanvas();
    const QImage after = Snapshot(*bitmap);
    // ChangedBox walks both images by the size of the second, so it is called only for equal
    // sizes. dragimage has by then printed a line of its own as well.
    std::printf("%s: %s\n", w[0].c_str(),
                before.size() == after.size() ? ChangedBox(before, after).c_str() : "resized");
  }
  bitmap->ReleaseCanvas();
  if (!bitmap->Image().save(QString::fromStdString(args[1]), "PNG"))
    throw probe::Error("cannot write " + args[1]);
  return 0;
}

// "R,G,B,A" premultiplied.
QRgb ParsePixel(const std::string& text) {
  int v[4];
  std::istringstream in(text);
  for (int i = 0; i < 4; ++i) {
    std::string part;
    if (!std::getline(in, part, ',')) throw probe::Error("pixel must be R,G,B,A: " + text);
    v[i] = Int(part);
    // Checked before packing, because qRgba keeps only the low 8 bits and 256 would turn into 0.
    if (v[i] < 0 || v[i] > 255) throw probe::Error("pixel values are 0 to 255: " + text);
  }
  return qRgba(v[0], v[1], v[2], v[3]);
}

int BlendCmd(const Args& args) {
  probe::NeedArgs(args, 2, "SRC DST   (premultiplied R,G,B,A each)");
  const QRgb src = ParsePixel(args[0]), dst = ParsePixel(args[1]);
  // The system path is printed first, and both bitmaps are made anew for each path because
  // blending overwrites the destination.
  for (const bool system : {true, false}) {
    SetSystemAlphaBlendEnabled(system);
    TVCLBitmap s(1, 1), d(1, 1);
    reinterpret_cast<QRgb*>(s.Image().scanLine(0))[0] = src;
    reinterpret_cast<QRgb*>(d.Image().scanLine(0))[0] = dst;
    BlendBitmap(d, s, 0, 0);
    d.ReleaseCanvas();
    const QRgb r = reinterpret_cast<const QRgb*>(d.Image().constScanLine(0))[0];
    std::printf("%s: (%d,%d,%d,%d)\n", system ? "system" : "software", qRed(r), qGreen(r), qBlue(r),
                qAlpha(r));
  }
  // The loop ends with the system path off, so it is turned on again.
  SetSystemAlphaBlendEnabled(true);
  return 0;
}

int EllipsisCmd(const Args& args) {
  probe::NeedArgs(args, 2, "TEXT MAXWIDTH [--font FAMILY SIZE]");
  // Fonts need the application, so it comes before the first QFont.
  TGuiApplication gui;
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(13);
  for (size_t i = 2; i < args.size(); ++i) {
    // Both values must be there; a lone --font or one without a size is an unknown option.
    if (args[i] == "--font" && i + 2 < args.size()) {
      font = QFont(QString::fromStdString(args[i + 1]));
      font.setPixelSize(Int(args[i + 2]));
      i += 2;
    } else {
      throw probe::Error("unknown option: " + args[i]);
    }
  }
  const std::u16string result = EllipsisText(Utf8ToUtf16(args[0]), font, Int(args[1]));
  const QString text = QString::fromUtf16(result.data(), qsizetype(result.size()));
  // Measured in the font used for shortening and with the dots included, so the figure can be set
  // against MAXWIDTH.
  std::printf("result: %s\nwidth: %.2f\n", text.toStdString().c_str(),
              QFontMetricsF(font).horizontalAdvance(text));
  return 0;
}

ZV_PROBE_COMMAND("canvas", "SCRIPT OUT.png [--format 32|24|8] [--no-system-blend]", CanvasCmd);
ZV_PROBE_COMMAND("blend", "SRC DST (premultiplied R,G,B,A)", BlendCmd);
ZV_PROBE_COMMAND("ellipsis", "TEXT MAXWIDTH [--font FAMILY SIZE]", EllipsisCmd);

}  // namespace
