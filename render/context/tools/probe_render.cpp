// Render-geometry subcommands: context dimensions, rectangle fitting and
// rotation, and the vertex builders.
#include <cstdio>
#include <string>

#include "HX.ContextDims.h"
#include "HX.ContextTypes.h"
#include "HX.ContextVertex.h"
#include "zvprobe.h"

namespace {

using zv::probe::Args;

// Six significant digits; float noise next to zero (such as -5.96e-08 for
// a camera at 0) prints as 0.
std::string Num(double v) {
  // The limits are exclusive: 0.00009 prints as 0, while 0.0001 prints as 0.0001. This also keeps
  // a tiny negative number from printing with a minus sign.
  if (v > -1e-4 && v < 1e-4) return "0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

std::string Point(const zv::TPointF& p) { return "(" + Num(p.X) + ", " + Num(p.Y) + ")"; }

// Prints left, top, width and height, unlike the command line, which takes right and bottom. The
// arguments 10 20 110 70 therefore come back as (10, 20, 100, 50).
std::string Rect(const zv::ThxVectorRectF& r) {
  return "(" + Num(r.Left) + ", " + Num(r.Top) + ", " + Num(r.Width) + ", " + Num(r.Height) + ")";
}

// Indexes args without a check of its own, so a command has to test the argument count with
// NeedArgs, or compare the size itself, before it reads a value. The label what goes along with
// the text to the conversion.
float Arg(const Args& args, size_t i, const char* what) { return zv::probe::ToFloat(args[i], what); }

// Four arguments from i as left, top, right, bottom.
zv::ThxVectorRectF RectArg(const Args& args, size_t i) {
  return zv::ThxVectorRectF::Create(Arg(args, i, "left"), Arg(args, i + 1, "top"), Arg(args, i + 2, "right"),
                                    Arg(args, i + 3, "bottom"));
}

// Matches whole words in lower case; another spelling is an error and does not fall back to auto.
zv::TAspectRatio ModeArg(const std::string& text) {
  if (text == "auto") return zv::arAuto;
  if (text == "maintain") return zv::arMaintain;
  if (text == "stretch") return zv::arStretch;
  if (text == "zoom") return zv::arZoom;
  throw zv::probe::Error("bad mode (auto, maintain, stretch, zoom): " + text);
}

// Writes a heading and then one line per vertex, with position and first texture coordinate, in
// the buffer's own order. The numbers go through Num, so two runs can be compared as text.
void PrintVertices(const zv::ThxVertexBuffer& b) {
  std::printf("index x y z u v\n");
  for (int i = 0; i < b.Length(); ++i) {
    const zv::TPoint3D p = b.Vertices(i);
    const zv::TPointF t = b.TexCoord0(i);
    std::printf("%d %s %s %s %s %s\n", i, Num(p.X).c_str(), Num(p.Y).c_str(), Num(p.Z).c_str(), Num(t.X).c_str(),
                Num(t.Y).c_str());
  }
}

constexpr const char* kDimsUsage = "SCREEN_W SCREEN_H OUT_W OUT_H [--zoom Z]";

// Sets up the dimensions from the arguments and prints what they derive from them. Without --zoom
// the zoom is left to the automatic mode, and the first printed line shows the value in force.
int Dims(const Args& args) {
  zv::probe::NeedArgs(args, 4, kDimsUsage);
  bool explicit_zoom = false;
  float zoom = 1;
  for (size_t i = 4; i < args.size(); ++i) {
    // The option needs a value after it, so a trailing --zoom falls through to the usage error.
    // The ++i below consumes the value, which keeps the loop from reading it as an option. If
    // --zoom is repeated, the last value counts.
    if (args[i] == "--zoom" && i + 1 < args.size()) {
      explicit_zoom = true;
      zoom = Arg(args, ++i, "zoom");
    } else {
      throw zv::probe::Error(std::string("usage: ") + kDimsUsage);
    }
  }
  zv::ThxContextDims dims;
  // Limits, screen size and output size are all in place before a zoom is chosen, so both ways of
  // choosing it work from the complete setup.
  dims.SetZoomMin(0.1f);
  dims.SetZoomMax(10);
  dims.SetScreenSize(Arg(args, 0, "screen width"), Arg(args, 1, "screen height"), 96);
  dims.SetOutputSize(zv::ThxVectorRectF::Create(0, 0, Arg(args, 2, "output width"), Arg(args, 3, "output height")));
  if (explicit_zoom)
    dims.SetZoom(zoom);
  else
    dims.SetZoomAuto(true);
  std::printf("zoom: %s\n", Num(dims.GetZoom()).c_str());
  std::printf("center: %s\n", Point(dims.GetCenterPos()).c_str());
  std::printf("camera: %s\n", Point(dims.GetCamera()).c_str());
  std::printf("scroll: %s\n", Point(dims.GetScrollPos()).c_str());
  std::printf("display_area: %s\n", Rect(dims.GetDisplayArea()).c_str());
  std::printf("element_full_to_world: %s\n", Rect(dims.ElementToWorld(zv::ThxVectorRectF::Full())).c_str());
  std::printf("min_max_dims: %s\n", Rect(dims.GetMinMaxDims()).c_str());
  return 0;
}

int Fit(const Args& args) {
  zv::probe::NeedArgs(args, 7, "W H AREA_L AREA_T AREA_R AREA_B MODE");
  const zv::ThxVectorRectF content = zv::ThxVectorRectF::Create(0, 0, Arg(args, 0, "width"), Arg(args, 1, "height"));
  // Arguments 2 to 5 are the area and argument 6 is the mode. The content starts at (0, 0), so
  // only its size comes from the command line.
  std::printf("rect: %s\n", Rect(content.FitInto(RectArg(args, 2), ModeArg(args[6]), 4)).c_str());
  return 0;
}

int AngleRect(const Args& args) {
  zv::probe::NeedArgs(args, 5, "L T R B DEGREES");
  // Degrees are read as a whole number, unlike the rectangle's sides, which may be fractions.
  const int degrees = zv::probe::ToInt<int>(args[4], "degrees");
  std::printf("rect: %s\n", Rect(RectArg(args, 0).GetAngleRect(degrees)).c_str());
  return 0;
}

int CutVertices(const Args& args) {
  zv::probe::NeedArgs(args, 10, "L T R B CUT_W CUT_H FULL_CUT_W FULL_CUT_H TEXTURE_W TEXTURE_H");
  const zv::TPointF cut(Arg(args, 4, "cut width"), Arg(args, 5, "cut height"));
  const zv::TPointF full_cut(Arg(args, 6, "full cut width"), Arg(args, 7, "full cut height"));
  const zv::TPointF texture(Arg(args, 8, "texture width"), Arg(args, 9, "texture height"));
  // A zero on either axis is refused before any vertices are built from the texture size.
  if (texture.X == 0 || texture.Y == 0) throw zv::probe::Error("texture size must not be zero");
  PrintVertices(zv::ThxVertexBuffer::CreateCutVertices(RectArg(args, 0), cut, full_cut, texture));
  return 0;
}

int AspectVertices(const Args& args) {
  zv::probe::NeedArgs(args, 7, "L T R B CONTENT_W CONTENT_H MODE [PAD_X PAD_Y]");
  zv::ThxVectorRectF paint = RectArg(args, 0);
  const zv::TPointF size(Arg(args, 4, "content width"), Arg(args, 5, "content height"));
  zv::TPointF padding(0, 0);
  // Padding is used only when both values are given; with PAD_X alone it stays at (0, 0).
  if (args.size() >= 9) padding = zv::TPointF(Arg(args, 7, "padding x"), Arg(args, 8, "padding y"));
  const zv::ThxVertexBuffer b = zv::ThxVertexBuffer::CreateVerticesWithAspect(paint, size, ModeArg(args[6]), padding);
  // paint is not const and is printed after the builder has run, so the line shows the rectangle
  // as the call left it, not merely as it was typed.
  std::printf("paint_rect: %s\n", Rect(paint).c_str());
  PrintVertices(b);
  return 0;
}

ZV_PROBE_COMMAND("dims", kDimsUsage, Dims);
ZV_PROBE_COMMAND("fit", "W H AREA_L AREA_T AREA_R AREA_B auto|maintain|stretch|zoom", Fit);
ZV_PROBE_COMMAND("angle-rect", "L T R B DEGREES", AngleRect);
ZV_PROBE_COMMAND("cut-vertices", "L T R B CUT_W CUT_H FULL_CUT_W FULL_CUT_H TEXTURE_W TEXTURE_H", CutVertices);
ZV_PROBE_COMMAND("aspect-vertices", "L T R B CONTENT_W CONTENT_H auto|maintain|stretch|zoom [PAD_X PAD_Y]",
                 AspectVertices);

}  // namespace
